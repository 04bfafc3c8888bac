#pragma once
// A uniform grid of ids filed by the cells their bounds cover; finds what lies near a box in a
// few lookups however many ids there are. Each cell keeps the bounds and a little data next to
// the ids, so that a search reads one block of memory per cell. Ids whose bounds cover too many
// cells (a spawner's area, an insect's reach) are filed in coarse columns, kCoarse cells wide and
// as tall as the world, so that a search meets only the wide areas near it; those wider still go
// on a list that every search visits. A small table counts what covers each patch of ground
// (kPatch cells square): most searches (an ant far from any trigger) end after one look there.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/collider.h"

namespace myrmex {

class BoundsGrid {
 public:
  struct Item {
    Bounds box;
    const void* tag;  // the caller's, handed back with the id
    int32_t id;
    int32_t data;         // the caller's
    uint32_t serial = 0;  // the caller's
    // A sphere the caller may keep with the item (radius below zero: none).
    Vec3 center{0.f};
    float radius = -1.f;
  };

  // Cells are `cell_size` wide in x and z and `cell_height` tall.
  BoundsGrid(float cell_size, float cell_height);

  // `bounds` must be given again, unchanged, to remove the id.
  void insert(const Item& item);
  void remove(int32_t id, const Bounds& bounds);

  struct Range {
    int lo[3];
    int hi[3];
    int64_t cells() const {
      return int64_t(hi[0] - lo[0] + 1) * int64_t(hi[1] - lo[1] + 1) * int64_t(hi[2] - lo[2] + 1);
    }
  };
  struct Cell;

  // Calls visit(item) for every filed item whose bounds meet the box; an item covering several
  // of the box's cells comes once per cell.
  template <class Visit>
  void visit(const Bounds& box, Visit&& visit) const {
    auto visit_cell = [&](uint64_t k) {
      const Cell* cell = find(k);
      if (!cell) return;
      for (const Item& item : cell->items)
        if (item.box.intersects(box)) visit(item);
    };
    for (const Item& item : large_)
      if (item.box.intersects(box)) visit(item);
    if (!any_patch_covered(box)) return;
    if (coarse_items_ > 0) {
      const Range c = coarse_range(box);
      for (int x = c.lo[0]; x <= c.hi[0]; ++x)
        for (int z = c.lo[2]; z <= c.hi[2]; ++z) visit_cell(coarse_key(x, z));
    }
    const Range r = range(box);
    for (int x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int z = r.lo[2]; z <= r.hi[2]; ++z) visit_cell(key(x, y, z));
  }

  static constexpr uint64_t kEmpty = ~uint64_t{0};
  struct Cell {
    uint64_t key = kEmpty;
    std::vector<Item> items;
  };

 private:
  static constexpr int64_t kMaxCells = 64;
  // A coarse column's side, in cells.
  static constexpr float kCoarse = 16.f;

  Range range(const Bounds& b) const;
  // Coarse columns under the box in x and z (y is one column).
  Range coarse_range(const Bounds& b) const;
  static uint64_t part(int v) {
    return static_cast<uint64_t>(static_cast<uint32_t>(v) & 0x1fffffu);
  }
  static uint64_t key(int x, int y, int z) { return part(x) << 42 | part(y) << 21 | part(z); }
  // The top bit tells a column from a cell; its middle part is zero, so it is never kEmpty.
  static uint64_t coarse_key(int x, int z) { return uint64_t{1} << 63 | part(x) << 42 | part(z); }
  static constexpr float kPatch = 4.f;
  static constexpr float kReach = 1e6f;  // farther bounds are clamped: far-off ids share edges
  static int cell_of(float v, float inverse_cell) {
    const float scaled = std::clamp(v, -kReach, kReach) * inverse_cell;
    const int truncated = static_cast<int>(scaled);
    return truncated - (scaled < static_cast<float>(truncated));  // floor
  }
  // Patches under the box in x and z; the key of one.
  Range patch_range(const Bounds& b) const {
    Range r{};
    for (int axis : {0, 2}) {
      r.lo[axis] = cell_of(b.min[axis], inverse_cell_[axis] / kPatch);
      r.hi[axis] = cell_of(b.max[axis], inverse_cell_[axis] / kPatch);
    }
    return r;
  }
  static uint64_t patch_key(int x, int z) { return part(x) << 21 | part(z); }
  bool any_patch_covered(const Bounds& box) const {
    const Range r = patch_range(box);
    for (int x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int z = r.lo[2]; z <= r.hi[2]; ++z)
        if (patch_count(patch_key(x, z)) > 0) return true;
    return false;
  }
  uint32_t patch_count(uint64_t key) const {
    const size_t mask = patches_.size() - 1;
    for (size_t i = patch_home(key);; i = (i + 1) & mask) {
      if (patches_[i].key == key) return patches_[i].count;
      if (patches_[i].key == kEmpty) return 0;
    }
  }
  size_t patch_home(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> patch_shift_);
  }
  // Adds `delta` to the count of every patch under the box.
  void count_patches(const Bounds& box, int delta);
  // Where bounds are filed: in the cells they cover, in coarse columns, or on the list.
  enum class Filing { cells, columns, list };
  Filing filing_of(const Bounds& box) const;
  // Calls at(key) for each cell or column that bounds filed so are kept in.
  template <class At>
  void for_each_home(const Bounds& box, Filing filing, At&& at) const;
  size_t home(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  const Cell* find(uint64_t key) const;
  Cell& find_or_add(uint64_t key);
  void grow();

  Vec3 inverse_cell_;
  std::vector<Cell> table_;  // open addressing; cells are never dropped
  size_t used_ = 0;
  int shift_;
  std::vector<Item> large_;
  size_t coarse_items_ = 0;  // filed in columns
  // Open addressing as for cells; a patch stays once counted, its count may fall to zero.
  struct Patch {
    uint64_t key = kEmpty;
    uint32_t count = 0;
  };
  std::vector<Patch> patches_;
  size_t patches_used_ = 0;
  int patch_shift_;
};

}  // namespace myrmex
