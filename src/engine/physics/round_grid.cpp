/*
 * Indexes shapes for one step's searches. Adding widens the covered rectangle, then sets a
 * far-reaching shape aside or stores it with its cell key; build() groups those keys by bucket. It
 * also empties filed_, so clear() must precede the next round of adds.
 */
#include "engine/physics/round_grid.h"

#include <algorithm>

namespace myrmex {

void RoundGrid::clear() {
  large_.clear();
  shapes_.clear();
  filed_.clear();
  items_.clear();
  starts_.clear();
  min_x_ = min_z_ = 0.f;
  max_x_ = max_z_ = -1.f;
}

RoundItem RoundGrid::measured(RoundItem item) {
  item.top = item.center.y + std::abs(item.half_axis.y) + item.radius;
  item.bound = glm::length(item.half_axis) + item.radius;
  return item;
}

void RoundGrid::add_measured(const RoundItem& item) {
  const float reach = std::abs(item.half_axis.x) + std::abs(item.half_axis.z) + item.radius;
  const bool first = shapes_.empty() && large_.empty();
  min_x_ = first ? item.center.x - reach : std::min(min_x_, item.center.x - reach);
  max_x_ = first ? item.center.x + reach : std::max(max_x_, item.center.x + reach);
  min_z_ = first ? item.center.z - reach : std::min(min_z_, item.center.z - reach);
  max_z_ = first ? item.center.z + reach : std::max(max_z_, item.center.z + reach);
  // A reach of exactly one cell is still filed, because searches read one cell further around.
  if (reach > cell_) {
    large_.push_back(item);
    return;
  }
  filed_.push_back({key(cell_of(item.center.x), cell_of(item.center.z)), item.top,
                    static_cast<uint32_t>(shapes_.size())});
  shapes_.push_back(item);
}

void RoundGrid::build() {
  // Counting sort by bucket: two passes, no comparisons.
  size_t buckets = 16;
  while (buckets < 2 * filed_.size()) buckets *= 2;
  // The bucket count stays a power of two because bucket_of() masks with starts_.size() - 2: 16
  // buckets give 17 entries and mask 15.
  starts_.assign(buckets + 1, 0);
  // Counts go one place up, so summing yields each bucket's start: counts 2, 0, 3 become 0, 2, 2,
  // 5.
  for (const Filed& f : filed_) ++starts_[bucket_of(f.cell) + 1];
  for (size_t b = 1; b <= buckets; ++b) starts_[b] += starts_[b - 1];
  items_.resize(filed_.size());
  next_.assign(starts_.begin(), starts_.end() - 1);
  for (const Filed& f : filed_) items_[next_[bucket_of(f.cell)]++] = f;
  filed_.clear();
  // Cells sharing a bucket are sorted together, which still leaves each cell's own items highest
  // first.
  for (size_t b = 0; b < buckets; ++b)
    if (starts_[b + 1] - starts_[b] > 1)
      std::sort(items_.begin() + starts_[b], items_.begin() + starts_[b + 1],
                [](const Filed& a, const Filed& b) { return a.top > b.top; });
}

}  // namespace myrmex
