/*
 * Registers the built-in meshes with a renderer under string names, and separately computes the
 * ground's colour. Basic shapes, creatures, plants and rigid objects go in one after another, and
 * creatures and plants also get coarser versions under suffixed names. The colour function keeps
 * no state, so the same point and normal give the same colour.
 */
#include "render/mesh_library.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "render/creature_models.h"
#include "render/object_models.h"
#include "render/terrain_detail.h"

namespace myrmex::render {

void add_standard_meshes(GlRenderer& renderer, int detail) {
  // Detail 3 gives 18 segments and 10 rings; the clamp keeps segments within 12..22.
  const int segments = 12 + 2 * std::clamp(detail, 0, 5);
  const int rings = segments / 2 + 1;
  renderer.add_mesh("box", make_box());
  renderer.add_mesh("sphere", make_sphere(0.5f, segments, rings), 0.2f);
  renderer.add_mesh("capsule", make_capsule(0.25f, 1.f, segments, rings), 0.2f);
  renderer.add_mesh("cylinder", make_cylinder(0.5f, 1.f, segments));
  renderer.add_mesh("cone", make_cone(0.5f, 1.f, segments));
  renderer.add_mesh("plane", make_terrain_grid(1, 1, {-0.5f, -0.5f}, {1.f, 1.f},
                                               [](float, float) { return 0.f; }));
  // Level 0 takes the plain name, level 1 the name plus "@1"; `detail` plays no part here.
  for (const std::string& name : creature_names())
    for (int level = 0; level < creature_detail_levels(name); ++level)
      renderer.add_model(level == 0 ? name : name + kDetailSuffix + std::to_string(level),
                         *creature_model(name, level), 0.45f);
  renderer.add_mesh(kTreeMesh, make_tree_mesh(detail));
  renderer.add_mesh(kBushMesh, make_bush_mesh(detail));
  // Levels are negated to reach plant details below 0: level 1 is built with detail -1 and named
  // with "@1".
  for (int level = 1; level <= -kCoarsestPlantDetail; ++level) {
    std::string suffix = kDetailSuffix;
    suffix += std::to_string(level);
    renderer.add_mesh(kTreeMesh + suffix, make_tree_mesh(-level));
    renderer.add_mesh(kBushMesh + suffix, make_bush_mesh(-level));
  }
  renderer.add_mesh(kGrassMesh, make_grass_mesh());
  for (const std::string& name : object_names()) {
    // Wet or shiny things get a highlight; earth and cloth stay matte.
    const bool glossy =
        name == "marker" || name == "apple" || name == "berry" || name == "egg" || name == "wings";
    renderer.add_mesh(name, object_mesh(name, detail), glossy ? 0.5f : 0.05f);
  }
}

Vec3 terrain_colour(Vec3 p, Vec3 normal) {
  const Vec3 grass_dark{0.28f, 0.44f, 0.17f};
  const Vec3 grass_light{0.47f, 0.57f, 0.25f};
  const Vec3 earth{0.52f, 0.41f, 0.28f};
  // Overlapping waves make meadows patchy instead of one flat colour.
  const float patches = 0.5f + 0.2f * std::sin(p.x * 0.11f + std::sin(p.z * 0.07f) * 2.f) +
                        0.2f * std::sin(p.z * 0.13f - p.x * 0.05f) +
                        0.1f * std::sin(p.x * 0.9f + p.z * 0.7f);
  // The wave weights add up to 0.5, so the clamp only catches rounding.
  const Vec3 grass = glm::mix(grass_dark, grass_light, std::clamp(patches, 0.f, 1.f));
  // Needs a unit normal. Earth starts at slope 0.06 and is complete at 0.26: a normal.y of 0.84
  // gives (0.16 - 0.06) * 5 = 0.5, an even mix.
  const float slope = 1.f - normal.y;
  return glm::mix(grass, earth, std::clamp((slope - 0.06f) * 5.f, 0.f, 1.f));
}

}  // namespace myrmex::render
