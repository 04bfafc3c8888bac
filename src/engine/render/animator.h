#pragma once
// Animator: the animation controller of a model. There are no clips: the renderer poses the
// procedural models from the named parameters (bools such as "walk", "attack", "die", triggers
// and the float "Speed"). The animator also keeps the model's animation clock: game time times
// "Speed" while the animator is enabled, so the pose phase follows the simulation. The clock is
// worked out when read, so that thousands of idle animators cost nothing per frame.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace myrmex {

// A controller's named values, sorted by name. A creature's controller holds about a dozen and
// its driver sets several each frame: a scan of a few short names beats walking a tree whose
// nodes lie all over the heap. Every simulated creature has one, so it is small: the entries (a
// name's place and length, and the value) in one block and the names one after another in
// another, each block exactly as long as it needs. A new name makes both anew; names are few.
template <class T>
class ParameterTable {
 public:
  struct Entry {
    std::string_view name;
    T value;
  };

  ParameterTable() = default;
  ParameterTable(const ParameterTable& other) { *this = other; }
  ParameterTable& operator=(const ParameterTable& other) {
    if (this == &other) return *this;
    slots_ = copy_of(other.slots_.get(), other.count_);
    names_ = copy_of(other.names_.get(), other.names_size_);
    count_ = other.count_;
    names_size_ = other.names_size_;
    return *this;
  }
  ParameterTable(ParameterTable&&) noexcept = default;
  ParameterTable& operator=(ParameterTable&&) noexcept = default;

  const T* find(std::string_view name) const {
    const Slot* found = slot(name);
    return found ? &found->value : nullptr;
  }
  void set(std::string_view name, T value) {
    if (const Slot* found = slot(name)) {
      slots_[static_cast<size_t>(found - slots_.get())].value = value;
      return;
    }
    if (names_size_ + name.size() > kMaxNames || count_ == kMaxNames)
      throw std::length_error("an animator's parameter names are too long");
    const Slot* first = slots_.get();
    const size_t at = static_cast<size_t>(
        std::lower_bound(first, first + count_, name,
                         [this](const Slot& s, std::string_view n) { return name_of(s) < n; }) -
        first);
    auto slots = std::make_unique<Slot[]>(count_ + 1u);
    std::copy(first, first + at, slots.get());
    slots[at] = {names_size_, static_cast<uint16_t>(name.size()), value};
    std::copy(first + at, first + count_, slots.get() + at + 1);
    auto names = std::make_unique<char[]>(names_size_ + name.size());
    std::copy(names_.get(), names_.get() + names_size_, names.get());
    std::copy(name.begin(), name.end(), names.get() + names_size_);
    slots_ = std::move(slots);
    names_ = std::move(names);
    ++count_;
    names_size_ = static_cast<uint16_t>(names_size_ + name.size());
  }

  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }

  class Iterator {
   public:
    Iterator(const ParameterTable* table, size_t index) : table_(table), index_(index) {}
    Entry operator*() const {
      const Slot& s = table_->slots_[index_];
      return {table_->name_of(s), s.value};
    }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const ParameterTable* table_;
    size_t index_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, count_}; }

 private:
  static constexpr size_t kMaxNames = UINT16_MAX;
  struct Slot {
    uint16_t at;    // where the name starts in names_
    uint16_t size;  // its length
    T value;
  };
  template <class U>
  static std::unique_ptr<U[]> copy_of(const U* from, size_t count) {
    if (count == 0) return nullptr;
    auto copy = std::make_unique<U[]>(count);
    std::copy(from, from + count, copy.get());
    return copy;
  }
  std::string_view name_of(const Slot& s) const { return {names_.get() + s.at, s.size}; }
  const Slot* slot(std::string_view name) const {
    for (size_t i = 0; i < count_; ++i)
      if (slots_[i].size == name.size() && name_of(slots_[i]) == name) return &slots_[i];
    return nullptr;
  }
  std::unique_ptr<Slot[]> slots_;
  std::unique_ptr<char[]> names_;
  uint16_t count_ = 0;
  uint16_t names_size_ = 0;
};

class Animator final : public ComponentOf<Animator> {
 public:
  static constexpr std::string_view kSpeed = "Speed";

  Animator() = default;
  // A copy takes the parameters and the clock as it reads now; it runs once it is enabled.
  Animator(const Animator& other)
      : ComponentOf(other),
        bools_(other.bools_),
        floats_(other.floats_),
        triggers_(other.triggers_),
        clock_(other.clock()),
        speed_(other.speed_) {}

  // Unknown parameters read as false / 0.
  bool get_bool(std::string_view name) const;
  void set_bool(std::string_view name, bool value);
  float get_float(std::string_view name) const;
  void set_float(std::string_view name, float value);

  // A trigger stays set until the pose that reacts to it consumes it (or it is reset).
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  bool get_trigger(std::string_view name) const;
  bool consume_trigger(std::string_view name);

  // In name order.
  const ParameterTable<bool>& bools() const { return bools_; }
  const ParameterTable<float>& floats() const { return floats_; }

  // Seconds of animation played so far (scaled by "Speed", 1 when it was never set).
  double clock() const;
  float speed() const;

  void on_enable() override;
  void on_disable() override;
  void hash_state(StateHasher& hasher) const override;

 private:
  ParameterTable<bool> bools_;
  ParameterTable<float> floats_;
  ParameterTable<bool> triggers_;
  double now() const;

  double clock_ = 0.0;        // at `clock_since_`
  double clock_since_ = 0.0;  // game time the clock last changed pace
  bool running_ = false;
  float speed_ = 1.f;  // "Speed", read every frame: kept out of the map
};

}  // namespace myrmex
