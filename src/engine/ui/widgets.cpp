/*
 * Implements the widgets' state changes and their answers to pointer events. Setters funnel into a
 * step that constrains the new value, compares it with the stored one and runs the change actions
 * only on a difference, after the state is updated. Pointer handlers translate screen points into
 * those same operations, so code and players follow one path. A button, dropdown or input field
 * acts on release, whereas a slider or stick responds from the press onwards.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace myrmex {

// --- Selectable ------------------------------------------------------------------------------

Graphic* Selectable::graphic() const {
  if (Graphic* g = target_graphic.get()) return g;
  return game_object().get_component<Image>();
}

Image* Selectable::image() const {
  return dynamic_cast<Image*>(graphic());
}

bool Selectable::is_interactable() const {
  return interactable && is_active_and_enabled() && Canvas::shown(game_object());
}

// --- Button ----------------------------------------------------------------------------------

bool Button::click() {
  if (!is_interactable()) return false;
  on_click.invoke();
  return true;
}

void Button::on_pointer_up(Vec2, bool released_inside) {
  if (released_inside) click();
}

// --- Slider ----------------------------------------------------------------------------------

float Slider::constrain(float v) const {
  // The bounds are ordered first because std::clamp needs low <= high; with min 10 and max 0, a
  // value of 12 becomes 10.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  return whole_numbers_ ? std::nearbyint(v) : v;
}

void Slider::store(float v, bool notify) {
  float next = constrain(v);
  // The comparison uses the constrained value: with whole numbers and 3 stored, a drag to 3.4
  // gives 3 again and runs nothing.
  if (next == value_) return;
  value_ = next;
  if (notify) on_value_changed.invoke(value_);
}

void Slider::set_value(float v) {
  store(v, true);
}
void Slider::set_value_without_notify(float v) {
  store(v, false);
}

void Slider::set_min_value(float v) {
  min_ = v;
  store(value_, true);
}
void Slider::set_max_value(float v) {
  max_ = v;
  store(value_, true);
}
void Slider::set_whole_numbers(bool whole) {
  whole_numbers_ = whole;
  store(value_, true);
}

float Slider::normalized_value() const {
  // Equal bounds would divide by zero, so they report 0.
  return max_ == min_ ? 0.f : (value_ - min_) / (max_ - min_);
}
void Slider::set_normalized_value(float t) {
  set_value(math::lerp(min_, max_, math::clamp01(t)));
}

void Slider::on_pointer_down(Vec2 screen) {
  on_pointer_drag(screen);
}

void Slider::on_pointer_drag(Vec2 screen) {
  if (!is_interactable()) return;
  Rect r = RectTransform::screen_rect_of(game_object());
  if (r.size.x <= 0.f) return;
  // On a slider 200 pixels wide starting at x = 100, a press at 150 gives 0.25. Points beyond the
  // ends are clamped, so dragging past an end holds the bound.
  set_normalized_value((screen.x - r.min.x) / r.size.x);
}

// --- Dropdown --------------------------------------------------------------------------------

int Dropdown::clamp_index(int index) const {
  // An index of 5 gives 2 with three options, and 0 with none, where the upper bound is held at 0.
  return std::clamp(index, 0, std::max(0, static_cast<int>(options_.size()) - 1));
}

void Dropdown::clear_options() {
  options_.clear();
  refresh_shown_value();
}

void Dropdown::add_options(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options_.push_back({t, {}});
  refresh_shown_value();
}

void Dropdown::add_option(std::string text) {
  options_.push_back({std::move(text), {}});
  refresh_shown_value();
}

void Dropdown::set_options(const std::vector<std::string>& texts) {
  options_.clear();
  add_options(texts);
}

void Dropdown::set_value(int index) {
  int next = clamp_index(index);
  if (next == value_) return;
  value_ = next;
  refresh_shown_value();
  on_value_changed.invoke(value_);
}

void Dropdown::set_value_without_notify(int index) {
  value_ = clamp_index(index);
  refresh_shown_value();
}

std::string Dropdown::caption() const {
  if (options_.empty()) return {};
  // Clamped again because value_ can outlast a longer list: a stored 4 with two options shows the
  // second one's text while value() still returns 4.
  return options_[static_cast<size_t>(clamp_index(value_))].text;
}

void Dropdown::refresh_shown_value() {
  if (Text* t = caption_text.get()) t->text = caption();
}

void Dropdown::show() {
  if (is_interactable()) expanded_ = true;
}
void Dropdown::hide() {
  expanded_ = false;
}

bool Dropdown::choose(int index) {
  if (!is_interactable() || index < 0 || index >= static_cast<int>(options_.size())) return false;
  set_value(index);
  // Picking the option already chosen runs no change actions but still closes the list.
  hide();
  return true;
}

Rect Dropdown::option_screen_rect(int index) const {
  Rect r = RectTransform::screen_rect_of(game_object());
  // With y up, a dropdown at y 300 and 40 tall puts option 0 at 260 and option 1 at 220.
  return {{r.min.x, r.min.y - r.size.y * static_cast<float>(index + 1)}, r.size};
}

void Dropdown::on_pointer_up(Vec2, bool released_inside) {
  if (!released_inside) return;
  // UiSystem leaves this list open when the dropdown itself is pressed; closing it then would make
  // this release open it again.
  if (expanded_)
    hide();
  else
    show();
}

void Dropdown::visit_refs(RefVisitor& visit) {
  Selectable::visit_refs(visit);
  visit(caption_text);
}

// --- InputField ------------------------------------------------------------------------------

void InputField::store(std::string text, bool notify) {
  // The cut comes before the comparison, so typing "d" into "abc" with a limit of 3 yields "abc"
  // again and runs no actions.
  if (character_limit > 0 && text.size() > static_cast<size_t>(character_limit))
    text.resize(static_cast<size_t>(character_limit));
  if (text == text_) return;
  text_ = std::move(text);
  if (Text* t = text_component.get()) t->text = text_;
  if (notify) on_value_changed.invoke(text_);
}

void InputField::set_text(std::string_view text) {
  store(std::string(text), true);
}
void InputField::set_text_without_notify(std::string_view text) {
  store(std::string(text), false);
}

void InputField::focus() {
  if (is_interactable()) focused_ = true;
}

void InputField::blur() {
  if (!focused_) return;
  // Cleared before the actions run, so an action that calls blur() again returns at once instead
  // of recursing.
  focused_ = false;
  on_end_edit.invoke(text_);
}

void InputField::type(std::string_view characters) {
  if (!focused_ || !is_interactable()) return;
  std::string next = text_;
  // Edits gather in a copy and are stored once, so typing "ab\bc" into an empty field notifies
  // once, with "ac".
  for (char c : characters) {
    if (c == '\b') {
      if (!next.empty()) next.pop_back();
    } else if (c == '\n' || c == '\r') {
      // Stored before submit() so that the end-edit actions receive the finished text. Characters
      // after the line break are dropped.
      store(next, true);
      submit();
      return;
    } else {
      next.push_back(c);
    }
  }
  store(std::move(next), true);
}

void InputField::on_pointer_up(Vec2, bool released_inside) {
  if (released_inside) focus();
}

void InputField::visit_refs(RefVisitor& visit) {
  Selectable::visit_refs(visit);
  visit(text_component);
}

// --- OnScreenStick ---------------------------------------------------------------------------

VirtualStick& OnScreenStick::stick() const {
  return scene().service<Input>().stick(device);
}

void OnScreenStick::steer(Vec2 screen) {
  Rect r = RectTransform::screen_rect_of(game_object());
  VirtualStick& s = stick();
  if (s.kind() == StickKind::Joystick) {
    // The floor of 1 avoids dividing by a zero width. On a stick 200 pixels wide, a thumb 50
    // pixels right of centre gives an x of 0.5.
    float radius = std::max(r.size.x * 0.5f, 1.f);
    s.set_axes((screen - r.center()) / radius);
  } else {
    Canvas* canvas = Canvas::root_of(game_object());
    float scale = canvas ? canvas->scale_factor() : 1.f;
    // Only movement since the last point counts: at scale 2, a 40 pixel drag is one unit.
    s.set_axes((screen - last_point_) / (kTouchpadPixelsPerUnit * scale));
  }
  last_point_ = screen;
}

void OnScreenStick::on_pointer_down(Vec2 screen) {
  if (!is_interactable()) return;
  pressed_ = true;
  // Set before steer() so that a touchpad's first movement is zero rather than a jump from the
  // previous press.
  last_point_ = screen;
  steer(screen);
}

void OnScreenStick::on_pointer_drag(Vec2 screen) {
  if (pressed_) steer(screen);
}

void OnScreenStick::on_pointer_up(Vec2, bool) {
  if (!pressed_) return;
  pressed_ = false;
  stick().release();
}

void OnScreenStick::on_disable() {
  // Disabling in mid-press would otherwise leave the stick deflected; the later release finds
  // pressed_ false and does nothing.
  if (pressed_) on_pointer_up({}, false);
}

}  // namespace myrmex
