#pragma once
// Rigid procedural models of the things creatures carry, eat, build with and follow: brood,
// food, fruits, stones, walls, markers. Each fits the unit cube centred on the origin (the
// renderer bounds and colliders of the objects that use them are centred there too); vertex
// colours are light shades so that the instance colour shows, with darker details.

#include <string>
#include <vector>

#include "render/mesh_data.h"

namespace myrmex::render {

const std::vector<std::string>& object_names();

// The model by name, with curved parts cut finer for higher `detail` (0..5); empty for an
// unknown name.
MeshData object_mesh(const std::string& name, int detail = 3);

}  // namespace myrmex::render
