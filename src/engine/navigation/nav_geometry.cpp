/*
 * Gathers the raw input of a navigation mesh: triangles, an optional terrain grid and off-mesh
 * links, with bounds and a hash over the lot. Meshes and boxes go into one shared vertex list, so
 * incoming indices are shifted by the number of vertices already there. Bounds grow point by point
 * from an empty state, and the hash lets equal input be recognised without comparing it.
 */
#include "engine/navigation/nav_geometry.h"

#include <algorithm>

#include "engine/core/state_hash.h"

namespace myrmex {

void NavBounds::add(Vec3 p) {
  if (empty) {
    min = max = p;
    empty = false;
    return;
  }
  min = glm::min(min, p);
  max = glm::max(max, p);
}

// The two opposite corners are enough to enclose the other box. An empty one is skipped, or its
// placeholder corners at zero would pull the bounds to the world origin.
void NavBounds::add(const NavBounds& other) {
  if (other.empty) return;
  add(other.min);
  add(other.max);
}

// Heights are ignored and touching edges count as overlap; an empty box overlaps nothing.
bool NavBounds::overlaps_xz(const NavBounds& other) const {
  if (empty || other.empty) return false;
  return min.x <= other.max.x && max.x >= other.min.x && min.z <= other.max.z &&
         max.z >= other.min.z;
}

// Two samples a side is the least that makes a quad, and it keeps the divisions by resolution - 1
// in sample() from dividing by zero.
bool NavHeightfield::valid() const {
  return resolution >= 2 && heights.size() == static_cast<size_t>(resolution) * resolution &&
         size.x > 0.f && size.z > 0.f;
}

Vec3 NavHeightfield::sample(int x, int z) const {
  const float step_x = size.x / static_cast<float>(resolution - 1);
  const float step_z = size.z / static_cast<float>(resolution - 1);
  return {origin.x + static_cast<float>(x) * step_x,
          origin.y + heights[static_cast<size_t>(z) * resolution + x],
          origin.z + static_cast<float>(z) * step_z};
}

NavBounds NavHeightfield::bounds() const {
  NavBounds b;
  if (!valid()) return b;
  auto [low, high] = std::minmax_element(heights.begin(), heights.end());
  b.add({origin.x, origin.y + *low, origin.z});
  b.add({origin.x + size.x, origin.y + *high, origin.z + size.z});
  return b;
}

void NavGeometry::add_mesh(std::span<const Vec3> local_vertices,
                           std::span<const uint32_t> triangle_indices, const Mat4& to_world) {
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.reserve(vertices.size() + local_vertices.size());
  for (Vec3 v : local_vertices) vertices.push_back(Vec3(to_world * Vec4(v, 1.f)));
  // A trailing incomplete triangle is dropped: 7 indices give 7 / 3 * 3 = 6.
  const size_t whole = triangle_indices.size() / 3 * 3;
  indices.reserve(indices.size() + whole);
  for (size_t i = 0; i < whole; ++i) indices.push_back(base + triangle_indices[i]);
}

void NavGeometry::add_box(Vec3 lo, Vec3 hi) {
  const Vec3 v[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z},
                     {lo.x, lo.y, hi.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
                     {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  const uint32_t idx[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 5, 1, 0, 4, 5,
                            2, 7, 3, 2, 6, 7, 1, 6, 2, 1, 5, 6, 3, 4, 0, 3, 7, 4};
  add_mesh(v, idx, Mat4(1.f));
}

void NavGeometry::append(const NavGeometry& other) {
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (uint32_t i : other.indices) indices.push_back(base + i);
  connections.insert(connections.end(), other.connections.begin(), other.connections.end());
  if (!heightfield) heightfield = other.heightfield;
}

bool NavGeometry::empty() const {
  return indices.empty() && !(heightfield && heightfield->valid());
}

NavBounds NavGeometry::mesh_bounds() const {
  NavBounds b;
  // Goes by the indices, so a vertex no triangle uses does not widen the bounds, and an index past
  // the end is skipped.
  for (uint32_t i : indices)
    if (i < vertices.size()) b.add(vertices[i]);
  return b;
}

NavBounds NavGeometry::bounds() const {
  NavBounds b = mesh_bounds();
  if (heightfield) b.add(heightfield->bounds());
  for (const NavConnection& c : connections) {
    b.add(c.start);
    b.add(c.end);
  }
  return b;
}

uint64_t NavGeometry::hash() const {
  StateHasher h;
  // The count goes in before the data, so that two inputs whose arrays split the same bytes
  // differently do not feed the hasher the same sequence.
  h.add(static_cast<uint64_t>(vertices.size()));
  h.add_bytes(vertices.data(), vertices.size() * sizeof(Vec3));
  h.add(static_cast<uint64_t>(indices.size()));
  h.add_bytes(indices.data(), indices.size() * sizeof(uint32_t));
  h.add(static_cast<bool>(heightfield));
  if (heightfield) {
    h.add(heightfield->resolution);
    h.add(heightfield->origin);
    h.add(heightfield->size);
    h.add_bytes(heightfield->heights.data(), heightfield->heights.size() * sizeof(float));
  }
  h.add(static_cast<uint64_t>(connections.size()));
  for (const NavConnection& c : connections) {
    h.add(c.start);
    h.add(c.end);
    h.add(c.radius);
    h.add(c.bidirectional);
  }
  return h.value();
}

}  // namespace myrmex
