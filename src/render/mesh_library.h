#pragma once
// The procedural meshes that scene renderers name: "box", "sphere", "capsule", "cylinder",
// "cone", "plane" (unit shapes centred on the origin, inside the unit cube), the jointed
// creatures (creature_models.h) and the rigid objects (object_models.h). "terrain" is registered by
// whoever knows the ground's heights. Coarser cuts of a mesh for the distance are registered as
// "<name>@1", "<name>@2", ...

#include "render/gl_renderer.h"

namespace myrmex::render {

inline constexpr const char* kDetailSuffix = "@";
// The terrain's plants, drawn by the scene drawer around the camera.
inline constexpr const char* kTreeMesh = "detail_tree";
inline constexpr const char* kBushMesh = "detail_bush";
inline constexpr const char* kGrassMesh = "detail_grass";

// `detail` 0..5 (the quality level) chooses how round the curved shapes are.
void add_standard_meshes(GlRenderer& renderer, int detail = 3);

// The terrain's colour: grass in uneven shades on gentle ground, bare earth on slopes.
Vec3 terrain_colour(Vec3 position, Vec3 normal);

}  // namespace myrmex::render
