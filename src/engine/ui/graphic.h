#pragma once
// Drawn widgets: Image (a coloured rectangle or a named sprite, optionally filled in part) and
// Text. A graphic with raycast_target catches pointer presses over its rectangle.

#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace myrmex {

class Graphic : public Component {
 public:
  Vec4 color{1.f, 1.f, 1.f, 1.f};
  bool raycast_target = true;

  bool shown() const { return is_active_and_enabled() && Canvas::shown(game_object()); }
  Rect screen_rect() const { return RectTransform::screen_rect_of(game_object()); }
};

enum class ImageType { Simple, Filled };
// Horizontal fills from the left (origin 0) or right (1); Vertical from the bottom (0) or top (1);
// Radial360 sweeps clockwise from the top.
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public ComponentOf<Image, Graphic> {
 public:
  Image() = default;
  explicit Image(Vec4 tint) { color = tint; }

  std::string
      sprite;  // empty: a plain rectangle; otherwise a procedural sprite name ("circle", ...)
  ImageType type = ImageType::Simple;
  FillMethod fill_method = FillMethod::Horizontal;
  int fill_origin = 0;

  float fill_amount() const { return fill_amount_; }
  void set_fill_amount(float amount);  // clamped to 0..1; a filled image shows that part
  // The part of `full` (screen pixels) a Horizontal or Vertical fill covers; `full` otherwise.
  Rect filled_rect(const Rect& full) const;

 private:
  float fill_amount_ = 1.f;
};

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text final : public ComponentOf<Text, Graphic> {
 public:
  Text() { raycast_target = false; }  // labels let presses through to what they label
  explicit Text(std::string s, int size = 24) : Text() {
    text = std::move(s);
    font_size = size;
  }

  // Below this a line of text cannot be read on a small window, whatever its canvas scale says.
  static constexpr float kMinReadablePixels = 12.f;

  std::string text;
  int font_size = 24;  // reference units
  TextAlignment alignment = TextAlignment::MiddleCenter;

  // The size it is set at, in pixels, on a canvas of `scale` pixels per reference unit.
  float pixel_size(float scale) const {
    return std::max(kMinReadablePixels, static_cast<float>(font_size) * scale);
  }
};

}  // namespace myrmex
