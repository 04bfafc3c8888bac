#pragma once
// Animator: the animation controller of a model. There are no clips: the renderer poses the
// procedural models from the named parameters (bools such as "walk", "attack", "die", triggers
// and the float "Speed"). The animator also keeps the model's animation clock: game time times
// "Speed" while the animator is enabled, so the pose phase follows the simulation. The clock is
// worked out when read, so that thousands of idle animators cost nothing per frame.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"

namespace myrmex {

// A parameter name's 32-bit FNV-1a key: lookups compare keys, and a name only where its key
// matches.
struct ParameterKey {
  uint32_t operator()(std::string_view name) const {
    uint32_t key = 2166136261u;
    for (char c : name) key = (key ^ static_cast<unsigned char>(c)) * 16777619u;
    return key;
  }
};

// A controller's named values, sorted by name. A creature's controller holds about a dozen and its
// driver sets several each frame, for thousands of creatures: a lookup scans one short block of
// keys and values and reads one name, the one whose key matches, to be sure of it.
template <class T, class KeyOf = ParameterKey>
class ParameterTable {
 public:
  const T* find(std::string_view name) const {
    const size_t i = index_of(name);
    return i < slots_.size() ? &slots_[i].value : nullptr;
  }
  void set(std::string_view name, T value) {
    if (const size_t i = index_of(name); i < slots_.size()) {
      slots_[i].value = value;
      return;
    }
    insert(name, value);
  }

  bool empty() const { return slots_.empty(); }
  size_t size() const { return slots_.size(); }

  // Walks (name, value) pairs in name order.
  class Iterator {
   public:
    Iterator(const ParameterTable* table, size_t i) : table_(table), i_(i) {}
    std::pair<std::string_view, T> operator*() const {
      return {table_->names_[i_], table_->slots_[i_].value};
    }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const Iterator& other) const = default;

   private:
    const ParameterTable* table_;
    size_t i_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, slots_.size()}; }

 private:
  struct Slot {
    uint32_t key;
    T value;
  };
  size_t index_of(std::string_view name) const {
    const uint32_t key = KeyOf{}(name);
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].key == key && names_[i] == name) return i;
    return slots_.size();
  }
  void insert(std::string_view name, T value) {
    const auto at =
        std::lower_bound(names_.begin(), names_.end(), name,
                         [](const std::string& e, std::string_view n) { return e < n; });
    const auto offset = at - names_.begin();
    names_.insert(at, std::string(name));
    slots_.insert(slots_.begin() + offset, Slot{KeyOf{}(name), value});
  }
  std::vector<Slot> slots_;
  std::vector<std::string> names_;  // in step with slots_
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
