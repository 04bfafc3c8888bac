// A session played by the keys alone in the first species' scene: the player walks to the build
// point at the end of the open tunnel, opens the build panel there with the mandibles and builds
// a small chamber by its key, digs its rock away calling nest ants to help, and walks in; a nest
// ant then comes to the new chamber's places along the navigation mesh.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_world.h"
#include "engine/ui/widgets.h"
#include "nest/build_initiator.h"
#include "nest/build_panel.h"
#include "nest/chamber.h"
#include "nest/nest_info.h"
#include "persistence/game_info.h"
#include "player/player_brain.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "scenes/world_layout.h"
#include "support/scene_session.h"

namespace myrmex {
namespace {

using Session = test::SceneSession;

TEST(NestBuildSession, BuildAChamberAtTheTunnelsEndDigItOpenAndAnAntComesIn) {
  Session s;
  ASSERT_TRUE(s.builder() && s.builder()->done());
  Player_Brain& brain = s.brain();
  brain.update_health_timer = 1e6f;
  GameObject& point_object = *s.world().build_starter;
  Build_Initiator& point = *point_object.get_component<Build_Initiator>();

  // down the entrance tunnel, across the queen's chamber and along the open tunnel to its end
  std::vector<Vec3> way = layout::entrance_tunnel_path();
  way.push_back(layout::kQueenChamber.centre);
  for (Vec3 p : layout::open_tunnel_path()) way.push_back(p);
  way.back() += layout::kOpenTunnelDirection * -1.5f;  // short of the end, facing the point
  for (const Vec3& p : way) ASSERT_TRUE(s.walk_to(p, 1.2f)) << "to the build point";

  // walking into the build point focuses it; the mandibles open the build panel there
  ASSERT_TRUE(s.walk_to(point_object.transform().position(), 0.6f)) << "into the build point";
  ASSERT_EQ(brain.focused_object.get(), &point_object);
  s.tap(Key::Q);
  ASSERT_TRUE(brain.build_panel->active_self());
  EXPECT_EQ(point.player.get(), &s.player());
  Transform* small = brain.build_panel->transform().find("Build_Kind_4");
  ASSERT_NE(small, nullptr);
  ASSERT_TRUE(small->game_object().get_component<Button>()->interactable) << "a chamber fits";
  s.tap(Key::Num9);  // "Small chamber"
  EXPECT_FALSE(brain.build_panel->active_self());
  EXPECT_TRUE(brain.is_grubing) << "the player digs the start";
  s.seconds(3.8f);
  EXPECT_EQ(s.nest().chmaber_list.size(), 4u) << "for 4 s";
  s.seconds(0.4f);
  ASSERT_EQ(s.nest().chmaber_list.size(), 5u);
  GameObject& piece = *s.nest().chmaber_list.back();
  Chamber& chamber = *piece.get_component<Chamber>();
  EXPECT_FALSE(chamber.is_active);
  EXPECT_FALSE(point_object.active_self()) << "the build point is used up";
  std::vector<Vec3> places;
  for (Transform* child : piece.transform().children())
    if (child->game_object().compare_tag("pos_point")) places.push_back(child->position());
  ASSERT_EQ(places.size(), 3u);
  NavigationWorld& navigation = s.scene().system<NavigationWorld>();
  const Vec3 queen = layout::kNestPoint;
  EXPECT_EQ(navigation.find_path(queen, places[2]).status, NavPathStatus::partial)
      << "the rock closes it";

  // dig at the rock, and call a nest ant to help at every step, until it is gone: each dig
  // leaves a dirt piece in the mandibles, which the next press lets go
  GameObject& rock_object = *chamber.rock[0];
  const Ref<GameObject> rock_ref(rock_object);
  int player_steps = 0;
  std::vector<Ant_Brain*> helpers;
  for (int press = 0; press < 12 && rock_ref; ++press) {
    // the dirt of the last dig is let go where the player stands; then out of the rock's reach
    // and up to it again, beside the dirt just dropped, since walking into the rock focuses it
    // (and walking into a dirt piece first would focus that)
    if (brain.current_object_in_mandibuala) {
      s.tap(Key::Q);
      s.seconds(0.6f);
    }
    ASSERT_FALSE(brain.current_object_in_mandibuala);
    auto rock_in_focus = [&] {
      return brain.focused_object == rock_object && brain.mandible_button_green();
    };
    for (int attempt = 0; attempt < 6 && !rock_in_focus(); ++attempt) {
      const Vec3 side(((press + attempt) % 2 == 0 ? 1.4f : -1.4f), 0.f, 0.f);
      const Vec3 rock_at = rock_object.transform().position() + side;
      ASSERT_TRUE(s.walk_to(rock_at - layout::kOpenTunnelDirection * 4.5f, 0.8f, 8.f));
      ASSERT_TRUE(s.walk_to(rock_at, 1.3f, 5.f));
      s.frames(10);
    }
    ASSERT_TRUE(rock_in_focus()) << "walking up to the rock focuses it";
    s.tap(Key::Q);
    ASSERT_TRUE(brain.is_grubing) << press;
    ASSERT_TRUE(brain.get_ants_for_grubing_button->game_object().active_self());
    const std::vector<Ant_Brain*> busy_before = [&] {
      std::vector<Ant_Brain*> out;
      for (const Ref<Ant_Brain>& ant : s.colony().nest_ant)
        if (ant && ant->grub_object == rock_object) out.push_back(ant.get());
      return out;
    }();
    s.tap(Key::H);  // "Call diggers"
    for (const Ref<Ant_Brain>& ant : s.colony().nest_ant)
      if (ant && ant->grub_object == rock_object &&
          std::find(busy_before.begin(), busy_before.end(), ant.get()) == busy_before.end())
        helpers.push_back(ant.get());
    s.seconds(4.2f);
    ++player_steps;
  }
  EXPECT_FALSE(rock_ref) << "dug away";
  EXPECT_TRUE(chamber.is_active);
  EXPECT_LT(player_steps, 6) << "the ants helped";
  EXPECT_FALSE(helpers.empty()) << "the button called ants";
  const auto& nest_points = s.colony().nest_chambers;
  for (Vec3 p : places)
    EXPECT_NE(std::find(nest_points.begin(), nest_points.end(), p), nest_points.end())
        << "a place of the colony's nest";
  EXPECT_FALSE(s.colony().dirt_pices.empty()) << "the player's dirt is booked";
  if (brain.current_object_in_mandibuala) {
    s.tap(Key::Q);
    s.seconds(0.6f);
  }
  EXPECT_FALSE(brain.current_object_in_mandibuala);

  // walk in
  s.seconds(0.5f);
  EXPECT_EQ(navigation.find_path(queen, places[2]).status, NavPathStatus::complete);
  ASSERT_TRUE(s.walk_to(places[2], 1.2f)) << "the player walks into the new chamber";
  EXPECT_NEAR(s.player().transform().position().y, places[2].y, 0.6f) << "on its floor";

  // a nest ant picks one of its places and walks into the chamber (radius 5 round the middle
  // one, places[2]); ants count as there within their arrival distance, so anywhere inside.
  // Four nest ants share ten places between sleeps, picked at random: give them twenty minutes
  // of game time (some seeds take over ten).
  const Ant_Brain* visitor = nullptr;
  for (int i = 0; i < 1200 * 60 && !visitor; ++i) {
    s.frames(1);
    for (const Ref<Ant_Brain>& ant : s.colony().nest_ant) {
      if (!ant || glm::distance(ant->transform().position(), places[2]) > 4.5f) continue;
      for (Vec3 p : places)
        if (glm::distance(ant->current_destination, p) < 0.01f) visitor = ant.get();
    }
  }
  ASSERT_NE(visitor, nullptr) << "an ant came to one of the new chamber's places";
  EXPECT_TRUE(visitor->nav_agent && visitor->nav_agent->is_on_nav_mesh()) << "on the mesh";
}

}  // namespace
}  // namespace myrmex
