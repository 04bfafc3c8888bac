#pragma once
// MotionHistory (a scene system): the pose of every renderer at the end of the last two fixed
// steps, so the window can draw things moved by fixed steps smoothly between them. Renderers
// moved since the last step (by per-frame code) are drawn where they are.

#include <cstdint>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/core/scene_system.h"

namespace myrmex {
class Renderer;
}

namespace myrmex::render {

struct StepPose {
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  Vec3 scale{1.f};
};

class MotionHistory final : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;

  void fixed_step(float dt) override;
  // The world matrix to draw `renderer` with, `alpha` (0..1) of the way from the previous fixed
  // step to the last one.
  Mat4 drawn_pose(const Renderer& renderer, float alpha) const;

 private:
  struct Entry {
    StepPose previous;
    StepPose last;
    uint64_t version = 0;  // the transform's version when `last` was taken
    uint64_t step = 0;
  };
  std::unordered_map<uint64_t, Entry> entries_;
  uint64_t steps_ = 0;
};

}  // namespace myrmex::render
