/*
 * Loads each species' scene into one engine and steps it frame by frame until its builder reports
 * done, then looks at the world that was made. The frame that switches scenes and the new scene's
 * first frame must both run before the builder can be looked up. The loads share one cache folder,
 * which is what the closing reload of species 0 depends on.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/navigation/navigation_world.h"
#include "engine/ui/graphic.h"
#include "scenes/scene_registry.h"
#include "scenes/species.h"
#include "scenes/world_builder.h"
#include "support/temp_folder.h"

namespace myrmex {
namespace {

TEST(SceneRegistry, EverySpeciesSceneLoadsBehindItsLoadingScreen) {
  test::TempFolder cache;
  Engine engine(3);
  register_scenes(engine, {cache.path(), 1});
  for (int species = 0; species < 3; ++species) {
    ASSERT_TRUE(engine.load(scene_of_species(species)));
    // After load the engine may still be in the previous scene, so this extra frame runs only when
    // the index has not changed yet.
    if (engine.scene_index() != scene_of_species(species)) engine.frame(1.f / 60.f);  // the switch
    engine.frame(1.f / 60.f);  // the new scene's first frame
    ASSERT_EQ(engine.scene_index(), scene_of_species(species));
    WorldBuilder* builder = engine.scene()->find_component<WorldBuilder>();
    ASSERT_NE(builder, nullptr);
    GameObject* screen = engine.scene()->find("Loading_Screen");
    ASSERT_NE(screen, nullptr) << "the loading screen shows while the world is built";
    // Starting below zero lets a first progress of 0 pass the check.
    float last = -1.f;
    // The cap of 20 frames makes a stuck build fail the assertion after the loop instead of
    // hanging the test.
    for (int frame = 0; frame < 20 && !builder->done(); ++frame) {
      EXPECT_GE(builder->progress(), last) << "the bar never goes back";
      last = builder->progress();
      engine.frame(1.f / 60.f);
    }
    ASSERT_TRUE(builder->done()) << species;
    EXPECT_TRUE(screen->active_self()) << "up until the loader has made the colony";
    const GameWorld& world = builder->world();
    EXPECT_EQ(world.species, species);
    EXPECT_EQ(world.nest_pieces.size(), 4u);
    EXPECT_NE(world.find_template(std::string(kSpecies[species].worker_name)), nullptr);
    EXPECT_TRUE(engine.scene()->system<NavigationWorld>().has_mesh());
  }
  // the second load of a species reads its mesh from the cache
  ASSERT_TRUE(engine.load(scene_of_species(0)));
  for (int frame = 0; frame < 20; ++frame) engine.frame(1.f / 60.f);
  WorldBuilder* builder = engine.scene()->find_component<WorldBuilder>();
  ASSERT_TRUE(builder && builder->done());
  EXPECT_TRUE(builder->navigation_from_cache());
}

}  // namespace
}  // namespace myrmex
