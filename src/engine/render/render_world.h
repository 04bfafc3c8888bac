#pragma once
// RenderWorld (a scene system): the scene's active cameras, renderers and lights, kept as
// they are enabled and disabled so the window can draw without searching the scene.

#include <cstdint>
#include <vector>

#include "engine/core/scene_system.h"

namespace myrmex {

class Camera;
class Renderer;
class Light;

class RenderWorld final : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;

  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  const std::vector<Light*>& lights() const { return lights_; }
  // See Camera: the active camera with the greatest depth, the latest activated among equals.
  Camera* live_camera() const;

  void add(Camera& camera);
  void remove(Camera& camera);
  void add(Renderer& renderer);
  void remove(Renderer& renderer);
  void add(Light& light);
  void remove(Light& light);

 private:
  std::vector<Camera*> cameras_;
  std::vector<Renderer*> renderers_;
  std::vector<Light*> lights_;
  uint64_t activations_ = 0;

  template <class T>
  static void add_slotted(std::vector<T*>& items, T& item);
  template <class T>
  static void remove_slotted(std::vector<T*>& items, T& item);
};

}  // namespace myrmex
