#include "engine/core/engine.h"

#include "engine/core/log.h"

namespace myrmex {

Engine::~Engine() {
  scene_.reset();
}

void Engine::register_scene(int index, SceneBuilder builder) {
  builders_[index] = std::move(builder);
}

bool Engine::load(int index) {
  if (!has_scene(index)) {
    log_error("no scene with index {}", index);
    return false;
  }
  if (!scene_) {
    switch_scene(index);
  } else {
    pending_load_ = index;
  }
  return true;
}

void Engine::keep_alive(GameObject& root) {
  Ref<GameObject> ref(root);
  for (auto& kept : kept_)
    if (kept == ref) return;
  kept_.push_back(ref);
}

void Engine::switch_scene(int index) {
  // Every scene gets its own seed derived from the engine's, so a run stays reproducible.
  auto next = std::make_unique<Scene>(seed_ + 0x9e3779b97f4a7c15ull * loads_++, &registry_, this);
  remove_dead(kept_);
  if (scene_)
    for (auto& kept : kept_) scene_->move_to(*kept, *next);
  scene_ = std::move(next);  // the old scene is torn down here
  scene_index_ = index;
  builders_[index](*scene_);
}

void Engine::frame(float dt) {
  if (!scene_) return;
  scene_->frame(dt);
  if (pending_load_ >= 0) {
    int index = pending_load_;
    pending_load_ = -1;
    switch_scene(index);
  }
}

}  // namespace myrmex
