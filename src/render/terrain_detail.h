#pragma once
// Trees, bushes and grass tufts scattered over a Terrain. Placement is a pure function of the
// ground and of world position: the ground is cut into cells per kind, and a hash of a cell's
// indices decides whether it holds something, where in the cell and how big, so the same spot
// always shows the same plant and only the cells around the camera are ever visited.

#include <vector>

#include "engine/core/math.h"
#include "render/mesh_data.h"

namespace myrmex {
class Terrain;
}

namespace myrmex::render {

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

// The view's settings as the terrain holds them.
DetailView detail_view_of(const Terrain& terrain, Vec3 camera, Vec3 forward);

// Whether plants may grow at a world position (x, z): not on the nest's bank nor around the
// nest entrance.
bool detail_allowed_at(float x, float z);

// Appends the detail objects around the view's camera to `out`.
void gather_terrain_detail(const Terrain& terrain, const DetailView& view,
                           std::vector<DetailInstance>& out);

// Meshes of the three kinds, in their own colours (the instance tint multiplies them). `detail`
// is the quality level 0..5; -1 and -2 give the coarse cuts for plants far away.
inline constexpr int kCoarsestPlantDetail = -2;
MeshData make_tree_mesh(int detail);
MeshData make_bush_mesh(int detail);
MeshData make_grass_mesh();

}  // namespace myrmex::render
