// A played session in the first species' scene: the player walks by the keys to the build point
// at the end of the open tunnel, opens the build panel there and builds a small chamber by its
// key, digs its rock away with the ants it calls to help, and walks in; a nest ant then comes
// to the new chamber's places along the navigation mesh.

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
#include "nest/dirt_block.h"
#include "nest/nest_info.h"
#include "persistence/game_info.h"
#include "player/player_brain.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "scenes/world_layout.h"
#include "support/temp_folder.h"

namespace myrmex {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct Session {
  Session() : engine(11) {
    register_scenes(engine, {cache.path(), 1});
    EXPECT_TRUE(engine.load(1));
    engine.frame(kFrame);
    choose_new_game(scene(), 0, 0);  // the smallest colony, normal mode
    for (int i = 0; i < 600 && !(builder() && builder()->done()); ++i) engine.frame(kFrame);
    seconds(2.f);  // the loader populates the world 1.3 s after it stands
  }
  Scene& scene() { return *engine.scene(); }
  WorldBuilder* builder() { return scene().find_component<WorldBuilder>(); }
  GameWorld& world() { return builder()->world(); }
  GameObject& player() { return *world().player; }
  Player_Brain& brain() { return *player().get_component<Player_Brain>(); }
  AntColony& colony() { return *world().colony->get_component<AntColony>(); }
  Nest_Info& nest() { return *world().nest->get_component<Nest_Info>(); }
  Input& input() { return scene().service<Input>(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
  void tap(Key key) {
    input().press_key(key);
    frames(1);
    input().release_key(key);
    frames(1);
  }
  float heading() {
    const Vec3 f = player().transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  void hold(Key key, bool down) {
    if (down && !input().get_key(key)) input().press_key(key);
    if (!down && input().get_key(key)) input().release_key(key);
  }
  // Steers by the keys alone: A/D turn towards the point, W walks while facing it.
  bool walk_to(Vec3 target, float within, float timeout = 30.f) {
    for (int frame = 0; frame < static_cast<int>(timeout / kFrame); ++frame) {
      const Vec3 p = player().transform().position();
      const Vec2 to(target.x - p.x, target.z - p.z);
      if (glm::length(to) < within) {
        for (Key k : {Key::W, Key::A, Key::D}) hold(k, false);
        frames(2);
        return true;
      }
      float error = glm::degrees(std::atan2(to.x, to.y)) - heading();
      error -= 360.f * std::round(error / 360.f);
      hold(Key::D, error > 6.f);
      hold(Key::A, error < -6.f);
      hold(Key::W, std::abs(error) < 35.f);
      frames(1);
    }
    for (Key k : {Key::W, Key::A, Key::D}) hold(k, false);
    return false;
  }

  test::TempFolder cache;
  Engine engine;
};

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

  // the build point opens the panel for the player
  point.player = s.player();
  brain.build_panel->set_active(true);
  point.show_build_panel(*brain.build_panel->get_component<Build_Panel>());
  Transform* small = brain.build_panel->transform().find("Build_Kind_4");
  ASSERT_NE(small, nullptr);
  ASSERT_TRUE(small->game_object().get_component<Button>()->interactable) << "a chamber fits";
  s.tap(Key::Num9);  // "Small chamber"
  EXPECT_FALSE(brain.build_panel->active_self());
  s.seconds(3.8f);
  EXPECT_EQ(s.nest().chmaber_list.size(), 4u) << "the player digs the start for 4 s";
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

  // dig, and call a nest ant to help at every step, until the rock is gone
  GameObject& rock_object = *chamber.rock[0];
  DirtBlock& rock = *rock_object.get_component<DirtBlock>();
  const Ref<GameObject> rock_ref(rock_object);
  int player_steps = 0;
  std::vector<Ant_Brain*> helpers;
  for (int step = 0; step < 10 && rock_ref; ++step) {
    for (const Ref<Ant_Brain>& ant : s.colony().nest_ant) {
      if (!ant || (ant->is_busy() && ant->state != 18)) continue;
      if (std::find(helpers.begin(), helpers.end(), ant.get()) != helpers.end()) continue;
      ant->go_for_digging(&rock_object, &s.player().transform());
      helpers.push_back(ant.get());
      break;
    }
    s.seconds(4.f);
    if (!rock_ref) break;
    rock.grub(s.colony());
    ++player_steps;
    s.frames(1);
  }
  EXPECT_FALSE(rock_ref) << "dug away";
  EXPECT_TRUE(chamber.is_active);
  EXPECT_GT(player_steps, 0);
  EXPECT_LT(player_steps, 6) << "the ants helped";
  EXPECT_FALSE(helpers.empty());
  const auto& nest_points = s.colony().nest_chambers;
  for (Vec3 p : places)
    EXPECT_NE(std::find(nest_points.begin(), nest_points.end(), p), nest_points.end())
        << "a place of the colony's nest";
  EXPECT_FALSE(s.colony().dirt_pices.empty()) << "the player's dirt is booked";

  // walk in
  s.seconds(0.5f);
  EXPECT_EQ(navigation.find_path(queen, places[2]).status, NavPathStatus::complete);
  ASSERT_TRUE(s.walk_to(places[2], 1.2f)) << "the player walks into the new chamber";
  EXPECT_NEAR(s.player().transform().position().y, places[2].y, 0.6f) << "on its floor";

  // a nest ant picks one of its places and walks into the chamber (radius 5 round the middle
  // one, places[2]); ants count as there within their arrival distance, so anywhere inside
  const Ant_Brain* visitor = nullptr;
  for (int i = 0; i < 240 * 60 && !visitor; ++i) {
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
