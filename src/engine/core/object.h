#pragma once
// Base of everything a Ref can point at, and the generation-checked slot table behind Refs.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace myrmex {

struct Handle {
  uint32_t index = 0;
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
  const ObjectRegistry* registry() const { return registry_; }

 private:
  friend class ObjectRegistry;
  Handle handle_{};
  const ObjectRegistry* registry_ = nullptr;
};

// Slots are reused; a slot's generation grows each time its object goes away, so an old
// handle to the slot never resolves to the new occupant.
class ObjectRegistry {
 public:
  ObjectRegistry() = default;
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  void add(Object& object);
  void remove(Object& object);
  Object* resolve(Handle handle) const {
    if (handle.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
  }
  size_t live_count() const { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace myrmex
