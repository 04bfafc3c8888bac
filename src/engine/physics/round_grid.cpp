#include "engine/physics/round_grid.h"

#include <algorithm>

namespace myrmex {

void RoundGrid::clear() {
  filed_.clear();
  keys_.clear();
  items_.clear();
  starts_.clear();
}

void RoundGrid::add(RoundItem item) {
  item.top = item.center.y + std::abs(item.half_axis.y) + item.radius;
  const float reach = std::abs(item.half_axis.x) + std::abs(item.half_axis.z) + item.radius;
  const int64_t x0 = cell_of(item.center.x - reach), x1 = cell_of(item.center.x + reach);
  const int64_t z0 = cell_of(item.center.z - reach), z1 = cell_of(item.center.z + reach);
  for (int64_t x = x0; x <= x1; ++x)
    for (int64_t z = z0; z <= z1; ++z) filed_.emplace_back(key(x, z), item);
}

void RoundGrid::build() {
  // Counting sort by bucket: two passes, no comparisons.
  size_t buckets = 16;
  while (buckets < 2 * filed_.size()) buckets *= 2;
  starts_.assign(buckets + 1, 0);
  for (const auto& [cell, item] : filed_) ++starts_[bucket_of(cell) + 1];
  for (size_t b = 1; b <= buckets; ++b) starts_[b] += starts_[b - 1];
  keys_.resize(filed_.size());
  items_.resize(filed_.size());
  std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
  for (const auto& [cell, item] : filed_) {
    const uint32_t at = next[bucket_of(cell)]++;
    keys_[at] = cell;
    items_[at] = item;
  }
  filed_.clear();
  for (size_t b = 0; b < buckets; ++b)
    if (starts_[b + 1] - starts_[b] > 1) sort_bucket(starts_[b], starts_[b + 1]);
}

void RoundGrid::sort_bucket(uint32_t first, uint32_t last) {
  order_.resize(last - first);
  for (uint32_t i = first; i < last; ++i) order_[i - first] = i;
  std::sort(order_.begin(), order_.end(),
            [this](uint32_t a, uint32_t b) { return items_[a].top > items_[b].top; });
  scratch_keys_.clear();
  scratch_items_.clear();
  for (uint32_t i : order_) {
    scratch_keys_.push_back(keys_[i]);
    scratch_items_.push_back(items_[i]);
  }
  std::copy(scratch_keys_.begin(), scratch_keys_.end(), keys_.begin() + first);
  std::copy(scratch_items_.begin(), scratch_items_.end(), items_.begin() + first);
}

}  // namespace myrmex
