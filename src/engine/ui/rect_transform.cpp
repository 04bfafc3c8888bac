/*
 * Resolves widget rectangles by walking up the object tree. A rectangle asks for its parent's,
 * which recurses until a canvas or the reference frame answers; all of this is in reference units,
 * and the outermost canvas's scale turns the result into pixels at the end. Nothing is cached, so
 * a changed anchor, parent or screen size shows in the next query.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"

namespace myrmex {

// Sizes are raised to at least one pixel, which keeps the logarithms finite and the factor above
// zero for the divisions elsewhere. On a 2560x720 screen the ratios are 2 and 1: expand gives 1,
// an even match gives 2^0.5, about 1.41.
float Canvas::scale_factor(Vec2 screen_size) const {
  if (expand)
    return std::min(std::max(screen_size.x, 1.f) / kReferenceSize.x,
                    std::max(screen_size.y, 1.f) / kReferenceSize.y);
  float w = std::log2(std::max(screen_size.x, 1.f) / kReferenceSize.x);
  float h = std::log2(std::max(screen_size.y, 1.f) / kReferenceSize.y);
  return std::exp2(math::lerp(w, h, math::clamp01(match_width_or_height)));
}

float Canvas::scale_factor() const {
  return scale_factor(scene().service<Screen>().size());
}

Rect Canvas::rect() const {
  return {Vec2(0.f), scene().service<Screen>().size() / scale_factor()};
}

bool Canvas::shown(const GameObject& object) {
  if (!object.active_in_hierarchy()) return false;
  for (Transform* t = &object.transform(); t; t = t->parent())
    for (Canvas* c : t->game_object().get_components<Canvas>())
      if (!c->enabled()) return false;
  return true;
}

// The walk goes on after a hit, so the last canvas found is the outermost; null when there is
// none.
Canvas* Canvas::root_of(const GameObject& object) {
  Canvas* found = nullptr;
  for (Transform* t = &object.transform(); t; t = t->parent())
    if (Canvas* c = t->game_object().get_component<Canvas>()) found = c;
  return found;
}

RectTransform RectTransform::stretched(float inset) {
  RectTransform r;
  r.anchor_min = Vec2(0.f);
  r.anchor_max = Vec2(1.f);
  // The size adds to the full anchor span, so an inset of 10 in 1280x720 leaves 1260x700, centred
  // by the default pivot.
  r.size = Vec2(-2.f * inset);
  return r;
}

Rect RectTransform::rect_of(const GameObject& object) {
  if (auto* rt = object.get_component<RectTransform>()) return rt->rect();
  if (auto* canvas = object.get_component<Canvas>()) return canvas->rect();
  if (Transform* parent = object.transform().parent()) return rect_of(parent->game_object());
  return {Vec2(0.f), Canvas::kReferenceSize};
}

Rect RectTransform::screen_rect_of(const GameObject& object) {
  Canvas* canvas = Canvas::root_of(object);
  float scale = canvas ? canvas->scale_factor() : 1.f;
  Rect r = rect_of(object);
  return {r.min * scale, r.size * scale};
}

Rect RectTransform::parent_rect() const {
  // An object carrying both a canvas and a RectTransform is laid out inside its own canvas, not
  // its parent's rectangle.
  if (auto* canvas = game_object().get_component<Canvas>()) return canvas->rect();
  if (Transform* parent = transform().parent()) return rect_of(parent->game_object());
  return {Vec2(0.f), Canvas::kReferenceSize};
}

Vec2 RectTransform::anchor_reference(const Rect& parent) const {
  Vec2 lo = parent.min + anchor_min * parent.size;
  Vec2 hi = parent.min + anchor_max * parent.size;
  return lo + (hi - lo) * pivot;
}

// With default anchors, pivot and size in a 1280x720 parent, the pivot point is (640, 360) and the
// rectangle starts at (590, 345).
Rect RectTransform::rect() const {
  Rect parent = parent_rect();
  Vec2 span = (anchor_max - anchor_min) * parent.size;
  Vec2 own_size = span + size;
  Vec2 pivot_point = anchor_reference(parent) + position;
  return {pivot_point - own_size * pivot, own_size};
}

Rect RectTransform::screen_rect() const {
  return screen_rect_of(game_object());
}

Vec2 RectTransform::screen_position() const {
  Rect r = screen_rect();
  return r.min + r.size * pivot;
}

void RectTransform::set_screen_position(Vec2 pixels) {
  Canvas* canvas = Canvas::root_of(game_object());
  float scale = canvas ? canvas->scale_factor() : 1.f;
  // Inverts rect() for the pivot point; the widget's size plays no part in it.
  position = pixels / scale - anchor_reference(parent_rect());
}

}  // namespace myrmex
