/*
 * Keeps lists of pointers to the enabled cameras, renderers and lights, updated from their
 * on_enable and on_disable. Renderers and lights store their own list index, so removal needs no
 * search, while cameras are searched for. The live camera is worked out afresh on each call.
 */
#include "engine/render/render_world.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace myrmex {

// Swap-remove keeps removal O(1); each item remembers its slot.
template <class T>
void RenderWorld::add_slotted(std::vector<T*>& items, T& item) {
  if (item.registry_slot_ != SIZE_MAX) return;
  item.registry_slot_ = items.size();
  items.push_back(&item);
}
template <class T>
void RenderWorld::remove_slotted(std::vector<T*>& items, T& item) {
  size_t slot = item.registry_slot_;
  if (slot == SIZE_MAX || slot >= items.size() || items[slot] != &item) return;
  items[slot] = items.back();
  // Removing slot 1 of 4 moves the item from slot 3 into slot 1. If the item is itself the last,
  // this rewrites its own slot, so the SIZE_MAX mark must come afterwards.
  items[slot]->registry_slot_ = slot;
  items.pop_back();
  item.registry_slot_ = SIZE_MAX;
}

Camera* RenderWorld::live_camera() const {
  Camera* best = nullptr;
  for (Camera* c : cameras_)
    if (!best || c->depth > best->depth ||
        (c->depth == best->depth && c->activation_ > best->activation_))
      best = c;
  return best;
}

void RenderWorld::add(Camera& camera) {
  // Numbered before the duplicate check, so adding a listed camera again still makes it the
  // latest.
  camera.activation_ = ++activations_;
  if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end())
    cameras_.push_back(&camera);
}
void RenderWorld::remove(Camera& camera) {
  std::erase(cameras_, &camera);
}
void RenderWorld::add(Renderer& renderer) {
  add_slotted(renderers_, renderer);
}
void RenderWorld::remove(Renderer& renderer) {
  remove_slotted(renderers_, renderer);
}
void RenderWorld::add(Light& light) {
  add_slotted(lights_, light);
}
void RenderWorld::remove(Light& light) {
  remove_slotted(lights_, light);
}

}  // namespace myrmex
