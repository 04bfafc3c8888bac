/*
 * Turns a named corner or edge plus an inset into a RectTransform. corner_of() gives the screen
 * point and the inward direction, at() combines them, and action() reduces a grid cell to an inset
 * for at().
 */
#include "scenes/hud_layout.h"

namespace myrmex::hud {

namespace {

struct Corner {
  Vec2 point;   // of the screen, 0..1 each way
  Vec2 inward;  // which way is in from there
};

Corner corner_of(Anchor anchor) {
  switch (anchor) {
    case Anchor::TopLeft:
      return {{0.f, 1.f}, {1.f, -1.f}};
    case Anchor::Top:
      return {{0.5f, 1.f}, {1.f, -1.f}};
    case Anchor::TopRight:
      return {{1.f, 1.f}, {-1.f, -1.f}};
    case Anchor::Left:
      return {{0.f, 0.5f}, {1.f, 1.f}};
    case Anchor::Centre:
      return {{0.5f, 0.5f}, {1.f, 1.f}};
    case Anchor::Right:
      return {{1.f, 0.5f}, {-1.f, 1.f}};
    case Anchor::BottomLeft:
      return {{0.f, 0.f}, {1.f, 1.f}};
    case Anchor::Bottom:
      return {{0.5f, 0.f}, {1.f, 1.f}};
    case Anchor::BottomRight:
      break;
  }
  return {{1.f, 0.f}, {-1.f, 1.f}};
}

}  // namespace

RectTransform at(Anchor anchor, Vec2 inset, Vec2 size) {
  const Corner c = corner_of(anchor);
  // The same point serves as anchor and pivot, so TopRight with inset {20, 20} sits at {-20, -20}.
  return RectTransform(c.point, inset * c.inward, size, c.point);
}

RectTransform top_band(float top, float height) {
  RectTransform r;
  r.anchor_min = Vec2(0.f, 1.f);
  r.anchor_max = Vec2(1.f, 1.f);
  r.pivot = Vec2(0.f, 1.f);
  r.position = Vec2(kTopBandLeft, -top);
  // Both anchors span the width, so size.x is a difference from it: -(330 + 280) = -610.
  r.size = Vec2(-(kTopBandLeft + kTopBandRight), height);
  return r;
}

RectTransform action(int column, int row, int rows_tall) {
  const float x = kMargin + static_cast<float>(column) * (kActionSize.x + kGap);
  const float y = kMargin + static_cast<float>(row) * kActionRowStep;
  // Two rows make 50 + 60 = 110, covering the gap between them.
  const float h = kActionSize.y + static_cast<float>(rows_tall - 1) * kActionRowStep;
  return at(Anchor::BottomRight, {x, y}, {kActionSize.x, h});
}

}  // namespace myrmex::hud
