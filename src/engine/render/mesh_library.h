#pragma once
// Meshes made by scene code (nest pieces and other one-off geometry). A renderer whose `mesh`
// names an entry here is drawn with that geometry; every other name is one of the front end's
// procedural shapes or models.

#include <cstdint>
#include <vector>

#include "engine/core/asset_library.h"
#include "engine/core/math.h"

namespace myrmex {

struct MeshGeometry {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from the front
  bool ground = false;            // shaded smooth and coloured like the terrain
};

using MeshLibrary = AssetLibrary<MeshGeometry>;

}  // namespace myrmex
