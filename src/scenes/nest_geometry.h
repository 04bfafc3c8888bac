#pragma once
// Procedural geometry of nest pieces. Every face looks inwards: floors face up (walkable),
// walls face the inside, ceilings face down. Drawn single-sided, a piece is open to a camera
// above it; as a collider it is solid from both sides.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace myrmex {

struct MeshData {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle

  void add_triangle(Vec3 a, Vec3 b, Vec3 c);
  void add_quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);  // a-b-c-d in order around the face
  void append(const MeshData& other);
  size_t triangle_count() const { return indices.size() / 3; }
};

// A tunnel along `path` (floor centre line), `width` wide, walls `height` high under an arched
// ceiling. Both ends are open.
MeshData tunnel_mesh(const std::vector<Vec3>& path, float width, float height);

struct ChamberDoor {
  float half_width;  // half the width of the tunnel that meets it, metres
  // The tunnel's centre line at the door, from its end in the chamber outwards.
  Vec3 line_from;
  Vec3 line_to;
};

// The door a tunnel along `path` makes in the chamber round `centre`, at whichever end of the
// path lies nearer.
ChamberDoor door_of_tunnel(Vec3 centre, const std::vector<Vec3>& path, float half_width);

// A round chamber: floor disc, wall ring (with gaps for the doors), low dome.
MeshData chamber_mesh(Vec3 floor_centre, float radius, float wall_height, float dome_height,
                      const std::vector<ChamberDoor>& doors, int segments = 24);

// Axis-aligned bounds of the mesh.
struct MeshBounds {
  Vec3 min, max;
};
MeshBounds bounds_of(const MeshData& mesh);

}  // namespace myrmex
