#pragma once
// Terrain: a heightmap laid over the object's position (its min corner) and size. Heights are
// metres relative to the object's y. The drawing distances are plain settings that the graphics
// settings write and the renderer reads.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace myrmex {

// A round patch of the terrain where no plants grow (x and z in world metres).
struct PlantClearing {
  Vec2 centre{0.f};
  float radius = 0.f;
};

class Terrain : public ComponentOf<Terrain> {
 public:
  Terrain();

  // resolution x resolution samples spread evenly over size.x by size.z metres; row-major with
  // index = z_index * resolution + x_index. A resolution below 2 or a wrong sample count is
  // rejected (logged) and leaves the terrain unchanged.
  void set_heights(int resolution, std::vector<float> heights, Vec3 size);
  int resolution() const { return resolution_; }
  const std::vector<float>& heights() const { return heights_; }
  Vec3 size() const { return size_; }
  // World position of the min corner.
  Vec3 position() const;
  // Height of the surface under a world position, relative to position().y; bilinear between
  // samples, clamped to the edges outside the terrain.
  float sample_height(Vec3 world_position) const;
  // Smooth surface normal at normalised coordinates u (along x) and v (along z), clamped to 0..1.
  Vec3 interpolated_normal(float u, float v) const;
  // Height sample at grid indices, clamped to the grid.
  float height_at(int x_index, int z_index) const;
  // Changes whenever the heights or size change.
  uint64_t revision() const { return revision_; }

  float basemap_distance = 1000.f;
  float tree_billboard_distance = 50.f;
  float tree_distance = 2000.f;
  float detail_object_distance = 80.f;
  float detail_object_density = 1.f;
  bool draw_trees = true;
  bool draw_heightmap = true;
  // Where the trees, bushes and grass of terrain_detail.h keep off: the band below this z, and
  // the clearings.
  float plant_free_below_z = -1e30f;
  std::vector<PlantClearing> plant_clearings;

  void hash_state(StateHasher& hasher) const override;

 private:
  Vec3 vertex_normal(int x_index, int z_index) const;

  int resolution_ = 2;
  std::vector<float> heights_;
  Vec3 size_{1000.f, 600.f, 1000.f};
  uint64_t revision_ = 1;
};

}  // namespace myrmex
