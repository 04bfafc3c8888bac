#pragma once
// UiBuilder: the few kinds of widget object the game's screens are made of, so that a screen's
// description reads as a list of its pieces. Where a piece of the player's screen sits is
// hud_layout.h's business.

#include <functional>
#include <string>

#include "engine/core/scene.h"
#include "engine/input/keys.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace myrmex {

class Button;

namespace ui_colours {
inline constexpr Vec4 kPanel{0.08f, 0.07f, 0.06f, 0.78f};
inline constexpr Vec4 kButton{0.86f, 0.62f, 0.22f, 0.95f};
inline constexpr Vec4 kQuietButton{0.30f, 0.26f, 0.21f, 0.92f};
inline constexpr Vec4 kTextDark{0.10f, 0.08f, 0.06f, 1.f};
inline constexpr Vec4 kTextLight{0.96f, 0.94f, 0.88f, 1.f};
}  // namespace ui_colours

struct UiBuilder {
  Scene& scene;

  // A screen: a root object on the UI layer with its canvas, drawn in `sort_order` (higher over
  // lower); an expanding canvas grows with the window's shape.
  GameObject& screen(const std::string& name, int sort_order, bool expand = true);
  // An empty widget object (on the UI layer) with its rectangle.
  GameObject& node(const std::string& name, Transform& parent, RectTransform rect);
  GameObject& panel(const std::string& name, Transform& parent, RectTransform rect,
                    Vec4 colour = ui_colours::kPanel);
  Text& text(const std::string& name, Transform& parent, RectTransform rect, std::string words,
             int size, Vec4 colour = ui_colours::kTextLight,
             TextAlignment align = TextAlignment::MiddleCenter);
  // A button with its label and the key that presses it, shown on it as "Label  [K]".
  Button& button(const std::string& name, Transform& parent, RectTransform rect,
                 const std::string& label, Key key, std::function<void()> action,
                 Vec4 colour = ui_colours::kButton, int size = 20);
  // A hidden panel with a title line at its top.
  GameObject& titled_panel(const std::string& name, Transform& parent, const std::string& title,
                           RectTransform rect);
};

}  // namespace myrmex
