/*
 * Checks the generated ground and nest as pure geometry, with no scene or physics. The terrain
 * tests sample heights on a grid and along the entrance tunnel; the mesh tests examine triangle
 * facing and cast rays from the chamber centres to find gaps. The layout constants feed both the
 * shapes and the expectations, so moving a chamber or tunnel moves what is tested along with it.
 * The last test keeps the fixed places of the nest clear of the chamber walls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "scenes/nest_geometry.h"
#include "scenes/terrain_shape.h"
#include "scenes/world_layout.h"

namespace myrmex {
namespace {

TEST(TerrainShape, EntranceSitsAtItsFixedHeightForEverySeed) {
  for (uint32_t seed : {1u, 2u, 77u, 4000u}) {
    TerrainShape shape(seed);
    EXPECT_NEAR(shape.height(layout::kNestEntrance.x, layout::kNestEntrance.z), 113.f, 0.5f)
        << seed;
  }
}

TEST(TerrainShape, HillsAreGentleAndSeedsDiffer) {
  TerrainShape a(1), b(2);
  // The extremes start beyond any plausible height, so the first sample replaces both.
  float steepest = 0.f, lowest = 1e9f, highest = -1e9f;
  bool differ = false;
  for (float z = 80.f; z < 940.f; z += 20.f)
    for (float x = 60.f; x < 940.f; x += 20.f) {
      float h = a.height(x, z);
      lowest = std::min(lowest, h);
      highest = std::max(highest, h);
      // The neighbours lie one unit away, so a height difference is the slope itself: 0.5 up over
      // 1 along is atan(0.5), about 26.6 degrees.
      steepest = std::max(
          {steepest, std::abs(a.height(x + 1.f, z) - h), std::abs(a.height(x, z + 1.f) - h)});
      differ |= std::abs(h - b.height(x, z)) > 0.5f;
    }
  EXPECT_LT(steepest, 0.5f) << "slopes stay under about 27 degrees in the open";
  EXPECT_GT(highest - lowest, 8.f) << "but the land is not flat";
  EXPECT_TRUE(differ);
}

TEST(TerrainShape, GroundNeverReachesIntoTheEntranceTunnel) {
  // the tunnel runs in a gully: across its whole width the ground stays below its floor
  TerrainShape shape(1);
  std::vector<Vec3> path = layout::entrance_tunnel_path();
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    for (float t = 0.f; t <= 1.f; t += 0.1f) {
      Vec3 p = glm::mix(path[i], path[i + 1], t);
      if (p.z < 0.f) continue;
      Vec3 along = path[i + 1] - path[i];
      // Flattening the direction before the cross product keeps this unit vector horizontal and
      // square to the tunnel. Sides -1 and 1 then land half a tunnel width from the centre line,
      // at the edges of the floor.
      Vec3 across = math::normalized(glm::cross(kVecUp, Vec3(along.x, 0.f, along.z)));
      for (float side : {-1.f, 0.f, 1.f}) {
        Vec3 q = p + across * side * layout::kTunnelWidth * 0.5f;
        // The height is compared with the centre line's at the same point along the path, with
        // 0.05 of tolerance for ground that just touches the floor.
        EXPECT_LE(shape.height(q.x, q.z), p.y + 0.05f) << "at z " << q.z << " side " << side;
      }
    }
  }
}

TEST(NestGeometry, FloorsFaceUpAndWallsFaceInwards) {
  const layout::ChamberShape& q = layout::kQueenChamber;
  MeshData chamber = chamber_mesh(q.centre, q.radius, q.wall_height, q.dome_height, {});
  MeshData tunnel =
      tunnel_mesh(layout::open_tunnel_path(), layout::kTunnelWidth, layout::kTunnelHeight);
  for (const MeshData* mesh : {&chamber, &tunnel}) {
    MeshBounds b = bounds_of(*mesh);
    Vec3 middle = (b.min + b.max) * 0.5f;
    int up = 0;
    for (size_t t = 0; t < mesh->triangle_count(); ++t) {
      Vec3 a = mesh->vertices[mesh->indices[3 * t]], c1 = mesh->vertices[mesh->indices[3 * t + 1]],
           c2 = mesh->vertices[mesh->indices[3 * t + 2]];
      // The winding order of the three corners sets the direction of this normal. It is not
      // normalised, so the wall test below scales its limit by the length.
      Vec3 n = glm::cross(c1 - a, c2 - a);
      Vec3 centroid = (a + c1 + c2) / 3.f;
      if (n.y > 0.f) ++up;
      // every face looks towards the inside: the middle of the piece at floor level is in front of
      // it
      Vec3 inside = Vec3(middle.x, b.min.y + 1.f, middle.z);
      // Only faces whose normal is within 30 degrees of horizontal count as walls, because sin 30
      // is 0.5. Floors and the flatter parts of the roof are left out, and so are triangles of
      // zero area.
      if (std::abs(n.y) < 0.5f * glm::length(n)) {
        EXPECT_GT(glm::dot(n, inside - centroid), 0.f) << "wall triangle " << t << " faces out";
      }
    }
    // Without this a mesh with no upward face would pass, since the loop only checks walls.
    EXPECT_GT(up, 0);
  }
}

// Nearest crossing of the ray o + t d (t > 0) with a triangle of the mesh, either side.
std::optional<float> first_crossing(const MeshData& mesh, Vec3 o, Vec3 d) {
  std::optional<float> best;
  for (size_t t = 0; t < mesh.triangle_count(); ++t) {
    const Vec3 a = mesh.vertices[mesh.indices[3 * t]], b = mesh.vertices[mesh.indices[3 * t + 1]],
               c = mesh.vertices[mesh.indices[3 * t + 2]];
    // This is the Möller-Trumbore test: u and v are the hit point's weights along ab and ac, and
    // along is its distance in lengths of d. The determinant keeps its sign, which is why faces
    // seen from behind count too.
    const Vec3 ab = b - a, ac = c - a, p = glm::cross(d, ac);
    const float det = glm::dot(ab, p);
    // A ray parallel to the triangle, or a triangle without area, gives a determinant near zero
    // and must be skipped before the divisions.
    if (std::abs(det) < 1e-9f) continue;
    const Vec3 s = o - a;
    const float u = glm::dot(s, p) / det;
    const Vec3 q = glm::cross(s, ab);
    const float v = glm::dot(d, q) / det;
    const float along = glm::dot(ac, q) / det;
    // The weights must be non-negative and sum to at most 1 for a point inside the triangle. The
    // small lower limit on along drops a surface the ray starts on, and as triangles come in no
    // order, the nearest hit so far is kept.
    if (u >= 0.f && v >= 0.f && u + v <= 1.f && along > 1e-4f && (!best || along < *best))
      best = along;
  }
  return best;
}

// Horizontal distance from p to the tunnel's centre line.
float off_centre_line(const std::vector<Vec3>& path, Vec3 p) {
  float nearest = 1e9f;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const Vec2 a(path[i].x, path[i].z), b(path[i + 1].x, path[i + 1].z), q(p.x, p.z);
    // Projects the point onto the segment and clamps to its ends, so a point past the end measures
    // to the end point. Neighbouring path points must differ in x or z, because their squared
    // horizontal distance is the divisor.
    const float t = std::clamp(glm::dot(q - a, b - a) / glm::dot(b - a, b - a), 0.f, 1.f);
    nearest = std::min(nearest, glm::length(q - (a + (b - a) * t)));
  }
  return nearest;
}

// Something rolling on the floor of a chamber either meets its wall or leaves through a door
// into a tunnel: nowhere does it roll out beside a tunnel, where there is no floor.
TEST(NestGeometry, NothingRollsOutOfAChamberBesideItsTunnels) {
  using namespace layout;
  struct Piece {
    const char* name;
    ChamberShape chamber;
    std::vector<ChamberDoor> doors;
    std::vector<std::vector<Vec3>> tunnels;
  };
  const Piece pieces[] = {
      {"queen's chamber",
       kQueenChamber,
       queen_chamber_doors(),
       {entrance_tunnel_path(), open_tunnel_path(), store_corridor_path()}},
      {"store", kStoreChamber, store_chamber_doors(), {store_corridor_path()}},
  };
  for (const Piece& piece : pieces) {
    SCOPED_TRACE(piece.name);
    const ChamberShape& c = piece.chamber;
    // The tunnels are joined to the chamber in one mesh, so a ray that leaves by a door can still
    // meet a tunnel wall.
    MeshData mesh = chamber_mesh(c.centre, c.radius, c.wall_height, c.dome_height, piece.doors);
    for (const auto& path : piece.tunnels)
      mesh.append(tunnel_mesh(path, kTunnelWidth, kTunnelHeight));
    int through_doors = 0;
    // 1440 rays make steps of a quarter degree; k = 360, for example, points straight along z.
    for (int k = 0; k < 1440; ++k) {
      const float a = static_cast<float>(k) / 1440.f * 2.f * std::numbers::pi_v<float>;
      const Vec3 d(std::cos(a), 0.f, std::sin(a));
      // Starting 0.2 above the centre keeps the level ray just over the floor instead of in its
      // plane.
      const Vec3 from = c.centre + Vec3(0.f, 0.2f, 0.f);
      const auto hit = first_crossing(mesh, from, d);
      // A hit up to half a unit past the radius counts as the chamber's own wall. Anything further
      // has left the chamber, and the point at that same distance must lie within half a tunnel
      // width of some centre line.
      if (hit && *hit < c.radius + 0.5f) continue;
      const Vec3 beyond = from + d * (c.radius + 0.5f);
      bool in_tunnel = false;
      for (const auto& path : piece.tunnels)
        in_tunnel |= off_centre_line(path, beyond) < kTunnelWidth * 0.5f;
      EXPECT_TRUE(in_tunnel) << "rolls out at " << beyond.x << ", " << beyond.z;
      ++through_doors;
    }
    // A sealed chamber would stop every ray and pass the loop above without testing a door.
    EXPECT_GT(through_doors, 0) << "the doors are open";
  }
}

TEST(NestLayout, FixedNestPointIsInsideTheQueensChamber) {
  const layout::ChamberShape& q = layout::kQueenChamber;
  Vec3 p = layout::kNestPoint;
  // The distance is horizontal only, and the point must stay at least one unit clear of the wall;
  // height is checked separately below.
  EXPECT_LT(glm::length(Vec2(p.x - q.centre.x, p.z - q.centre.z)), q.radius - 1.f);
  EXPECT_GT(p.y, q.centre.y);
  EXPECT_LT(p.y, q.centre.y + q.wall_height);
  for (Vec3 place :
       {layout::nest_place(), layout::larva_chamber_place(), layout::puppae_chamber_place()})
    EXPECT_LT(glm::length(Vec2(place.x - q.centre.x, place.z - q.centre.z)), q.radius - 1.f);
  const layout::ChamberShape& s = layout::kStoreChamber;
  for (Vec3 place : {layout::food_chamber_place(), layout::protein_chamber_place()})
    EXPECT_LT(glm::length(Vec2(place.x - s.centre.x, place.z - s.centre.z)), s.radius - 1.f);
}

}  // namespace
}  // namespace myrmex
