/*
 * Gives each added object a slot and a handle, reusing freed slots first, and takes both back on
 * removal.
 */
#include "engine/core/object.h"

namespace myrmex {

void ObjectRegistry::add(Object& object) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].object = &object;
  object.handle_ = {index, slots_[index].generation};
  object.registry_ = this;
}

void ObjectRegistry::remove(Object& object) {
  if (object.registry_ != this) return;
  Slot& slot = slots_[object.handle_.index];
  slot.object = nullptr;
  // The new generation makes handles to the old occupant stale; on wrap-around 0 is skipped, as it
  // means "none".
  if (++slot.generation == 0) slot.generation = 1;
  free_.push_back(object.handle_.index);
  object.handle_ = {};
  object.registry_ = nullptr;
}

}  // namespace myrmex
