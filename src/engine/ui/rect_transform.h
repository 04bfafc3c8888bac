#pragma once
// Canvas and RectTransform: the widget layout. A canvas is the root of a widget tree laid out in
// a 1280x720 reference frame and scaled to the screen. Every widget object carries a
// RectTransform placing it inside its parent's rectangle (the canvas's when the parent has
// none). Reference and screen coordinates have their origin at the bottom-left, y up.
//
// Layout of one rectangle inside its parent (all in reference units):
//   anchor span   = parent.min + anchor_min * parent.size .. parent.min + anchor_max * parent.size
//   size          = span size + `size`  (equal anchors: just `size`)
//   pivot point   = span.min + span size * pivot + position
//   rectangle     = pivot point - size * pivot, of that size
// A widget is shown while its object is active in the hierarchy and every canvas above it is
// enabled.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace myrmex {

struct Rect {
  Vec2 min{0.f};
  Vec2 size{0.f};

  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

class Canvas final : public ComponentOf<Canvas> {
 public:
  static constexpr Vec2 kReferenceSize{1280.f, 720.f};

  int sort_order = 0;  // higher canvases draw over lower ones
  // 0 scales with the screen width, 1 with its height, between: a blend of both (log scale).
  float match_width_or_height = 0.5f;
  // Scales by the smaller of the two ratios instead, so the whole reference frame always fits
  // on the screen and a layout that fits 1280x720 fits every screen.
  bool expand = false;

  // Screen pixels per reference unit, for the given screen size.
  float scale_factor(Vec2 screen_size) const;
  float scale_factor() const;  // for the scene's Screen
  // The canvas rectangle in reference units: the whole screen.
  Rect rect() const;

  // True when this canvas and every canvas above it are enabled and the object is active.
  static bool shown(const GameObject& object);
  // The outermost canvas above (or on) an object.
  static Canvas* root_of(const GameObject& object);
};

class RectTransform final : public ComponentOf<RectTransform> {
 public:
  RectTransform() = default;
  RectTransform(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f})
      : anchor_min(anchor), anchor_max(anchor), pivot(pivot), position(position), size(size) {}
  // Fills the parent rectangle, inset by `inset` reference units on every side.
  static RectTransform stretched(float inset = 0.f);

  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position{0.f};
  Vec2 size{100.f, 30.f};

  void set_anchor(Vec2 anchor) { anchor_min = anchor_max = anchor; }

  // In reference units, relative to the canvas's bottom-left.
  Rect rect() const;
  // In screen pixels.
  Rect screen_rect() const;
  // Where the pivot is on the screen, in pixels; setting it moves `position`.
  Vec2 screen_position() const;
  void set_screen_position(Vec2 pixels);

  // The rectangle (reference units) of an object: its own, or its parent's when it has none.
  static Rect rect_of(const GameObject& object);
  static Rect screen_rect_of(const GameObject& object);

 private:
  Rect parent_rect() const;
  Vec2 anchor_reference(const Rect& parent) const;
};

}  // namespace myrmex
