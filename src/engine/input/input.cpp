/*
 * Collects input events between frames and publishes them as per-frame state. The feeding
 * functions update the held state at once but queue presses, releases, motion, text and touch
 * events in pending_ members; begin_frame moves these into the members that the readers see. It
 * should run once per frame, after feeding and before reading. Named axes and buttons are worked
 * out from the key and mouse state, and left mouse presses can enter the same touch queue as real
 * fingers.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace myrmex {

namespace {
size_t index_of(Key key) {
  return static_cast<size_t>(key);
}
// Guards the three-element mouse arrays: reading a button outside 0 to 2 gives false, and feeding
// one does nothing.
bool valid_mouse_button(int button) {
  return button >= 0 && button < Input::kMouseButtons;
}
float move_towards(float value, float target, float step) {
  // Landing exactly on the target when it is within one step prevents swinging around it. The step
  // must not be negative.
  if (std::abs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}
}  // namespace

Input::Input() {
  axes_.push_back({"Horizontal", {Key::A, Key::Left}, {Key::D, Key::Right}});
  axes_.push_back({"Vertical", {Key::S, Key::Down}, {Key::W, Key::Up}});
  buttons_.push_back({"Jump", {Key::Space}});
  buttons_.push_back({"Submit", {Key::Return}});
  buttons_.push_back({"Cancel", {Key::Escape}});
  buttons_.push_back({"Fire1", {Key::LeftControl}, 0});
  buttons_.push_back({"Fire2", {Key::LeftAlt}, 1});
  buttons_.push_back({"Fire3", {Key::LeftShift}, 2});
  sticks_.push_back(std::make_unique<VirtualStick>(std::string(kJoystick), StickKind::Joystick));
  sticks_.push_back(std::make_unique<VirtualStick>(std::string(kTouchpad), StickKind::Touchpad));
}

// --- reading ---------------------------------------------------------------------------------

const Input::KeyAxis* Input::find_axis(std::string_view name) const {
  for (const KeyAxis& a : axes_)
    if (a.name == name) return &a;
  return nullptr;
}

const Input::VirtualButton* Input::find_button(std::string_view name) const {
  for (const VirtualButton& b : buttons_)
    if (b.name == name) return &b;
  return nullptr;
}

float Input::raw_value(const KeyAxis& axis) const {
  auto any_held = [this](const std::vector<Key>& keys) {
    return std::any_of(keys.begin(), keys.end(), [this](Key k) { return held_[index_of(k)]; });
  };
  // Opposite keys held together cancel out to 0; two keys for the same side still count as 1.
  return (any_held(axis.positive) ? 1.f : 0.f) - (any_held(axis.negative) ? 1.f : 0.f);
}

float Input::get_axis(std::string_view name) const {
  if (const KeyAxis* axis = find_axis(name)) return axis->value;
  if (name == "Mouse X") return mouse_delta_.x * kMouseAxisScale;
  if (name == "Mouse Y") return mouse_delta_.y * kMouseAxisScale;
  if (name == "Mouse ScrollWheel") return scroll_delta_.y * kWheelAxisScale;
  return 0.f;
}

float Input::get_axis_raw(std::string_view name) const {
  if (const KeyAxis* axis = find_axis(name)) return raw_value(*axis);
  // Mouse and wheel axes have no gliding, so their raw value is the ordinary one.
  return get_axis(name);
}

bool Input::get_key(Key key) const {
  // Indexes without a range check, so the key must be a real value below kKeyCount.
  return held_[index_of(key)];
}
bool Input::get_key_down(Key key) const {
  return down_[index_of(key)];
}
bool Input::get_key_up(Key key) const {
  return up_[index_of(key)];
}

bool Input::any_key() const {
  return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; }) ||
         std::any_of(mouse_held_.begin(), mouse_held_.end(), [](bool b) { return b; });
}

bool Input::get_button(std::string_view name) const {
  const VirtualButton* b = find_button(name);
  if (!b) return false;
  return std::any_of(b->keys.begin(), b->keys.end(), [this](Key k) { return get_key(k); }) ||
         (b->mouse_button >= 0 && get_mouse_button(b->mouse_button));
}

bool Input::get_button_down(std::string_view name) const {
  const VirtualButton* b = find_button(name);
  if (!b) return false;
  // Each key counts by itself: pressing a second key of the same button reports down again while
  // the first is still held. The -1 of a button without a mouse binding is skipped.
  return std::any_of(b->keys.begin(), b->keys.end(), [this](Key k) { return get_key_down(k); }) ||
         (b->mouse_button >= 0 && get_mouse_button_down(b->mouse_button));
}

bool Input::get_button_up(std::string_view name) const {
  const VirtualButton* b = find_button(name);
  if (!b) return false;
  return std::any_of(b->keys.begin(), b->keys.end(), [this](Key k) { return get_key_up(k); }) ||
         (b->mouse_button >= 0 && get_mouse_button_up(b->mouse_button));
}

bool Input::get_mouse_button(int button) const {
  return valid_mouse_button(button) && mouse_held_[static_cast<size_t>(button)];
}
bool Input::get_mouse_button_down(int button) const {
  return valid_mouse_button(button) && mouse_down_[static_cast<size_t>(button)];
}
bool Input::get_mouse_button_up(int button) const {
  return valid_mouse_button(button) && mouse_up_[static_cast<size_t>(button)];
}

VirtualStick* Input::find_stick(std::string_view name) {
  for (auto& s : sticks_)
    if (s->name() == name) return s.get();
  return nullptr;
}

VirtualStick& Input::stick(std::string_view name) {
  if (VirtualStick* s = find_stick(name)) return *s;
  // An unknown name creates a joystick rather than failing. The sticks are held by pointer, so
  // references handed out earlier stay valid when the vector grows.
  sticks_.push_back(std::make_unique<VirtualStick>(std::string(name), StickKind::Joystick));
  return *sticks_.back();
}

// --- feeding ---------------------------------------------------------------------------------

void Input::press_key(Key key) {
  size_t i = index_of(key);
  // Repeated presses of a held key are dropped, so key repeat does not produce new down events.
  if (key == Key::None || held_[i]) return;
  held_[i] = true;
  pending_down_[i] = true;
}

void Input::release_key(Key key) {
  size_t i = index_of(key);
  if (key == Key::None || !held_[i]) return;
  held_[i] = false;
  // A press and release between two frames leaves the key not held, yet the next frame reports
  // both down and up, so a quick tap is not lost.
  pending_up_[i] = true;
}

void Input::set_mouse_position(Vec2 position) {
  pending_mouse_delta_ += position - mouse_position_;
  mouse_position_ = position;
  if (mouse_touch_active_)
    pending_touches_.push_back({TouchEventKind::Move, kMouseFingerId, position});
}

void Input::add_mouse_motion(Vec2 delta) {
  pending_mouse_delta_ += delta;
}

void Input::press_mouse_button(int button) {
  if (!valid_mouse_button(button)) return;
  auto i = static_cast<size_t>(button);
  if (mouse_held_[i]) return;
  mouse_held_[i] = true;
  pending_mouse_down_[i] = true;
  // real_fingers_ follows the fed events directly, whereas touches_ lags until the next frame, so
  // it is the one to ask whether a finger is down.
  if (button == 0 && mouse_emulates_touch && real_fingers_.empty()) {
    mouse_touch_active_ = true;
    pending_touches_.push_back({TouchEventKind::Begin, kMouseFingerId, mouse_position_});
  }
}

void Input::release_mouse_button(int button) {
  if (!valid_mouse_button(button)) return;
  auto i = static_cast<size_t>(button);
  if (!mouse_held_[i]) return;
  mouse_held_[i] = false;
  pending_mouse_up_[i] = true;
  // Tests the flag set by the press, not mouse_emulates_touch, so a touch already begun is ended
  // even if emulation was switched off meanwhile.
  if (button == 0 && mouse_touch_active_) {
    mouse_touch_active_ = false;
    pending_touches_.push_back({TouchEventKind::End, kMouseFingerId, mouse_position_});
  }
}

void Input::scroll(Vec2 notches) {
  pending_scroll_ += notches;
}

void Input::begin_touch(int64_t finger_id, Vec2 position) {
  real_fingers_.push_back(finger_id);
  pending_touches_.push_back({TouchEventKind::Begin, finger_id, position});
}

void Input::move_touch(int64_t finger_id, Vec2 position) {
  pending_touches_.push_back({TouchEventKind::Move, finger_id, position});
}

void Input::end_touch(int64_t finger_id) {
  std::erase(real_fingers_, finger_id);
  // The empty position is not used: an ended or cancelled touch keeps its last one.
  pending_touches_.push_back({TouchEventKind::End, finger_id, {}});
}

void Input::cancel_touch(int64_t finger_id) {
  std::erase(real_fingers_, finger_id);
  pending_touches_.push_back({TouchEventKind::Cancel, finger_id, {}});
}

void Input::type_text(std::string_view text) {
  pending_text_ += text;
}

void Input::release_all() {
  // Goes through the normal release functions, so the next frame reports the up events. Counting
  // starts at 1 to skip Key::None.
  for (int k = 1; k < kKeyCount; ++k) release_key(static_cast<Key>(k));
  for (int b = 0; b < kMouseButtons; ++b) release_mouse_button(b);
  // Loops over a copy because cancel_touch erases from real_fingers_.
  for (int64_t finger : std::vector<int64_t>(real_fingers_)) cancel_touch(finger);
  for (auto& s : sticks_) s->release();
}

// --- the frame -------------------------------------------------------------------------------

Touch* Input::find_touch(int64_t finger_id) {
  for (Touch& t : touches_)
    if (t.finger_id == finger_id) return &t;
  return nullptr;
}

// Applies one event; false when it must wait for the next frame (a touch that began this frame
// ends in the next one, so that every touch is seen as begun at least once).
bool Input::apply_touch_event(const TouchEvent& event) {
  Touch* touch = find_touch(event.finger_id);
  switch (event.kind) {
    case TouchEventKind::Begin:
      // A second Begin for a live finger is consumed without effect. If the old touch has just
      // ended, the new one waits until begin_frame has removed it.
      if (touch) return touch->phase != TouchPhase::Ended && touch->phase != TouchPhase::Canceled;
      touches_.push_back({event.finger_id, event.position, Vec2(0.f), TouchPhase::Began});
      return true;
    case TouchEventKind::Move:
      if (!touch) return true;
      if (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) return false;
      // Several moves in one frame add up: from x 10 to 13 to 17 gives a delta of 7.
      touch->delta_position += event.position - touch->position;
      touch->position = event.position;
      // A touch that begins and moves in the same frame still reads as Began.
      if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
      return true;
    case TouchEventKind::End:
    case TouchEventKind::Cancel:
      if (!touch) return true;
      if (touch->phase == TouchPhase::Began) return false;
      touch->phase = event.kind == TouchEventKind::End ? TouchPhase::Ended : TouchPhase::Canceled;
      return true;
  }
  return true;
}

void Input::begin_frame(float dt) {
  down_ = pending_down_;
  up_ = pending_up_;
  // Cleared after copying, or the same press would be reported again every frame.
  pending_down_.fill(false);
  pending_up_.fill(false);
  mouse_down_ = pending_mouse_down_;
  mouse_up_ = pending_mouse_up_;
  pending_mouse_down_.fill(false);
  pending_mouse_up_.fill(false);
  mouse_delta_ = pending_mouse_delta_;
  pending_mouse_delta_ = Vec2(0.f);
  scroll_delta_ = pending_scroll_;
  pending_scroll_ = Vec2(0.f);
  input_string_.swap(pending_text_);
  pending_text_.clear();

  // Ended touches were visible for one whole frame and go now, before new events are applied,
  // which frees their finger ids.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  // Remaining touches start as Stationary with no movement; the events below change that.
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta_position = Vec2(0.f);
  }
  std::vector<TouchEvent> waiting;
  std::vector<int64_t> blocked;  // fingers with a waiting event keep their order
  // Two quick taps of one finger queued at once take four frames: Begin, End, Begin, End. The
  // first event that must wait also holds back the later ones of that finger, while other fingers
  // carry on.
  for (const TouchEvent& e : pending_touches_) {
    bool is_blocked = std::find(blocked.begin(), blocked.end(), e.finger_id) != blocked.end();
    if (is_blocked || !apply_touch_event(e)) {
      waiting.push_back(e);
      if (!is_blocked) blocked.push_back(e.finger_id);
    }
  }
  // Waiting events become the front of the queue, so events fed later come after them.
  pending_touches_.swap(waiting);

  for (KeyAxis& axis : axes_) {
    float target = raw_value(axis);
    // Turning from -0.6 towards 1 restarts at 0; at dt 1/60 the step is 0.05, so the axis reads
    // 0.05 this frame instead of -0.55.
    if (target != 0.f && axis.value * target < 0.f) axis.value = 0.f;
    axis.value = move_towards(axis.value, target, kKeyAxisRate * dt);
  }
  for (auto& s : sticks_) s->begin_frame();
}

}  // namespace myrmex
