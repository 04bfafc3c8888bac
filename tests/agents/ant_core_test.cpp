/*
 * Steps AntCore directly, without the brain's activity queue: start_at hands over the core, and
 * the brain stays switched off, so the ant acts only when a test calls a method. Wandering, travel
 * and fighting are written to be called once per frame. Their first call usually just prepares the
 * move, later ones carry it out, and the flags in motion() report the end. Turning, carrying and
 * releasing act within the call and are checked on the body, the piece and the colony's lists.
 */
#include <gtest/gtest.h>

#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "support/ant_rig.h"

namespace myrmex {
namespace {

using test::AntRig;
using test::horizontal;

TEST(AntCoreWandering, ArrivalWithinTenMetresMovesNothingFartherTargetsAreWalkedTowards) {
  struct Case {
    float offset;  // foraging area collapsed to one point this far east of the entrance
    bool walked_at_once;
  };
  // 10 m is the edge of the arrival radius and still counts as arrived; 40 m lies well outside it.
  for (Case c : {Case{6.f, true}, Case{10.f, true}, Case{40.f, false}}) {
    SCOPED_TRACE(c.offset);
    AntRig rig;
    rig.colony.nest_entrance_pos = {500.f, 0.f, 500.f};
    // Equal minimum and maximum leave a random pick a single possible target, which makes the
    // destination predictable.
    rig.colony.terrain_area_x = {c.offset, c.offset};
    rig.colony.terrain_area_z = {0.f, 0.f};
    AntCore& core = rig.start_at({500.f, 0.f, 500.f});
    // Has to follow the changes to the entrance and the area, since the walk picks its targets
    // from the bounds worked out here.
    core.update_area_boundary_params();
    core.perfom_walk();  // picks the target
    EXPECT_EQ(core.motion().state_walk_around, 1);
    EXPECT_FALSE(core.motion().walked);
    EXPECT_NEAR(core.motion().current_destination.x, 500.f + c.offset, 1e-4f);
    // The second call tests arrival before moving: a near target ends the walk on the spot, a far
    // one costs one step of v * kDt.
    core.perfom_walk();
    EXPECT_EQ(core.motion().walked, c.walked_at_once);
    const float moved = horizontal(rig.position(), {500.f, 0.f, 500.f});
    if (c.walked_at_once) {
      EXPECT_EQ(moved, 0.f);
      EXPECT_EQ(core.motion().state_walk_around, 0);
    } else {
      EXPECT_NEAR(moved, core.v * test::kDt, 1e-4f);
      EXPECT_EQ(core.motion().state_walk_around, 1);
    }
    EXPECT_FALSE(rig.brain.nav_agent->enabled()) << "wandering leaves the agent off";
  }
}

TEST(AntCoreWandering, KeepsToTheTerrainAndReachesFarTargets) {
  AntRig rig;
  rig.colony.nest_entrance_pos = {500.f, 0.f, 500.f};
  rig.colony.terrain_area_x = {60.f, 60.f};
  rig.colony.terrain_area_z = {30.f, 30.f};
  // Starts 3 m above the ground, so the height check in the loop also covers the first snap down.
  AntCore& core = rig.start_at({500.f, 3.f, 500.f});
  core.update_area_boundary_params();
  int frames = 0;
  core.perfom_walk();
  // 7200 frames are two minutes for a walk of about 67 m. One call of perfom_walk goes with each
  // frame, as the brain would do it.
  while (!core.motion().walked && frames < 60 * 120) {
    rig.frames(1);
    core.perfom_walk();
    ++frames;
    ASSERT_NEAR(rig.position().y, 0.f, 1e-4f) << "snapped to the ground";
  }
  EXPECT_TRUE(core.motion().walked) << "the arc ends at the target";
  EXPECT_LE(horizontal(rig.position(), {560.f, 0.f, 530.f}), 10.f);
}

TEST(AntCoreTravel, OffAgentTravelArrivesWithinFourMetresWhateverTheArrivalDistance) {
  // If the distance were used, 50 would end the 30 m trip at once and 0 would ask for an exact
  // hit. The same result for all three shows that direct travel ignores it.
  for (float min_dist : {0.f, 1.f, 50.f}) {
    SCOPED_TRACE(min_dist);
    AntRig rig;
    AntCore& core = rig.start_at({500.f, 0.f, 500.f});
    const Vec3 target{530.f, 0.f, 500.f};
    // Facing the target from the start keeps the path straight, with no curve to blur the stopping
    // distance.
    rig.ant.transform().set_forward({1.f, 0.f, 0.f});
    int frames = 0;
    while (!core.motion().is_at_destiantion && frames < 60 * 30) {
      core.navigate_to_postion(target, min_dist, false);
      rig.frames(1);
      ++frames;
    }
    ASSERT_TRUE(core.motion().is_at_destiantion);
    const float left = horizontal(rig.position(), target);
    EXPECT_LE(left, 4.f);
    // The 0.2 m of slack is one frame's step at up to 12 m/s; a larger gap would mean walking on
    // after arrival.
    EXPECT_GT(left, 3.8f) << "stops at the first frame inside 4 m";
    EXPECT_FALSE(rig.brain.nav_agent->enabled()) << "the agent plays no part";
    EXPECT_EQ(rig.animation(), "idle");
  }
}

TEST(AntCoreTravel, PartialPathCountsAsArrivalInTheFirstNavigatingFrame) {
  AntRig rig;
  // two floors of the nest with a gap between them: the far one cannot be reached
  NavGeometry g;
  // The floors end at x = 406 and begin again at x = 410, so the best path stops at the edge, 4 m
  // short of the second floor.
  g.add_box({400.f, -20.2f, 0.f}, {406.f, -20.f, 6.f});
  g.add_box({410.f, -20.2f, 0.f}, {416.f, -20.f, 6.f});
  rig.scene.system<NavigationWorld>().build(g);
  rig.ant.transform().set_position({402.f, -20.f, 3.f});
  AntCore& core = rig.start_at({402.f, -20.f, 3.f});
  NavMeshAgent& agent = *rig.brain.nav_agent;
  // On the mesh the agent does the travelling. Without this the ant would walk directly and the
  // path status would play no part.
  ASSERT_TRUE(agent.is_on_nav_mesh());

  // The first call only requests the path. That it is partial is known already, but it is acted on
  // in the next call.
  core.navigate_to_postion({413.f, -20.f, 3.f}, 0.5f, false);
  EXPECT_EQ(core.motion().state_naviagte, 1);
  EXPECT_FALSE(core.motion().is_at_destiantion);
  EXPECT_EQ(agent.path_status(), NavPathStatus::partial);
  core.navigate_to_postion({413.f, -20.f, 3.f}, 0.5f, false);
  // The ant is still 11 m from the target. Counting an unreachable goal as reached lets the
  // activity end instead of waiting for ever.
  EXPECT_TRUE(core.motion().is_at_destiantion);
  EXPECT_EQ(core.motion().state_naviagte, 0);
  EXPECT_TRUE(agent.is_stopped());
  EXPECT_EQ(rig.animation(), "idle");
}

TEST(AntCoreFight, BlowDamageScalesWithDistanceAndCasteAndCostsEnergy) {
  struct Case {
    bool soldier;
    float distance_ratio;
    float damage;
    float energy_after;
  };
  // A full blow does 0.2 for a soldier and 0.1 for others, times distance over min_attack_dist: a
  // soldier at half the distance does 0.2 * 0.5 = 0.1. The energy cost ignores distance: 0.1 for a
  // soldier, 0.2 for others.
  for (Case c : {Case{true, 1.f, 0.2f, 0.9f}, Case{true, 0.5f, 0.1f, 0.9f},
                 Case{false, 1.f, 0.1f, 0.8f}, Case{false, 0.5f, 0.05f, 0.8f}}) {
    SCOPED_TRACE(testing::Message() << c.soldier << " " << c.distance_ratio);
    AntRig rig;
    rig.brain.is_soldier = c.soldier;
    AntCore& core = rig.start_at({500.f, 0.f, 500.f});
    GameObject& insect =
        rig.insect_at({500.f, 0.f, 500.f + rig.brain.min_attack_dist * c.distance_ratio});
    // Insect_Brain derives from Ant_Brain, so the enemy's health is the same field as the ant's
    // own.
    Ant_Brain& enemy = *insect.get_component<Insect_Brain>();
    core.motion().state_attack = 1;  // already fighting: no approach step
    core.beat_timer = 0.f;           // the blow falls now
    core.perform_attack(&insect);
    EXPECT_NEAR(1.f - enemy.health_level, c.damage, 1e-4f);
    EXPECT_NEAR(rig.brain.enegy_level, c.energy_after, 1e-5f);
    // A blow reloads the timer with a pause of 2 to 5 s, which is why tests that need another blow
    // set it to zero again.
    EXPECT_GE(core.beat_timer, 2.f);
    EXPECT_LE(core.beat_timer, 5.f);
    EXPECT_FALSE(core.motion().enemy_is_defeted) << "the insect is still alive";
  }
}

TEST(AntCoreFight, TiredAntNeverDamagesAndRegainsEnergyPerBlow) {
  AntRig rig;
  rig.brain.enegy_level = 0.05f;
  AntCore& core = rig.start_at({500.f, 0.f, 500.f});
  GameObject& insect = rig.insect_at({500.f, 0.f, 505.f});
  Ant_Brain& enemy = *insect.get_component<Insect_Brain>();
  core.motion().state_attack = 1;
  // Each tired blow gives back 0.2, from 0.05 up to 0.65. The blow begun at 0.45 still does no
  // harm; the one begun at 0.65 is the first that does.
  const float expected[] = {0.25f, 0.45f, 0.65f};
  for (float energy : expected) {
    core.beat_timer = 0.f;
    core.perform_attack(&insect);
    EXPECT_NEAR(rig.brain.enegy_level, energy, 1e-5f);
    EXPECT_EQ(enemy.health_level, 1.f);
  }
  core.beat_timer = 0.f;
  core.perform_attack(&insect);  // rested: this blow hurts
  EXPECT_LT(enemy.health_level, 1.f);
  // The harmful blow takes 0.2 again, as for any ant that is no soldier: 0.65 - 0.2 = 0.45.
  EXPECT_NEAR(rig.brain.enegy_level, 0.45f, 1e-5f);
}

TEST(AntCoreFight, OutOfReachTheAntRunsTowardsTheEnemy) {
  AntRig rig;
  AntCore& core = rig.start_at({500.f, 0.f, 500.f});
  GameObject& insect = rig.insect_at({500.f, 0.f, 540.f});
  core.perform_attack(&insect);  // approach step
  EXPECT_EQ(core.motion().state_attack, 1);
  // The first call only switched to fighting; this one finds the insect 40 m off and runs instead
  // of striking.
  core.perform_attack(&insect);
  EXPECT_EQ(rig.animation(), "run");
  EXPECT_GT(rig.position().z, 500.f);
  EXPECT_EQ(insect.get_component<Insect_Brain>()->health_level, 1.f);
}

TEST(AntCoreFight, EndsAtOnceAgainstAnythingButALivingInsect) {
  enum class Enemy { none, plain_object, disabled_insect };
  for (Enemy e : {Enemy::none, Enemy::plain_object, Enemy::disabled_insect}) {
    SCOPED_TRACE(static_cast<int>(e));
    AntRig rig;
    AntCore& core = rig.start_at({500.f, 0.f, 500.f});
    GameObject* enemy = nullptr;
    // At 3 m the stone is nearer than the 5 m at which blows land elsewhere, so distance is not
    // what ends this fight.
    if (e == Enemy::plain_object) enemy = &test::make_object(rig.scene, "stone", {500, 0, 503});
    if (e == Enemy::disabled_insect) {
      enemy = &rig.insect_at({500.f, 0.f, 503.f});
      // A disabled brain counts as no opponent at all, even though the component is still on the
      // object.
      enemy->get_component<Insect_Brain>()->set_enabled(false);
    }
    // One call is enough, and state_attack stays 0: the enemy is checked before the approach
    // begins.
    core.perform_attack(enemy);
    EXPECT_TRUE(core.motion().enemy_is_defeted);
    EXPECT_EQ(core.motion().state_attack, 0);
  }
}

// A settled ant is not turned again; anything that would change the turn must still turn it.
TEST(AntCoreTurning, SettledAntTurnsAgainWhenItsHeadingOrItsPoseChanges) {
  struct Case {
    const char* change;
    Vec3 heading;  // the heading the ant is then turned towards
    Quat pose;     // the body's rotation set before the turn (identity: left as settled)
    Vec3 facing;   // where it faces in the end
  };
  const Quat facing_south = math::look_rotation({0.f, 0.f, -1.f}, kVecUp);
  // The first case changes the heading and leaves the body, the second does the reverse. A
  // shortcut for settled ants that compared only one of the two would fail one case.
  for (const Case& c : {Case{"heading", {0.f, 0.f, 1.f}, kQuatIdentity, {0.f, 0.f, 1.f}},
                        Case{"pose", {1.f, 0.f, 0.f}, facing_south, {1.f, 0.f, 0.f}}}) {
    SCOPED_TRACE(c.change);
    AntRig rig;
    AntCore& core = rig.start_at({500.f, 0.f, 500.f});
    Transform& body = rig.ant.transform();
    // a few seconds of turning leave the last bits still
    for (int i = 0; i < 300; ++i) core.update_roation({1.f, 0.f, 0.f});
    const Quat settled = body.rotation();
    EXPECT_NEAR(glm::length(body.forward() - Vec3(1.f, 0.f, 0.f)), 0.f, 0.01f);
    core.update_roation({1.f, 0.f, 0.f});
    EXPECT_EQ(body.rotation(), settled) << "settled: the same turn again changes nothing";

    if (c.pose != kQuatIdentity) body.set_rotation(c.pose);
    const Vec3 before = body.forward();
    core.update_roation(c.heading);
    // a quarter turn away: a twelfth of it in a frame, neither nothing nor all at once
    EXPECT_NEAR(math::angle_between(before, body.forward()), 90.f * test::kDt / 0.2f, 1.f);
    for (int i = 0; i < 120; ++i) core.update_roation(c.heading);
    EXPECT_NEAR(glm::length(body.forward() - c.facing), 0.f, 0.01f);
  }
}

TEST(AntCoreCarrying, ReleasingBooksFoodIntoTheColonyListsByPieceName) {
  struct Case {
    const char* name;
    bool is_food;
    size_t food, apple, protein, berry;
  };
  // Only food is booked, and "Dirt" is left out even when flagged as food. A food name without a
  // list of its own, such as "Leaf", goes into the general list alone.
  for (Case c : {Case{"Apple piece", true, 1, 1, 0, 0}, Case{"Insect protein", true, 1, 0, 1, 0},
                 Case{"Berry", true, 1, 0, 0, 1}, Case{"Dirt", true, 0, 0, 0, 0},
                 Case{"Apple piece", false, 0, 0, 0, 0}, Case{"Leaf", true, 1, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.is_food);
    AntRig rig;
    AntCore& core = rig.start_at({500.f, 0.f, 500.f});
    GameObject& piece = rig.piece(c.name, c.is_food);
    Transform* mandibles = rig.brain.mandidel_transform.get();
    core.take_object(&piece, mandibles);
    EXPECT_TRUE(piece.get_component<Grabable_Object>()->is_reservated);
    EXPECT_EQ(piece.transform().parent(), mandibles);
    EXPECT_FALSE(piece.get_component<Collider>()->enabled());
    // Kinematic and without a collider, the piece follows the mandibles and neither falls nor
    // pushes the ant; releasing has to undo both.
    EXPECT_TRUE(piece.get_component<RigidBody>()->is_kinematic);

    // Read after taking, because that moves the piece to the mandibles; the 2 m lift is measured
    // from there.
    const float held_y = piece.transform().position().y;
    core.release_object(&piece);
    EXPECT_EQ(rig.colony.food.size(), c.food);
    EXPECT_EQ(rig.colony.apple_list.size(), c.apple);
    EXPECT_EQ(rig.colony.protein_list.size(), c.protein);
    EXPECT_EQ(rig.colony.berry_list.size(), c.berry);
    EXPECT_FALSE(piece.get_component<Grabable_Object>()->is_reservated);
    EXPECT_EQ(piece.transform().parent(), nullptr);
    EXPECT_NEAR(piece.transform().position().y, held_y + 2.f, 1e-4f);
    EXPECT_TRUE(piece.get_component<Collider>()->enabled());
    EXPECT_TRUE(piece.get_component<RigidBody>()->use_gravity);
    EXPECT_FALSE(piece.get_component<RigidBody>()->is_kinematic);
  }
}

// A released piece is lifted 2 m and falls; facing a nest wall or under a low ceiling it stays on
// the ant's side of it rather than beyond, where it would fall out of the world.
TEST(AntCoreCarrying, ReleasedPieceStaysOnTheAntsSideOfWallsAndCeilings) {
  struct Case {
    const char* name;
    Vec3 block_centre, block_size;
    float at_most_z, y_from_held;  // y above where it was held
  };
  // The wall's near face is at 500.4 - 0.05 = 500.35, and the piece must stay 0.2 m before it. The
  // ceiling's underside is at 1.3 - 0.1 = 1.2; a piece held at 0.2 rises only 0.75, to 0.95,
  // instead of the full 2 m.
  const Case cases[] = {
      {"open ground", {0.f, -50.f, 0.f}, Vec3(1.f), 500.5f, 2.f},
      {"facing a wall", {500.f, 1.f, 500.4f}, {4.f, 2.f, 0.1f}, 500.35f - 0.2f, 2.f},
      {"under a low ceiling", {500.f, 1.3f, 500.5f}, {4.f, 0.2f, 4.f}, 500.5f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AntRig rig;
    GameObject& block = test::make_object(rig.scene, "block", c.block_centre);
    // The block stands in for a nest wall or ceiling, so it has to be on the layer of the nest
    // pieces.
    block.layer = layers::kNestPieces;
    block.add_component<BoxCollider>(c.block_size);
    AntCore& core = rig.start_at({500.f, 0.f, 500.f});
    rig.frames(1);
    GameObject& piece = rig.piece("Apple piece", true);
    core.take_object(&piece, rig.brain.mandidel_transform.get());
    const Vec3 held = piece.transform().position();
    // The held piece is already beyond the wall, which ends at z = 500.45. Releasing therefore has
    // to bring it back towards the ant, not merely stop it from going on.
    ASSERT_NEAR(held.z, 500.5f, 1e-3f);
    core.release_object(&piece);
    const Vec3 at = piece.transform().position();
    // Only an upper bound: the piece may end nearer to the ant, but not farther out.
    EXPECT_LE(at.z, c.at_most_z + 1e-3f);
    EXPECT_NEAR(at.y, held.y + c.y_from_held, 1e-3f);
    EXPECT_NEAR(at.x, 500.f, 1e-3f);
  }
}

TEST(AntCoreCarrying, MissingObjectsAreIgnored) {
  AntRig rig;
  AntCore& core = rig.start_at({500.f, 0.f, 500.f});
  core.take_object(nullptr, rig.brain.mandidel_transform.get());
  EXPECT_EQ(rig.animation(), "attack") << "taking still plays the bite";
  // A different animation is set first, so that a release which played anything would be noticed.
  rig.ant.get_component<Animator_Object>()->animate_string = "walk";
  core.release_object(nullptr);
  EXPECT_EQ(rig.animation(), "walk");
  EXPECT_TRUE(rig.colony.food.empty());
}

}  // namespace
}  // namespace myrmex
