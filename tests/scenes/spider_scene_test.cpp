// The social spider's scene: its larvae walk about the larva chamber on their own, and its webs
// are templates that go when told to.

#include <gtest/gtest.h>

#include "colony/ant_colony.h"
#include "colony/larva_brain.h"
#include "creatures/larva_spider_ai.h"
#include "creatures/spider_web.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_world.h"
#include "player/animator_object.h"
#include "scenes/game_world.h"
#include "scenes/world_layout.h"

namespace myrmex {
namespace {

// Uses a copy of the larva template, since the template itself stays dormant, and follows it for
// 20 seconds of game time.
TEST(SpiderScene, LarvaeToddleAboutTheLarvaChamber) {
  Scene scene(3);
  WorldOptions options;
  options.species = 2;
  GameWorld world = build_game_world(scene, options);
  // The mesh must exist before the larva's first frame, because its agent has to be standing on it
  // when the walk begins.
  scene.system<NavigationWorld>().build_from_scene();
  ASSERT_NE(world.find_template("Spider_Web"), nullptr);
  EXPECT_NE(world.find_template("Spider_Web")->get_component<SpiderWeb>(), nullptr);

  const Vec3 chamber = layout::larva_chamber_place();
  GameObject& larva = scene.instantiate(*world.find_template("Larva"), chamber, kQuatIdentity);
  larva.get_component<Larva_Brain>()->is_template = false;
  auto* ai = larva.get_component<LarvaSpiderAI>();
  ASSERT_NE(ai, nullptr);
  // The centre is read only after this frame, once the larva has had its first update.
  scene.frame(1.f / 60.f);
  const Vec3 centre = ai->center_pos;
  ASSERT_TRUE(ai->navagent && ai->navagent->is_on_nav_mesh());
  float farthest = 0.f;
  int walking = 0;
  for (int i = 0; i < 60 * 20; ++i) {
    scene.frame(1.f / 60.f);
    const Vec3 p = larva.transform().position();
    // Only the distance across the floor counts; height is checked separately below.
    farthest = std::max(farthest, glm::length(glm::vec2(p.x - centre.x, p.z - centre.z)));
    // Adds 1 for each frame that shows the walk animation. Over the 1200 frames, more than 60 are
    // required, so a larva that walks for one second or less fails.
    walking += larva.get_component<Animator_Object>()->animate_string == "walk";
    ASSERT_NEAR(p.y, centre.y, 1.f) << "on the chamber floor, frame " << i;
  }
  EXPECT_GT(farthest, 1.f) << "it walks about";
  EXPECT_LT(farthest, LarvaSpiderAI::kWanderRange * 1.5f) << "within reach of its centre";
  EXPECT_GT(walking, 60);
}

// The default options build a world whose larvae lack the walking component and which has no web
// template.
TEST(SpiderScene, OnlyTheSpidersLarvaeWalk) {
  Scene scene(3);
  GameWorld world = build_game_world(scene, {});
  EXPECT_EQ(world.find_template("Larva")->get_component<LarvaSpiderAI>(), nullptr);
  EXPECT_EQ(world.find_template("Spider_Web"), nullptr);
}

}  // namespace
}  // namespace myrmex
