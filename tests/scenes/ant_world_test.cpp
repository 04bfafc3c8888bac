// Ants in the real game world: the terrain, the nest and its navigation mesh.

#include <gtest/gtest.h>

#include "colony/colony_task_manager.h"
#include "engine/navigation/navigation_world.h"
#include "engine/terrain/terrain.h"
#include "scenes/game_world.h"
#include "scenes/species.h"
#include "support/ant_rig.h"

namespace myrmex {
namespace {

TEST(AntWorld, AntCopiesCarryBrainsWiredToTheirOwnBodies) {
  Scene scene;
  GameWorld world = build_game_world(scene, {});
  struct Case {
    std::string name;
    bool soldier, male, lays_eggs;
  };
  for (const Case& c :
       {Case{std::string(kSpecies[0].worker_name), false, false, false},
        Case{"Ant_soldier", true, false, false}, Case{"Ant_male", false, true, false},
        Case{"Ant_queen", false, false, true}, Case{"Ant_princess", false, false, true}}) {
    SCOPED_TRACE(c.name);
    GameObject& ant =
        scene.instantiate(*world.find_template(c.name), {480.f, 113.f, 30.f}, kQuatIdentity);
    Ant_Brain* brain = ant.get_component<Ant_Brain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_NE(ant.get_component<Ant_Behaviour>(), nullptr);
    EXPECT_NE(ant.get_component<Animator_Object>(), nullptr);
    EXPECT_FALSE(brain->is_updating) << "inert until its creator switches it on";
    // the mandibles ahead of the body and the abdomen behind it, as places on the body: a
    // point object is made only while something is held
    EXPECT_FALSE(brain->mandidel_transform);
    EXPECT_FALSE(brain->abdomen);
    EXPECT_EQ(ant.transform().find("mandible_point"), nullptr);
    EXPECT_GT(brain->mandible_offset.z, 0.f);
    EXPECT_LT(brain->abdomen_offset.z, 0.f);
    EXPECT_EQ(brain->render_obj.get(), &ant);
    EXPECT_EQ(brain->terrain.get(), world.terrain->get_component<Terrain>());
    EXPECT_EQ(brain->colony.get(), world.colony->get_component<AntColony>());
    EXPECT_EQ(brain->is_soldier, c.soldier);
    EXPECT_EQ(brain->is_male, c.male);
    EXPECT_EQ(brain->egg.get() == world.find_template("Egg"), c.lays_eggs);
  }
}

TEST(AntWorld, TenForagersWanderTheForagingAreaForFiveMinutes) {
  Scene scene;
  GameWorld world = build_game_world(scene, {});
  scene.system<NavigationWorld>().build_from_scene();
  AntColony& colony = *world.colony->get_component<AntColony>();
  const Terrain& terrain = *world.terrain->get_component<Terrain>();
  GameObject& worker = *world.find_template(std::string(kSpecies[0].worker_name));
  // all ten wander: the task manager would post one of them as a guard at the entrance
  colony.task_manager->set_enabled(false);

  std::vector<Ant_Brain*> ants;
  for (int i = 0; i < 10; ++i) {
    GameObject& ant = scene.instantiate(worker, colony.nest_entrance_pos, kQuatIdentity);
    // the wandering plan stands in for the rule set: every empty queue walks around again
    ant.get_component<Ant_Behaviour>()->set_enabled(false);
    scene.destroy(*ant.get_component<Ant_Behaviour>());
    ant.add_component<test::ScriptedBehaviour>().on_idle = [](Ant_Brain& a) { a.walk_around(); };
    Ant_Brain& brain = *ant.get_component<Ant_Brain>();
    brain.colony = &colony;
    brain.set_caste(0, 0);
    brain.is_updating = true;
    ants.push_back(&brain);
  }
  ASSERT_EQ(colony.fouragier_ant.size(), 10u);

  const float dt = 1.f / 30.f;
  const Vec3 entrance = colony.nest_entrance_pos;
  std::vector<float> farthest(ants.size(), 0.f);
  for (int second = 1; second <= 300; ++second) {
    for (int f = 0; f < 30; ++f) scene.frame(dt);
    for (size_t i = 0; i < ants.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "ant " << i << " at " << second << " s");
      const Vec3 p = ants[i]->transform().position();
      farthest[i] = std::max(farthest[i], test::horizontal(p, entrance));
      if (!in_nest_zone(p)) {
        ASSERT_NEAR(p.y, terrain.position().y + terrain.sample_height(p), 0.05f) << "on the ground";
      }
      // the area reaches 120 m to each side and 12..150 m out; arcs overshoot a little
      ASSERT_GT(p.x, entrance.x - 150.f);
      ASSERT_LT(p.x, entrance.x + 150.f);
      ASSERT_GT(p.z, entrance.z - 10.f);
      ASSERT_LT(p.z, entrance.z + 180.f);
      if (second == 55) {
        // five needs intervals of 10 ± 0.5 s at 0.1 each
        EXPECT_NEAR(ants[i]->enegy_level, 0.5f, 0.11f);
        EXPECT_NEAR(ants[i]->power_level, 0.f, 1e-6f);
      }
    }
  }
  for (size_t i = 0; i < ants.size(); ++i) {
    EXPECT_GT(farthest[i], 40.f) << "ant " << i << " went out";
    EXPECT_EQ(ants[i]->enegy_level, 0.f) << "no food found in five minutes";
  }
}

}  // namespace
}  // namespace myrmex
