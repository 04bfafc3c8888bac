#pragma once
// The meshes of the trees, bushes and grass tufts that the terrain's detail placement
// (engine/terrain/terrain_detail.h) scatters over the ground.

#include "engine/terrain/terrain_detail.h"
#include "render/mesh_data.h"

namespace myrmex::render {

using myrmex::detail_allowed_at;
using myrmex::detail_view_of;
using myrmex::DetailInstance;
using myrmex::DetailKind;
using myrmex::DetailView;
using myrmex::gather_terrain_detail;

// Meshes of the three kinds, in their own colours (the instance tint multiplies them). `detail`
// is the quality level 0..5; -1 and -2 give the coarse cuts for plants far away.
inline constexpr int kCoarsestPlantDetail = -2;
MeshData make_tree_mesh(int detail);
MeshData make_bush_mesh(int detail);
MeshData make_grass_mesh();

}  // namespace myrmex::render
