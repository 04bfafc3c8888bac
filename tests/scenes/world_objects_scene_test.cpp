// The game scene's food, markers and spawners: how the templates and world objects are wired.

#include <gtest/gtest.h>

#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "creatures/insect_brain.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/terrain/terrain.h"
#include "player/pheromon.h"
#include "scenes/game_world.h"
#include "scenes/species.h"
#include "support/shared_world.h"
#include "world/food_source.h"
#include "world/food_source_generator.h"
#include "world/grabable_object.h"
#include "world/spawner.h"

namespace myrmex {
namespace {

// The tests of this fixture look at one shared world, so a test that adds objects to it has to
// take them out again before it ends.
class WorldObjectsScene : public test::SharedGameWorld<WorldObjectsScene, 3> {
 protected:
  static FoodSourceGenerator& generator() {
    return *world_->food_generator->get_component<FoodSourceGenerator>();
  }
  static const Terrain& terrain() { return *world_->terrain->get_component<Terrain>(); }
  // Sampled heights are relative to the terrain object, so its own height is added to get a world
  // position.
  static float ground(Vec3 p) { return terrain().position().y + terrain().sample_height(p); }
  // False both when the object has no sphere and when its sphere is solid.
  static bool has_trigger_sphere(const GameObject& o) {
    auto* sphere = o.get_component<SphereCollider>();
    return sphere && sphere->is_trigger;
  }
};

// References are compared by address, which shows that a fruit points at this scene's own
// generator and piece templates and not at copies of them.
TEST_F(WorldObjectsScene, FruitTemplatesAreFoodSourcesOfTheSceneGenerator) {
  struct Case {
    const char* fruit;
    int type;
    const char* piece;
  };
  for (Case c : {Case{"Apple", 1, "Apple piece"}, Case{"Orange", 0, "Orange piece"}}) {
    SCOPED_TRACE(c.fruit);
    GameObject* fruit = world_->find_template(c.fruit);
    ASSERT_NE(fruit, nullptr);
    EXPECT_EQ(fruit->tag, "food_source");
    EXPECT_TRUE(has_trigger_sphere(*fruit)) << "ants touch the fruit's trigger";
    auto* source = fruit->get_component<Food_Source>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->type, c.type);
    EXPECT_EQ(source->food_soruce_gen.get(), &generator());
    ASSERT_EQ(source->food_piece.get(), world_->find_template(c.piece));
    auto* piece = source->food_piece->get_component<Grabable_Object>();
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(piece->is_food);
    // booked and saved as a fruit piece, so it counts in the colony's stock by kind
    EXPECT_EQ(piece->piece_name, Grabable_Object::kApplePiece);
    EXPECT_FALSE(source->is_protein());
  }
}

// The first two fruits have fixed places given by markers, and the other six are drawn at random
// places within the generator's ranges.
TEST_F(WorldObjectsScene, GeneratorPlacesANewWorldsEightFruits) {
  FoodSourceGenerator& gen = generator();
  EXPECT_EQ(gen.terrain.get(), &terrain());
  EXPECT_EQ(gen.apple_template.get(), world_->find_template("Apple"));
  EXPECT_EQ(gen.orange_template.get(), world_->find_template("Orange"));
  ASSERT_TRUE(gen.first_one && gen.second_one);
  // the first two fruits lie in the meadow the foragers roam, on the ground
  const AntColony& colony = *world_->colony->get_component<AntColony>();
  for (const Transform* marker : {gen.first_one.get(), gen.second_one.get()}) {
    // The colony's roaming area is given relative to the nest entrance, with the lower bound in x
    // and the upper bound in y of each pair, so the marker is first turned into an offset.
    const Vec3 offset = marker->position() - colony.nest_entrance_pos;
    EXPECT_GE(offset.x, colony.terrain_area_x.x);
    EXPECT_LE(offset.x, colony.terrain_area_x.y);
    EXPECT_GE(offset.z, colony.terrain_area_z.x);
    EXPECT_LE(offset.z, colony.terrain_area_z.y);
    EXPECT_NEAR(marker->position().y, ground(marker->position()), 0.01f);
  }

  // Adds real fruits to the shared world; the end of this test removes them.
  gen.generate_for_first_time();
  ASSERT_EQ(gen.food_sources.size(), 8u);
  auto type_of = [](const Ref<GameObject>& o) { return o->get_component<Food_Source>()->type; };
  EXPECT_EQ(gen.food_sources[0]->transform().position(), gen.first_one->position());
  EXPECT_EQ(type_of(gen.food_sources[0]), 0) << "an orange at the first place";
  EXPECT_EQ(gen.food_sources[1]->transform().position(), gen.second_one->position());
  EXPECT_EQ(type_of(gen.food_sources[1]), 1) << "an apple at the second place";
  // Starts at 2 because fruits 0 and 1 were checked against their markers above.
  for (size_t i = 2; i < 8; ++i) {
    SCOPED_TRACE(i);
    const Vec3 p = gen.food_sources[i]->transform().position();
    EXPECT_GT(glm::length(p), 200.f) << "drawn away from the origin";
    EXPECT_GE(p.x, gen.x_range.first);
    EXPECT_LE(p.x, gen.x_range.second);
    EXPECT_GE(p.z, gen.z_range.first);
    EXPECT_LE(p.z, gen.z_range.second);
    EXPECT_NEAR(p.y, ground(p), 0.01f) << "on the terrain";
    EXPECT_TRUE(gen.food_sources[i]->active_in_hierarchy());
  }
  // The list is cleared as well as the objects destroyed, so that the generator keeps no dead
  // references, and the frame that follows lets the scene finish the removal before another test
  // uses it.
  for (auto& fruit : gen.food_sources) scene_->destroy(fruit);
  gen.food_sources.clear();
  scene_->frame(1.f / 60.f);
}

// Two of the three markers are also checked from the ant's side: each caste's brain must refer to
// the scene's own target and enemy templates, in that order.
TEST_F(WorldObjectsScene, MarkerTemplatesAreTriggersOnTheMarkerLayerAndAntsLayThem) {
  for (const char* name : {"Pheromon_Target", "Pheromon_Direction", "Pheromon_Enemy"}) {
    SCOPED_TRACE(name);
    GameObject* marker = world_->find_template(name);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->layer, layers::kMarkers);
    EXPECT_TRUE(has_trigger_sphere(*marker));
    EXPECT_NE(marker->get_component<Pheromon>(), nullptr);
  }
  const std::string worker(kSpecies[0].worker_name);
  for (const std::string& ant : {worker, std::string("Ant_soldier"), std::string("Ant_queen"),
                                 std::string("Ant_male"), std::string("Ant_princess")}) {
    SCOPED_TRACE(ant);
    const Ant_Brain& brain = *world_->find_template(ant)->get_component<Ant_Brain>();
    EXPECT_EQ(brain.pheromon.get(), world_->find_template("Pheromon_Target")) << "food trail";
    EXPECT_EQ(brain.pheromon2.get(), world_->find_template("Pheromon_Enemy")) << "enemy trail";
  }
}

