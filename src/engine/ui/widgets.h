#pragma once
// Interactive widgets. Each one works headless: Button::click(), Slider::set_value(),
// Dropdown::choose() and InputField::type() do what a player's press, drag, pick or typing
// does, and only when the player could do it (is_interactable()). The window routes pointer
// events to them through UiSystem.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/virtual_stick.h"
#include "engine/ui/action_list.h"
#include "engine/ui/graphic.h"

namespace myrmex {

class Selectable : public Component {
 public:
  bool interactable = true;
  // The graphic that colours the widget; defaults to the Image on the same object.
  Ref<Graphic> target_graphic;

  Graphic* graphic() const;
  Image* image() const;
  // Interactable, enabled, active and on a shown canvas.
  bool is_interactable() const;

  // Pointer events in screen pixels, routed by UiSystem.
  virtual void on_pointer_down(Vec2 /*screen*/) {}
  virtual void on_pointer_drag(Vec2 /*screen*/) {}
  virtual void on_pointer_up(Vec2 /*screen*/, bool /*released_inside*/) {}

  void visit_refs(RefVisitor& visit) override { visit(target_graphic); }
};

class Button final : public ComponentOf<Button, Selectable> {
 public:
  ActionList<> on_click;

  // Runs the click actions if a player could press the button now; returns whether it ran.
  bool click();

  void on_pointer_up(Vec2 screen, bool released_inside) override;
};

class Slider final : public ComponentOf<Slider, Selectable> {
 public:
  ActionList<float> on_value_changed;

  float min_value() const { return min_; }
  float max_value() const { return max_; }
  bool whole_numbers() const { return whole_numbers_; }
  void set_min_value(float v);  // the value is clamped again (and notifies if it moved)
  void set_max_value(float v);
  void set_whole_numbers(bool whole);

  float value() const { return value_; }
  // Clamped to min..max, rounded to the nearest whole number (halves to even) when
  // whole_numbers; the change actions run when the stored value changes.
  void set_value(float v);
  void set_value_without_notify(float v);
  float normalized_value() const;
  void set_normalized_value(float t);

  // Dragging along the slider (left to right) sets the value.
  void on_pointer_down(Vec2 screen) override;
  void on_pointer_drag(Vec2 screen) override;

 private:
  float constrain(float v) const;
  void store(float v, bool notify);

  float min_ = 0.f, max_ = 1.f, value_ = 0.f;
  bool whole_numbers_ = false;
};

struct DropdownOption {
  std::string text;
  std::string sprite;
};

class Dropdown final : public ComponentOf<Dropdown, Selectable> {
 public:
  ActionList<int> on_value_changed;
  Ref<Text> caption_text;  // shows the chosen option's text

  const std::vector<DropdownOption>& options() const { return options_; }
  void clear_options();
  void add_options(const std::vector<std::string>& texts);
  void add_option(std::string text);
  void set_options(const std::vector<std::string>& texts);  // clear, then add

  // The chosen index. It is kept when the options change; setting it clamps to the options.
  int value() const { return value_; }
  void set_value(int index);  // runs the change actions when the index changes
  void set_value_without_notify(int index);
  // The chosen option's text, empty when there is none.
  std::string caption() const;
  void refresh_shown_value();

  // The option list the player opens.
  bool is_expanded() const { return expanded_; }
  void show();
  void hide();
  // A player's pick from the open list (or, headless, at any time the dropdown is interactable).
  bool choose(int index);
  // Where option `index` of the open list lies on the screen: stacked below the dropdown, each
  // as tall as the dropdown itself.
  Rect option_screen_rect(int index) const;

  void on_pointer_up(Vec2 screen, bool released_inside) override;
  void visit_refs(RefVisitor& visit) override;

 private:
  int clamp_index(int index) const;
  std::vector<DropdownOption> options_;
  int value_ = 0;
  bool expanded_ = false;
};

class InputField final : public ComponentOf<InputField, Selectable> {
 public:
  ActionList<const std::string&> on_value_changed;
  ActionList<const std::string&> on_end_edit;
  Ref<Text> text_component;  // mirrors the text, for display and for readers of a Text
  std::string placeholder;
  int character_limit = 0;  // 0: no limit

  const std::string& text() const { return text_; }
  void set_text(std::string_view text);  // cut to the limit; change actions when it changes
  void set_text_without_notify(std::string_view text);

  bool is_focused() const { return focused_; }
  void focus();  // only when interactable
  void blur();   // ends the edit (end-edit actions) if focused
  // A player's typing into the focused field; '\b' deletes the last character.
  void type(std::string_view characters);
  void submit() { blur(); }

  void on_pointer_up(Vec2 screen, bool released_inside) override;
  void on_disable() override { blur(); }
  void visit_refs(RefVisitor& visit) override;

 private:
  void store(std::string text, bool notify);
  std::string text_;
  bool focused_ = false;
};

// The widget of an on-screen stick ("Joystick" or "Touchpad"): drags on its rectangle drive
// the Input service's stick of that name. A joystick deflects by the thumb's offset from the
// rectangle's centre over half its width; a touchpad reports each frame's drag, one unit per
// kTouchpadPixelsPerUnit reference units.
class OnScreenStick final : public ComponentOf<OnScreenStick, Selectable> {
 public:
  static constexpr float kTouchpadPixelsPerUnit = 20.f;

  OnScreenStick() = default;
  explicit OnScreenStick(std::string device_name) : device(std::move(device_name)) {}

  std::string device = "Joystick";

  void on_pointer_down(Vec2 screen) override;
  void on_pointer_drag(Vec2 screen) override;
  void on_pointer_up(Vec2 screen, bool released_inside) override;
  void on_disable() override;

 private:
  VirtualStick& stick() const;
  void steer(Vec2 screen);
  Vec2 last_point_{0.f};
  bool pressed_ = false;
};

}  // namespace myrmex
