/*
 * Generates indexed triangle meshes on the CPU and merges them into larger ones. Spheres, capsules
 * and the sides of cylinders and cones come from one routine that turns a profile around y, with
 * flat discs added as caps; boxes and terrain lay out their own vertices. Every generator winds
 * its triangles counter-clockwise as seen from outside, and appending keeps that true even under
 * mirroring. The placement functions produce the matrices that appending applies to positions and
 * normals.
 */
#include "render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace myrmex::render {

namespace {

constexpr float kTau = glm::two_pi<float>();

// Adds a ring-and-segment surface of revolution around y: `profile(t)` gives (radius, y) and
// `slope(t)` the outward normal in the (r, y) plane for t in 0..1 along `steps`.
void add_revolution(MeshData& mesh, int segments, int steps,
                    const std::function<Vec2(float)>& profile,
                    const std::function<Vec2(float)>& normal) {
  // Indices are offset by the vertices already present, so a surface can be added to a mesh that
  // is not empty. `segments` and `steps` must be at least 1, as both are divisors.
  const auto base = static_cast<uint32_t>(mesh.vertices.size());
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    Vec2 p = profile(t);
    const Vec2 n = normal(t);
    // The cosine at a pole is not exactly zero in floating point, which would leave a tiny ring
    // instead of a point.
    if (std::abs(p.x) < 1e-6f) p.x = 0.f;  // poles and tips: one exact point
    // The last vertex of a ring repeats the first one's place, so the index loop can use a + 1
    // without wrapping round.
    for (int s = 0; s <= segments; ++s) {
      const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
      const float c = std::cos(a), sn = std::sin(a);
      Vertex v;
      v.position = Vec3(p.x * c, p.y, p.x * sn);
      v.normal = glm::normalize(Vec3(n.x * c, n.y, n.x * sn));
      mesh.vertices.push_back(v);
    }
  }
  const auto row = static_cast<uint32_t>(segments + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(steps); ++i)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // With 12 segments a row is 13 vertices: step 1, segment 2 gives a = 15, b = 16, c = 28, d =
      // 29. Where a ring shrinks to a point, one triangle of each quad has no area and draws
      // nothing.
      const uint32_t a = base + i * row + s, b = a + 1, c = a + row, d = c + 1;
      // Rings go upward and segments turn from +x towards +z: this winding faces outward.
      mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void add_cap(MeshData& mesh, float radius, float y, float facing, int segments) {
  // The disc has its own rim vertices rather than sharing those of the side, because its normals
  // point along y; sharing would round off the edge.
  const auto centre = static_cast<uint32_t>(mesh.vertices.size());
  Vertex v;
  v.position = Vec3(0.f, y, 0.f);
  v.normal = Vec3(0.f, facing, 0.f);
  mesh.vertices.push_back(v);
  for (int s = 0; s <= segments; ++s) {
    const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
    v.position = Vec3(radius * std::cos(a), y, radius * std::sin(a));
    mesh.vertices.push_back(v);
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    const uint32_t a = centre + 1 + s, b = a + 1;
    // Rim angles run from +x to +z, which is clockwise seen from above, so the upward disc takes
    // its rim vertices in reverse.
    if (facing > 0.f)
      mesh.indices.insert(mesh.indices.end(), {centre, b, a});
    else
      mesh.indices.insert(mesh.indices.end(), {centre, a, b});
  }
}

}  // namespace

// `other` must be a different mesh, since this one's vectors grow while it is being read.
void MeshData::append(const MeshData& other, const Mat4& placement) {
  const auto base = static_cast<uint32_t>(vertices.size());
  // Under uneven scaling, normals need the inverse transpose to stay perpendicular to the surface:
  // a scale of (2, 1, 1) turns the direction (1, 1, 0) into (0.5, 1, 0). The placement must be
  // invertible, so no axis may have scale 0.
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(placement)));
  // Works on a copy, which carries its colour, joint and tint over unchanged.
  for (Vertex v : other.vertices) {
    v.position = Vec3(placement * Vec4(v.position, 1.f));
    v.normal = glm::normalize(normal_matrix * v.normal);
    vertices.push_back(v);
  }
  // A mirroring placement turns the winding inside out; flip it back.
  const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.f;
  for (size_t i = 0; i < other.indices.size(); i += 3) {
    const uint32_t a = other.indices[i] + base, b = other.indices[i + 1] + base,
                   c = other.indices[i + 2] + base;
    if (mirrored)
      indices.insert(indices.end(), {a, c, b});
    else
      indices.insert(indices.end(), {a, b, c});
  }
}

