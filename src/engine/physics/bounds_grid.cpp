#include "engine/physics/bounds_grid.h"

#include <algorithm>
#include <cmath>

namespace myrmex {

namespace {
constexpr float kReach = 1e6f;  // farther bounds are clamped: far-off ids share edge cells
constexpr int kInitialBits = 12;

int cell_of(float v, float inverse_cell) {
  float scaled = std::clamp(v, -kReach, kReach) * inverse_cell;
  int truncated = static_cast<int>(scaled);
  return truncated - (scaled < static_cast<float>(truncated));  // floor
}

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
      shift_(64 - kInitialBits) {}

BoundsGrid::Range BoundsGrid::range(const Bounds& b) const {
  Range r;
  for (int axis = 0; axis < 3; ++axis) {
    r.lo[axis] = cell_of(b.min[axis], inverse_cell_[axis]);
    r.hi[axis] = cell_of(b.max[axis], inverse_cell_[axis]);
  }
  return r;
}

const BoundsGrid::Cell* BoundsGrid::find(uint64_t k) const {
  size_t mask = table_.size() - 1;
  for (size_t i = home(k);; i = (i + 1) & mask) {
    if (table_[i].key == k) return &table_[i];
    if (table_[i].key == kEmpty) return nullptr;
  }
}

BoundsGrid::Cell& BoundsGrid::find_or_add(uint64_t k) {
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
  Range r = range(item.box);
  if (r.cells() > kMaxCells) {
    large_.push_back(item);
    return;
  }
  for (int x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int z = r.lo[2]; z <= r.hi[2]; ++z) find_or_add(key(x, y, z)).items.push_back(item);
}

void BoundsGrid::remove(int32_t id, const Bounds& bounds) {
  Range r = range(bounds);
  if (r.cells() > kMaxCells) {
    erase_one(large_, id);
    return;
  }
  for (int x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int z = r.lo[2]; z <= r.hi[2]; ++z)
        if (const Cell* cell = find(key(x, y, z))) erase_one(const_cast<Cell*>(cell)->items, id);
}

}  // namespace myrmex
