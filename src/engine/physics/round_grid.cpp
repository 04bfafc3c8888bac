#include "engine/physics/round_grid.h"

#include <algorithm>

namespace myrmex {

void RoundGrid::clear() {
  filed_.clear();
  items_.clear();
  cells_.clear();
}

void RoundGrid::add(const RoundItem& item) {
  const float reach = std::abs(item.half_axis.x) + std::abs(item.half_axis.z) + item.radius;
  const int64_t x0 = cell_of(item.center.x - reach), x1 = cell_of(item.center.x + reach);
  const int64_t z0 = cell_of(item.center.z - reach), z1 = cell_of(item.center.z + reach);
  for (int64_t x = x0; x <= x1; ++x)
    for (int64_t z = z0; z <= z1; ++z) filed_.emplace_back(key(x, z), item);
}

void RoundGrid::build() {
  std::sort(filed_.begin(), filed_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  items_.clear();
  items_.reserve(filed_.size());
  cells_.clear();
  cells_.reserve(filed_.size());
  for (const auto& [cell, item] : filed_) {
    auto [it, fresh] = cells_.try_emplace(cell, static_cast<uint32_t>(items_.size()), 0u);
    ++it->second.second;
    items_.push_back(item);
  }
  filed_.clear();
}

}  // namespace myrmex
