#pragma once
// The hill the nest lies in, beyond the terrain's near edge: drawn as ground and stood on as
// ground, closed over the entrance tunnel where the tunnel goes into it.

#include <cstdint>

#include "engine/core/scene.h"

namespace myrmex {

class TerrainShape;

void build_nest_hill(Scene& scene, const TerrainShape& shape, uint32_t seed);

}  // namespace myrmex
