#include "scenes/scene_registry.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "scenes/species.h"
#include "scenes/world_builder.h"

namespace myrmex {

void register_scenes(Engine& engine, const SceneSetup& setup) {
  // the menu comes with its own issue; until then it is an empty stage with a camera
  engine.register_scene(kMenuScene, [](Scene& scene) {
    GameObject& camera = scene.create("Menu_Camera");
    camera.add_component<Camera>();
  });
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
