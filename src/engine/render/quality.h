#pragma once
// Engine quality level (an engine service): 0 (fastest) to 5 (best). The renderer reads it to
// choose its level of detail.

#include <algorithm>

namespace myrmex {

class QualitySettings {
 public:
  static constexpr int kLowest = 0;
  static constexpr int kHighest = 5;

  int level() const { return level_; }
  // Out-of-range levels are clamped.
  void set_level(int level) { level_ = std::clamp(level, kLowest, kHighest); }

 private:
  int level_ = kLowest;
};

}  // namespace myrmex
