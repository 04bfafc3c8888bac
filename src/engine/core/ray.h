#pragma once
// A half-line: cameras make them through screen points, physics casts them.

#include "engine/core/math.h"

namespace myrmex {

struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};  // unit length

  Vec3 get_point(float distance) const { return origin + direction * distance; }
};

}  // namespace myrmex
