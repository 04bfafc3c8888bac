#pragma once
// A SceneSystem is an engine service living in one scene (physics world, navigation, audio).
// The scene calls it at fixed points of the frame order.

namespace myrmex {

class Scene;
class StateHasher;

class SceneSystem {
 public:
  explicit SceneSystem(Scene& scene) : scene_(scene) {}
  virtual ~SceneSystem() = default;
  SceneSystem(const SceneSystem&) = delete;
  SceneSystem& operator=(const SceneSystem&) = delete;

  virtual void fixed_step(float /*dt*/) {}  // after every component's fixed_update
  // After every component's update and before any system's update: a system that runs many
  // components' frames in a loop of its own (the ants) does it here.
  virtual void simulate(float /*dt*/) {}
  virtual void update(float /*dt*/) {}       // after every system's simulate
  virtual void late_update(float /*dt*/) {}  // after every component's late_update
  virtual void end_frame() {}                // after end-of-frame destruction
  virtual void hash_state(StateHasher& /*hasher*/) const {}

  Scene& scene() const { return scene_; }

 private:
  Scene& scene_;
};

}  // namespace myrmex
