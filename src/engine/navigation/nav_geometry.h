#pragma once
// What a navigation mesh is built from: world-space triangles (nest floors, walls, ceilings),
// an optional terrain heightfield and off-mesh connections between points the surface does not
// join. Plain data, cheap to hash so that a built mesh can be cached under its input.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace myrmex {

struct NavBounds {
  Vec3 min{0.f};
  Vec3 max{0.f};
  bool empty = true;

  void add(Vec3 p);
  void add(const NavBounds& other);
  bool overlaps_xz(const NavBounds& other) const;
};

// A regular grid of heights: sample (x, z) sits at origin + (x * size.x / (resolution - 1), h,
// z * size.z / (resolution - 1)) with h = origin.y + heights[z * resolution + x].
struct NavHeightfield {
  int resolution = 0;
  std::vector<float> heights;
  Vec3 origin{0.f};
  Vec3 size{0.f};

  bool valid() const;
  Vec3 sample(int x, int z) const;
  NavBounds bounds() const;
};

// A link the agent crosses without walking the surface (a jump, a drop, a gap between pieces).
struct NavConnection {
  Vec3 start{0.f};
  Vec3 end{0.f};
  float radius = 0.3f;  // how close to `start` an agent must come to take it
  bool bidirectional = true;
};

struct NavGeometry {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
  std::shared_ptr<const NavHeightfield> heightfield;
  std::vector<NavConnection> connections;

  // Appends a local-space mesh placed by `to_world`.
  void add_mesh(std::span<const Vec3> local_vertices, std::span<const uint32_t> triangle_indices,
                const Mat4& to_world);
  // Appends an axis-aligned box between corners lo and hi (a floor slab, a wall, a pillar).
  void add_box(Vec3 lo, Vec3 hi);
  void append(const NavGeometry& other);  // a heightfield of `other` is taken only if none is set
  size_t triangle_count() const { return indices.size() / 3; }
  bool empty() const;
  // Bounds of the triangles only (not the heightfield).
  NavBounds mesh_bounds() const;
  NavBounds bounds() const;
  uint64_t hash() const;
};

}  // namespace myrmex
