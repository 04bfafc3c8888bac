#pragma once
// Input (an engine service, scene.service<Input>()): keyboard, mouse, touches, named buttons
// and axes, and the on-screen sticks. The window feeds it events; tests call the same feeding
// functions. Events take effect at the start of the next frame (Services::begin_frame), so
// "pressed this frame" and "released this frame" hold for exactly one frame.
//
// Axes:
//  - "Horizontal" (A/D, Left/Right) and "Vertical" (S/W, Down/Up) glide like a stick towards
//    the key state (-1, 0 or 1) at kKeyAxisRate units per second, both when pressed and when
//    released (so full deflection takes 1/3 s); pressing the opposite way first snaps to 0.
//  - "Mouse X", "Mouse Y": this frame's mouse motion in pixels times kMouseAxisScale.
//  - "Mouse ScrollWheel": this frame's vertical wheel notches times kWheelAxisScale.
// Buttons: "Jump" (Space), "Submit" (Return), "Cancel" (Escape), "Fire1" (Left Ctrl or mouse
// button 0), "Fire2" (Left Alt or mouse button 1), "Fire3" (Left Shift or mouse button 2).
// Mouse buttons: 0 left, 1 right, 2 middle. Screen positions: pixels, origin bottom-left, y up.
// While mouse_emulates_touch is set (default) and no finger is down, the left mouse button
// emulates one touch with finger id kMouseFingerId.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/keys.h"
#include "engine/input/virtual_stick.h"

namespace myrmex {

struct Touch {
  int64_t finger_id = 0;
  Vec2 position{0.f};
  Vec2 delta_position{0.f};  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static constexpr float kKeyAxisRate = 3.f;
  static constexpr float kMouseAxisScale = 0.1f;
  static constexpr float kWheelAxisScale = 0.1f;
  static constexpr int kMouseButtons = 3;
  static constexpr int64_t kMouseFingerId = -1;
  static constexpr std::string_view kJoystick = "Joystick";
  static constexpr std::string_view kTouchpad = "Touchpad";

  Input();

  // --- reading -------------------------------------------------------------------------------
  float get_axis(std::string_view name) const;      // 0 for an unknown axis
  float get_axis_raw(std::string_view name) const;  // keyboard axes without gliding
  bool get_key(Key key) const;
  bool get_key_down(Key key) const;
  bool get_key_up(Key key) const;
  bool get_button(std::string_view name) const;
  bool get_button_down(std::string_view name) const;
  bool get_button_up(std::string_view name) const;
  bool any_key() const;
  bool get_mouse_button(int button) const;
  bool get_mouse_button_down(int button) const;
  bool get_mouse_button_up(int button) const;
  Vec2 mouse_position() const { return mouse_position_; }
  Vec2 mouse_delta() const { return mouse_delta_; }
  Vec2 mouse_scroll_delta() const { return scroll_delta_; }
  int touch_count() const { return static_cast<int>(touches_.size()); }
  const Touch& get_touch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }
  // Characters typed since the last frame (for the focused text field).
  const std::string& input_string() const { return input_string_; }

  // The on-screen sticks by name; "Joystick" and "Touchpad" always exist.
  VirtualStick& stick(std::string_view name);
  VirtualStick* find_stick(std::string_view name);
  VirtualStick& joystick() { return stick(kJoystick); }
  VirtualStick& touchpad() { return stick(kTouchpad); }

  bool mouse_emulates_touch = true;
  // Requests for the window (mouse look): keep the cursor in the window and hide it.
  bool cursor_locked = false;
  bool cursor_visible = true;

  // --- feeding (window events, tests) --------------------------------------------------------
  void press_key(Key key);
  void release_key(Key key);
  void set_mouse_position(Vec2 position);  // an absolute move; its motion counts for Mouse X/Y
  void add_mouse_motion(Vec2 delta);       // relative motion only (locked cursor)
  void press_mouse_button(int button);
  void release_mouse_button(int button);
  void scroll(Vec2 notches);
  void begin_touch(int64_t finger_id, Vec2 position);
  void move_touch(int64_t finger_id, Vec2 position);
  void end_touch(int64_t finger_id);
  void cancel_touch(int64_t finger_id);
  void type_text(std::string_view text);
  // Lets go of every key, button and touch (the window lost focus).
  void release_all();

  // Publishes the events since the last frame and glides the keyboard axes by dt.
  void begin_frame(float dt);

 private:
  struct KeyAxis {
    std::string name;
    std::vector<Key> negative, positive;
    float value = 0.f;
  };
  struct VirtualButton {
    std::string name;
    std::vector<Key> keys;
    int mouse_button = -1;
  };
  enum class TouchEventKind { Begin, Move, End, Cancel };
  struct TouchEvent {
    TouchEventKind kind;
    int64_t finger_id;
    Vec2 position;
  };

  const KeyAxis* find_axis(std::string_view name) const;
  const VirtualButton* find_button(std::string_view name) const;
  float raw_value(const KeyAxis& axis) const;
  bool apply_touch_event(const TouchEvent& event);
  Touch* find_touch(int64_t finger_id);

  std::array<bool, kKeyCount> held_{}, down_{}, up_{}, pending_down_{}, pending_up_{};
  std::array<bool, kMouseButtons> mouse_held_{}, mouse_down_{}, mouse_up_{}, pending_mouse_down_{},
      pending_mouse_up_{};
  Vec2 mouse_position_{0.f};
  Vec2 mouse_delta_{0.f}, pending_mouse_delta_{0.f};
  Vec2 scroll_delta_{0.f}, pending_scroll_{0.f};
  std::string input_string_, pending_text_;
  std::vector<Touch> touches_;
  std::vector<TouchEvent> pending_touches_;
  std::vector<int64_t> real_fingers_;  // fingers down, as fed
  bool mouse_touch_active_ = false;
  std::vector<KeyAxis> axes_;
  std::vector<VirtualButton> buttons_;
  std::vector<std::unique_ptr<VirtualStick>> sticks_;
};

}  // namespace myrmex
