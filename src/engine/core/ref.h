#pragma once
// Ref<T>: a weak, generation-checked reference to a scene object or component.
// A Ref to something destroyed reads as none; two Refs compare equal when they resolve to the
// same live target or when both resolve to nothing (so a destroyed object equals none and any
// other destroyed object).

#include <cassert>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace myrmex {

class RefBase {
 public:
  Object* resolve_object() const { return ObjectRegistry::find(handle_); }
  Handle handle() const { return handle_; }

 protected:
  RefBase() = default;
  explicit RefBase(Handle handle) : handle_(handle) {}

 private:
  friend class RefRemapper;
  Handle handle_{};
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : RefBase(target ? target->handle() : Handle{}) {}
  Ref(T& target) : RefBase(target.handle()) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return static_cast<T*>(resolve_object()); }
  T* operator->() const {
    T* target = get();
    assert(target && "dereferencing a Ref to nothing");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }

  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* other) const { return get() == other; }

  // Downcast to a derived component type; none when the target is not a U.
  template <class U>
  Ref<U> as() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }
};

// Removes the Refs to dead targets from a list.
template <class T>
void remove_dead(std::vector<Ref<T>>& refs) {
  std::erase_if(refs, [](const Ref<T>& r) { return !r; });
}

// Components hand their Ref fields to a visitor so that instantiation can re-point them.
class RefVisitor {
 public:
  virtual ~RefVisitor() = default;
  virtual void visit(RefBase& ref) = 0;

  template <class T>
  void operator()(Ref<T>& ref) {
    visit(ref);
  }
  template <class T>
  void operator()(std::vector<Ref<T>>& refs) {
    for (auto& ref : refs) visit(ref);
  }
};

}  // namespace myrmex
