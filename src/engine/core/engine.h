#pragma once
// Engine: the registry shared by all scenes, the scenes by index, the current scene and its
// loading, objects kept across loads, engine-wide services and the quit request.

#include <functional>
#include <map>
#include <memory>

#include "engine/core/scene.h"
#include "engine/core/services.h"

namespace myrmex {

class Engine {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  explicit Engine(uint64_t seed = 1) : seed_(seed) {}
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  void register_scene(int index, SceneBuilder builder);
  bool has_scene(int index) const { return builders_.count(index) != 0; }
  // Replaces the current scene at the end of the frame (at once when there is none).
  // False for an index that was never registered.
  bool load(int index);
  Scene* scene() const { return scene_.get(); }
  int scene_index() const { return scene_index_; }

  // The object (and its hierarchy) moves into every scene loaded after this one.
  void keep_alive(GameObject& root);

  // Runs one frame of the current scene, then any requested load.
  void frame(float dt);

  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  Services& services() { return services_; }
  ObjectRegistry& registry() { return registry_; }
  uint64_t seed() const { return seed_; }

 private:
  void switch_scene(int index);

  ObjectRegistry registry_;
  Services services_;
  uint64_t seed_;
  uint64_t loads_ = 0;
  std::map<int, SceneBuilder> builders_;
  std::unique_ptr<Scene> scene_;
  int scene_index_ = -1;
  int pending_load_ = -1;
  std::vector<Ref<GameObject>> kept_;
  bool quit_requested_ = false;
};

}  // namespace myrmex
