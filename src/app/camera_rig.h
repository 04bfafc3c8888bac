#pragma once
// A third-person viewing camera for the window: the on-screen stick or the keys move its target
// over the ground, the touchpad or a right-button drag turns it, the wheel zooms.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace myrmex {

class CameraRig final : public ComponentOf<CameraRig> {
 public:
  using Ground = std::function<float(float x, float z)>;

  Ground ground;  // height of the ground under (x, z)
  Vec3 target{0.f, 0.f, 0.f};
  float yaw = 20.f;  // degrees, 0 looks along +z
  float pitch = 27.f;
  float distance = 11.f;
  float metres_per_second = 6.f;

  void late_update() override;
};

}  // namespace myrmex
