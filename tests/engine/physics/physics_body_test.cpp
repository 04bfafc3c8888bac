/*
 * Runs rigid bodies and a character controller through a real scene with flat ground and checks
 * where they end up. Each test builds objects, steps the scene and reads back transforms,
 * velocities, sleep state or ground contact, so the joining of colliders, the simulation and the
 * write-back to transforms are exercised together. The controller fixture adds a player to the
 * same ground, and its moves take effect at the call, without a step of the scene. Tests that loop
 * over cases share one scene and take their objects out before the next case.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "support/physics_helpers.h"

namespace myrmex {
namespace {

using test::make_object;
using test::make_terrain;
using test::run_steps;

// Flat ground at y = 0 over -50..50.
struct GroundFixture : ::testing::Test {
  // Must stay the first member: the ones below are initialised from it, in the order they are
  // declared.
  Scene scene;
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  Terrain& terrain = make_terrain(scene, {-50.f, 0.f, -50.f}, {100.f, 50.f, 100.f}, 11, 0.f);

  // Gives a collider but no RigidBody. A test adds the body itself and can set it up before the
  // first step.
  GameObject& ball(Vec3 at, float radius = 0.5f) {
    GameObject& o = make_object(scene, "ball", at);
    o.add_component<SphereCollider>(radius);
    return o;
  }
};

TEST_F(GroundFixture, DynamicBodyFallsAndRestsOnTheTerrain) {
  GameObject& o = ball({3.f, 5.f, 3.f});
  RigidBody& body = o.add_component<RigidBody>();
  run_steps(scene, 10);
  EXPECT_LT(o.transform().position().y, 5.f);
  EXPECT_LT(body.velocity().y, -1.f);
  run_steps(scene, 200);
  // The centre rests one radius, 0.5, above the ground at y = 0.
  EXPECT_NEAR(o.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(glm::length(body.velocity()), 0.f, 0.05f);
}

TEST_F(GroundFixture, FrozenYKeepsItsHeightButMovesSideways) {
  GameObject& o = ball({0.f, 5.f, 0.f});
  RigidBody& body = o.add_component<RigidBody>();
  body.constraints.freeze_position_y = true;
  body.set_velocity({1.f, 0.f, 0.f});
  run_steps(scene, 50);
  // Compared without a tolerance of its own: a frozen axis must not drift at all, while x goes on
  // moving.
  EXPECT_FLOAT_EQ(o.transform().position().y, 5.f);
  // 50 steps at 1 m/s cover 1 m, which makes a step 0.02 s.
  EXPECT_NEAR(o.transform().position().x, 1.f, 0.05f);
}

TEST_F(GroundFixture, GravityOffAndKinematicBodiesStayWhereCodePutsThem) {
  GameObject& floating = ball({0.f, 5.f, 0.f});
  floating.add_component<RigidBody>().use_gravity = false;
  GameObject& carried = ball({5.f, 5.f, 0.f});
  RigidBody& kinematic = carried.add_component<RigidBody>();
  kinematic.is_kinematic = true;
  run_steps(scene, 30);
  EXPECT_FLOAT_EQ(floating.transform().position().y, 5.f);
  EXPECT_FLOAT_EQ(carried.transform().position().y, 5.f);
  carried.transform().set_position({5.f, 8.f, 0.f});
  run_steps(scene, 5);
  EXPECT_FLOAT_EQ(carried.transform().position().y, 8.f);
  // The ray comes down on the top of the ball, at 8 + 0.5 = 8.5. Had the collider stayed behind at
  // y = 5, the hit would be at 5.5.
  EXPECT_TRUE(physics.raycast({5.f, 20.f, 0.f}, -kVecUp, 100.f)->point.y > 8.4f)
      << "its collider followed";

  kinematic.is_kinematic = false;  // released: it falls again
  run_steps(scene, 30);
  EXPECT_LT(carried.transform().position().y, 7.f);
}

TEST_F(GroundFixture, BodyAddedAndRemovedAtRunTime) {
  GameObject& ant = make_object(scene, "ant", {0.f, 3.f, 0.f});
  ant.add_component<CapsuleCollider>(0.25f, 1.f);
  run_steps(scene, 10);
  EXPECT_FLOAT_EQ(ant.transform().position().y, 3.f) << "a plain collider does not fall";
  RigidBody& body = ant.add_component<RigidBody>();
  run_steps(scene, 150);
  // Half the capsule's height of 1 puts its centre at 0.5. Resting on its side it would be at its
  // radius, 0.25, outside the tolerance.
  EXPECT_NEAR(ant.transform().position().y, 0.5f, 0.1f) << "the dead ant lies on the ground";
  scene.destroy(body);
  scene.frame(0.02f);
  EXPECT_EQ(physics.body_count(), 0u);
  // The collider is still there without its body, so the object must hold the height that code
  // gives it, as it did before the body was added.
  ant.transform().set_position({0.f, 4.f, 0.f});
  run_steps(scene, 10);
  EXPECT_FLOAT_EQ(ant.transform().position().y, 4.f);
}

TEST_F(GroundFixture, BodiesStackAndDoNotPassThroughEachOther) {
  GameObject& lower = ball({0.f, 1.f, 0.f});
  lower.add_component<RigidBody>();
  // Set 0.05 off the lower ball's axis, so the contact is not perfectly balanced and the upper
  // ball may roll aside. That is why the check below asks for a gap of only 0.5, not the full 1.0
  // of two radii.
  GameObject& upper = ball({0.05f, 3.f, 0.f});
  upper.add_component<RigidBody>();
  run_steps(scene, 40);
  EXPECT_GT(upper.transform().position().y, lower.transform().position().y + 0.5f);
}

TEST_F(GroundFixture, InstantiatedBodyGetsItsOwnSimulation) {
  GameObject& original = ball({0.f, 5.f, 0.f});
  RigidBody& body = original.add_component<RigidBody>();
  body.use_gravity = false;
  GameObject& copy = scene.instantiate(original, Vec3(10.f, 5.f, 0.f), kQuatIdentity);
  // Set on the copy alone. If the two shared one simulated body, the original would fall as well.
  copy.get_component<RigidBody>()->use_gravity = true;
  run_steps(scene, 20);
  EXPECT_FLOAT_EQ(original.transform().position().y, 5.f);
  EXPECT_LT(copy.transform().position().y, 5.f);
  EXPECT_EQ(physics.body_count(), 2u);
}

// A solid collider that joins while a body is falling stops it when it stands still, and not
// when code moves it from the start; one that leaves lets it fall on.
TEST_F(GroundFixture, ShelfMadeDuringTheFallCatchesTheBodyUnlessCodeMovesIt) {
  struct Case {
    const char* name;
    bool code_moves_shelf;
    // The shelf is 1 thick and centred at 1.5, so its top is at 2.0 and the ball rests on it at
    // 2.5. A ball that passes through ends at 0.5 on the ground.
    float rest_height;
  };
  const Case cases[] = {{"still shelf", false, 2.5f}, {"shelf moved every step", true, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = ball({20.f, 6.f, 20.f});
    o.add_component<RigidBody>();
    // The ball is already falling when the shelf joins the world below it.
    run_steps(scene, 5);
    GameObject& shelf = make_object(scene, "shelf", {20.f, 1.5f, 20.f});
    BoxCollider& box = shelf.add_component<BoxCollider>(Vec3(4.f, 1.f, 4.f));
    for (int i = 0; i < 150; ++i) {
      // The drift adds up to about 0.15 m over 150 steps, so the 4 m shelf stays under the ball.
      // Only the fact that code moves it differs between the cases. The first set comes before the
      // shelf has seen a step.
      if (c.code_moves_shelf) shelf.transform().set_position({20.f, 1.5f, 20.f + 1e-3f * i});
      run_steps(scene, 1);
    }
    EXPECT_NEAR(o.transform().position().y, c.rest_height, 0.05f);
    // In the first case the ball has been lying on the shelf, so it must notice that its support
    // is gone. In the second it is on the ground already and must stay there.
    box.set_enabled(false);
    run_steps(scene, 100);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.05f) << "the shelf is gone";
    // The next case uses the same spot, so both objects have to be gone before it starts.
    scene.destroy(o);
    scene.destroy(shelf);
    scene.frame(0.02f);
  }
}

// A body at rest falls asleep and its transform is left alone; each way of disturbing it wakes it.
TEST_F(GroundFixture, BodyAtRestSleepsAndWakesWhenDisturbed) {
  struct Case {
    const char* name;
    bool falls;  // its floor is gone: it must come down to the ground
    std::function<void(GameObject& ball, RigidBody& body, GameObject& floor)> disturb;
  };
  const Case cases[] = {
      {"code lifts it", false,
       [](GameObject& b, RigidBody&, GameObject&) {
         b.transform().set_position(b.transform().position() + Vec3(0.f, 2.f, 0.f));
       }},
      {"code pushes it", false,
       [](GameObject&, RigidBody& body, GameObject&) {
         // At 4 m/s upwards the ball is still rising after the three steps below, so it cannot
         // have settled again by the time it is checked.
         body.set_velocity({0.f, 4.f, 0.f});
       }},
      {"its floor leaves", true,
       [](GameObject&, RigidBody&, GameObject& floor) {
         floor.get_component<BoxCollider>()->set_enabled(false);
       }},
      {"its floor is moved away", true,
       [](GameObject&, RigidBody&, GameObject& floor) {
         // The shelf is 4 m deep, so a shift of 20 m takes it wholly out from under the ball.
         floor.transform().set_position(floor.transform().position() + Vec3(0.f, 0.f, 20.f));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& floor = make_object(scene, "shelf", {-20.f, 1.5f, -20.f});
    floor.add_component<BoxCollider>(Vec3(4.f, 1.f, 4.f));
    GameObject& o = ball({-20.f, 3.5f, -20.f});
    RigidBody& body = o.add_component<RigidBody>();
    run_steps(scene, 300);
    // Asserted, not just expected: the wake-up checks below mean nothing for a body that is still
    // awake.
    ASSERT_TRUE(body.is_sleeping());
    ASSERT_NEAR(o.transform().position().y, 2.5f, 0.05f);
    // An equal version later shows that nothing wrote the transform, which comparing positions
    // could not tell from a write of the same value.
    const uint64_t version = o.transform().version();
    run_steps(scene, 20);
    EXPECT_EQ(o.transform().version(), version) << "a sleeping body is not written back";

    c.disturb(o, body, floor);
    // Read after the disturbance, because lifting the ball writes its transform too. A later
    // change can then only come from the simulation.
    const uint64_t disturbed = o.transform().version();
    run_steps(scene, 3);
    EXPECT_FALSE(body.is_sleeping());
    EXPECT_NE(o.transform().version(), disturbed) << "awake, the simulation writes it back again";
    // In the other cases the floor is still in place, and the ball comes down on it again.
    if (c.falls) {
      run_steps(scene, 100);
      EXPECT_NEAR(o.transform().position().y, 0.5f, 0.05f) << "it fell to the ground";
    }
    scene.destroy(o);
    scene.destroy(floor);
    scene.frame(0.02f);
  }
}

// ---- character controller ----

struct ControllerFixture : GroundFixture {
  // The capsule is 2 high, so standing on the ground its centre is at 1.0. It starts 0.02 above
  // that.
  GameObject& player = make_object(scene, "player", {0.f, 1.02f, 0.f});
  CharacterController& controller = player.add_component<CharacterController>();
  Vec3 position() const { return player.transform().position(); }
};

TEST_F(ControllerFixture, GroundedOnTheTerrainAndNotInTheAir) {
  controller.move({0.f, -0.4f, 0.f});
  EXPECT_TRUE(controller.is_grounded());
  EXPECT_NEAR(position().y, 1.f, 0.05f) << "the capsule rests on the ground";
  controller.move({0.f, 3.f, 0.f});
  EXPECT_FALSE(controller.is_grounded());
  controller.move({0.f, -0.1f, 0.f});
  EXPECT_FALSE(controller.is_grounded()) << "still 2.9 m up";
  // From 2.9 m up it takes eight moves of 0.4 to land. The limit of 20 ends the loop if the ground
  // is never reported.
  for (int i = 0; i < 20 && !controller.is_grounded(); ++i) controller.move({0.f, -0.4f, 0.f});
  EXPECT_TRUE(controller.is_grounded());
  EXPECT_NEAR(position().y, 1.f, 0.05f);
}

TEST_F(ControllerFixture, StopsAtAWallAndSlidesAlongIt) {
  // Wall face at x = 3.
  make_object(scene, "wall", {3.5f, 1.f, 0.f}).add_component<BoxCollider>(Vec3(1.f, 4.f, 40.f));
  CollisionFlags flags = controller.move({5.f, 0.f, 0.f});
  EXPECT_TRUE(flags.sides);
  EXPECT_NEAR(position().x, 2.5f, 0.05f) << "radius 0.5 short of the face";
  EXPECT_NEAR(position().z, 0.f, 1e-3f);

  controller.move({1.f, 0.f, 1.f});
  EXPECT_NEAR(position().x, 2.5f, 0.05f);
  EXPECT_NEAR(position().z, 1.f, 0.05f) << "the part along the wall is kept";
}

TEST_F(ControllerFixture, TriggersAndOwnLayerRulesDoNotBlock) {
  // Spans x = 1 to 3, in the way of the move to 8. The solid crate behind it spans 4.5 to 5.5 and
  // would block the move but for the ignored layer pair.
  GameObject& marker = make_object(scene, "marker", {2.f, 1.f, 0.f});
  marker.add_component<SphereCollider>(1.f).is_trigger = true;
  test::ContactRecorder& log = marker.add_component<test::ContactRecorder>();
  GameObject& crate = make_object(scene, "crate", {5.f, 1.f, 0.f}, layers::kBiteAway);
  crate.add_component<BoxCollider>(Vec3(1.f, 4.f, 4.f));
  physics.ignore_layer_collision(layers::kDefault, layers::kBiteAway);
  controller.move({8.f, 0.f, 0.f});
  EXPECT_NEAR(position().x, 8.f, 1e-3f);
  scene.frame(0.02f);
  // Stops at x = 2, in the middle of the marker. The first move went from 0 to 8 with no frame in
  // between, so only this stop is reported and the count is 1.
  controller.move({-6.f, 0.f, 0.f});
  scene.frame(0.02f);
  EXPECT_EQ(log.count("trigger:player"), 1) << "it still enters the trigger";
}

TEST_F(ControllerFixture, CapsuleStaysUprightWhateverTheObjectsRotation) {
  player.transform().set_rotation(math::angle_axis(90.f, kVecForward));  // lying on its side
  controller.move({0.f, -0.4f, 0.f});
  EXPECT_TRUE(controller.is_grounded());
  EXPECT_NEAR(position().y, 1.f, 0.05f) << "a tipped capsule would rest at its radius";
  Bounds b = controller.bounds();
  EXPECT_NEAR(b.size().y, 2.f, 1e-3f);
  EXPECT_NEAR(b.size().x, 1.f, 1e-3f);
}

// The same move from the same spot again: whatever changed near its way since is met.
TEST_F(ControllerFixture, RepeatedMoveFromTheSameSpotMeetsWhatChangedSince) {
  struct Case {
    const char* name;
    Vec3 crate_at;  // size 1 x 4 x 1 unless grown
    int layer;
    std::function<void(PhysicsWorld&, GameObject&)> change;
    // An unhindered move of 4 ends at x = 4. A blocked one ends at 2, the player's radius of 0.5
    // short of the face.
    float first_x, second_x;  // where each move ends; the crate's face in the way is at 2.5
  };
  const Case cases[] = {
      {"nothing changed",
       {3.f, 1.f, 0.f},
       layers::kDefault,
       [](PhysicsWorld&, GameObject&) {},
       2.f,
       2.f},
      {"moved into the way",
       {3.f, 1.f, 20.f},
       layers::kDefault,
       [](PhysicsWorld&, GameObject& crate) {
         crate.transform().set_position({3.f, 1.f, 0.f});
       },
       4.f,
       2.f},
      {"moved out of the way",
       {3.f, 1.f, 0.f},
       layers::kDefault,
       [](PhysicsWorld&, GameObject& crate) {
         crate.transform().set_position({3.f, 1.f, 20.f});
       },
       2.f,
       4.f},
      {"grown into the way",
       {3.f, 1.f, 3.f},
       layers::kDefault,
       [](PhysicsWorld&, GameObject& crate) {
         // At z = 3 and 1 deep the crate spans 2.5 to 3.5 and clears the player. At 8 deep it
         // spans -1 to 7 and covers the player's path at z = 0.
         crate.get_component<BoxCollider>()->set_size({1.f, 4.f, 8.f});
       },
       4.f,
       2.f},
      {"made a trigger",
       {3.f, 1.f, 0.f},
       layers::kDefault,
       [](PhysicsWorld&, GameObject& crate) {
         crate.get_component<BoxCollider>()->is_trigger = true;
       },
       2.f,
       4.f},
      {"its layer ignored",
       {3.f, 1.f, 0.f},
       layers::kBiteAway,
       [](PhysicsWorld& physics, GameObject&) {
         physics.ignore_layer_collision(layers::kDefault, layers::kBiteAway);
       },
       2.f,
       4.f},
  };
  const Vec3 start = position();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case leaves the layer pair ignored in the shared world, so the rule is put back
    // before each case.
    physics.ignore_layer_collision(layers::kDefault, layers::kBiteAway, false);
    GameObject& crate = make_object(scene, "crate", c.crate_at, c.layer);
    crate.add_component<BoxCollider>(Vec3(1.f, 4.f, 1.f));
    Vec3 first{0.f};
    for (int i = 0; i < 2; ++i) {
      player.transform().set_position(start);
      controller.move({4.f, 0.f, 0.f});
      // The first pass has no earlier result to compare with. From the second on, the end point
      // must be exactly equal, not merely near.
      if (i == 1) {
        EXPECT_EQ(position(), first) << "the same move ends where it ended";
      }
      first = position();
    }
    EXPECT_NEAR(first.x, c.first_x, 0.05f);
    c.change(physics, crate);
    // Brings the crate's new place to the physics world without running a frame, so the move below
    // is the first thing to meet the change.
    physics.sync_transforms();
    player.transform().set_position(start);
    controller.move({4.f, 0.f, 0.f});
    EXPECT_NEAR(position().x, c.second_x, 0.05f);
    scene.destroy(crate);
    scene.frame(0.02f);
  }
}

TEST_F(ControllerFixture, PushesOutOfWhatItOverlaps) {
  // Something dropped onto the player: the next move pushes it out.
  make_object(scene, "rock", {0.6f, 1.f, 0.f}).add_component<BoxCollider>(Vec3(0.4f, 4.f, 4.f));
  controller.move({0.f, -0.1f, 0.f});
  // The rock's near face is at 0.4, so a player of radius 0.5 is clear of it at x = -0.1. The
  // bound of -0.05 allows a small overlap to remain.
  EXPECT_LT(position().x, 0.4f - 0.45f);
}

}  // namespace
}  // namespace myrmex