// Checks the wiring of each spawner without setting it off, so the shared world stays as it was.
TEST_F(WorldObjectsScene, EverySpawnerMakesDormantInsectsOfItsKind) {
  ASSERT_EQ(world_->spawners.size(), 10u);
  for (const Ref<GameObject>& o : world_->spawners) {
    SCOPED_TRACE(o->name);
    EXPECT_TRUE(has_trigger_sphere(*o));
    auto* spawner = o->get_component<Spawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->terrain.get(), &terrain());
    EXPECT_GE(spawner->N, 1);
    // The flag must agree with the count: a spawner with N of 1 has it off, one with N of 2 or
    // more has it on.
    EXPECT_EQ(spawner->is_generator, spawner->N > 1) << "groups scatter, a single one stands";
    // The spawner must refer to the very sphere on its own object, the one checked as a trigger
    // above.
    EXPECT_EQ(spawner->col.get(), o->get_component<SphereCollider>());
    ASSERT_TRUE(spawner->spawn_template);
    auto* insect = spawner->spawn_template->get_component<Insect_Brain>();
    ASSERT_NE(insect, nullptr);
    EXPECT_TRUE(insect->is_template);
    EXPECT_TRUE(insect->is_updating) << "a copy that is no template lives at once";
    // the template's kind matches the spawner's name: Spawner_enemy_ant makes Insect_EnemyAnt
    std::string kind = o->name.substr(std::string("Spawner_").size());
    // The names differ in underscores and capitals, so both are reduced to one form: "enemy_ant"
    // loses its underscore and "EnemyAnt" is lowered, and both become "enemyant".
    std::erase(kind, '_');
    std::string made = spawner->spawn_template->name.substr(std::string("Insect_").size());
    std::transform(made.begin(), made.end(), made.begin(), ::tolower);
    EXPECT_EQ(made, kind);
  }
}

