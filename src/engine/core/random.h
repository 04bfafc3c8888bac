#pragma once
// Seeded random source (xoshiro256**), one per scene, so equal seeds give equal runs on every
// platform. range(float a, float b) includes both ends; range(int a, int b) excludes b.

#include <cstdint>

#include "engine/core/math.h"

namespace myrmex {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);

  uint64_t next_u64();
  // Uniform in [0, 1], both ends reachable.
  float value();
  float range(float a, float b) { return a + (b - a) * value(); }
  // Uniform integer in [a, b); a when b <= a.
  int range(int a, int b);
  Vec3 inside_unit_sphere();
  Vec2 inside_unit_circle();
  Vec3 on_unit_sphere();

 private:
  uint64_t s_[4];
};

}  // namespace myrmex
