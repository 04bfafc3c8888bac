/*
 * Holds a square grid of heights and interpolates surface heights and normals from it. set_heights
 * is the one way to replace the grid: it validates the input, stores it, raises the revision and
 * then tells a TerrainCollider on the same object. That collider also folds the revision into its
 * own, so it can tell when its shape is out of date.
 */
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/state_hash.h"
#include "engine/terrain/terrain_collider.h"

namespace myrmex {

// Four zero samples match the default resolution of 2, so a new terrain is flat and can be sampled
// at once.
Terrain::Terrain() : heights_(4, 0.f) {}

void Terrain::set_heights(int resolution, std::vector<float> heights, Vec3 size) {
  // Sampling needs at least one cell, and the sizes are divisors later. Widening before the
  // multiplication keeps a large resolution from overflowing int.
  if (resolution < 2 ||
      heights.size() != static_cast<size_t>(resolution) * static_cast<size_t>(resolution) ||
      size.x <= 0.f || size.z <= 0.f) {
    log_error("terrain: rejected heightmap of resolution {} with {} samples", resolution,
              heights.size());
    return;
  }
  resolution_ = resolution;
  heights_ = std::move(heights);
  size_ = size;
  // Raised after the new data is stored and before the collider is told, so the collider reads a
  // matching grid and revision.
  ++revision_;
  // The collider would notice in turn; tell it so that the next step already has the new surface.
  if (is_active_and_enabled())
    if (auto* collider = game_object().get_component<TerrainCollider>())
      collider->heights_changed();
}

Vec3 Terrain::position() const {
  return transform().position();
}

float Terrain::height_at(int x_index, int z_index) const {
  x_index = std::clamp(x_index, 0, resolution_ - 1);
  z_index = std::clamp(z_index, 0, resolution_ - 1);
  return heights_[static_cast<size_t>(z_index) * resolution_ + x_index];
}

float Terrain::sample_height(Vec3 world_position) const {
  Vec3 origin = position();
  float cells = static_cast<float>(resolution_ - 1);
  float gx = std::clamp((world_position.x - origin.x) / size_.x, 0.f, 1.f) * cells;
  float gz = std::clamp((world_position.z - origin.z) / size_.z, 0.f, 1.f) * cells;
  // Keeps x0 + 1 on the grid. With resolution 5, the far edge gives gx = 4, x0 = 3 and fx = 1,
  // which selects the last sample.
  int x0 = std::min(static_cast<int>(gx), resolution_ - 2);
  int z0 = std::min(static_cast<int>(gz), resolution_ - 2);
  float fx = gx - static_cast<float>(x0);
  float fz = gz - static_cast<float>(z0);
  float near_row = math::lerp(height_at(x0, z0), height_at(x0 + 1, z0), fx);
  float far_row = math::lerp(height_at(x0, z0 + 1), height_at(x0 + 1, z0 + 1), fx);
  return math::lerp(near_row, far_row, fz);
}

// Central differences inside, one-sided at the edges.
Vec3 Terrain::vertex_normal(int x_index, int z_index) const {
  int x_lo = std::max(x_index - 1, 0), x_hi = std::min(x_index + 1, resolution_ - 1);
  int z_lo = std::max(z_index - 1, 0), z_hi = std::min(z_index + 1, resolution_ - 1);
  float cell_x = size_.x / static_cast<float>(resolution_ - 1);
  float cell_z = size_.z / static_cast<float>(resolution_ - 1);
  // The divisor uses the real index span, two cells inside and one at an edge, so border slopes
  // are not halved.
  float dh_dx = (height_at(x_hi, z_index) - height_at(x_lo, z_index)) /
                (cell_x * static_cast<float>(x_hi - x_lo));
  float dh_dz = (height_at(x_index, z_hi) - height_at(x_index, z_lo)) /
                (cell_z * static_cast<float>(z_hi - z_lo));
  // The surface y = h(x, z) has the normal (-dh/dx, 1, -dh/dz); a slope of 1 along x gives about
  // (-0.71, 0.71, 0).
  return glm::normalize(Vec3(-dh_dx, 1.f, -dh_dz));
}

Vec3 Terrain::interpolated_normal(float u, float v) const {
  float cells = static_cast<float>(resolution_ - 1);
  float gx = math::clamp01(u) * cells;
  float gz = math::clamp01(v) * cells;
  int x0 = std::min(static_cast<int>(gx), resolution_ - 2);
  int z0 = std::min(static_cast<int>(gz), resolution_ - 2);
  float fx = gx - static_cast<float>(x0);
  float fz = gz - static_cast<float>(z0);
  Vec3 near_row = math::lerp(vertex_normal(x0, z0), vertex_normal(x0 + 1, z0), fx);
  Vec3 far_row = math::lerp(vertex_normal(x0, z0 + 1), vertex_normal(x0 + 1, z0 + 1), fx);
  // Blending unit vectors that differ shortens them, so the result is normalised again.
  return math::normalized(math::lerp(near_row, far_row, fz));
}

void Terrain::hash_state(StateHasher& hasher) const {
  // The revision stands for the samples, so the cost of hashing does not grow with the grid.
  hasher.add(static_cast<uint64_t>(revision_));
  hasher.add(size_);
}

}  // namespace myrmex
