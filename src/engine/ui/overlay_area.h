#pragma once
// OverlayArea: the rectangle of a screen where the front end writes its developer lines (the
// frame breakdown). A layout that marks one keeps those lines off its own widgets; the lines
// are sized like the screen's text and cut at the rectangle's edges.

#include "engine/core/component.h"

namespace myrmex {

class OverlayArea final : public ComponentOf<OverlayArea> {
 public:
  int font_size = 13;  // reference units, like a Text's
};

}  // namespace myrmex
