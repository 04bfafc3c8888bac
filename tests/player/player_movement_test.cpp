/*
 * Checks how the player walks, turns, flies, clings to surfaces and climbs, and which input and
 * animation go with it. Most tests place a PlayerRig, set an input or a mode, advance the scene in
 * steps of a tenth of a second and compare position, heading or velocity with figures worked out
 * by hand. Some call the mover directly, where the effect of a single call matters. On the ground
 * a full step is 1 m plus speed times step time, 1.55 m when rested, and many expected distances
 * build on that number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/animator.h"
#include "support/player_rig.h"

namespace myrmex {
namespace {

using test::PlayerRig;

// Height is left out, so settling, sinking or climbing doesn't count as distance walked.
float horizontal_distance(Vec3 a, Vec3 b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// --- pace -------------------------------------------------------------------------------------

TEST(PlayerPace, EnergyChoosesSpeedAndRunningPose) {
  // The limit belongs to the fast side: energy 0.5 still runs at 5.5 m/s, 0.49 drops to 3.3 m/s
  // and ends the running pose. There is nothing in between, and an empty player still walks.
  struct Case {
    float energy;
    float speed;
    bool is_run;
  };
  for (Case c : {Case{1.f, 5.5f, true}, Case{0.5f, 5.5f, true}, Case{0.49f, 3.3f, false},
                 Case{0.f, 3.3f, false}}) {
    PlayerRig rig;
    rig.brain.enegy_level = c.energy;
    rig.steps(1);
    EXPECT_FLOAT_EQ(rig.mover.speed, c.speed) << "energy " << c.energy;
    EXPECT_EQ(rig.driver.is_run, c.is_run) << "energy " << c.energy;
  }
}

// One metre per step straight along the facing plus the paced step: at ten steps a second
// full stick covers 15.5 m in a second, 13.3 m when tired, half stick half of that.
TEST(PlayerPace, FullStickWalksBrisklyOverTheMeadow) {
  // Worked through for a full stick: ten steps of 1 + 0.1 * 5.5 make 15.5 m, and ten of 1 + 0.1 *
  // 3.3 make 13.3 m when tired. The stick scales both parts, so half of it gives 7.75 m.
  struct Case {
    float stick;
    float energy;
    float metres_per_second;
  };
  for (Case c : {Case{1.f, 1.f, 15.5f}, Case{1.f, 0.3f, 13.3f}, Case{0.5f, 1.f, 7.75f},
                 Case{-1.f, 1.f, 15.5f}}) {
    PlayerRig rig;
    // Without these steps, a first drop onto the ground could mix with the walk being measured.
    rig.steps(2);  // settle on the ground
    rig.brain.enegy_level = c.energy;
    const Vec3 before = rig.position();
    Input& input = rig.scene.service<Input>();
    for (int i = 0; i < 10; ++i) {
      // Set anew before each step, so the walk doesn't depend on the stick's value lasting from
      // one step to the next.
      input.joystick().set_axes({0.f, c.stick});
      rig.steps(1);
    }
    EXPECT_NEAR(horizontal_distance(rig.position(), before), c.metres_per_second, 0.05f)
        << "stick " << c.stick << " energy " << c.energy;
    // The distance above has no sign. The projection on +z tells forwards from backwards, which
    // the row with stick -1 needs.
    const float along = glm::dot(rig.position() - before, Vec3(0.f, 0.f, 1.f));
    EXPECT_EQ(along > 0.f, c.stick > 0.f) << "walks along its facing (+z), backwards for -1";
    EXPECT_NEAR(rig.position().y, PlayerRig::kGround + 0.47f, 0.05f) << "stays on the ground";
  }
}

// --- input sources ----------------------------------------------------------------------------

// Which input moves the player: the joystick's x turns at 0.4 of its value, an idle joystick x
// lets the touchpad turn, and only a still joystick and touchpad let the keys walk.
TEST(PlayerInput, JoystickThenTouchpadThenKeyboard) {
  // The last two fields are the turn and walk values that should reach the mover after the sources
  // have been weighed up. The joystick's x is cut to 0.4 of its value, the touchpad's x is used
  // whole, and the joystick's y passes through unchanged.
  struct Case {
    const char* name;
    Vec2 joystick;
    float touchpad_x;
    Key key;
    float horizontal;
    float vertical;
  };
  const Case cases[] = {
      {"joystick x 0.5 turns with 0.2", {0.5f, 0.f}, 0.f, Key::None, 0.2f, 0.f},
      {"joystick x 0 lets the touchpad turn", {0.f, 0.8f}, 0.5f, Key::None, 0.5f, 0.8f},
      {"touchpad alone", {0.f, 0.f}, -0.6f, Key::None, -0.6f, 0.f},
      {"a moved joystick hides the keys", {0.5f, 0.5f}, 0.f, Key::W, 0.2f, 0.5f},
      {"still sticks fall back to W (0.3 after a 0.1 s glide)", {0.f, 0.f}, 0.f, Key::W, 0.f, 0.3f},
      {"still sticks fall back to D", {0.f, 0.f}, 0.f, Key::D, 0.3f, 0.f},
  };
  for (const Case& c : cases) {
    PlayerRig rig;
    rig.steps(2);
    Input& input = rig.scene.service<Input>();
    // Sources a row doesn't use are left untouched, so they stay at rest as they would in play.
    if (c.joystick != Vec2(0.f)) input.joystick().set_axes(c.joystick);
    if (c.touchpad_x != 0.f) input.touchpad().set_axes({c.touchpad_x, 0.f});
    if (c.key != Key::None) input.press_key(c.key);
    const Vec3 before = rig.position();
    const float heading = rig.heading();
    rig.steps(1);
    // The turn in degrees is step time * horizontal * speed * 30. For a joystick x of 0.5 that is
    // 0.1 * 0.2 * 5.5 * 30 = 3.3 degrees in one step.
    const float turn = PlayerRig::kStep * c.horizontal * 5.5f * 30.f;
    EXPECT_NEAR(rig.heading() - heading, turn, 1e-3f) << c.name;
    // A vertical of 0.8 walks 0.8 * 1.55 = 1.24 m, and the key's 0.3 walks 0.465 m. Turning in the
    // same step doesn't matter, as only the length of the move is compared.
    EXPECT_NEAR(horizontal_distance(rig.position(), before), std::abs(c.vertical) * 1.55f, 2e-3f)
        << c.name;
  }
}

TEST(PlayerInput, BoundJoystickDrivesTheStepAndUnbindsWhenTheModeChanges) {
  PlayerRig rig;
  // The mode is set before the first step because the mover registers its callback while stepping.
  // It must register once and not once per step, hence the count of 1 after two steps.
  rig.mover.axesInputType = AxesInputType::BindAxes;
  rig.steps(2);
  ASSERT_TRUE(rig.mover.binded);
  Input& input = rig.scene.service<Input>();
  EXPECT_EQ(input.joystick().binding_count(), 1u);
  // the callback hands x over as the vertical value
  const Vec3 before = rig.position();
  // Only x is set, yet the player walks: 0.5 * 1.55 = 0.775 m. With the usual meaning of the axes
  // it would turn on the spot.
  input.joystick().set_axes({0.5f, 0.f});
  rig.steps(1);
  EXPECT_NEAR(horizontal_distance(rig.position(), before), 0.5f * 1.55f, 2e-3f);

  // The mover notices the new mode on its next step and takes its callback back. A binding left
  // behind would go on moving the player next to the polled input.
  rig.mover.axesInputType = AxesInputType::GetAxis;
  rig.steps(1);
  EXPECT_FALSE(rig.mover.binded);
  EXPECT_EQ(input.joystick().binding_count(), 0u);
}

// The axes are handed over by a direct call and the position is read without a step in between, so
// the move has to happen inside the call. A full step is 1.55 m, which makes 1 m a clear line
// between moved and not moved.
TEST(PlayerInput, BroadcastAxesMoveOnlyInBroadcastingMode) {
  for (AxesInputType mode : {AxesInputType::Broadcasting, AxesInputType::GetAxis}) {
    PlayerRig rig;
    rig.mover.axesInputType = mode;
    rig.steps(2);
    const Vec3 before = rig.position();
    rig.mover.GetPlayerAxes(1.f, 0.f, TouchPhase::Moved);
    const bool moved = horizontal_distance(rig.position(), before) > 1.f;
    EXPECT_EQ(moved, mode == AxesInputType::Broadcasting);
  }
}

// There are two separate ways to hold the player still: the stop flag on a running mover, and a
// disabled mover. The stick is pushed on both axes, so walking and turning would each show up.
TEST(PlayerInput, LockedOrDisabledMovementIgnoresTheStick) {
  for (bool disable : {false, true}) {
    PlayerRig rig;
    rig.steps(2);
    if (disable)
      rig.mover.set_enabled(false);
    else
      rig.mover.is_stop = true;
    const Vec3 before = rig.position();
    const float heading = rig.heading();
    for (int i = 0; i < 5; ++i) {
      rig.scene.service<Input>().joystick().set_axes({0.7f, 0.7f});
      rig.steps(1);
    }
    EXPECT_NEAR(glm::length(rig.position() - before), 0.f, 1e-4f) << "disabled " << disable;
    EXPECT_NEAR(rig.heading(), heading, 1e-3f) << "disabled " << disable;
  }
}

// --- animation ------------------------------------------------------------------------------

TEST(PlayerAnimation, TinyInputsIdleAndLargerOnesWalk) {
  // Either axis reaching 0.001 in size is enough to walk, with the limit included and the sign
  // ignored. At 0.0009 on both axes the player idles, so the two are judged one by one and not
  // added up.
  struct Case {
    float vertical, horizontal;
    const char* command;
  };
  for (Case c :
       {Case{0.0009f, 0.0009f, "idle"}, Case{0.001f, 0.f, "walk"}, Case{0.f, 0.001f, "walk"},
        Case{-0.001f, 0.0009f, "walk"}, Case{0.f, 0.f, "idle"}}) {
    PlayerRig rig;
    rig.steps(2);
    // The vertical value comes first and the horizontal second, the reverse of the x, y order used
    // for the sticks.
    rig.mover.MoveCharacter(c.vertical, c.horizontal);
    EXPECT_EQ(rig.driver.animate_string, c.command) << c.vertical << ", " << c.horizontal;
  }
}

TEST(PlayerAnimation, AFlyerInTheAirIdlesWhateverTheStick) {
  // The second argument leaves out the ground, so at a height of 300 nothing below can end the
  // flight.
  PlayerRig rig({500.f, 300.f, 300.f}, false);
  rig.steps(1);
  rig.mover.fly_up();
  rig.mover.MoveCharacter(1.f, 0.f);
  rig.mover.MoveCharacter(1.f, 0.f);
  EXPECT_EQ(rig.driver.animate_string, "idle");
}

TEST(PlayerAnimation, ShownWingsFlapOnlyInTheAir) {
  PlayerRig rig;
  GameObject& queen_wings = rig.scene.create("queen_wings");
  Animator& queen = queen_wings.add_component<Animator>();
  GameObject& male_wings = rig.scene.create("male_wings");
  Animator& male = male_wings.add_component<Animator>();
  // Both pairs are shown at first and the queen's is looked at before the male's, so the male
  // animator must stay untouched until the queen's wings are hidden.
  rig.mover.Wings_queen = Ref<GameObject>(queen_wings);
  rig.mover.Wings_male = Ref<GameObject>(male_wings);
  rig.steps(3);
  EXPECT_TRUE(queen.get_bool("idle"));
  EXPECT_FALSE(queen.get_bool("fly"));
  EXPECT_FALSE(male.get_bool("idle")) << "only the first shown pair is driven";

  // With the queen's pair hidden, the male pair becomes the first one shown. The press lifts the
  // player off, and the two flags must swap: fly on, idle off.
  queen_wings.set_active(false);
  rig.mover.fly_up();
  rig.steps(2);  // up in the air
  EXPECT_TRUE(male.get_bool("fly"));
  EXPECT_FALSE(male.get_bool("idle"));
}

// --- flight ---------------------------------------------------------------------------------

// A fly-up press climbs at 8 m/s inside the nest strip (z < 26, 20 <= x <= 980) and at 18 m/s
// elsewhere; the air sinks at 4 m/s meanwhile.
TEST(PlayerFlight, FlyUpClimbsByTheNestStrip) {
  // The rows sit close to the edges of the strip: x = 20 belongs to it and 19.9 doesn't, and z =
  // 25.9 is still inside. The speed read from the controller is the climb less the sinking, so 8
  // gives 4 m/s and 18 gives 14 m/s.
  struct Case {
    float x, z;
    float climb;
  };
  for (Case c : {Case{500.f, 10.f, 8.f}, Case{500.f, 30.f, 18.f}, Case{990.f, 10.f, 18.f},
                 Case{20.f, 25.9f, 8.f}, Case{19.9f, 10.f, 18.f}}) {
    PlayerRig rig({c.x, 300.f, c.z}, false);
    rig.steps(1);
    rig.mover.fly_up();
    rig.steps(1);
    EXPECT_TRUE(rig.mover.is_flying);
    EXPECT_FLOAT_EQ(rig.mover.gravity, Player_Movement::kAirGravity);
    EXPECT_NEAR(rig.controller.velocity().y, c.climb - 4.f, 1e-3f) << c.x << ", " << c.z;
  }
}

TEST(PlayerFlight, APressLastsHalfASecondFromTheFirstPress) {
  // In time: first press at 0 s, second at 0.3 s, check at 0.5 s. The first timer ends the climb
  // there although the second press is only 0.2 s old, so pressing again doesn't lengthen a climb.
  PlayerRig rig({500.f, 300.f, 300.f}, false);
  rig.steps(1);
  rig.mover.fly_up();
  rig.steps(3);
  rig.mover.fly_up();  // the second press's own timer would run to 0.8 s
  rig.steps(2);
  EXPECT_FALSE(rig.mover.fly_up_ok) << "cleared by the first press's timer";
  // The velocity is checked one step after the flag has gone, because it still holds the result of
  // the last move until the mover runs again.
  rig.steps(1);
  EXPECT_NEAR(rig.controller.velocity().y, -4.f, 1e-3f) << "sinking once the press is over";
}

TEST(PlayerFlight, FlyDownAndJumpAddTheirOwnVerticals) {
  struct Case {
    const char* name;
    bool down;
    bool jump;
    float vertical_speed;
  };
  for (Case c : {Case{"fly down", true, false, -8.f - 4.f}, Case{"jump held", false, true, 14.f}}) {
    PlayerRig rig({500.f, 300.f, 300.f}, false);
    // Set by hand so that the flight exists without a fly-up press, whose climb would otherwise be
    // part of the measured speed.
    rig.mover.is_flying = true;
    rig.steps(1);
    // Flying down adds its 8 m/s to the 4 m/s of sinking, which makes -12 m/s.
    if (c.down) rig.mover.fly_down();
    if (c.jump) rig.scene.service<Input>().press_key(Key::Space);
    rig.steps(1);
    EXPECT_NEAR(rig.controller.velocity().y, c.vertical_speed, 1e-3f) << c.name;
  }
}

TEST(PlayerFlight, FlyingWalksAlongTheFacingWithoutTheDirectStep) {
  PlayerRig rig;
  rig.mover.is_flying = true;
  rig.steps(2);
  const Vec3 before = rig.position();
  for (int i = 0; i < 10; ++i) {
    rig.scene.service<Input>().joystick().set_axes({0.f, 1.f});
    rig.steps(1);
  }
  EXPECT_NEAR(horizontal_distance(rig.position(), before), 5.5f, 0.05f);
}

// --- surface alignment ----------------------------------------------------------------------

// A slab tilted 30° about z under the player: nest geometry and terrain tilt the player onto
// it, anything else leaves the target upright and the player rights itself.
TEST(PlayerSurface, OnlyEnvironmentAndTerrainTiltThePlayer) {
  // The surface's tag alone decides; shape, tilt and starting pose are the same in all rows.
  struct Case {
    const char* tag;
    bool tilts;
  };
  const Quat tilt = math::angle_axis(30.f, kVecForward);
  // The slab's top face points along its turned up vector, which is what the player's own up must
  // match after aligning to it.
  const Vec3 slab_normal = tilt * kVecUp;
  for (Case c : {Case{"environment", true}, Case{"terrain", true}, Case{"obj", false},
                 Case{"Untagged", false}}) {
    PlayerRig rig({0.f, 2.f, 0.f}, false);
    GameObject& slab = rig.scene.create("slab");
    slab.tag = c.tag;
    slab.transform().set_rotation(tilt);
    // The slab is centred on the origin with the player starting 2 m above, and the rig has no
    // ground, so the slab is the only surface below.
    slab.add_component<BoxCollider>(Vec3(20.f, 0.5f, 20.f));
    rig.player.transform().set_rotation(tilt);  // starts tilted either way
    rig.mover.is_stop = true;                   // alignment only
    rig.steps(2);
    const Vec3 up = rig.player.transform().up();
    const Vec3 expected = c.tilts ? slab_normal : kVecUp;
    // At 30 degrees the two possible up vectors are about 0.52 apart, far more than the tolerance,
    // so a player who keeps the wrong pose can't pass.
    EXPECT_NEAR(glm::length(up - expected), 0.f, 1e-3f) << c.tag;
    // The hit is recorded for untagged slabs too: they are found and then not followed. This rules
    // out a player who stands upright merely because the ray missed.
    ASSERT_TRUE(rig.mover.hit.has_value()) << c.tag;
    EXPECT_EQ(rig.mover.hit->collider->game_object().name, "slab") << "not its own capsule";
  }
}

// Walking head-on into a block, the player climbs its face and walks on over its top, as an ant
// does; a low step it climbs the same way. Met aslant, the block is slid along.
TEST(PlayerClimbing, WalksUpTheFaceOfWhatItMeetsHeadOnAndOverItsTop) {
  // The rows at 0 and 10 degrees climb, the one at 70 slides. The 0.3 m row shows that a low step
  // needs no rule of its own.
  struct Case {
    float height;
    float heading;  // degrees off head-on
    bool climbs;
  } const cases[] = {{0.3f, 0.f, true}, {2.f, 0.f, true}, {2.f, 10.f, true}, {2.f, 70.f, false}};
  for (const Case& c : cases) {
    PlayerRig rig({500.f, PlayerRig::kGround + 0.47f, 300.f});
    GameObject& block = rig.scene.create("block");
    block.tag = "environment";
    block.transform().set_position({500.f, PlayerRig::kGround, 304.f});
    // The second vector lifts the box by half its height so that it rests on the ground. Along z
    // it runs from 302 to 306, 2 m ahead of the start. It spans 60 m to either side, more than the
    // roughly 46 m that 30 full steps cover, so a sliding player can't get round its end.
    block.add_component<BoxCollider>(Vec3(120.f, c.height, 4.f), Vec3(0.f, c.height * 0.5f, 0.f));
    rig.player.transform().set_rotation(math::angle_axis(c.heading, kVecUp));
    rig.scene.service<Input>().press_key(Key::W);
    // The peak is kept because the player may have come down behind the block by the last step.
    float highest = 0.f;
    for (int i = 0; i < 30; ++i) {
      rig.steps(1);
      highest = std::max(highest, rig.position().y - PlayerRig::kGround);
    }
    const Vec3 p = rig.position();
    SCOPED_TRACE(testing::Message() << c.height << " m, " << c.heading << " degrees");
    if (c.climbs) {
      EXPECT_GT(highest, c.height + 0.3f) << "on top";
      EXPECT_GT(p.z, 306.f) << "and beyond";
    } else {
      // The player's position is about 0.47 m up when standing, so 0.6 leaves room for small bumps
      // but not for a climb.
      EXPECT_LT(highest, 0.6f) << "kept to the ground";
      EXPECT_LT(p.z, 304.f) << "never through it";
    }
  }
}

// A walk stops at the end of a floor with nothing under it, as at a tunnel's open end; where
// there is ground below the edge, the player walks off and lands.
TEST(PlayerClimbing, StopsAtAnEdgeOverTheVoidButStepsOffOneOverGround) {
  // The same floor and walk are used twice; only what lies below the edge changes.
  for (bool ground : {false, true}) {
    PlayerRig rig({500.f, 20.47f, 300.f}, ground);
    GameObject& floor = rig.scene.create("floor");
    floor.tag = "environment";
    floor.transform().set_position({500.f, 20.f, 300.f});
    // Shifted down by half its thickness, the box has its top at y = 20, and its far edge is at z
    // = 305. The player starts 0.47 m above the top, the height at which it stands.
    floor.add_component<BoxCollider>(Vec3(10.f, 1.f, 10.f), Vec3(0.f, -0.5f, 0.f));
    rig.scene.service<Input>().press_key(Key::W);
    // Thirty steps could carry the player some 46 m while the edge is only 5 m away, so it has
    // ample time to reach it and fall.
    rig.steps(30);
    const Vec3 p = rig.position();
    if (ground) {
      EXPECT_LT(p.y, PlayerRig::kGround + 1.f) << "down on the ground";
    } else {
      EXPECT_GT(p.y, 20.f) << "still on the floor";
      // Allows 0.3 m past the edge, as the stop needn't fall exactly on it.
      EXPECT_LT(p.z, 305.3f);
    }
  }
}

}  // namespace
}  // namespace myrmex
