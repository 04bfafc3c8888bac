/*
 * Drives path planning, mesh building and crowd movement over small made-up floors and a hilly
 * terrain, and checks the outcome in metres, seconds and path status. Scene tests build the mesh
 * first, then add agents, give them destinations and run frames until a condition holds or time
 * runs out; an agent is put on the mesh when it is added or enabled, so that order matters. Mesh
 * tests and the neighbour search tests work on NavMesh and nav::Crowd directly, which exposes
 * tiles, cache files and neighbour lists. The last group gathers geometry from scene objects,
 * where toggling a link brings a moved piece into the mesh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/navigation/nav_crowd.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_internal.h"
#include "engine/navigation/nav_mesh_link.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/collider.h"
#include "support/physics_helpers.h"
#include "support/temp_folder.h"
#include "support/time_step.h"

namespace myrmex {
namespace {

using test::kDt;

// Gentle hills over 0..size in x and z.
std::shared_ptr<const NavHeightfield> hills(float size = 96.f, int resolution = 49) {
  // With the defaults, 49 samples span 96 m, so neighbours are 96 / 48 = 2 m apart. hill_height()
  // relies on that spacing; another size or resolution passed here would no longer match it.
  auto hf = std::make_shared<NavHeightfield>();
  hf->resolution = resolution;
  hf->size = {size, 0.f, size};
  hf->heights.resize(static_cast<size_t>(resolution) * resolution);
  // Rows run along z and columns along x: sample (x, z) sits at z * resolution + x. Swapping the
  // two would turn the hills by a quarter and break the match with hill_height().
  for (int z = 0; z < resolution; ++z)
    for (int x = 0; x < resolution; ++x)
      hf->heights[static_cast<size_t>(z) * resolution + x] =
          1.5f * std::sin(static_cast<float>(x) * 0.15f) * std::cos(static_cast<float>(z) * 0.1f);
  return hf;
}

// Expected ground height at a world position. Dividing by 2 turns metres into sample numbers, so x
// = 10 is sample 5 and gives sin(0.75). The y of the argument is ignored, which lets callers pass
// 0 there.
float hill_height(Vec3 p) {
  // The heightfield above, between samples (2 m apart) the surface is close to the formula.
  return 1.5f * std::sin(p.x / 2.f * 0.15f) * std::cos(p.z / 2.f * 0.1f);
}

// Nest-like geometry away from the terrain: two floors 4 m apart in x (a gap between them),
// and an island floor far off that nothing reaches.
constexpr float kNestY = -20.f;
// Both tops lie at kNestY and the gap runs from x = 6 to x = 10. A path between the floors
// therefore ends as partial unless a test adds something that spans those 4 m.
NavGeometry nest_floors() {
  NavGeometry g;
  g.add_box({0.f, kNestY - 0.2f, 0.f}, {6.f, kNestY, 6.f});
  g.add_box({10.f, kNestY - 0.2f, 0.f}, {16.f, kNestY, 6.f});
  return g;
}
// Fills the gap of nest_floors(): from x = 5.5 to 10.5 it overlaps each floor by 0.5 m at the same
// height, so the walkable surfaces merge without a seam or step.
NavGeometry bridge() {
  NavGeometry g;
  g.add_box({5.5f, kNestY - 0.2f, 2.f}, {10.5f, kNestY, 4.f});
  return g;
}

// Members are initialised in declaration order, so `scene` has to stay above `world`, which is a
// reference obtained from it.
struct NavScene {
  Scene scene;
  NavigationWorld& world = scene.system<NavigationWorld>();

  // The position is set before the component is added, so the agent starts its life at `p`. With
  // the mesh already built, tests can ask is_on_nav_mesh() straight away, without running a frame.
  NavMeshAgent& agent_at(Vec3 p, NavMeshAgentSettings s = {}) {
    GameObject& o = scene.create("ant");
    o.transform().set_position(p);
    return o.add_component<NavMeshAgent>(s);
  }
  // A flat nest floor, 0.2 m thick, from the origin to (x, z).
  void build_floor(float x, float z) {
    NavGeometry g;
    g.add_box({0.f, kNestY - 0.2f, 0.f}, {x, kNestY, z});
    world.build(g);
  }
  // Frames until `done` or `seconds` of simulated time; returns the time taken.
  template <class Done>
  float run_until(Done done, float seconds) {
    // `done` is asked before each frame, so a condition that already holds returns 0 without
    // stepping. On a timeout the result is at least `seconds`, which is why callers can test for
    // success with `t < limit`. A predicate that returns false throughout simply runs the scene
    // for the given time.
    float t = 0.f;
    while (t < seconds && !done()) {
      scene.frame(kDt);
      t += kDt;
    }
    return t;
  }
  // The distance includes height, so an agent directly above or below the target does not count as
  // near.
  float run_until_near(NavMeshAgent& a, Vec3 target, float seconds, float within = 0.3f) {
    return run_until([&] { return math::distance(a.transform().position(), target) < within; },
                     seconds);
  }
};

// The trip is about 72 m (60 along x, 40 along z), so roughly 48 s at 1.5 m/s and 18 s at 4 m/s.
// Running both speeds shows that the time follows the setting and not some fixed pace.
TEST(NavigationPath, WalksOverTheTerrainAtItsSpeedAndArrives) {
  for (float speed : {1.5f, 4.f}) {
    SCOPED_TRACE(speed);
    NavScene s;
    NavGeometry g;
    g.heightfield = hills();
    s.world.build(g);
    NavMeshAgentSettings settings;
    settings.speed = speed;
    NavMeshAgent& a = s.agent_at({10.f, hill_height({10.f, 0.f, 10.f}), 10.f}, settings);
    ASSERT_TRUE(a.is_on_nav_mesh());
    const Vec3 start = a.transform().position();
    const Vec3 target{70.f, hill_height({70.f, 0.f, 50.f}), 50.f};
    ASSERT_TRUE(a.set_destination(target));
    // No frame has run yet: planning is finished when set_destination() returns, so the status can
    // be read at once.
    EXPECT_EQ(a.path_status(), NavPathStatus::complete);

    const float distance = math::distance(start, target);
    float max_height_error = 0.f;
    // The predicate doubles as a probe: it runs before each frame, so the height error is sampled
    // all along the way and not just at the end. The limit of twice the ideal time leaves the
    // later checks to report a slow or stuck agent.
    const float t = s.run_until(
        [&] {
          const Vec3 p = a.transform().position();
          max_height_error = std::max(max_height_error, std::abs(p.y - hill_height(p)));
          return math::distance(p, target) < 0.3f;
        },
        distance / speed * 2.f);
    EXPECT_LT(math::distance(a.transform().position(), target), 0.3f) << "arrived";
    // Over open ground the path is nearly straight: the trip takes distance / speed.
    EXPECT_NEAR(t, distance / speed, distance / speed * 0.1f);
    EXPECT_LT(max_height_error, 0.2f) << "the agent keeps to the ground";
  }
}

// Two kinds of failure are told apart. A target on a surface that can't be reached is accepted
// with a partial path, while a target with no surface near it is refused and leaves the status
// invalid.
TEST(NavigationPath, UnreachableTargetGivesPartialPathAndOffMeshTargetIsRefused) {
  NavScene s;
  NavGeometry g = nest_floors();
  s.world.build(g);
  NavMeshAgent& a = s.agent_at({2.f, kNestY, 3.f});
  ASSERT_TRUE(a.is_on_nav_mesh());

  EXPECT_TRUE(a.set_destination({13.f, kNestY, 3.f}));
  EXPECT_EQ(a.path_status(), NavPathStatus::partial) << "the other floor is an island";
  EXPECT_EQ(s.world.find_path({2.f, kNestY, 3.f}, {13.f, kNestY, 3.f}).status,
            NavPathStatus::partial);
  // There is no arrival to wait for, so the agent gets a fixed 3 s. It should end near the edge of
  // its own floor, between x = 5 and x = 6, the side that faces the target at x = 13.
  s.run_until([] { return false; }, 3.f);
  const Vec3 p = a.transform().position();
  EXPECT_GT(p.x, 5.f) << "walks to the reachable point closest to the target";
  EXPECT_LT(p.x, 6.f);

  EXPECT_FALSE(a.set_destination({3.f, kNestY + 50.f, 3.f})) << "no surface near the target";
  EXPECT_EQ(a.path_status(), NavPathStatus::invalid);
}

// Ten metres above the floor is too far for the agent to be placed on it. Such an agent refuses
// destinations and its transform is left untouched, hence the exact comparison after a second of
// frames.
TEST(NavigationAgent, FarFromTheMeshIsOffItAndTakesNoDestination) {
  NavScene s;
  s.world.build(nest_floors());
  NavMeshAgent& a = s.agent_at({3.f, kNestY + 10.f, 3.f});
  EXPECT_FALSE(a.is_on_nav_mesh());
  EXPECT_FALSE(a.set_destination({4.f, kNestY, 4.f}));
  EXPECT_FALSE(a.has_path());
  s.run_until([] { return false; }, 1.f);
  EXPECT_EQ(a.transform().position(), Vec3(3.f, kNestY + 10.f, 3.f));

  // Brought close to the surface, re-enabling places it.
  a.transform().set_position({3.f, kNestY + 0.5f, 3.f});
  a.set_enabled(false);
  a.set_enabled(true);
  EXPECT_TRUE(a.is_on_nav_mesh());
  EXPECT_NEAR(a.transform().position().y, kNestY, 0.1f) << "placed on the surface";
}

// Contrasts the two ways to halt an agent: disabling takes it off the mesh, while stopping leaves
// it there with its path so that it can resume. They stand 4 m apart, each with its own lane.
TEST(NavigationAgent, DisabledOrStoppedAgentsDoNotWalk) {
  NavScene s;
  s.world.build(nest_floors());
  NavMeshAgent& disabled = s.agent_at({1.f, kNestY, 1.f});
  NavMeshAgent& stopped = s.agent_at({1.f, kNestY, 5.f});
  ASSERT_TRUE(disabled.set_destination({5.f, kNestY, 1.f}));
  ASSERT_TRUE(stopped.set_destination({5.f, kNestY, 5.f}));
  disabled.set_enabled(false);
  stopped.set_is_stopped(true);
  const Vec3 disabled_at = disabled.transform().position();
  const Vec3 stopped_at = stopped.transform().position();
  s.run_until([] { return false; }, 2.f);
  EXPECT_EQ(disabled.transform().position(), disabled_at);
  EXPECT_FALSE(disabled.is_on_nav_mesh());
  EXPECT_LT(math::distance(stopped.transform().position(), stopped_at), 0.01f);
  EXPECT_TRUE(stopped.has_path()) << "stopping keeps the path";

  // No new destination is given here: the kept path alone must bring the agent to its goal.
  stopped.set_is_stopped(false);
  s.run_until_near(stopped, {5.f, kNestY, 5.f}, 3.f);
  EXPECT_LT(math::distance(stopped.transform().position(), {5.f, kNestY, 5.f}), 0.3f);
}

// A nest floor 8 m square with a wall across it from z = 0 to 6: the way round is at z > 6.
NavGeometry floor_with_wall() {
  // The wall is 0.4 m thick around x = 4 and leaves an opening 2 m wide, between z = 6 and z = 8.
  // A straight line from (2, 2) to (6, 2) runs into it.
  NavGeometry g;
  g.add_box({0.f, kNestY - 0.2f, 0.f}, {8.f, kNestY, 8.f});
  g.add_box({3.8f, kNestY, 0.f}, {4.2f, kNestY + 1.f, 6.f});
  return g;
}

// Start and target face each other through the wall, so the first bend lies at its end, beyond z =
// 6. Steering towards any z near 2 would mean walking into the wall.
TEST(NavigationAgent, SteeringTargetIsTheNextCornerAroundAWall) {
  NavScene s;
  const NavGeometry g = floor_with_wall();
  s.world.build(g);
  NavMeshAgent& a = s.agent_at({2.f, kNestY, 2.f});
  const Vec3 target{6.f, kNestY, 2.f};
  ASSERT_TRUE(a.set_destination(target));
  ASSERT_EQ(a.path_status(), NavPathStatus::complete);
  // The same route is asked of the world directly to make sure that it bends: a start, an end and
  // at least one corner between them.
  const NavPath path = s.world.find_path({2.f, kNestY, 2.f}, target);
  ASSERT_GE(path.corners.size(), 3u) << "the way goes round the wall";

  for (int frame = 0; frame < 30; ++frame) {
    const Vec3 pos = a.transform().position();
    const Vec3 steer = a.steering_target();
    // An agent with nothing to steer for reports its own position, so a clear distance shows that
    // there is a real steering target.
    EXPECT_GT(math::distance(pos, steer), 0.05f);
    EXPECT_GT(steer.z, 6.f) << "the corner at the wall's end, not the target behind the wall";
    EXPECT_LT(steer.x, 4.5f);
    s.scene.frame(kDt);
    // The first frame may step the half of the crowd this agent is not in, leaving its velocity at
    // zero, and a zero dot product would fail the check. `steer` and `pos` come from before the
    // frame, so the velocity is compared with the direction the agent was asked to take.
    if (frame > 0) {
      EXPECT_GT(glm::dot(a.velocity(), steer - pos), 0.f) << "walking towards it";
    }
  }
  s.run_until_near(a, target, 10.f);
  EXPECT_LT(math::distance(a.transform().position(), target), 0.3f);
}

// An agent answers its queries from its own copy of what the world made of it: every change the
// world makes to the agent must reach that copy.
TEST(NavigationAgent, AnswersFollowEveryChangeTheWorldMakesToTheAgent) {
  // One agent goes through planning, stopping, a new mesh, a reset, a teleport and re-enabling in
  // turn. Each stage starts from the state the one before it left, so the blocks can't be
  // reordered freely.
  NavScene s;
  const NavGeometry g = floor_with_wall();
  s.world.build(g);
  NavMeshAgent& a = s.agent_at({2.f, kNestY, 2.f});
  // Read anew at each call, since the agent moves between checks; a stored position would go out
  // of date after the first frame.
  const auto here = [&] { return a.transform().position(); };
  const auto steers_round_the_wall = [&] { return a.steering_target().z > 6.f; };
  ASSERT_TRUE(a.is_on_nav_mesh());
  EXPECT_FALSE(a.has_path());
  EXPECT_EQ(a.steering_target(), here());

  const Vec3 target{6.f, kNestY, 2.f};
  ASSERT_TRUE(a.set_destination(target));
  EXPECT_TRUE(steers_round_the_wall()) << "the corner, as soon as the path is planned";
  // The destination may differ slightly from the request because it is moved onto the mesh, so it
  // gets a small tolerance instead of exact equality.
  EXPECT_LT(math::distance(a.destination(), target), 0.05f);

  a.set_is_stopped(true);
  EXPECT_TRUE(a.has_path()) << "a stopped agent keeps its path";
  EXPECT_EQ(a.steering_target(), here()) << "but steers for nothing";
  a.set_is_stopped(false);
  s.scene.frame(kDt);
  s.scene.frame(kDt);  // both halves of the crowd have stepped
  EXPECT_TRUE(steers_round_the_wall()) << "planned again once it walks on";

  s.world.build(g);  // a new mesh: the agent is put on it where it stands and planned again
  EXPECT_TRUE(a.is_on_nav_mesh());
  EXPECT_EQ(a.path_status(), NavPathStatus::complete);
  EXPECT_TRUE(steers_round_the_wall());

  // At x = 4.6 the agent is past the wall's far face at 4.2, so no corner is left but the target.
  // The cap of 600 frames turns a stuck agent into a failed assertion rather than an endless loop.
  for (int frame = 0; frame < 600 && here().x < 4.6f; ++frame) s.scene.frame(kDt);
  ASSERT_GE(here().x, 4.6f);
  EXPECT_LT(math::distance(a.steering_target(), target), 0.05f)
      << "past the wall's end, the next corner is the destination";

  // Without a path, both the destination and the steering target fall back to the agent's own
  // position, exactly.
  a.reset_path();
  EXPECT_FALSE(a.has_path());
  EXPECT_EQ(a.path_status(), NavPathStatus::invalid);
  EXPECT_EQ(a.destination(), here());
  EXPECT_EQ(a.steering_target(), here());

  ASSERT_TRUE(a.set_destination(target));
  // The path is still active at this point. The frame that follows is when the world notices the
  // new transform and drops the agent from the mesh.
  a.transform().set_position({2.f, kNestY + 50.f, 2.f});
  s.scene.frame(kDt);
  EXPECT_FALSE(a.is_on_nav_mesh()) << "game code moved it far off the mesh";
  EXPECT_EQ(a.steering_target(), here());
  EXPECT_FALSE(a.set_destination(target));

  a.transform().set_position({2.f, kNestY, 2.f});
  a.set_enabled(false);
  a.set_enabled(true);
  EXPECT_TRUE(a.is_on_nav_mesh()) << "enabled again where it stands";
  // Enabling restores the place on the mesh but not the earlier destination; game code has to ask
  // for it again.
  EXPECT_FALSE(a.has_path());
}

// A path of some 300 polygons must be planned and followed as a whole, not cut off at a shorter
// length. The 299 m take about 15 s at 20 m/s, half the time allowed.
TEST(NavigationAgent, WalksAVeryLongPath) {
  NavScene s;
  NavBuildSettings tiny_tiles;
  tiny_tiles.tile_size = 1.f;  // at least one polygon per metre of the strip
  // Settings go in before build_floor(), because the build is what uses them.
  s.world.set_build_settings(tiny_tiles);
  s.build_floor(300.f, 1.f);
  NavMeshAgentSettings fast;
  fast.speed = 20.f;
  NavMeshAgent& a = s.agent_at({0.5f, kNestY, 0.5f}, fast);
  const Vec3 target{299.5f, kNestY, 0.5f};
  ASSERT_TRUE(a.set_destination(target));
  EXPECT_EQ(a.path_status(), NavPathStatus::complete);
  s.run_until_near(a, target, 30.f);
  EXPECT_LT(math::distance(a.transform().position(), target), 0.3f);
}

// A short move within the mesh is taken over and the walk to the same target goes on; a move 30 m
// up takes the agent off the mesh.
TEST(NavigationAgent, FollowsAMoveByGameCodeAndLeavesTheMeshWhenPutFarFromIt) {
  NavScene s;
  s.world.build(nest_floors());
  NavMeshAgent& a = s.agent_at({1.f, kNestY, 1.f});
  const Vec3 target{5.f, kNestY, 1.f};
  ASSERT_TRUE(a.set_destination(target));
  s.scene.frame(kDt);
  a.transform().set_position({1.f, kNestY, 5.f});  // teleported within the same floor
  s.scene.frame(kDt);
  // Had the crowd's own position won over the transform, the agent would be back near z = 1. The
  // margin of 0.5 m allows for the step it takes towards the target in this frame.
  EXPECT_GT(a.transform().position().z, 4.5f) << "walks on from where it was put";
  s.run_until_near(a, target, 5.f);
  EXPECT_LT(math::distance(a.transform().position(), target), 0.3f);

  a.transform().set_position({3.f, kNestY + 30.f, 3.f});
  s.scene.frame(kDt);
  EXPECT_FALSE(a.is_on_nav_mesh());
  // Exact equality: an agent that leaves the mesh stays where game code put it and is not pulled
  // down to the floor.
  EXPECT_EQ(a.transform().position(), Vec3(3.f, kNestY + 30.f, 3.f));
}

// With the setting on, the agent turns the object to face its motion and stand upright, overriding
// the tilt. With it off, the walk must leave the rotation alone, so that other code can own it.
TEST(NavigationAgent, UpAxisUpdatingDecidesWhoTurnsTheObject) {
  for (bool update_up_axis : {true, false}) {
    SCOPED_TRACE(update_up_axis);
    NavScene s;
    s.world.build(nest_floors());
    NavMeshAgentSettings settings;
    settings.update_up_axis = update_up_axis;
    NavMeshAgent& a = s.agent_at({1.f, kNestY, 3.f}, settings);
    const Quat tilted = math::from_euler({20.f, 0.f, 0.f});  // set by the object's own code
    a.transform().set_rotation(tilted);
    ASSERT_TRUE(a.set_destination({5.f, kNestY, 3.f}));  // along +x
    // Half a second is enough for the turn towards +x to settle. A dot product within 0.01 of 1
    // still allows about 8 degrees.
    s.run_until([] { return false; }, 0.5f);
    if (update_up_axis) {
      EXPECT_NEAR(glm::dot(a.transform().forward(), kVecRight), 1.f, 0.01f) << "faces its motion";
      EXPECT_NEAR(glm::dot(a.transform().up(), kVecUp), 1.f, 0.01f) << "upright";
    } else {
      EXPECT_LT(math::angle_between(a.transform().rotation(), tilted), 0.01f) << "left alone";
    }
  }
}

// Re-issues its destination every frame, as the ants' travel does.
struct Chaser : ComponentOf<Chaser> {
  // Has to be set before the first frame, as update() uses it without a check.
  NavMeshAgent* agent = nullptr;
  Vec3 target{0.f};
  void update() override { agent->set_destination(target); }
};

// Two identical scenes differ just in how often the destination is set. Planning from scratch on
// each call would cost the second agent speed and show up as a longer trip.
TEST(NavigationAgent, DestinationReissuedEveryFrameDoesNotStall) {
  NavScene once;
  NavScene every;
  once.world.build(nest_floors());
  every.world.build(nest_floors());
  const Vec3 from{0.5f, kNestY, 0.5f};
  const Vec3 to{5.5f, kNestY, 5.5f};
  NavMeshAgent& a = once.agent_at(from);
  a.set_destination(to);
  NavMeshAgent& b = every.agent_at(from);
  Chaser& chaser = b.game_object().add_component<Chaser>();
  chaser.agent = &b;
  chaser.target = to;
  const float t_once = once.run_until_near(a, to, 10.f);
  const float t_every = every.run_until_near(b, to, 10.f);
  // Needed alongside the comparison: if both agents stalled until the limit, their times would be
  // nearly equal and the next check would still pass.
  EXPECT_LT(t_once, 10.f);
  EXPECT_LT(t_every, t_once + 0.1f);
}

// A piece is geometry that can be added and removed under a number after the build. Setting or
// removing it marks tiles as dirty, and rebuild_dirty() remakes those tiles and returns their
// coordinates, so the cost stays local to the piece.
TEST(NavigationMesh, PieceBridgingAGapMakesThePathCompleteAndRemovingItPartial) {
  NavMesh mesh;
  NavBuildSettings small_tiles;
  small_tiles.tile_size = 4.f;
  NavGeometry g = nest_floors();
  g.add_box({16.f, kNestY - 0.2f, 0.f}, {30.f, kNestY, 6.f});  // the far floor goes on
  mesh.build(g, small_tiles);
  const Vec3 from{2.f, kNestY, 3.f};
  const Vec3 to{13.f, kNestY, 3.f};
  EXPECT_EQ(mesh.find_path(from, to).status, NavPathStatus::partial);
  // Kept for the end of the test: after the piece is removed, no tile made for the gap may linger.
  const int tiles_before = mesh.tile_count();

  mesh.set_piece(7, bridge());
  EXPECT_TRUE(mesh.has_dirty_tiles());
  const std::vector<NavTileCoord> rebuilt = mesh.rebuild_dirty();
  // Compares tiles, not points: any position inside a rebuilt tile counts. The point at x = 26 is
  // 15.5 m from the end of the piece, almost four tiles of 4 m away.
  auto rebuilt_at = [&](Vec3 p) {
    return std::find(rebuilt.begin(), rebuilt.end(), mesh.tile_of(p)) != rebuilt.end();
  };
  EXPECT_TRUE(rebuilt_at({8.f, kNestY, 3.f})) << "the tile under the piece";
  EXPECT_FALSE(rebuilt_at({26.f, kNestY, 3.f})) << "tiles away from it stay";
  EXPECT_EQ(mesh.find_path(from, to).status, NavPathStatus::complete);

  // The same number as in set_piece() names the piece to take out. The mesh follows once the dirty
  // tiles are rebuilt.
  mesh.remove_piece(7);
  mesh.rebuild_dirty();
  EXPECT_EQ(mesh.find_path(from, to).status, NavPathStatus::partial);
  EXPECT_EQ(mesh.tile_count(), tiles_before);
}

TEST(NavigationMesh, ConnectionJoinsSeparateFloors) {
  NavMesh mesh;
  NavGeometry g = nest_floors();
  // The ends lie 0.2 m inside the floors' edges at x = 6 and x = 10. The mesh stops slightly short
  // of an edge, so an end placed right on it could miss the surface.
  g.connections.push_back({{5.8f, kNestY, 3.f}, {10.2f, kNestY, 3.f}, 0.3f, true});
  mesh.build(g, {});
  EXPECT_EQ(mesh.find_path({2.f, kNestY, 3.f}, {13.f, kNestY, 3.f}).status,
            NavPathStatus::complete);
  EXPECT_EQ(mesh.find_path({13.f, kNestY, 3.f}, {2.f, kNestY, 3.f}).status, NavPathStatus::complete)
      << "both ways";
}

// Tiles that hold nest geometry are built finer than pure terrain tiles, so their borders are
// sampled differently. A path across such a border proves that the neighbours were still linked.
TEST(NavigationMesh, TerrainTilesAreCoarseNestTilesFineAndTheyJoin) {
  NavBuildSettings settings;
  settings.tile_size = 16.f;
  NavGeometry g;
  g.heightfield = hills();
  // A nest floor lying on the terrain's surface level in one corner region.
  g.add_box({40.f, -0.2f + hill_height({45.f, 0.f, 45.f}), 40.f},
            {50.f, hill_height({45.f, 0.f, 45.f}), 50.f});
  NavMesh mesh;
  mesh.build(g, settings);
  // Lifts a point in x and z onto the hills, so that path ends lie close enough to the surface to
  // be found.
  auto ground = [](float x, float z) { return Vec3(x, hill_height({x, 0.f, z}), z); };
  EXPECT_FALSE(mesh.tile_is_fine(mesh.tile_of(ground(10.f, 10.f))));
  const Vec3 in_fine_tile = ground(34.f, 34.f);  // terrain beside the floor, in its tile
  ASSERT_TRUE(mesh.tile_is_fine(mesh.tile_of(in_fine_tile)));
  // The three goals lie in different directions from the fine tile, so paths leave it across more
  // than one border.
  for (Vec3 far_off : {ground(85.f, 5.f), ground(5.f, 85.f), ground(20.f, 20.f)}) {
    EXPECT_EQ(mesh.find_path(in_fine_tile, far_off).status, NavPathStatus::complete)
        << "out of the fine tile into coarse ones, towards " << far_off.x << ", " << far_off.z;
  }
}

std::string file_bytes(const std::filesystem::path& file) {
  // Binary mode keeps line endings as they are, and stream buffer iterators don't skip white
  // space, so the string holds the exact contents. A file that can't be opened gives an empty
  // string.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The cache file serves as a record of all the tiles, so comparing two files compares two whole
// meshes. The order in which threads finish must not show in it.
TEST(NavigationMesh, ParallelBuildMakesTheSameTilesAsOneThread) {
  NavGeometry g;
  g.heightfield = hills();
  g.add_box({40.f, 0.f, 40.f}, {48.f, 0.2f, 48.f});
  std::string built[2];
  for (int threads : {1, 4}) {
    // A new folder for each round: with a shared one, the second build could load the first one's
    // cache and the comparison would prove nothing.
    test::TempFolder folder;
    NavBuildSettings settings;
    settings.tile_size = 16.f;
    settings.threads = threads;
    NavMesh mesh;
    EXPECT_EQ(mesh.build(g, settings, folder.path()).threads, threads);
    // The terrain alone covers 6 by 6 tiles of 16 m, enough to keep four threads busy at once.
    ASSERT_GT(mesh.tile_count(), 20);
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
      built[threads == 1 ? 0 : 1] = file_bytes(e.path());
  }
  // Without this check, two builds that wrote no file would compare as equal.
  EXPECT_FALSE(built[0].empty());
  EXPECT_TRUE(built[0] == built[1]) << "byte for byte";
}

// Three builds share one folder: the first writes the cache, the second must load it, and the
// third has other geometry and must ignore it. Damaged files get a folder of their own, so they
// don't mix with these.
TEST(NavigationMesh, CacheIsUsedWhenItMatchesAndRebuiltWhenNot) {
  test::TempFolder folder;
  NavGeometry g = nest_floors();
  const Vec3 from{1.f, kNestY, 1.f};
  const Vec3 to{5.f, kNestY, 5.f};
  NavPath fresh_path;
  {
    NavMesh fresh;
    const NavBuildReport r = fresh.build(g, {}, folder.path());
    EXPECT_FALSE(r.from_cache);
    EXPECT_GT(r.threads, 0);
    fresh_path = fresh.find_path(from, to);
  }
  {
    NavMesh cached;
    const NavBuildReport r = cached.build(g, {}, folder.path());
    EXPECT_TRUE(r.from_cache);
    const NavPath p = cached.find_path(from, to);
    EXPECT_EQ(p.status, NavPathStatus::complete);
    // Exact equality, because a loaded mesh has to give the very same corners as the one that was
    // built, not just a similar route.
    EXPECT_EQ(p.corners, fresh_path.corners);
  }

  // Changed input: the old file does not describe it.
  NavGeometry changed = g;
  changed.append(bridge());
  {
    NavMesh m;
    // The status check below matters as much as this flag: the stale cache has a gap where the
    // changed geometry has a bridge, so using it would give a partial path.
    EXPECT_FALSE(m.build(changed, {}, folder.path()).from_cache);
    EXPECT_EQ(m.find_path({2.f, kNestY, 3.f}, {13.f, kNestY, 3.f}).status, NavPathStatus::complete);
  }

  // Damaged files are rebuilt, never trusted.
  test::TempFolder damaged_folder;
  // Finds the cache without knowing its name. A failed EXPECT does not leave the lambda, so the
  // empty case is handled separately; front() on an empty vector would be undefined.
  auto only_file = [&] {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(damaged_folder.path()))
      files.push_back(e.path());
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::filesystem::path{} : files.front();
  };
  struct Damage {
    const char* what;
    std::function<void(const std::filesystem::path&)> apply;
  };
  const Damage damages[] = {
      {"a flipped byte in a tile",
       [](const std::filesystem::path& file) {
         // Opening for both reading and writing keeps the contents, where writing alone would
         // empty the file.
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         f.seekg(static_cast<std::streamoff>(std::filesystem::file_size(file) / 2));
         const char c = static_cast<char>(f.peek());
         // A file stream needs a seek between a read and a write, and this one also puts the write
         // back on the byte just read. XOR with a non-zero mask changes that byte whatever it was,
         // while the file keeps its length.
         f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(file) / 2));
         f.put(static_cast<char>(c ^ 0x5a));
       }},
      {"cut short",
       [](const std::filesystem::path& file) {
         // Removes the tail and keeps the start intact, so a look at the beginning of the file
         // alone would not notice. The file has to be at least 9 bytes long, as the sizes are
         // unsigned.
         std::filesystem::resize_file(file, std::filesystem::file_size(file) - 9);
       }},
      {"empty", [](const std::filesystem::path& file) { std::filesystem::resize_file(file, 0); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    {
      // The inner scope ends the writing mesh before its file is damaged.
      NavMesh writer;
      writer.build(g, {}, damaged_folder.path());
    }
    d.apply(only_file());
    NavMesh m;
    EXPECT_FALSE(m.build(g, {}, damaged_folder.path()).from_cache);
    // The flag shows that the file was refused; the corners show that the mesh built in its place
    // is complete and not partly filled from it.
    EXPECT_EQ(m.find_path(from, to).corners, fresh_path.corners);
    NavMesh again;
    EXPECT_TRUE(again.build(g, {}, damaged_folder.path()).from_cache)
        << "the rebuild rewrote the cache";
    // Leaves the folder empty, so the next round's writer makes a new file and only_file() again
    // finds exactly one.
    std::filesystem::remove(only_file());
  }
}

// Six agents meet in a corridor 1.6 m wide. The scenario runs twice with the same input, and the
// results are compared bit for bit, so anything that depends on addresses or on timing would show.
TEST(NavigationCrowd, AgentsAvoidEachOtherAndRunsRepeatExactly) {
  // Returns the scene on the heap so that the agents and the world's reference stay valid after
  // the run, when its state is hashed and its objects are visited. `closest` receives the smallest
  // distance seen between opposing agents.
  auto run = [](float seconds, float* closest) {
    auto s = std::make_unique<NavScene>();
    s->build_floor(12.f, 1.6f);  // a corridor
    std::vector<NavMeshAgent*> left;
    std::vector<NavMeshAgent*> right;
    for (int i = 0; i < 3; ++i) {  // three abreast each way, meeting head-on
      // Lanes at z = 0.3, 0.8 and 1.3. Each agent aims for the far end of its own lane, so every
      // one of them has an oncoming agent straight ahead.
      const float z = 0.3f + 0.5f * static_cast<float>(i);
      left.push_back(&s->agent_at({0.5f, kNestY, z}));
      right.push_back(&s->agent_at({11.5f, kNestY, z}));
      EXPECT_TRUE(left.back()->set_destination({11.5f, kNestY, z}));
      EXPECT_TRUE(right.back()->set_destination({0.5f, kNestY, z}));
    }
    *closest = 1e9f;
    // Sampled after each frame, as agents could pass through each other and be well apart again by
    // the end. Agents walking the same way are not compared.
    for (float t = 0.f; t < seconds; t += kDt) {
      s->scene.frame(kDt);
      for (NavMeshAgent* a : left)
        for (NavMeshAgent* b : right)
          *closest = std::min(*closest,
                              math::distance(a->transform().position(), b->transform().position()));
    }
    return s;
  };
  float closest_a = 0.f;
  float closest_b = 0.f;
  auto a = run(10.f, &closest_a);
  auto b = run(10.f, &closest_b);
  // Two radii add up to 0.4 m, so a brief overlap of up to 0.05 m is accepted.
  EXPECT_GT(closest_a, 0.35f) << "radii of 0.2 m: they pass each other, not through";
  EXPECT_EQ(a->scene.state_hash(), b->scene.state_hash());
  EXPECT_EQ(closest_a, closest_b);
  int arrived = 0;
  for (const auto& o : a->scene.objects())
    if (auto* agent = o->get_component<NavMeshAgent>()) {
      // The comparison adds 1 for an agent near its goal and 0 otherwise.
      arrived += math::distance(agent->transform().position(), agent->destination()) < 0.5f;
    }
  EXPECT_EQ(arrived, 6) << "everyone got past";
}

// Starts 100 walkers, then brings the crowd to 400 while they are under way. The walkers must keep
// their paths and goals as the crowd grows.
TEST(NavigationCrowd, AgentsKeepWalkingWhenManyMoreJoin) {
  NavScene s;
  s.build_floor(40.f, 40.f);
  // Lays agents out in rows of 130, 0.3 m apart, so z runs from 0.5 to 39.2 and stays on the 40 m
  // floor. With a radius of 0.1 m, neighbours don't touch.
  auto spot = [](int i, float x) {
    return Vec3(x, kNestY, 0.5f + 0.3f * static_cast<float>(i % 130));
  };
  std::vector<NavMeshAgent*> early;
  NavMeshAgentSettings small;
  small.radius = 0.1f;
  for (int i = 0; i < 100; ++i) {
    early.push_back(&s.agent_at(spot(i, 1.f), small));
    ASSERT_TRUE(early.back()->set_destination(spot(i, 20.f)));
  }
  // One frame gets the first agents into the crowd's stepping before the others join. The 300
  // newcomers fill three columns from x = 30, 10 m beyond the walkers' goals, so they don't stand
  // in the way.
  s.scene.frame(kDt);
  for (int i = 0; i < 300; ++i)
    s.agent_at(spot(i, 30.f + 0.3f * static_cast<float>(i / 130)), small);
  EXPECT_EQ(s.world.agent_count(), 400u);
  s.run_until([] { return false; }, 8.f);
  for (int i = 0; i < 100; ++i)
    EXPECT_LT(math::distance(early[i]->transform().position(), spot(i, 20.f)), 0.3f) << i;
}

// Looks at each pair once; 30 agents make 435 pairs. With fewer than two agents the result stays
// at 1e9, which passes any lower bound.
float closest_pair(const std::vector<NavMeshAgent*>& agents) {
  float closest = 1e9f;
  for (size_t i = 0; i < agents.size(); ++i)
    for (size_t j = i + 1; j < agents.size(); ++j)
      closest = std::min(closest, math::distance(agents[i]->transform().position(),
                                                 agents[j]->transform().position()));
  return closest;
}

// Agents at exactly the same point have no direction between them to be pushed along, so the crowd
// has to choose one for each. If it chose the same for all, the pile would grow into a line.
TEST(NavigationCrowd, AgentsPutOnOneSpotSpreadOut) {
  NavScene s;
  s.build_floor(12.f, 12.f);
  std::vector<NavMeshAgent*> pile;
  for (int i = 0; i < 30; ++i) pile.push_back(&s.agent_at({6.f, kNestY, 6.f}));
  s.run_until([] { return false; }, 3.f);
  EXPECT_GT(closest_pair(pile), 0.36f) << "radii of 0.2 m: the pile has come apart";
  float spread = 0.f;
  for (NavMeshAgent* a : pile) {
    const Vec3 p = a->transform().position();
    // Takes the larger of the two axis distances. In a line with 0.4 m between neighbours, 30
    // agents would stretch 11.6 m and reach 5.8 m from the middle, far beyond the 2.5 m allowed.
    spread = std::max({spread, std::abs(p.x - 6.f), std::abs(p.z - 6.f)});
  }
  EXPECT_LT(spread, 2.5f) << "over the floor around the spot, not along a line";
}

// The three agents stand at z = 0.4, 0.8 and 1.2. With radii of 0.2 m they block the corridor from
// 0.2 to 1.4, and the 0.2 m left on each side is too narrow for a walker 0.4 m wide.
TEST(NavigationCrowd, RestingAgentsAcrossTheWayMakeRoom) {
  NavScene s;
  s.build_floor(12.f, 1.6f);  // a corridor
  std::vector<NavMeshAgent*> line;
  for (int i = 0; i < 3; ++i)
    line.push_back(&s.agent_at({6.f, kNestY, 0.4f + 0.4f * static_cast<float>(i)}));
  // A second to settle before the positions are recorded, so that movement measured later comes
  // from the walker and not from the line arranging itself.
  s.run_until([] { return false; }, 1.f);
  std::vector<Vec3> before;
  for (NavMeshAgent* a : line) before.push_back(a->transform().position());
  NavMeshAgent& walker = s.agent_at({1.f, kNestY, 0.8f});
  ASSERT_TRUE(walker.set_destination({11.f, kNestY, 0.8f}));
  const float t = s.run_until_near(walker, {11.f, kNestY, 0.8f}, 10.f);
  EXPECT_LT(t, 10.f) << "got through the line";
  // The largest move of the three is enough: one agent giving way can open the passage.
  float moved = 0.f;
  for (size_t i = 0; i < line.size(); ++i)
    moved = std::max(moved, math::distance(line[i]->transform().position(), before[i]));
  EXPECT_GT(moved, 0.1f) << "the resting agents were pushed aside";
}

// The search reads a block of cells, then rows, then rings, in runs of hashed cells; wherever an
// agent stands, either side of the origin, dense or sparse, looking near or far, it keeps the
// nearest within its reach, nearest first, as a look at every agent would.
TEST(NavigationCrowd, NeighbourSearchKeepsTheNearestAsALookAtEveryAgentWould) {
  NavGeometry g;
  g.add_box({-12.f, kNestY - 0.2f, -12.f}, {12.f, kNestY, 12.f});
  NavMesh mesh;
  mesh.build(g, NavBuildSettings{});
  ASSERT_TRUE(mesh.built());
  // Built straight on the mesh's query and filter, without a scene. The mesh is declared first, so
  // it outlives the crowd.
  nav::Crowd crowd(*mesh.impl().query, mesh.impl().filter);
  // A fixed seed gives the same layout on each run, so a failure can be repeated.
  Random random(11);
  std::vector<int> slots;
  // Dense within 5 m of the origin, sparse beyond; never touching, so nobody is pushed.
  for (int tries = 0; tries < 20000 && slots.size() < 400; ++tries) {
    // The first 250 agents fall in a square 10 m wide, about 2.5 per square metre. The other 150
    // are spread over one 22 m wide, which may put some of them in the dense part too.
    const float spread = slots.size() < 250 ? 5.f : 11.f;
    const Vec3 p(random.range(-spread, spread), kNestY, random.range(-spread, spread));
    // 0.42 m is just over two radii of 0.2 m, so accepted agents don't overlap. The cap on tries
    // ends the loop if places run out, and the count is asserted afterwards.
    const bool touches = std::any_of(slots.begin(), slots.end(), [&](int j) {
      return math::distance(crowd.agent(j).position, p) < 0.42f;
    });
    float nearest[3];
    const dtPolyRef ref = mesh.impl().nearest_poly(p, {0.5f, 1.f, 0.5f}, nearest);
    // A zero reference means that no polygon was found near the point, so there is nothing to
    // stand on.
    if (touches || !ref) continue;
    nav::CrowdParams params;
    if (slots.size() % 10 == 0) params.query_range = 3.f;  // reads rings farther out
    slots.push_back(crowd.add(ref, {nearest[0], nearest[1], nearest[2]}, params));
  }
  ASSERT_EQ(slots.size(), 400u);
  std::vector<Vec3> before;
  for (const int i : slots) before.push_back(crowd.agent(i).position);
  crowd.update(kDt);
  int full = 0;
  for (size_t n = 0; n < slots.size(); ++n) {
    const nav::CrowdAgent& a = crowd.agent(slots[n]);
    // The expected lists are worked out from `before`, so they hold good only while the search and
    // this check see the same positions.
    ASSERT_EQ(a.position, before[n]) << "nobody was pushed";
    std::vector<std::pair<float, int>> within;
    for (size_t m = 0; m < slots.size(); ++m) {
      const Vec3 d = before[m] - before[n];
      // Distance in the plane, squared and without height. The range is squared to match, and an
      // agent exactly at the range still counts.
      const float d2 = d.x * d.x + d.z * d.z;
      if (m != n && d2 <= a.params.query_range * a.params.query_range)
        within.emplace_back(d2, slots[m]);
    }
    // Pairs sort by distance first and by slot second, so equal distances put the lower slot
    // first, the tie rule the crowd keeps too.
    std::sort(within.begin(), within.end());
    // The min() keeps this from padding a short list: it can cut `within` down to the limit but
    // not lengthen it.
    within.resize(std::min(within.size(), static_cast<size_t>(nav::kMaxNeighbours)));
    std::vector<int> expected;
    for (const auto& [d2, j] : within) expected.push_back(j);
    // Entries from neighbour_count onwards are not part of the result, so the copy ends there.
    const std::vector<int> found(a.neighbours.begin(), a.neighbours.begin() + a.neighbour_count);
    EXPECT_EQ(found, expected) << "agent at " << before[n].x << ", " << before[n].z;
    full += a.neighbour_count == nav::kMaxNeighbours;
  }
  // Both bounds guard the layout itself: among the 400 agents there must be many full lists, where
  // the nearest have to be picked, and many short ones, where the range is the limit.
  EXPECT_GT(full, 100) << "the dense part fills the lists";
  EXPECT_LT(full, 350) << "the sparse part does not";
}

// A pile on one point (a colony placed at its entrance) ends the search early for those in it;
// one standing just beside the pile still finds the pile's nearest, and lower slots win ties.
TEST(NavigationCrowd, NeighbourSearchInAPileKeepsTheNearest) {
  NavGeometry g;
  g.add_box({-4.f, kNestY - 0.2f, -4.f}, {4.f, kNestY, 4.f});
  NavMesh mesh;
  mesh.build(g, NavBuildSettings{});
  ASSERT_TRUE(mesh.built());
  nav::Crowd crowd(*mesh.impl().query, mesh.impl().filter);
  // Snaps the point to the mesh and returns the agent's slot. The reference is not checked, so
  // callers must pass points on the floor.
  auto add_at = [&](Vec3 p) {
    float nearest[3];
    const dtPolyRef ref = mesh.impl().nearest_poly(p, {0.5f, 1.f, 0.5f}, nearest);
    return crowd.add(ref, {nearest[0], nearest[1], nearest[2]}, nav::CrowdParams{});
  };
  // Nearer ones beside the pile are added after it, so a search that stopped once its list was
  // full would miss them.
  std::vector<int> pile;
  for (int i = 0; i < 12; ++i) pile.push_back(add_at({0.3f, kNestY, 0.3f}));
  // Seen from `beside` at x = 0.34, this one is 0.02 m away and the twelve in the pile are 0.04 m
  // away. It has to come first although it has a higher slot than any of them.
  const int near_side = add_at({0.32f, kNestY, 0.3f});
  const int beside = add_at({0.34f, kNestY, 0.3f});
  crowd.update(kDt);
  const nav::CrowdAgent& first = crowd.agent(pile[0]);
  // The other eleven in the pile are all at distance zero, so slots alone decide: agent 0 must
  // list agents 1 to 6.
  EXPECT_EQ(std::vector<int>(first.neighbours.begin(), first.neighbours.begin() + 6),
            std::vector<int>(pile.begin() + 1, pile.begin() + 7));
  const nav::CrowdAgent& b = crowd.agent(beside);
  ASSERT_EQ(b.neighbour_count, nav::kMaxNeighbours);
  EXPECT_EQ(b.neighbours[0], near_side);
  // One place goes to `near_side`, and the five that remain go to the lowest slots of the pile,
  // agents 0 to 4.
  EXPECT_EQ(std::vector<int>(b.neighbours.begin() + 1, b.neighbours.end()),
            std::vector<int>(pile.begin(), pile.begin() + 5));
}

// At 60 frames a second each frame steps one half of the crowd, so that no frame bears it all;
// frames as long as a crowd step step everyone together.
TEST(NavigationCrowd, HalvesTakeTurnsAtShortFramesAndStepTogetherAtLongOnes) {
  struct Case {
    float dt;
    bool take_turns;
  };
  // Twelve frames cover 0.2 s of short frames or 1.2 s of long ones. At an acceleration of 1 both
  // agents are still gaining speed by then, so a velocity that stays the same means that no step
  // was taken.
  for (const Case c : {Case{1.f / 60.f, true}, Case{0.1f, false}}) {
    SCOPED_TRACE(c.dt);
    NavScene s;
    s.build_floor(20.f, 20.f);
    NavMeshAgentSettings slow_start;
    slow_start.acceleration = 1.f;  // every step changes the velocity for a few seconds
    // Two agents 16 m apart, walking in parallel, so neither disturbs the other. Added one after
    // the other, they land in different halves of the crowd.
    std::array<NavMeshAgent*, 2> pair = {&s.agent_at({2.f, kNestY, 2.f}, slow_start),
                                         &s.agent_at({2.f, kNestY, 18.f}, slow_start)};
    for (NavMeshAgent* a : pair)
      ASSERT_TRUE(a->set_destination(a->transform().position() + Vec3(16.f, 0.f, 0.f)));
    std::array<int, 2> steps{};
    for (int frame = 0; frame < 12; ++frame) {
      const std::array<Vec3, 2> before = {pair[0]->velocity(), pair[1]->velocity()};
      s.scene.frame(c.dt);
      std::array<bool, 2> stepped{};
      for (size_t i = 0; i < 2; ++i) {
        // Exact comparison on purpose: an agent whose half is not stepped keeps its velocity
        // unchanged.
        stepped[i] = pair[i]->velocity() != before[i];
        steps[i] += stepped[i];
      }
      if (c.take_turns)
        EXPECT_NE(stepped[0], stepped[1]) << "frame " << frame;
      else
        EXPECT_TRUE(stepped[0] && stepped[1]) << "frame " << frame;
    }
    // Taking turns over 12 frames gives each half 6 steps. The totals also catch one half being
    // stepped twice in a row while the other waits.
    EXPECT_EQ(steps[0], c.take_turns ? 6 : 12);
    EXPECT_EQ(steps[1], c.take_turns ? 6 : 12);
  }
}

TEST(NavigationCrowd, WalkersKeepOffTheWallTheyWalkAlong) {
  NavScene s;
  s.build_floor(20.f, 3.f);
  // Start and goal both hug the wall at z = 0 (the mesh ends 0.1 m from it).
  NavMeshAgent& a = s.agent_at({1.f, kNestY, 0.15f});
  ASSERT_TRUE(a.set_destination({19.f, kNestY, 0.15f}));
  float least = 1e9f;
  s.run_until(
      [&] {
        const Vec3 p = a.transform().position();
        // Measured on the middle stretch alone, because start and goal at z = 0.15 force the agent
        // close to the wall at both ends. The arrival check below guarantees that the stretch was
        // walked, so `least` has been set.
        if (p.x > 6.f && p.x < 14.f) least = std::min(least, p.z);
        return math::distance(p, {19.f, kNestY, 0.15f}) < 0.3f;
      },
      15.f);
  EXPECT_LT(math::distance(a.transform().position(), {19.f, kNestY, 0.15f}), 0.3f);
  EXPECT_GT(least, 0.3f) << "a radius and more off the wall on the way, not scraping it";
}

// ---- gathering from a scene ----

std::shared_ptr<const TriangleMesh> slab(Vec3 lo, Vec3 hi) {
  // Borrows add_box() for the vertices and indices, so a collider slab has the same triangles as a
  // box in the direct tests. The corners are local to the object that carries the mesh.
  NavGeometry g;
  g.add_box(lo, hi);
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = g.vertices;
  mesh->indices = g.indices;
  return mesh;
}

// Tag and position are in place before the collider is added. The tag decides whether
// build_from_scene() takes the mesh in.
GameObject& mesh_object(Scene& scene, const std::string& name, std::string tag, Vec3 position,
                        std::shared_ptr<const TriangleMesh> mesh) {
  GameObject& o = scene.create(name);
  o.tag = std::move(tag);
  o.transform().set_position(position);
  o.add_component<MeshCollider>(std::move(mesh));
  return o;
}

// Floor, crate and template share the same slab and depth, so what differs is the tag or the
// active state. The crate covers x from 20 to 26 and the template 40 to 46, and each is probed at
// its middle.
TEST(NavigationScene, BuildsFromTheTerrainAndEnvironmentMeshesOnly) {
  NavScene s;
  test::make_terrain(s.scene, {0.f, 5.f, 0.f}, {64.f, 0.f, 64.f}, 33, 0.f);
  mesh_object(s.scene, "floor", "environment", {0.f, -20.f, 0.f}, slab({0, -0.2f, 0}, {6, 0, 6}));
  mesh_object(s.scene, "crate", "Untagged", {20.f, -20.f, 0.f}, slab({0, -0.2f, 0}, {6, 0, 6}));
  GameObject& hidden = mesh_object(s.scene, "template", "environment", {40.f, -20.f, 0.f},
                                   slab({0, -0.2f, 0}, {6, 0, 6}));
  hidden.set_active(false);
  s.world.build_from_scene();

  // A reach of 0.5 m keeps the probes at y = -20 from finding the terrain 25 m above them.
  const Vec3 extents{0.5f, 0.5f, 0.5f};
  EXPECT_TRUE(s.world.nearest_point({30.f, 5.f, 30.f}, extents)) << "terrain";
  EXPECT_TRUE(s.world.nearest_point({3.f, -20.f, 3.f}, extents)) << "environment floor";
  EXPECT_FALSE(s.world.nearest_point({23.f, -20.f, 3.f}, extents)) << "untagged mesh";
  EXPECT_FALSE(s.world.nearest_point({43.f, -20.f, 3.f}, extents)) << "inactive object";
  EXPECT_EQ(s.world.find_path({10.f, 5.f, 10.f}, {50.f, 5.f, 50.f}).status,
            NavPathStatus::complete);
}

// Floors with a gap as environment, and an inactive bridge piece template with a link.
struct PieceScene : NavScene {
  GameObject* bridge_template = nullptr;
  const Vec3 from{2.f, kNestY, 3.f};
  const Vec3 to{13.f, kNestY, 3.f};

  // The base is built first, so scene and world are ready here. The template is made inactive
  // before it gets its link and floor, so the world is built with the gap still open.
  PieceScene() {
    mesh_object(scene, "room a", "environment", {0.f, kNestY, 0.f}, slab({0, -0.2f, 0}, {6, 0, 6}));
    mesh_object(scene, "room b", "environment", {10.f, kNestY, 0.f},
                slab({0, -0.2f, 0}, {6, 0, 6}));
    bridge_template = &scene.create("tunnel");
    bridge_template->set_active(false);
    bridge_template->add_component<NavMeshLink>();
    GameObject& floor = scene.create("tunnel floor", &bridge_template->transform());
    floor.tag = "environment";
    // Placed at (5.5, kNestY, 2), this floor covers x from 5.5 to 10.5 and z from 2 to 4, the same
    // area as bridge().
    floor.add_component<MeshCollider>(slab({0, -0.2f, 0}, {5, 0, 2}));
    world.build_from_scene();
  }
  // Copies the template to `at` and toggles its link, so the piece is registered where it stands.
  // The caller gets it back to move or destroy it.
  GameObject& place_piece(Vec3 at) {
    GameObject& piece = scene.instantiate(*bridge_template, at, kQuatIdentity);
    toggle(piece);
    return piece;
  }
  static void toggle(GameObject& piece) {
    // Switching off takes the piece out at its old place, and switching on puts it in at the
    // current transform. The object must carry a NavMeshLink itself, since the pointer is not
    // checked.
    NavMeshLink* link = piece.get_component<NavMeshLink>();
    link->set_enabled(false);
    link->set_enabled(true);
  }
};

TEST(NavigationScene, TogglingAPieceLinkRebuildsItWhereItIsAndRemovingItUndoesIt) {
  // The piece goes through being placed aside, moved, toggled and destroyed. World queries follow
  // each toggle without a frame in between, so the changed tiles are brought up to date when they
  // are needed.
  PieceScene s;
  NavMeshAgent& ant = s.agent_at(s.from);
  ASSERT_TRUE(ant.set_destination(s.to));
  EXPECT_EQ(ant.path_status(), NavPathStatus::partial);

  GameObject& piece = s.place_piece({5.5f, kNestY, 20.f});  // off to the side: no bridge
  EXPECT_EQ(s.world.find_path(s.from, s.to).status, NavPathStatus::partial);
  piece.transform().set_position({5.5f, kNestY, 2.f});
  EXPECT_EQ(s.world.find_path(s.from, s.to).status, NavPathStatus::partial)
      << "moving alone does not touch the mesh";
  PieceScene::toggle(piece);
  EXPECT_EQ(s.world.find_path(s.from, s.to).status, NavPathStatus::complete);
  EXPECT_FALSE(s.world.nearest_point({7.f, kNestY, 21.f}, {0.5f, 0.5f, 0.5f}))
      << "nothing left at the old place";

  ASSERT_TRUE(ant.set_destination(s.to)) << "the same destination, asked again";
  EXPECT_EQ(ant.path_status(), NavPathStatus::complete) << "replanned on the changed mesh";
  s.run_until_near(ant, s.to, 10.f);
  EXPECT_LT(math::distance(ant.transform().position(), s.to), 0.3f) << "walked over the bridge";

  // Destruction is followed by a frame before the path is checked, which gives the removal time to
  // reach the mesh. The link is not toggled here: its end alone must take the floor out.
  s.scene.destroy(piece);
  s.scene.frame(kDt);
  EXPECT_EQ(s.world.find_path(s.from, s.to).status, NavPathStatus::partial);
}

TEST(NavigationScene, PathThroughRebuiltTilesIsStaleUntilReplanned) {
  PieceScene s;
  NavMeshAgent& ant = s.agent_at(s.from);
  // The target lies in the same room as the agent, so the bridge doesn't change whether it can be
  // reached. The path goes stale just because it runs through tiles that were rebuilt.
  const Vec3 target{5.f, kNestY, 5.f};
  ASSERT_TRUE(ant.set_destination(target));
  s.scene.frame(kDt);
  EXPECT_FALSE(ant.is_path_stale());
  s.place_piece({5.5f, kNestY, 2.f});
  // Called by hand so that the stale state can be seen before a frame runs, as the next frame
  // replans the path and clears it.
  s.world.rebuild_changed_tiles();
  EXPECT_TRUE(ant.is_path_stale());
  s.scene.frame(kDt);
  EXPECT_FALSE(ant.is_path_stale());
  EXPECT_EQ(ant.path_status(), NavPathStatus::complete);
  s.run_until_near(ant, target, 5.f);
  EXPECT_LT(math::distance(ant.transform().position(), target), 0.3f);
}

// The link has no floor of its own, so the connection alone must join the rooms, both for planning
// and for an agent that walks across.
TEST(NavigationScene, LinkConnectionIsPlacedWithThePiece) {
  NavScene s;
  mesh_object(s.scene, "room a", "environment", {0.f, kNestY, 0.f}, slab({0, -0.2f, 0}, {6, 0, 6}));
  mesh_object(s.scene, "room b", "environment", {10.f, kNestY, 0.f},
              slab({0, -0.2f, 0}, {6, 0, 6}));
  s.world.build_from_scene();
  GameObject& jump = s.scene.create("jump");
  NavMeshLink& link = jump.add_component<NavMeshLink>();
  link.has_connection = true;
  // Both points are relative to the object: placed at x = 8, they come to 5.8 and 10.2, each 0.2 m
  // inside a room's edge.
  link.start_point = {-2.2f, 0.f, 0.f};
  link.end_point = {2.2f, 0.f, 0.f};
  jump.transform().set_position({8.f, kNestY, 3.f});
  // Toggled last, after the points and the position are set, so the connection enters the mesh
  // with its final values.
  PieceScene::toggle(jump);
  EXPECT_EQ(s.world.find_path({2.f, kNestY, 3.f}, {13.f, kNestY, 3.f}).status,
            NavPathStatus::complete);
  NavMeshAgent& ant = s.agent_at({2.f, kNestY, 3.f});
  ASSERT_TRUE(ant.set_destination({13.f, kNestY, 3.f}));
  s.run_until_near(ant, {13.f, kNestY, 3.f}, 10.f);
  EXPECT_LT(math::distance(ant.transform().position(), {13.f, kNestY, 3.f}), 0.3f)
      << "crossed the gap on the connection";
}

}  // namespace
}  // namespace myrmex
