#pragma once
// Procedural low-poly meshes built on the CPU: primitives, a terrain grid and helpers to combine
// them into composite models. Every vertex carries a colour, multiplied by the instance colour
// when drawn as far as its `tint` says (1 fully, 0 not at all: eyes and wings keep their own),
// and a joint: 0 is the rigid body, 1.. are hinges that the model's pose turns.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace myrmex::render {

struct Vertex {
  Vec3 position{0.f};
  Vec3 normal{0.f, 1.f, 0.f};
  Vec3 colour{1.f};
  float joint = 0.f;
  float tint = 1.f;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside

  size_t triangle_count() const { return indices.size() / 3; }
  // Appends `other` moved by `placement`, with its colour and joint replaced when given.
  void append(const MeshData& other, const Mat4& placement = Mat4(1.f));
  void set_colour(Vec3 colour);
  void set_joint(int joint);
  void set_tint(float tint);
  // Axis-aligned bounds of the vertices.
  Vec3 min_corner() const;
  Vec3 max_corner() const;
};

// Primitives are centred on the origin; their long axis is y. Faces are flat-shaded where the
// shape has edges (box, caps) and smooth on curved surfaces.
MeshData make_box(Vec3 size = Vec3(1.f));
MeshData make_sphere(float radius = 0.5f, int segments = 16, int rings = 10);
// Total height `height` including both hemispherical caps.
MeshData make_capsule(float radius = 0.5f, float height = 2.f, int segments = 16, int rings = 8);
// Without caps it is an open tube (for thin limbs whose ends never show).
MeshData make_cylinder(float radius = 0.5f, float height = 2.f, int segments = 16,
                       bool caps = true);
// Base at y = -height/2, tip at +height/2.
MeshData make_cone(float radius = 0.5f, float height = 1.f, int segments = 16);

// Placement turning a primitive's y axis (length 1, centred) into the segment from `a` to `b`,
// with `thickness` as the x and z scale.
Mat4 segment_placement(Vec3 a, Vec3 b, Vec2 thickness);
// Placement for a primitive centred at `centre`, scaled by `scale`, turned by `rotation`.
Mat4 placement(Vec3 centre, Vec3 scale, Quat rotation = kQuatIdentity);

// A grid of cells_x × cells_z quads over [origin.x, origin.x + size.x] × [origin.z, ...] whose
// heights come from `height(x, z)` in world units; normals from the height differences and
// colour from `colour(position, normal)` when given.
using HeightFunction = std::function<float(float x, float z)>;
using TerrainColour = std::function<Vec3(Vec3 position, Vec3 normal)>;
MeshData make_terrain_grid(int cells_x, int cells_z, Vec2 origin, Vec2 size,
                           const HeightFunction& height, const TerrainColour& colour = {});

}  // namespace myrmex::render
