#pragma once
// An axis-aligned box (a floor slab, a wall, a pillar) as triangles of navigation geometry.

#include <cstdint>

#include "engine/navigation/nav_geometry.h"

namespace myrmex::test {

inline void add_box(NavGeometry& g, Vec3 lo, Vec3 hi) {
  const Vec3 v[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z},
                     {lo.x, lo.y, hi.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
                     {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  const uint32_t idx[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 5, 1, 0, 4, 5,
                            2, 7, 3, 2, 6, 7, 1, 6, 2, 1, 5, 6, 3, 4, 0, 3, 7, 4};
  g.add_mesh(v, idx, Mat4(1.f));
}

}  // namespace myrmex::test
