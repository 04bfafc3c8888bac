/*
 * Serves Object allocations from one pool per size, behind a single mutex. Operator new rounds the
 * size up to 16 bytes and takes a freed slot of that size or carves one from the pool's current
 * block; delete rounds the same way, so the memory returns to the list it came from. Blocks are
 * kept for the rest of the run.
 */
#include <sanitizer/asan_interface.h>

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/object.h"

namespace myrmex {
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 4096;
constexpr std::size_t kBlockBytes = 256 * 1024;

class SizePools {
 public:
  void* take(std::size_t size) {
    std::lock_guard lock(mutex_);
    // Sizes arrive as multiples of 16 up to 4096, so 48 bytes uses pools_[3].
    Pool& pool = pools_[size / kGrain];
    if (pool.free) {
      Slot* slot = pool.free;
      // The slot was poisoned when it was freed, so it must be opened before next is read from it.
      ASAN_UNPOISON_MEMORY_REGION(slot, size);
      pool.free = slot->next;
      return slot;
    }
    // A tail too short for one more object is left unused: a block holds 5461 objects of 48 bytes
    // and leaves 16.
    if (pool.left < size) {
      // Not zeroed: pages no object has used yet cost nothing.
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockBytes));
      pool.next = blocks_.back().get();
      pool.left = kBlockBytes;
      ASAN_POISON_MEMORY_REGION(pool.next, kBlockBytes);
    }
    void* memory = pool.next;
    ASAN_UNPOISON_MEMORY_REGION(memory, size);
    pool.next += size;
    pool.left -= size;
    return memory;
  }
  void give(void* memory, std::size_t size) {
    std::lock_guard lock(mutex_);
    Pool& pool = pools_[size / kGrain];
    auto* slot = static_cast<Slot*>(memory);
    slot->next = pool.free;
    pool.free = slot;
    // A freed object stays unreadable until it is handed out again: a stale pointer is caught.
    ASAN_POISON_MEMORY_REGION(slot, size);
  }

 private:
  struct Slot {
    Slot* next;
  };
  struct Pool {
    Slot* free = nullptr;
    std::byte* next = nullptr;
    std::size_t left = 0;
  };
  std::mutex mutex_;
  Pool pools_[kLargest / kGrain + 1];
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

SizePools& size_pools() {
  static SizePools* pools = new SizePools;  // outlives every static object that owns Objects
  return *pools;
}

std::size_t rounded(std::size_t size) {
  // 20 becomes 35 / 16 * 16 = 32, while 32 stays 32.
  return (size + kGrain - 1) / kGrain * kGrain;
}

}  // namespace

void* Object::operator new(std::size_t size) {
  const std::size_t r = rounded(size);
  if (r > kLargest) return ::operator new(size);
  return size_pools().take(r);
}

void Object::operator delete(void* memory, std::size_t size) {
  if (!memory) return;
  const std::size_t r = rounded(size);
  if (r > kLargest) return ::operator delete(memory);
  size_pools().give(memory, r);
}

void* Object::operator new(std::size_t size, std::align_val_t align) {
  return ::operator new(size, align);
}

void Object::operator delete(void* memory, std::size_t size, std::align_val_t align) {
  ::operator delete(memory, size, align);
}

}  // namespace myrmex
