#pragma once
// Animator: the animation controller of a model. There are no clips: the renderer poses the
// procedural models from the named parameters (bools such as "walk", "attack", "die", triggers
// and the float "Speed"). The animator also keeps the model's animation clock: game time times
// "Speed" while the animator is enabled, so the pose phase follows the simulation. The clock is
// worked out when read, so that thousands of idle animators cost nothing per frame.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace myrmex {

// A controller's named values, in one block sorted by name. A creature's controller holds about a
// dozen and its driver sets several each frame: a scan of a few short names beats walking a
// tree whose nodes lie all over the heap.
template <class T>
class ParameterTable {
 public:
  struct Entry {
    std::string name;
    T value;
  };

  const T* find(std::string_view name) const { return slot(entries_, name); }
  void set(std::string_view name, T value) {
    if (T* found = slot(entries_, name)) {
      *found = value;
      return;
    }
    const auto at = std::lower_bound(
        entries_.begin(), entries_.end(), name,
        [](const Entry& e, std::string_view n) { return std::string_view(e.name) < n; });
    entries_.insert(at, Entry{std::string(name), value});
  }

  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  template <class Entries>
  static auto slot(Entries& entries, std::string_view name) -> decltype(&entries.front().value) {
    for (auto& e : entries)
      if (std::string_view(e.name) == name) return &e.value;
    return nullptr;
  }
  std::vector<Entry> entries_;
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
