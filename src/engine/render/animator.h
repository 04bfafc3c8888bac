#pragma once
// Animator: the animation controller of a model. There are no clips: the renderer poses the
// procedural models from the named parameters (bools such as "walk", "attack", "die", triggers
// and the float "Speed"). The animator also keeps the model's animation clock: game time times
// "Speed" while the animator is enabled, so the pose phase follows the simulation. The clock is
// worked out when read, so that thousands of idle animators cost nothing per frame.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace myrmex {

// A controller's named values, sorted by name. A creature's controller holds about a dozen and
// its driver sets several each frame: a scan of a few short names beats walking a tree whose
// nodes lie all over the heap. Every simulated creature has one, so an entry is a few bytes: the
// names sit one after another in one string, and an entry keeps where its name starts.
template <class T>
class ParameterTable {
 public:
  struct Entry {
    std::string_view name;
    T value;
  };

  const T* find(std::string_view name) const {
    const Slot* found = slot(*this, name);
    return found ? &found->value : nullptr;
  }
  void set(std::string_view name, T value) {
    if (Slot* found = slot(*this, name)) {
      found->value = value;
      return;
    }
    if (names_.size() + name.size() > kMaxNames)
      throw std::length_error("an animator's parameter names are too long");
    const Slot added{static_cast<uint16_t>(names_.size()), static_cast<uint16_t>(name.size()),
                     value};
    names_.append(name);
    const auto at =
        std::lower_bound(slots_.begin(), slots_.end(), name,
                         [this](const Slot& s, std::string_view n) { return name_of(s) < n; });
    slots_.insert(at, added);
  }

  bool empty() const { return slots_.empty(); }
  size_t size() const { return slots_.size(); }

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
  Iterator end() const { return {this, slots_.size()}; }

 private:
  static constexpr size_t kMaxNames = UINT16_MAX;
  struct Slot {
    uint16_t at;    // where the name starts in names_
    uint16_t size;  // its length
    T value;
  };
  std::string_view name_of(const Slot& s) const { return {names_.data() + s.at, s.size}; }
  template <class Table>
  static auto slot(Table& table, std::string_view name) -> decltype(&table.slots_.front()) {
    for (auto& s : table.slots_)
      if (s.size == name.size() && table.name_of(s) == name) return &s;
    return nullptr;
  }
  std::vector<Slot> slots_;
  std::string names_;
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
