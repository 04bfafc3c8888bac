#pragma once
// A uniform grid of ids filed by the cells their bounds cover; finds what lies near a box in a
// few lookups however many ids there are. Each cell keeps the bounds and a little data next to
// the ids, so that a search reads one block of memory per cell. Ids whose bounds cover too many
// cells go on a list that every search visits.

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
    for (const Item& item : large_)
      if (item.box.intersects(box)) visit(item);
    const Range r = range(box);
    for (int x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
          const Cell* cell = find(key(x, y, z));
          if (!cell) continue;
          for (const Item& item : cell->items)
            if (item.box.intersects(box)) visit(item);
        }
  }

  static constexpr uint64_t kEmpty = ~uint64_t{0};
  struct Cell {
    uint64_t key = kEmpty;
    std::vector<Item> items;
  };

 private:
  static constexpr int64_t kMaxCells = 64;

  Range range(const Bounds& b) const;
  static uint64_t key(int x, int y, int z) {
    auto part = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v) & 0x1fffffu); };
    return part(x) << 42 | part(y) << 21 | part(z);
  }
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
};

}  // namespace myrmex
