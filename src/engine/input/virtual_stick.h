#pragma once
// On-screen sticks: the "Joystick" (axes = thumb offset from the centre, inside the unit
// circle, held while touched) and the "Touchpad" (axes = this frame's drag, back to 0 in a
// frame without movement). The widget drawer feeds them from pointer drags on their widgets;
// tests set the axes directly.
//
// Bound callbacks receive (x, y, phase) once per frame, at the start of the frame, while the stick
// is touched: Began on the first frame, Moved when the axes changed, Stationary otherwise, and a
// last call with Ended and (0, 0) after the release. A callback bound with an owner is dropped
// once its owner is gone.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace myrmex {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

enum class StickKind { Joystick, Touchpad };

using BindingId = uint32_t;

class VirtualStick {
 public:
  using Callback = std::function<void(float x, float y, TouchPhase phase)>;

  VirtualStick(std::string name, StickKind kind) : name_(std::move(name)), kind_(kind) {}

  const std::string& name() const { return name_; }
  StickKind kind() const { return kind_; }

  Vec2 axes() const { return axes_; }
  float x() const { return axes_.x; }
  float y() const { return axes_.y; }
  float horizontal() const { return axes_.x; }
  float vertical() const { return axes_.y; }
  bool is_held() const { return held_; }
  bool is_moved() const { return axes_ != Vec2(0.f); }

  // Touching and dragging the stick; the joystick's axes are clamped into the unit circle.
  void set_axes(Vec2 axes);
  void release();

  BindingId bind(Callback callback);
  BindingId bind(Component& owner, Callback callback);
  void unbind(BindingId id);
  bool is_bound(BindingId id) const;
  size_t binding_count() const { return bindings_.size(); }

  // Called by Input at the start of every frame.
  void begin_frame();

 private:
  struct Binding {
    BindingId id;
    Callback callback;
    bool owned;
    Ref<Component> owner;
  };
  void notify(float x, float y, TouchPhase phase);

  std::string name_;
  StickKind kind_;
  Vec2 axes_{0.f};
  Vec2 reported_axes_{0.f};
  bool held_ = false;
  bool set_this_frame_ = false;
  bool reported_held_ = false;
  std::vector<Binding> bindings_;
  BindingId next_binding_ = 1;
};

}  // namespace myrmex
