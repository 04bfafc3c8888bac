#pragma once
// Moving spheres and capsules binned by square cells of the ground plane (x, z), rebuilt once
// a step: the only index of the crowd. A ray reads only the cells under its path, and a box
// only the cells under it, their shapes from one array, instead of a tree of thousands of
// overlapping boxes that would need upkeep at every step for the few queries that use it.
// A shape is filed once, in the cell of its centre, and reaches at most one cell further: a
// search reads the cells around those it passes over.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace myrmex {

struct RoundItem {
  Vec3 center{0.f};
  Vec3 half_axis{0.f};  // centre to one end of the segment; zero for a sphere
  float radius = 0.f;
  uint32_t serial = 0;
  int32_t slot = -1;
  uint32_t stamp = 0;  // the slot's change count when the item was taken
  bool capsule = false;
  float top = 0.f;    // highest point, filled by the grid
  float bound = 0.f;  // radius of a sphere around the whole shape, filled by the grid
};

class RoundGrid {
 public:
  explicit RoundGrid(float cell) : cell_(cell) {}

  // Items are collected with add() and filed by build(). One that reaches further than a cell
  // from its centre (a fruit's wide touch sphere) is kept aside and visited by every search.
  // Within a cell the highest come first, so that a ray going down stops at the first one whose
  // top lies below its nearest hit (a crowd piled on one spot costs a few tests, not one per ant).
  void clear();
  void add(RoundItem item) { add_measured(measured(item)); }
  // add() in two halves: the first reads only the item, so that many can be measured at once.
  static RoundItem measured(RoundItem item);
  void add_measured(const RoundItem& item);
  void build();

  // Calls visit(item) for the items of the cells that the segment o + t d (0 <= t <= length)
  // passes over, nearer cells first; visit returns the distance still worth searching. An item
  // may come more than once. False, having visited nothing, when the segment would cross more
  // than max_cells cells.
  template <class Visit>
  bool walk(Vec3 o, Vec3 d, float length, int max_cells, Visit&& visit) const;
  // Calls visit(item) for the items of the cells under [lo, hi] in x and z; an item may come
  // more than once.
  template <class Visit>
  void gather(Vec3 lo, Vec3 hi, Visit&& visit) const;
  // Every item once.
  template <class Visit>
  void for_each(Visit&& visit) const {
    for (const RoundItem& item : large_) visit(item);
    for (const RoundItem& item : shapes_) visit(item);
  }
  size_t size() const { return large_.size() + shapes_.size(); }

 private:
  static constexpr float kFar = 1e30f;
  // Cells are hashed into buckets; a bucket's items are those of every cell hashed there, each
  // with its cell's key.
  size_t bucket_of(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (starts_.size() - 2);
  }
  static uint64_t key(int64_t x, int64_t z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) |
           static_cast<uint32_t>(static_cast<int32_t>(z));
  }
  int64_t cell_of(float v) const { return static_cast<int64_t>(std::floor(v / cell_)); }
  // Visits the items filed in cell (x, z); false, to stop, when a downward ray's limit is above
  // the rest.
  template <class Visit>
  void visit_cell(int64_t x, int64_t z, Visit&& visit) const {
    const uint64_t cell = key(x, z);
    const size_t bucket = bucket_of(cell);
    for (uint32_t i = starts_[bucket]; i < starts_[bucket + 1]; ++i)
      if (items_[i].cell == cell && !visit(items_[i])) return;
  }

  // A shape's place in one cell; the shape itself is kept once, in shapes_.
  struct Filed {
    uint64_t cell = 0;
    float top = 0.f;
    uint32_t shape = 0;
  };
  float cell_;
  // What the filed shapes cover in x and z.
  float min_x_ = 0.f, max_x_ = -1.f, min_z_ = 0.f, max_z_ = -1.f;
  std::vector<RoundItem> large_;
  std::vector<RoundItem> shapes_;
  std::vector<Filed> filed_;      // as added
  std::vector<Filed> items_;      // by bucket
  std::vector<uint32_t> starts_;  // by bucket, one more than there are buckets
  std::vector<uint32_t> next_;    // scratch of build()
};

