#pragma once
// Animator: the animation controller of a model. There are no clips: the renderer poses the
// procedural models from the named parameters (bools such as "walk", "attack", "die", triggers
// and the float "Speed"). The animator also keeps the model's animation clock: game time times
// "Speed" while the animator is enabled, so the pose phase follows the simulation. The clock is
// worked out when read, so that thousands of idle animators cost nothing per frame.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace myrmex {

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

  const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

  // Seconds of animation played so far (scaled by "Speed", 1 when it was never set).
  double clock() const;
  float speed() const;

  void on_enable() override;
  void on_disable() override;
  void hash_state(StateHasher& hasher) const override;

 private:
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, bool, std::less<>> triggers_;
  double now() const;

  double clock_ = 0.0;        // at `clock_since_`
  double clock_since_ = 0.0;  // game time the clock last changed pace
  bool running_ = false;
  float speed_ = 1.f;  // "Speed", read every frame: kept out of the map
};

}  // namespace myrmex
