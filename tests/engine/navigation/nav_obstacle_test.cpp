/*
 * Checks that an obstacle cuts the walkable mesh and that the cut goes away with it. Corridor
 * builds a narrow floor and can place a rock longer than the floor is wide, so the path status
 * from west to east tells whether the way is open. Placing, disabling and enabling show up in the
 * next query, destroying takes a frame, and moving takes a call to refresh().
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/navigation_world.h"
#include "support/time_step.h"

namespace myrmex {
namespace {

using test::kDt;
constexpr float kFloorY = -20.f;

// A corridor 24 m long and 3 m wide, crossing two tiles, and a rock that can close it.
struct Corridor {
  Scene scene;
  NavigationWorld& world = scene.system<NavigationWorld>();
  const Vec3 west{2.f, kFloorY, 1.5f};
  const Vec3 east{22.f, kFloorY, 1.5f};

  Corridor() {
    NavGeometry g;
    g.add_box({0.f, kFloorY - 0.2f, 0.f}, {24.f, kFloorY, 3.f});
    world.build(g);
  }
  GameObject& rock(Vec3 at, Quat rotation = kQuatIdentity) {
    GameObject& o = scene.create("rock");
    o.transform().set_position(at);
    o.transform().set_rotation(rotation);
    // Centred on z = 1.5, the 3.4 m reach from -0.2 to 3.2 and so overlap both sides of the 3 m
    // corridor. The offset of 1 makes the 2 m high box stand on the floor.
    o.add_component<NavMeshObstacle>(Vec3(1.f, 2.f, 3.4f), Vec3(0.f, 1.f, 0.f));
    return o;
  }
  NavPathStatus west_to_east() { return world.find_path(west, east).status; }
};

TEST(NavigationObstacle, ClosesTheWayWhileItStandsAndOpensItWhenGone) {
  struct Case {
    const char* how;
    Quat rotation;
  };
  for (Case c : {Case{"square across", kQuatIdentity},
                 Case{"turned 30 degrees", math::from_euler({0.f, 30.f, 0.f})}}) {
    Corridor s;
    ASSERT_EQ(s.west_to_east(), NavPathStatus::complete) << c.how;
    // Turned by 30 degrees the rock still spans 3.4 cos 30 + 1 sin 30, about 3.44 m, across the
    // corridor.
    GameObject& rock = s.rock({16.1f, kFloorY, 1.5f}, c.rotation);
    EXPECT_EQ(s.west_to_east(), NavPathStatus::partial) << c.how;
    // The far end is still on the mesh, so the partial path comes from the cut and not from a lost
    // destination.
    EXPECT_TRUE(s.world.nearest_point(s.east, Vec3(0.3f))) << c.how << ": beyond it stays";

    rock.get_component<NavMeshObstacle>()->set_enabled(false);
    EXPECT_EQ(s.west_to_east(), NavPathStatus::complete) << c.how << ": disabled";
    rock.get_component<NavMeshObstacle>()->set_enabled(true);
    EXPECT_EQ(s.west_to_east(), NavPathStatus::partial) << c.how << ": enabled again";
    s.scene.destroy(rock);
    s.scene.frame(kDt);
    EXPECT_EQ(s.west_to_east(), NavPathStatus::complete) << c.how << ": destroyed";
  }
}

TEST(NavigationObstacle, StaysWhereItWasPlacedUntilRefreshed) {
  Corridor s;
  GameObject& rock = s.rock({12.f, kFloorY, 1.5f});
  ASSERT_EQ(s.west_to_east(), NavPathStatus::partial);
  rock.transform().set_position({12.f, kFloorY, 20.f});  // off the corridor
  EXPECT_EQ(s.west_to_east(), NavPathStatus::partial) << "a move alone leaves the cut";
  rock.get_component<NavMeshObstacle>()->refresh();
  EXPECT_EQ(s.west_to_east(), NavPathStatus::complete);
}

TEST(NavigationObstacle, AgentWaitsAtTheRockAndWalksOnOnceItIsDug) {
  Corridor s;
  GameObject& rock = s.rock({12.f, kFloorY, 1.5f});
  GameObject& ant = s.scene.create("ant");
  ant.transform().set_position(s.west);
  NavMeshAgent& agent = ant.add_component<NavMeshAgent>();
  // A closed way is no failure: the destination is accepted and the agent gets a partial path.
  ASSERT_TRUE(agent.set_destination(s.east));
  EXPECT_EQ(agent.path_status(), NavPathStatus::partial);
  for (int i = 0; i < 8 * 60; ++i) s.scene.frame(kDt);
  // 11.5 is the near face of the rock, which is 1 m thick around x = 12.
  EXPECT_LT(ant.transform().position().x, 12.f - 0.5f) << "stopped before the rock";

  s.scene.destroy(rock);
  s.scene.frame(kDt);
  ASSERT_TRUE(agent.set_destination(s.east));
  EXPECT_EQ(agent.path_status(), NavPathStatus::complete);
  // Allows up to 720 frames, or 12 s, and stops early on arrival.
  for (int i = 0; i < 12 * 60 && math::distance(ant.transform().position(), s.east) > 0.3f; ++i)
    s.scene.frame(kDt);
  EXPECT_LT(math::distance(ant.transform().position(), s.east), 0.3f) << "walked through";
}

}  // namespace
}  // namespace myrmex
