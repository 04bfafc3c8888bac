#pragma once
// Groups a scene's frame profile into the parts of a colony's frame a player or a developer
// cares about: brains and motors, routines, animation, physics, navigation, markers, the rest.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/frame_profile.h"

namespace myrmex {

struct FrameShare {
  std::string part;
  double seconds = 0.0;
};

// The parts in a fixed order, each with the summed time of the profile entries it covers.
std::vector<FrameShare> frame_breakdown(const FrameProfile& profile);
// Which part a profile entry (a component or system type name, or "routines") belongs to.
std::string frame_part_of(const std::string& entry_name);

class Scene;

// The breakdown as overlay text: collects a scene's profile with the renderer's time and, about
// twice a second, gives the average frame's parts as lines.
class FrameOverlay {
 public:
  std::optional<std::vector<std::string>> add_frame(Scene& scene, double render_seconds, float dt);

 private:
  int frames_ = 0;
  double render_ = 0.0;
  double wall_ = 0.0;
};

}  // namespace myrmex
