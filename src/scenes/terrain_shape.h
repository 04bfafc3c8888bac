#pragma once
// The shape of the land: gentle seeded hills, a ridge along the near edge that the nest lies
// beyond, a level spot at the nest entrance and a cut through the ridge for the entrance tunnel.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace myrmex {

class TerrainShape {
 public:
  explicit TerrainShape(uint32_t seed);
  // World height at (x, z).
  float height(float x, float z) const;
  // The same land without the level spot and the cut at the entrance.
  float land_height(float x, float z) const { return hills(x, z) + ridge(z) + offset_; }
  // resolution x resolution samples over [0, size] in x and z, row-major (z * resolution + x).
  std::vector<float> heightmap(int resolution, float size) const;

 private:
  float hills(float x, float z) const;
  float ridge(float z) const;
  float entrance_cut(float x, float z, float h) const;

  int seed_;
  std::vector<Vec3> tunnel_path_;  // the entrance tunnel's centre line
  float offset_ = 0.f;             // puts the entrance at its fixed height
};

}  // namespace myrmex
