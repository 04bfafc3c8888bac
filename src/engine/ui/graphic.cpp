/*
 * Clamps an image's fill amount and cuts its rectangle down to the filled part.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

namespace myrmex {

void Image::set_fill_amount(float amount) {
  fill_amount_ = std::clamp(amount, 0.f, 1.f);
}

Rect Image::filled_rect(const Rect& full) const {
  if (type != ImageType::Filled) return full;
  Rect r = full;
  if (fill_method == FillMethod::Horizontal) {
    r.size.x = full.size.x * fill_amount_;
    // Holds the fill against the far edge: x from 0 to 200 at 0.25 becomes 150 to 200.
    if (fill_origin == 1) r.min.x = full.max().x - r.size.x;
  } else if (fill_method == FillMethod::Vertical) {
    r.size.y = full.size.y * fill_amount_;
    if (fill_origin == 1) r.min.y = full.max().y - r.size.y;
  }
  return r;
}

}  // namespace myrmex
