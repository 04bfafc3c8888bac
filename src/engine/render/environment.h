#pragma once
// The scene's environment (a scene system): sky, ambient light and distance fog.

#include <string>

#include "engine/core/math.h"
#include "engine/core/scene_system.h"

namespace myrmex {

// A sky "material": a gradient from the horizon up to the zenith.
struct Sky {
  std::string name;
  Vec3 zenith_color{0.f};
  Vec3 horizon_color{0.f};

  // The open-air day sky, and the dim sky used away from the open surface.
  static Sky standard();
  static Sky alternative();
  bool operator==(const Sky& other) const { return name == other.name; }
};

class Environment final : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;

  Sky sky = Sky::standard();
  Vec3 ambient_color{0.38f, 0.40f, 0.44f};
  bool fog = true;
  Vec3 fog_color{0.62f, 0.72f, 0.82f};
  // Fog starts at this fraction of the camera's far clip and is full at the far clip.
  float fog_start_fraction = 0.55f;
};

}  // namespace myrmex
