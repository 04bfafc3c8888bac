/*
 * Ties each scene number to a function that fills that scene when called. Game scenes get a lone
 * "World" object whose WorldBuilder receives the options.
 */
#include "scenes/scene_registry.h"

#include "engine/core/engine.h"
#include "scenes/menu.h"
#include "scenes/species.h"
#include "scenes/world_builder.h"

namespace myrmex {

void register_scenes(Engine& engine, const SceneSetup& setup) {
  // The setup is captured by copy, so the builder doesn't depend on the caller's object.
  engine.register_scene(kMenuScene,
                        [setup](Scene& scene) { build_menu_scene(scene, setup.data_folder); });
  for (int species = 0; species < static_cast<int>(kSpecies.size()); ++species) {
    engine.register_scene(scene_of_species(species), [species, setup](Scene& scene) {
      WorldOptions options;
      options.species = species;
      options.terrain_seed = setup.terrain_seed;
      scene.create("World").add_component<WorldBuilder>(options, setup.navigation_cache);
    });
  }
}

}  // namespace myrmex
