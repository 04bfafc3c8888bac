#include "engine/core/engine.h"

#include "engine/core/log.h"

#if defined(__SANITIZE_ADDRESS__)
// the checked build's allocator (its header comes with clang only)
extern "C" void __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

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
  const bool replaced = scene_ != nullptr;
  scene_ = std::move(next);  // the old scene is torn down here
#if defined(__SANITIZE_ADDRESS__)
  // the checked build's allocator keeps its own free lists and quarantine
  if (replaced) __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
  // A game scene is tens of megabytes in small pieces; handing the freed pages back keeps a
  // process that goes from game to menu and back at the size of the scene it shows.
  if (replaced) malloc_trim(0);
#endif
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