// The player walking into a spawner of the real world: its insects appear on the ground around
// it, living copies, and the spawner is gone; the other spawners wait.
TEST(WorldSpawners, ThePlayerSetsOffTheSpawnerItWalksInto) {
  // Builds a world of its own instead of using the shared one, because setting off a spawner
  // destroys it.
  Scene scene(5);
  GameWorld world = build_game_world(scene, {});
  scene.frame(1.f / 60.f);
  ASSERT_TRUE(world.player);
  GameObject& spawner_object = *world.spawners[4];  // ladybugs, scattered
  // This reference turns false once the object is destroyed, so it can be tested after the plain
  // reference above is no longer valid.
  Ref<GameObject> spawner(spawner_object);
  const Spawner& settings = *spawner_object.get_component<Spawner>();
  // The count, name, reach and centre are copied now, because the spawner and its settings are
  // gone by the time they are compared.
  const int n = settings.N;
  const std::string kind = settings.spawn_template->name;
  // The allowed distance is twice the half-width of the trigger's bounds, measured along x and z
  // separately below.
  const float reach = 2.f * spawner_object.get_component<SphereCollider>()->bounds().extents().x;
  const Vec3 centre = spawner_object.transform().position();
  // These frames show that the spawner does not go off by itself, so what happens next is due to
  // the player's arrival.
  for (int i = 0; i < 3; ++i) scene.frame(1.f / 60.f);
  EXPECT_TRUE(spawner) << "nobody has come yet";

  // The player is put one unit above the centre, and the frames that follow give the physics time
  // to report the contact.
  world.player->transform().set_position(centre + Vec3(0.f, 1.f, 0.f));
  for (int i = 0; i < 5; ++i) scene.frame(1.f / 60.f);
  EXPECT_FALSE(spawner);
  std::vector<Insect_Brain*> made;
  // Searching backwards from position 0 can match only at the start, so a name counts when it
  // begins with the template's name, whatever follows it.
  for (Insect_Brain* insect : scene.find_components<Insect_Brain>())
    if (insect->game_object().name.rfind(kind, 0) == 0) made.push_back(insect);
  ASSERT_EQ(static_cast<int>(made.size()), n);
  for (Insect_Brain* insect : made) {
    EXPECT_FALSE(insect->is_template);
    EXPECT_TRUE(insect->is_updating) << "alive";
    const Vec3 p = insect->transform().position();
    EXPECT_LE(std::abs(p.x - centre.x), reach);
    EXPECT_LE(std::abs(p.z - centre.z), reach);
    EXPECT_NEAR(insect->start_pos.y, centre.y, 0.01f) << "home on the ground at the spawner";
  }
  for (int i = 0; i < 30; ++i) scene.frame(1.f / 60.f);
  for (Insect_Brain* insect : made) EXPECT_EQ(insect->state, 1) << "they wander about home";
  // The list keeps its entry for the destroyed spawner, but that reference now counts as 0. With
  // ten entries, nine must still be alive.
  size_t waiting = 0;
  for (const Ref<GameObject>& other : world.spawners) waiting += static_cast<bool>(other);
  EXPECT_EQ(waiting, world.spawners.size() - 1);
}

}  // namespace
}  // namespace myrmex
