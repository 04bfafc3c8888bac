/*
 * Turns touches on a stick into phased callbacks. set_axes and release only change the current
 * state; begin_frame then compares it with what it last reported, picks the phase and passes it to
 * notify. Bindings live in one list, where an owned entry counts as bound only while its owner is
 * alive.
 */
#include "engine/input/virtual_stick.h"

#include <algorithm>

namespace myrmex {

void VirtualStick::set_axes(Vec2 axes) {
  if (kind_ == StickKind::Joystick) {
    float length = glm::length(axes);
    // Only longer vectors are scaled, so (3, 4) becomes (0.6, 0.8) while (0, 0) is never divided
    // by its length.
    if (length > 1.f) axes /= length;
  }
  axes_ = axes;
  held_ = true;
  set_this_frame_ = true;
}

// The Ended call goes out in the next begin_frame, and only if the touch had been reported.
void VirtualStick::release() {
  axes_ = Vec2(0.f);
  held_ = false;
}

BindingId VirtualStick::bind(Callback callback) {
  bindings_.push_back({next_binding_, std::move(callback), false, {}});
  return next_binding_++;
}

BindingId VirtualStick::bind(Component& owner, Callback callback) {
  bindings_.push_back({next_binding_, std::move(callback), true, Ref<Component>(owner)});
  return next_binding_++;
}

void VirtualStick::unbind(BindingId id) {
  std::erase_if(bindings_, [id](const Binding& b) { return b.id == id; });
}

bool VirtualStick::is_bound(BindingId id) const {
  return std::any_of(bindings_.begin(), bindings_.end(),
                     [id](const Binding& b) { return b.id == id && (!b.owned || b.owner); });
}

void VirtualStick::notify(float x, float y, TouchPhase phase) {
  std::erase_if(bindings_, [](const Binding& b) { return b.owned && !b.owner; });
  // A callback may bind or unbind; call the ones present now, if they are still bound.
  std::vector<BindingId> ids;
  for (const Binding& b : bindings_) ids.push_back(b.id);
  for (BindingId id : ids) {
    auto it = std::find_if(bindings_.begin(), bindings_.end(),
                           [id](const Binding& b) { return b.id == id; });
    // An earlier callback in this loop may have removed the binding or destroyed its owner.
    if (it == bindings_.end() || (it->owned && !it->owner)) continue;
    Callback callback = it->callback;  // survives an unbind from inside the call
    callback(x, y, phase);
  }
}

void VirtualStick::begin_frame() {
  // A drag counts for one frame: without a new set_axes since the last begin_frame, the touchpad
  // falls back to zero.
  if (kind_ == StickKind::Touchpad && held_ && !set_this_frame_) axes_ = Vec2(0.f);
  set_this_frame_ = false;
  if (held_) {
    TouchPhase phase = !reported_held_           ? TouchPhase::Began
                       : axes_ != reported_axes_ ? TouchPhase::Moved
                                                 : TouchPhase::Stationary;
    reported_held_ = true;
    reported_axes_ = axes_;
    notify(axes_.x, axes_.y, phase);
  } else if (reported_held_) {
    reported_held_ = false;
    reported_axes_ = Vec2(0.f);
    notify(0.f, 0.f, TouchPhase::Ended);
  }
}

}  // namespace myrmex
