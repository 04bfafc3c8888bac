#pragma once
// Where the pieces of the player's screen sit. Every piece is anchored to the corner or edge it
// belongs to and set in from it, in reference units. The player's canvas expands (the reference
// frame always fits whole), so pieces that keep apart at 1280x720 keep apart on every screen.
//
// The screen has two columns along its sides and bands along the top and bottom between them:
//   left column   needs bars, then the focus's panels
//   top band      the colony's message line, the developer overlay under it
//   right column  camera and character buttons with the character panel; the action buttons
//                 at the bottom, two columns wide
//   bottom band   the sticks at the left, the feedback line and the controls line in the middle
// A new piece takes a free place in the column or band it belongs to, and its name goes into
// the layout test's table of pieces.

#include "engine/ui/rect_transform.h"

namespace myrmex::hud {

inline constexpr float kMargin = 20.f;  // from the screen's edges
inline constexpr float kGap = 10.f;     // between neighbours
inline constexpr float kLeftColumnWidth = 300.f;
inline constexpr float kRightColumnWidth = 250.f;
// The top band runs between the columns.
inline constexpr float kTopBandLeft = kMargin + kLeftColumnWidth + kGap;
inline constexpr float kTopBandRight = kMargin + kRightColumnWidth + kGap;

// The action buttons at the bottom right, in a grid of two columns counted from the right edge.
inline constexpr Vec2 kActionSize{210.f, 50.f};
inline constexpr float kActionRowStep = 60.f;

enum class Anchor { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

// A piece of `size` whose own corner (or edge middle) sits at the screen's `anchor` corner (or
// edge middle), moved `inset` inwards. Along a centred axis `inset` moves right or up.
RectTransform at(Anchor anchor, Vec2 inset, Vec2 size);
// Stretched across the top band, `top` below the screen's top edge.
RectTransform top_band(float top, float height);
// The action button in grid cell (column, row); column 0 is the rightmost, row 0 the lowest.
RectTransform action(int column, int row, int rows_tall = 1);

}  // namespace myrmex::hud