template <class Visit>
bool RoundGrid::walk(Vec3 o, Vec3 d, float length, int max_cells, Visit&& visit) const {
  // Cells crossed in x and z bound the walk; refuse long walks before visiting anything.
  // Only the part of the segment over the filed shapes is walked (distances stay the whole
  // segment's): a long ray costs no more than one across the crowd.
  float first = 0.f, last = length;
  for (int axis : {0, 2}) {
    const float lo = axis == 0 ? min_x_ : min_z_, hi = axis == 0 ? max_x_ : max_z_;
    if (d[axis] == 0.f) {
      if (o[axis] < lo || o[axis] > hi) last = -1.f;
      continue;
    }
    float t0 = (lo - o[axis]) / d[axis], t1 = (hi - o[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    first = std::max(first, t0);
    last = std::min(last, t1);
  }
  const Vec3 start = o + d * first;
  const Vec3 end = o + d * std::max(first, last);
  const int64_t x0 = cell_of(start.x), z0 = cell_of(start.z);
  const int64_t span = std::abs(cell_of(end.x) - x0) + std::abs(cell_of(end.z) - z0) + 1;
  if (first <= last && span > max_cells) return false;
  float limit = length;
  for (const RoundItem& item : large_) limit = std::min(limit, visit(item));
  if (items_.empty() || first > last) return true;
  int64_t x = x0, z = z0;
  const int step_x = d.x > 0.f ? 1 : -1;
  const int step_z = d.z > 0.f ? 1 : -1;
  auto first_border = [&](float p, float dir, int64_t c) {
    if (dir == 0.f) return kFar;
    const float border = static_cast<float>(dir > 0.f ? c + 1 : c) * cell_;
    return (border - p) / dir;
  };
  float next_x = first + first_border(start.x, d.x, x);
  float next_z = first + first_border(start.z, d.z, z);
  const float delta_x = d.x != 0.f ? cell_ / std::abs(d.x) : kFar;
  const float delta_z = d.z != 0.f ? cell_ / std::abs(d.z) : kFar;
  float entered = first;
  const bool down = d.y < 0.f;
  auto visit_filed = [&](const Filed& f) {
    // A cell's items are in falling order of their tops.
    if (down && (o.y - f.top) / -d.y > limit) return false;
    limit = std::min(limit, visit(shapes_[f.shape]));
    return true;
  };
  // The cells around the first one; then, at each step, the row or column of cells that the
  // step brings within one cell of the path.
  for (int64_t i = -1; i <= 1; ++i)
    for (int64_t j = -1; j <= 1; ++j) visit_cell(x + i, z + j, visit_filed);
  while (true) {
    const bool along_x = next_x < next_z;
    if (along_x) {
      entered = next_x;
      next_x += delta_x;
      x += step_x;
    } else {
      entered = next_z;
      next_z += delta_z;
      z += step_z;
    }
    if (entered > std::min(limit, last)) break;
    for (int64_t i = -1; i <= 1; ++i) {
      if (along_x)
        visit_cell(x + step_x, z + i, visit_filed);
      else
        visit_cell(x + i, z + step_z, visit_filed);
    }
  }
  return true;
}

template <class Visit>
void RoundGrid::gather(Vec3 lo, Vec3 hi, Visit&& visit) const {
  for (const RoundItem& item : large_) visit(item);
  if (items_.empty()) return;
  // Shapes reach one cell beyond the one they are filed in.
  const int64_t x0 = cell_of(lo.x) - 1, x1 = cell_of(hi.x) + 1;
  const int64_t z0 = cell_of(lo.z) - 1, z1 = cell_of(hi.z) + 1;
  // A box over more cells than there are shapes reads them all instead.
  if ((x1 - x0 + 1) * (z1 - z0 + 1) > static_cast<int64_t>(shapes_.size())) {
    for (const RoundItem& item : shapes_) visit(item);
    return;
  }
  for (int64_t x = x0; x <= x1; ++x)
    for (int64_t z = z0; z <= z1; ++z)
      visit_cell(x, z, [&](const Filed& f) {
        visit(shapes_[f.shape]);
        return true;
      });
}

}  // namespace myrmex
