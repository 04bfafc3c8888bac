#pragma once
// Trees, bushes and grass tufts scattered over a Terrain. Placement is a pure function of the
// ground and of world position: the ground is cut into cells per kind, and a hash of a cell's
// indices decides whether it holds something, where in the cell and how big, so the same spot
// always shows the same plant and only the cells around the camera are ever visited. The
// renderer draws what this places; the world gives the trees' trunks their colliders from it.

#include <vector>

#include "engine/core/math.h"

namespace myrmex {

class Terrain;

enum class DetailKind { Tree, Bush, Grass };

struct DetailInstance {
  DetailKind kind = DetailKind::Grass;
  Vec3 position{0.f};  // on the ground, world space
  float yaw = 0.f;     // radians about y
  float scale = 1.f;   // the meshes are about a unit tall
  Vec3 tint{1.f};
};

// What the terrain's drawing settings allow, and where from.
struct DetailView {
  Vec3 camera{0.f};
  Vec3 forward{0.f};  // when non-zero, cells wholly behind the camera are skipped
  bool draw_trees = true;
  float tree_distance = 2000.f;  // trees and bushes
  float grass_distance = 80.f;
  float grass_density = 1.f;  // 0..1: the share of grass cells that hold a tuft
};

// Cell sizes (metres) and how far each kind is ever drawn, whatever the settings say: beyond
// that the fog has swallowed them and the cost would only grow.
inline constexpr float kTreeCell = 16.f;
inline constexpr float kBushCell = 7.f;
inline constexpr float kGrassCell = 2.f;
inline constexpr float kMaxTreeRange = 400.f;
inline constexpr float kMaxBushRange = 150.f;
inline constexpr float kMaxGrassRange = 120.f;
// Ground steeper than this (the normal's y below it) stays bare.
inline constexpr float kMinGroundNormalY = 0.9f;

// A tree's trunk, in units of its scale: a cone standing on the ground that tapers to nothing
// at kTrunkHeight, where the crown sits.
inline constexpr float kTrunkBaseRadius = 0.045f;
inline constexpr float kTrunkHeight = 0.75f;

// The view's settings as the terrain holds them.
DetailView detail_view_of(const Terrain& terrain, Vec3 camera, Vec3 forward);

// Whether plants may grow at a world position (x, z): not in the terrain's plant-free band nor
// in its clearings.
bool detail_allowed_at(const Terrain& terrain, float x, float z);

// Appends the detail objects around the view's camera to `out`.
void gather_terrain_detail(const Terrain& terrain, const DetailView& view,
                           std::vector<DetailInstance>& out);

// Every tree that stands on the terrain, wherever a camera is.
std::vector<DetailInstance> terrain_trees(const Terrain& terrain);

}  // namespace myrmex
