/*
 * Hands out handles to objects and takes them back. A registry claims a free number when
 * constructed; add gives an object a slot, taking the most recently freed one first, and remove
 * raises the slot's generation so that older handles stop resolving. A mutex guards the numbering,
 * while add and remove take no lock.
 */
#include "engine/core/object.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace myrmex {
namespace {

std::mutex& numbering() {
  static std::mutex mutex;
  return mutex;
}
uint32_t last_number = 0;  // guarded by numbering()

}  // namespace

ObjectRegistry::ObjectRegistry() {
  std::lock_guard lock(numbering());
  for (uint32_t tried = 1; tried < kMaxRegistries; ++tried) {
    // Carries on from the last number given, within 1..255: after 254 comes 255, and after 255
    // comes 1.
    const uint32_t number = last_number % (kMaxRegistries - 1) + 1;
    last_number = number;
    if (!numbered_[number]) {
      number_ = number;
      numbered_[number] = this;
      return;
    }
  }
  std::fprintf(stderr, "myrmex: more than %u object registries at once\n", kMaxRegistries - 1);
  std::abort();
}

ObjectRegistry::~ObjectRegistry() {
  std::lock_guard lock(numbering());
  numbered_[number_] = nullptr;
}

void ObjectRegistry::add(Object& object) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (slots_.size() > kSlotMask) {
      std::fprintf(stderr, "myrmex: more than %u objects in one registry\n", kSlotMask + 1);
      std::abort();
    }
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].object = &object;
  // Registry 2 and slot 5 give the index 0x02000005.
  object.handle_ = {number_ << kSlotBits | index, slots_[index].generation};
}

void ObjectRegistry::remove(Object& object) {
  // Unregistered objects and those of another registry are left alone, so a second removal does
  // nothing.
  if (object.handle_.generation == 0 || object.handle_.index >> kSlotBits != number_) return;
  Slot& slot = slots_[object.handle_.index & kSlotMask];
  slot.object = nullptr;
  if (++slot.generation == 0) slot.generation = 1;
  free_.push_back(object.handle_.index & kSlotMask);
  object.handle_ = {};
}

}  // namespace myrmex
