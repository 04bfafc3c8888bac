// The colony's foragers hunt in the real game scene: a mantis near the entrance is killed, carried
// home by a group and eaten from as a source of protein.

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <sstream>

#include "colony/ant_colony.h"
#include "colony/colony_report.h"
#include "creatures/insect_brain.h"
#include "engine/core/engine.h"
#include "engine/terrain/terrain.h"
#include "persistence/game_info.h"
#include "scenes/game_world.h"
#include "scenes/scene_registry.h"
#include "scenes/species.h"
#include "scenes/world_builder.h"
#include "support/temp_folder.h"
#include "world/carrying_object.h"
#include "world/food_source.h"
#include "world/grabable_object.h"

namespace myrmex {
namespace {

// Loops divide seconds by this step to get frame counts: 4 s is 80 frames and 900 s is 18,000.
constexpr float kFrameTime = 0.05f;

int stored_pieces_of_prey(const AntColony& colony) {
  int n = 0;
  // An entry whose object is gone is skipped. The prefix match also accepts names with something
  // added after "Insect protein".
  for (const Ref<GameObject>& item : colony.protein_list)
    if (item && item->name.starts_with("Insect protein")) ++n;
  return n;
}

TEST(InsectHunt, ForagersKillAMantisCarryItHomeAndStoreItsProtein) {
  test::TempFolder cache;
  Engine engine(5);
  register_scenes(engine, {cache.path(), 1});
  engine.load(scene_of_species(0));
  // The choice is made after the load but before the first frame, so the world is built with it.
  choose_new_game(*engine.scene(), 2, 0);
  for (int i = 0; i < static_cast<int>(4.f / kFrameTime); ++i) engine.frame(kFrameTime);
  Scene& scene = *engine.scene();
  auto* builder = scene.find_component<WorldBuilder>();
  ASSERT_TRUE(builder && builder->done());
  AntColony& colony = *builder->world().colony->get_component<AntColony>();
  ASSERT_GT(colony.fouragier_ant.size(), 10u) << "the foragers are out";
  // the meadow's own insects, and those the player would meet, leave the tally to the mantis
  for (const Ref<GameObject>& spawner : builder->world().spawners) scene.destroy(spawner);
  int living = 0;
  for (Insect_Brain* insect : scene.find_components<Insect_Brain>())
    if (!insect->is_template) {
      scene.destroy(insect->game_object());
      ++living;
    }
  EXPECT_GT(living, 0) << "the meadow has insects of its own";
  engine.frame(kFrameTime);
  // The baseline is taken after the clearing and one more frame, so later differences in kills and
  // protein come from the hunt.
  const ColonyReport before = take_colony_report(scene);

  // out on the meadow in front of the entrance, where the foragers stream out
  const Vec3 entrance = colony.nest_entrance_pos;
  // The offset is about 46 m from the entrance (the root of 10² + 45²), far outside the 10.5 m
  // accepted at the end, so the mantis has to be carried to pass.
  GameObject* placed =
      place_insect(scene, builder->world(), "Insect_Mantis", entrance + Vec3(10.f, 0.f, 45.f));
  ASSERT_NE(placed, nullptr);
  Ref<GameObject> mantis(*placed);
  Ref<Carrying_Object> carry(*placed->get_component<Carrying_Object>());

  // Scene times start at 0, so -1 marks an event that has not happened yet. Each is set once, on
  // the first frame that shows it.
  double died_at = -1.0, source_at = -1.0;
  size_t most_carriers = 0;
  Vec3 source_place{0.f};
  for (int i = 0; i < static_cast<int>(900.f / kFrameTime); ++i) {
    engine.frame(kFrameTime);
    const double now = scene.time().time;
    if (died_at < 0.0 && colony.killed_insect[0] > 0) died_at = now;
    // The number of carriers changes along the way, so the peak is kept. The reference is tested
    // each frame because the component may be gone by then.
    if (carry) most_carriers = std::max<size_t>(most_carriers, carry->living_carriers());
    // The mantis itself becomes the food source, so the new component is looked for on the same
    // object. Its place is noted at that moment.
    if (source_at < 0.0 && mantis && mantis->get_component<Food_Source>()) {
      source_at = now;
      source_place = mantis->transform().position();
    }
    // Stops early once it is food and two pieces are stored. Otherwise the loop runs its full 900
    // s and the checks below tell which stage was not reached.
    if (source_at >= 0.0 && stored_pieces_of_prey(colony) >= 2) break;
  }
  const ColonyReport after = take_colony_report(scene);
  std::printf("mantis died at %.0f s, became food at %.0f s, %zu carriers at most\n", died_at,
              source_at, most_carriers);
  // Written to a string first, so the same text can be both shown and searched for the kind's
  // name.
  std::ostringstream report;
  print_colony_report(report, after);
  std::cout << report.str();

  ASSERT_GE(died_at, 0.0) << "the foragers killed it";
  EXPECT_EQ(colony.killed_insect[0], 1) << "one mantis on the colony's tally";
  EXPECT_EQ(after.kills, before.kills + 1);
  EXPECT_NE(report.str().find("kills 1: mantis 1, spider 0,"), std::string::npos)
      << "the report names the kind";
  EXPECT_GE(most_carriers, 2u) << "carried by a group";
  ASSERT_GE(source_at, 0.0) << "it reached the entrance";
  EXPECT_LE(glm::distance(source_place, entrance), 10.f + 0.5f) << "a protein source at home";
  EXPECT_EQ(mantis->tag, "food_source");
  EXPECT_GE(stored_pieces_of_prey(colony), 2) << "its protein is stored in the nest";
  EXPECT_GT(after.stored_protein, before.stored_protein);
}

TEST(InsectHunt, AKilledEnemyAntFallsOntoTheMeadowAsAPieceOfProtein) {
  // living insects pass through the land; the body they leave does not
  Scene scene(5);
  GameWorld world = build_game_world(scene, {});
  scene.frame(0.02f);
  const Terrain& terrain = *world.terrain->get_component<Terrain>();
  GameObject& ant = *place_insect(scene, world, "Insect_EnemyAnt", {600.f, 0.f, 400.f});
  // Lifted 1.5 m from where it was placed, so the body has a real drop to make once the insect is
  // dead.
  ant.transform().set_position(ant.transform().position() + Vec3(0.f, 1.5f, 0.f));
  scene.frame(0.02f);
  // Health is set directly, with no fight, and the death is left to the frames that follow: 150 of
  // 0.02 s, or 3 s.
  ant.get_component<Insect_Brain>()->health_level = 0.f;
  for (int i = 0; i < 150; ++i) scene.frame(0.02f);
  // The piece is looked for on the ant's own object, since the body is turned into protein rather
  // than replaced.
  auto* piece = ant.get_component<Grabable_Object>();
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->piece_name, "Insect protein");
  const Vec3 p = ant.transform().position();
  // Sampled heights are relative to the terrain, so its own y is added. With the terrain at -2 and
  // a sample of 12 the ground is at 10, and the body must lie between 9.4 and 10.6.
  EXPECT_NEAR(p.y, terrain.position().y + terrain.sample_height(p), 0.6f) << "on the ground";
}

}  // namespace
}  // namespace myrmex
