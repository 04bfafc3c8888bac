// The player fights an insect in a real window, worked by the window's own keys: the enemy bar
// over the insect shows its health as the blows take it down. The picture is kept in the build's
// screens/ folder to be looked at.

#include <gtest/gtest.h>

#include <SDL.h>

#include "colony/ant_colony.h"
#include "creatures/insect_brain.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "scenes/game_world.h"
#include "window/action_window.h"

namespace myrmex::render {
namespace {

using test_session::ActionWindow;
using test_session::kFrame;

TEST(InsectFightWindow, TheEnemyBarShowsTheHealthTheBlowsLeave) {
  ActionWindow w;
  Player_Brain& brain = w.brain();
  // far out on the meadow, beyond where the foragers roam (they would kill it first), a wasp a
  // little ahead of the player
  const Terrain& terrain = *w.builder()->world().terrain->get_component<Terrain>();
  auto ground = [&](Vec3 p) {
    p.y = terrain.position().y + terrain.sample_height(p);
    return p;
  };
  const AntColony& colony = *w.builder()->world().colony->get_component<AntColony>();
  const Vec3 stand = ground(colony.nest_entrance_pos + Vec3(40.f, 0.f, 220.f));
  w.player().transform().set_position_and_rotation(stand + Vec3(0.f, 0.3f, 0.f),
                                                   math::look_rotation(kVecForward, kVecUp));
  w.frames(30);
  const Vec3 at = stand + Vec3(0.f, 0.f, 10.f);
  GameObject* placed = place_insect(w.scene(), w.builder()->world(), "Insect_Wasp", at);
  ASSERT_NE(placed, nullptr);
  Ref<GameObject> wasp(*placed);
  Insect_Brain& insect = *wasp->get_component<Insect_Brain>();
  w.frames(2);

  ASSERT_TRUE(w.walk_to(wasp->transform().position(), 2.5f)) << "walked up to the wasp";
  w.frames(10);
  ASSERT_TRUE(brain.focused_object == wasp.get()) << "the wasp is in focus";
  ASSERT_TRUE(brain.Enemey_txt->active_self()) << "its bar shows";

  // the mandibles' key strikes; a blow lands one time in three (the wasp drains the player
  // meanwhile, a twentieth a second)
  const float full = insect.health_level;
  for (int blow = 0; blow < 8 && insect.health_level >= full; ++blow) {
    w.walk_to(wasp->transform().position(), 2.5f, 60);
    w.tap(SDLK_q);
    w.frames(static_cast<int>(2.2f / kFrame));
  }
  ASSERT_TRUE(wasp && wasp->get_component<Insect_Brain>()) << "still alive";
  EXPECT_LT(insect.health_level, full) << "a blow told";
  ASSERT_TRUE(brain.focused_object == wasp.get());
  ASSERT_TRUE(brain.Enemey_txt->active_self());
  EXPECT_FLOAT_EQ(brain.enemy_bar->fill_amount(), insect.health_level) << "the bar is its health";
  EXPECT_LT(brain.health_level, 1.f) << "and it fought back";
  w.shoot("insect_fight_enemy_bar");
}

}  // namespace
}  // namespace myrmex::render
