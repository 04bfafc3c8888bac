/*
 * Files items by bounding box in a hash grid. A box covering few cells goes into each of them, a
 * larger one into coarser columns that ignore height, and one too wide even for those into a plain
 * list. insert() and remove() each work out the filing from the box alone, so both must be given
 * the same box. Cells and patch counts live in two open-addressing tables, each doubled before it
 * passes half full.
 */
#include "engine/physics/bounds_grid.h"

#include <algorithm>
#include <cmath>

namespace myrmex {

namespace {
constexpr int kInitialBits = 12;
constexpr int kInitialPatchBits = 8;

// Moves the last item into the gap, so order is not kept; an unknown id changes nothing.
void erase_one(std::vector<BoundsGrid::Item>& items, int32_t id) {
  auto it = std::find_if(items.begin(), items.end(),
                         [id](const BoundsGrid::Item& i) { return i.id == id; });
  if (it == items.end()) return;
  *it = items.back();
  items.pop_back();
}
}  // namespace

BoundsGrid::BoundsGrid(float cell_size, float cell_height)
    : inverse_cell_(1.f / cell_size, 1.f / cell_height, 1.f / cell_size),
      table_(size_t{1} << kInitialBits),
      shift_(64 - kInitialBits),
      patches_(size_t{1} << kInitialPatchBits),
      patch_shift_(64 - kInitialPatchBits) {}

// Adds delta to the count of every patch the box touches. A patch that falls to 0 keeps its slot,
// since clearing the key would cut the probe chains running through it.
void BoundsGrid::count_patches(const Bounds& box, int delta) {
  const Range r = patch_range(box);
  for (int x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
      if ((patches_used_ + 1) * 2 > patches_.size()) {
        std::vector<Patch> old(patches_.size() * 2);
        old.swap(patches_);
        // Twice the slots take one more bit of the hash: 256 slots go with a shift of 56, 512 with
        // 55.
        --patch_shift_;
        for (const Patch& p : old)
          if (p.key != kEmpty) {
            size_t i = patch_home(p.key);
            while (patches_[i].key != kEmpty) i = (i + 1) & (patches_.size() - 1);
            patches_[i] = p;
          }
      }
      const uint64_t k = patch_key(x, z);
      size_t i = patch_home(k);
      while (patches_[i].key != k && patches_[i].key != kEmpty) i = (i + 1) & (patches_.size() - 1);
      if (patches_[i].key == kEmpty) {
        patches_[i].key = k;
        ++patches_used_;
      }
      patches_[i].count = static_cast<uint32_t>(static_cast<int64_t>(patches_[i].count) + delta);
    }
}

BoundsGrid::Range BoundsGrid::range(const Bounds& b) const {
  Range r;
  for (int axis = 0; axis < 3; ++axis) {
    r.lo[axis] = cell_of(b.min[axis], inverse_cell_[axis]);
    r.hi[axis] = cell_of(b.max[axis], inverse_cell_[axis]);
  }
  return r;
}

BoundsGrid::Range BoundsGrid::coarse_range(const Bounds& b) const {
  Range r;
  for (int axis : {0, 2}) {
    r.lo[axis] = cell_of(b.min[axis], inverse_cell_[axis] / kCoarse);
    r.hi[axis] = cell_of(b.max[axis], inverse_cell_[axis] / kCoarse);
  }
  // A single layer, so a tall box is judged by its footprint alone.
  r.lo[1] = r.hi[1] = 0;
  return r;
}

BoundsGrid::Filing BoundsGrid::filing_of(const Bounds& box) const {
  if (range(box).cells() <= kMaxCells) return Filing::cells;
  return coarse_range(box).cells() <= kMaxCells ? Filing::columns : Filing::list;
}

template <class At>
void BoundsGrid::for_each_home(const Bounds& box, Filing filing, At&& at) const {
  if (filing == Filing::cells) {
    const Range r = range(box);
    for (int x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int z = r.lo[2]; z <= r.hi[2]; ++z) at(key(x, y, z));
  } else if (filing == Filing::columns) {
    const Range c = coarse_range(box);
    for (int x = c.lo[0]; x <= c.hi[0]; ++x)
      for (int z = c.lo[2]; z <= c.hi[2]; ++z) at(coarse_key(x, z));
  }
}

// Linear probing ends at an empty slot; with the table at most half full there is always one.
const BoundsGrid::Cell* BoundsGrid::find(uint64_t k) const {
  size_t mask = table_.size() - 1;
  for (size_t i = home(k);; i = (i + 1) & mask) {
    if (table_[i].key == k) return &table_[i];
    if (table_[i].key == kEmpty) return nullptr;
  }
}

BoundsGrid::Cell& BoundsGrid::find_or_add(uint64_t k) {
  // Growing moves the cells, so it comes before the probe, and references returned earlier do not
  // survive it. With 4096 slots it happens once 2048 are used.
  if ((used_ + 1) * 2 > table_.size()) grow();
  size_t mask = table_.size() - 1;
  for (size_t i = home(k);; i = (i + 1) & mask) {
    if (table_[i].key == k) return table_[i];
    if (table_[i].key == kEmpty) {
      table_[i].key = k;
      ++used_;
      return table_[i];
    }
  }
}

void BoundsGrid::grow() {
  std::vector<Cell> old(table_.size() * 2);
  old.swap(table_);
  --shift_;
  size_t mask = table_.size() - 1;
  for (Cell& cell : old) {
    if (cell.key == kEmpty) continue;
    size_t i = home(cell.key);
    while (table_[i].key != kEmpty) i = (i + 1) & mask;
    table_[i] = std::move(cell);
  }
}

void BoundsGrid::insert(const Item& item) {
  const Filing filing = filing_of(item.box);
  if (filing == Filing::list) large_.push_back(item);
  if (filing == Filing::columns) ++coarse_items_;
  if (filing != Filing::list) count_patches(item.box, 1);
  for_each_home(item.box, filing, [&](uint64_t k) { find_or_add(k).items.push_back(item); });
}

void BoundsGrid::remove(int32_t id, const Bounds& bounds) {
  const Filing filing = filing_of(bounds);
  if (filing == Filing::list) erase_one(large_, id);
  if (filing == Filing::columns) --coarse_items_;
  if (filing != Filing::list) count_patches(bounds, -1);
  for_each_home(bounds, filing, [&](uint64_t k) {
    // A cell left without items keeps its key, so probes for keys stored beyond it still get
    // through.
    if (const Cell* cell = find(k)) erase_one(const_cast<Cell*>(cell)->items, id);
  });
}

}  // namespace myrmex