// Recolours everything gathered so far, so a part is coloured before it is appended to a
// composite.
void MeshData::set_colour(Vec3 colour) {
  for (Vertex& v : vertices) v.colour = colour;
}

void MeshData::set_tint(float tint) {
  for (Vertex& v : vertices) v.tint = tint;
}

void MeshData::set_joint(int joint) {
  for (Vertex& v : vertices) v.joint = static_cast<float>(joint);
}

Vec3 MeshData::min_corner() const {
  Vec3 m(std::numeric_limits<float>::max());
  for (const Vertex& v : vertices) m = glm::min(m, v.position);
  // An empty mesh reports the origin instead of the starting extreme; max_corner does the same.
  return vertices.empty() ? Vec3(0.f) : m;
}

Vec3 MeshData::max_corner() const {
  // lowest() is the most negative float; min() would be the smallest positive one and fail for
  // meshes on the negative side.
  Vec3 m(std::numeric_limits<float>::lowest());
  for (const Vertex& v : vertices) m = glm::max(m, v.position);
  return vertices.empty() ? Vec3(0.f) : m;
}

MeshData make_box(Vec3 size) {
  MeshData mesh;
  const Vec3 h = size * 0.5f;
  // Each face: normal, and two axes spanning it so that u × v = normal.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : faces) {
    // Each face gets four vertices of its own, 24 in all, so that normals stay flat across the
    // edges.
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (Vec2 c : corners) {
      Vertex v;
      // For the +x face, corner (-1, -1) gives (1, 0, 0) + (0, 0, 1) + (0, -1, 0) = (1, -1, 1),
      // scaled by the half size.
      v.position = (f[0] + f[1] * c.x + f[2] * c.y) * h;
      v.normal = f[0];
      mesh.vertices.push_back(v);
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return mesh;
}

MeshData make_sphere(float radius, int segments, int rings) {
  MeshData mesh;
  add_revolution(
      mesh, segments, rings,
      [radius](float t) {
        // Latitude runs from -90 degrees at t = 0 to +90 at t = 1, so the rings climb as
        // add_revolution's winding requires.
        const float phi = glm::pi<float>() * (t - 0.5f);
        return Vec2(radius * std::cos(phi), radius * std::sin(phi));
      },
      [](float t) {
        const float phi = glm::pi<float>() * (t - 0.5f);
        return Vec2(std::cos(phi), std::sin(phi));
      });
  return mesh;
}

MeshData make_capsule(float radius, float height, int segments, int rings) {
  MeshData mesh;
  // A height below twice the radius leaves no body, and the result is a sphere of the given
  // radius, taller than asked.
  const float half_body = std::max(0.f, height * 0.5f - radius);
  // Bottom cap, the straight body, top cap: one profile with the body as a single step.
  const int cap = std::max(2, rings / 2);
  // With 8 rings, cap is 4 and steps is 9. Rings 0 to 4 form the bottom half and 5 to 9 the top;
  // rings 4 and 5 both lie on an equator, and the step between them is the straight body.
  const int steps = cap * 2 + 1;
  auto angle_at = [cap](float t, int steps_total) {
    // Recovers the ring number from t. It rounds because t is an inexact fraction, and truncation
    // could land on the ring below.
    const int i = static_cast<int>(std::lround(t * static_cast<float>(steps_total)));
    if (i <= cap) return glm::half_pi<float>() * (static_cast<float>(i) / cap - 1.f);
    return glm::half_pi<float>() * (static_cast<float>(i - cap - 1) / cap);
  };
  add_revolution(
      mesh, segments, steps,
      [&](float t) {
        const int i = static_cast<int>(std::lround(t * static_cast<float>(steps)));
        const float phi = angle_at(t, steps);
        const float centre = i <= cap ? -half_body : half_body;
        return Vec2(radius * std::cos(phi), centre + radius * std::sin(phi));
      },
      [&](float t) {
        const float phi = angle_at(t, steps);
        return Vec2(std::cos(phi), std::sin(phi));
      });
  return mesh;
}

MeshData make_cylinder(float radius, float height, int segments, bool caps) {
  MeshData mesh;
  const float h = height * 0.5f;
  // Two rings suffice, as the side is straight and its normals are horizontal.
  add_revolution(
      mesh, segments, 1, [&](float t) { return Vec2(radius, -h + t * height); },
      [](float) { return Vec2(1.f, 0.f); });
  if (caps) {
    add_cap(mesh, radius, h, 1.f, segments);
    add_cap(mesh, radius, -h, -1.f, segments);
  }
  return mesh;
}

MeshData make_cone(float radius, float height, int segments) {
  MeshData mesh;
  const float h = height * 0.5f;
  // The side runs along (-radius, height) in the (r, y) plane, and (height, radius) is
  // perpendicular to it, pointing outwards. Radius 0.5 and height 1 give about (0.89, 0.45).
  const Vec2 slant_normal = glm::normalize(Vec2(height, radius));
  // The tip ring has radius 0 but its own normals, so the side shades smoothly.
  add_revolution(
      mesh, segments, 1, [&](float t) { return Vec2(radius * (1.f - t), -h + t * height); },
      [&](float) { return slant_normal; });
  add_cap(mesh, radius, -h, -1.f, segments);
  return mesh;
}

Mat4 segment_placement(Vec3 a, Vec3 b, Vec2 thickness) {
  const Vec3 along = b - a;
  const float length = glm::length(along);
  // Coinciding end points have no direction, so the turn stays at identity instead of dividing by
  // zero.
  const Quat turn = length > 0.f ? math::from_to_rotation(kVecUp, along / length) : kQuatIdentity;
  // From (0, 0, 0) to (0, 0, 2) this centres at (0, 0, 1), stretches y by 2 and turns it to +z.
  return placement((a + b) * 0.5f, Vec3(thickness.x, length, thickness.y), turn);
}

Mat4 placement(Vec3 centre, Vec3 scale, Quat rotation) {
  // Applied right to left: scale along the primitive's own axes, then turn, then move. Scaling
  // after the turn would skew the shape.
  return glm::translate(Mat4(1.f), centre) * glm::mat4_cast(rotation) *
         glm::scale(Mat4(1.f), scale);
}

MeshData make_terrain_grid(int cells_x, int cells_z, Vec2 origin, Vec2 size,
                           const HeightFunction& height, const TerrainColour& colour) {
  MeshData mesh;
  // At least one cell each way, since the counts divide the size below.
  cells_x = std::max(1, cells_x);
  cells_z = std::max(1, cells_z);
  const float dx = size.x / static_cast<float>(cells_x);
  const float dz = size.y / static_cast<float>(cells_z);
  mesh.vertices.reserve(static_cast<size_t>(cells_x + 1) * (cells_z + 1));
  for (int iz = 0; iz <= cells_z; ++iz)
    for (int ix = 0; ix <= cells_x; ++ix) {
      const float x = origin.x + dx * static_cast<float>(ix);
      const float z = origin.y + dz * static_cast<float>(iz);
      // `height` is called five times per vertex, and at the border up to one cell outside the
      // rectangle, so it must be defined there as well. `size` must not be zero on either axis, or
      // the differences divide by zero.
      const float y = height(x, z);
      // Central differences over one cell; the normal of z = h(x, z) is (-h_x, 1, -h_z).
      const float hx = (height(x + dx, z) - height(x - dx, z)) / (2.f * dx);
      const float hz = (height(x, z + dz) - height(x, z - dz)) / (2.f * dz);
      Vertex v;
      v.position = Vec3(x, y, z);
      v.normal = glm::normalize(Vec3(-hx, 1.f, -hz));
      // Runs last because it takes the finished position and normal. Without a colour function the
      // vertex keeps its default white.
      if (colour) v.colour = colour(v.position, v.normal);
      mesh.vertices.push_back(v);
    }
  const auto row = static_cast<uint32_t>(cells_x + 1);
  mesh.indices.reserve(static_cast<size_t>(cells_x) * cells_z * 6);
  for (uint32_t iz = 0; iz < static_cast<uint32_t>(cells_z); ++iz)
    for (uint32_t ix = 0; ix < static_cast<uint32_t>(cells_x); ++ix) {
      // With cells_x = 4 a row has 5 vertices, so cell (1, 1) uses a = 6, b = 7, c = 11, d = 12.
      const uint32_t a = iz * row + ix, b = a + 1, c = a + row, d = c + 1;
      // (c - a) × (b - a) points to +y, so these triangles face up.
      mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
    }
  return mesh;
}

}  // namespace myrmex::render
