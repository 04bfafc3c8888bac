#pragma once
// Base of everything a Ref can point at, and the generation-checked slot table behind Refs.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace myrmex {

// Which object a Ref means: the number of its registry and its slot there, and the slot's
// generation. Eight bytes, so that the thousands of Refs a colony holds stay small.
struct Handle {
  uint32_t index = 0;       // the registry's number (top 8 bits) and the slot in it
  uint32_t generation = 0;  // 0 is never handed out: a zero handle is "none"
  bool operator==(const Handle&) const = default;
};

class ObjectRegistry;

class Object {
 public:
  Object() = default;
  // A copy is a new, unregistered object: identity is never copied.
  Object(const Object&) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  // Objects of one size come from blocks of their own (see object_pool.cpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size);
  // A type aligned wider than the pools' 16 bytes is left to the global heap.
  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* memory, std::size_t size, std::align_val_t align);

  Handle handle() const { return handle_; }

 private:
  friend class ObjectRegistry;
  Handle handle_{};
};

// Slots are reused; a slot's generation grows each time its object goes away, so an old
// handle to the slot never resolves to the new occupant.
//
// A handle names its registry by a number rather than a pointer (a Ref is half the size). Live
// registries are numbered in one table of the process, like the object pools: the number is
// the only context a Ref carries. Numbers are handed out in turn, so a Ref that outlives its
// registry reads as none rather than as an object of the next registry to take the number.
class ObjectRegistry {
 public:
  static constexpr uint32_t kSlotBits = 24;
  static constexpr uint32_t kMaxRegistries = 256;

  ObjectRegistry();
  ~ObjectRegistry();
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  void add(Object& object);
  void remove(Object& object);
  Object* resolve(Handle handle) const {
    if (handle.index >> kSlotBits != number_) return nullptr;
    const size_t slot_index = handle.index & kSlotMask;
    if (slot_index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[slot_index];
    return slot.generation == handle.generation ? slot.object : nullptr;
  }
  // The object behind a handle of any live registry; none for a dead one.
  static Object* find(Handle handle) {
    const ObjectRegistry* registry = numbered_[handle.index >> kSlotBits];
    return registry ? registry->resolve(handle) : nullptr;
  }
  size_t live_count() const { return slots_.size() - free_.size(); }

 private:
  static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
  // Twelve bytes, not sixteen: every object of a colony has a slot.
#pragma pack(push, 4)
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
#pragma pack(pop)
  // Number 0 is never given: a zero handle finds nothing.
  static inline constinit const ObjectRegistry* numbered_[kMaxRegistries] = {};
  uint32_t number_ = 0;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace myrmex
