/*
 * Drives an Animator through Animator_Object by command words and reads the resulting parameters
 * after stepping the scene. The tests cover three things that depend on time: idle shown as
 * walking while the creature moves, timed commands that fall back to idle, and one-shot poses
 * reset by a routine half a second later. A command takes effect on the next frame, so each test
 * calls play first and then runs frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene.h"
#include "engine/render/animator.h"
#include "player/animator_object.h"
#include "support/time_step.h"

namespace myrmex {
namespace {

using test::kDt;

struct DriverFixture {
  Scene scene;
  GameObject& creature = scene.create("creature");
  Animator& controller = creature.add_component<Animator>();
  Animator_Object& driver = creature.add_component<Animator_Object>();
  void run(float seconds) {
    // The small margin keeps rounding errors in the summed time from adding one frame too many.
    for (float t = 0.f; t < seconds - 1e-4f; t += kDt) scene.frame(kDt);
  }
  bool on(const char* name) const { return controller.get_bool(name); }
};

TEST(AnimationDriver, NewCreatureWalks) {
  DriverFixture f;
  f.scene.frame(kDt);
  EXPECT_TRUE(f.on("walk"));
  EXPECT_FALSE(f.on("idle"));
  EXPECT_FLOAT_EQ(f.controller.get_float("Speed"), 0.7f);
}

TEST(AnimationDriver, IdleCommandShowsWalkingWhileTheCreatureStillMoves) {
  struct Case {
    const char* name;
    float moved;
    bool is_run;
    bool is_player;
    bool walking;
    float speed;
  };
  // The limit is exclusive: exactly 0.2 still counts as standing, 0.21 as walking. The player is
  // exempt and stays idle even after 5 m.
  const Case cases[] = {
      {"exactly 0.2 m", 0.2f, false, false, false, 0.f},
      {"0.21 m", 0.21f, false, false, true, 0.7f},
      {"0.21 m running", 0.21f, true, false, true, 1.1f},
      {"the player, far", 5.f, false, true, false, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriverFixture f;
    f.driver.is_run = c.is_run;
    f.driver.is_player = c.is_player;
    // This idle frame at the origin sets the place from which the next move is measured.
    f.driver.play("idle");
    f.scene.frame(kDt);  // an idle frame at the origin
    ASSERT_TRUE(f.on("idle"));
    f.creature.transform().set_position({0.f, 0.f, c.moved});
    f.scene.frame(kDt);
    EXPECT_EQ(f.on("walk"), c.walking);
    EXPECT_EQ(f.on("idle"), !c.walking);
    if (c.walking) {
      EXPECT_FLOAT_EQ(f.controller.get_float("Speed"), c.speed);
    }
    // standing still afterwards: idle again, measured from the last idle frame
    f.scene.frame(kDt);
    // The frame that showed walking was also an idle frame and moved the reference place along, so
    // the distance is now 0.
    EXPECT_TRUE(f.on("idle"));
  }
}

TEST(AnimationDriver, IdleComparesAgainstTheLastIdleFrameAfterAnotherCommand) {
  DriverFixture f;
  f.driver.play("idle");
  f.scene.frame(kDt);
  f.driver.play("eat");
  f.creature.transform().set_position({3.f, 0.f, 0.f});
  // A whole second of "eat" does not update the remembered place, so the first idle frame
  // afterwards sees the full 3 m.
  f.run(1.f);
  EXPECT_TRUE(f.on("eat"));
  f.driver.play("idle");
  f.scene.frame(kDt);
  EXPECT_TRUE(f.on("walk")) << "3 m away from where it last idled";
  EXPECT_FALSE(f.on("eat"));
}

TEST(AnimationDriver, TimedCommandFallsBackToIdle) {
  DriverFixture f;
  f.driver.play_2("eat", 2.f);
  // Stops 0.1 s before the 2 s are over; the next run ends 0.1 s after.
  f.run(1.9f);
  EXPECT_EQ(f.driver.animate_string, "eat");
  EXPECT_TRUE(f.on("eat"));
  f.run(0.2f);
  EXPECT_EQ(f.driver.animate_string, "idle");
  EXPECT_FALSE(f.driver.perament);
  EXPECT_TRUE(f.on("idle"));
  EXPECT_FALSE(f.on("eat"));
}

TEST(AnimationDriver, OneShotPosesAlternateWithIdleWhileTheCommandStays) {
  struct Case {
    const char* word;
    const char* parameter;
    bool resets;
  };
  // The word is not always the parameter: "lunch" sets "launch" and "eat_walk" sets "eat". Poses
  // marked false are never reset while their command stays.
  const Case cases[] = {
      {"left", "turnleft", true},   {"right", "turnright", true}, {"attack", "attack", true},
      {"attack0", "attack0", true}, {"hit", "hit", true},         {"lunch", "launch", true},
      {"die", "die", false},        {"eat", "eat", false},        {"run", "run", false},
      {"eat_walk", "eat", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    DriverFixture f;
    f.driver.play(c.word);
    f.scene.frame(kDt);
    EXPECT_TRUE(f.on(c.parameter));
    EXPECT_FALSE(f.on("idle"));
    bool idled = false;
    for (int i = 0; i < 90; ++i) {  // 1.5 s with the command kept
      f.scene.frame(kDt);
      // Remembers whether idle showed on any frame, since pose and idle may alternate and the last
      // frame alone would not tell.
      idled = idled || f.on("idle");
    }
    EXPECT_EQ(idled, c.resets);
    EXPECT_EQ(f.driver.animate_string, c.word) << "the reset never changes the command";
  }
}

TEST(AnimationDriver, ResetReturnsToIdleHalfASecondAfterAOneShot) {
  DriverFixture f;
  f.driver.play("attack");
  f.scene.frame(kDt);
  // Without this the held "attack" would set its pose again each frame and ask for more resets.
  f.driver.play("no such pose");  // changes no parameter: only the reset acts now
  f.run(0.4f);
  EXPECT_TRUE(f.on("attack"));
  EXPECT_FALSE(f.on("idle"));
  f.run(0.2f);
  EXPECT_FALSE(f.on("attack"));
  EXPECT_TRUE(f.on("idle"));
}

TEST(AnimationDriver, HeldOneShotKeepsResettingForHalfASecondAfterItIsLeft) {
  // every frame of a held one-shot starts its own reset; the last ones still act after the
  // command has changed, so walking shows only once they have all run
  DriverFixture f;
  // The last attack frame is at about 1.0 s, so its reset is due at about 1.5 s. The check at 1.4
  // s still finds idle, the one at 1.6 s finds walking.
  f.driver.play("attack");
  f.run(1.f);
  f.driver.play("walk");
  f.run(0.4f);
  EXPECT_FALSE(f.on("walk"));
  EXPECT_TRUE(f.on("idle"));
  f.run(0.2f);
  EXPECT_TRUE(f.on("walk"));
  EXPECT_FALSE(f.on("idle"));
}

// Each frame of a held one-shot asks for a reset; one routine serves them all, and the resets due
// when the object goes inactive are dropped with it, as its routines are.
TEST(AnimationDriver, ResetsDueWhenTheObjectGoesInactiveAreDropped) {
  DriverFixture f;
  f.driver.play("attack");
  f.run(1.f);
  EXPECT_EQ(f.scene.running_routine_count(), 1u) << "one routine for the held command's resets";
  f.driver.play("walk");
  f.creature.set_active(false);
  // A frame has to pass while the object is inactive, so that the scene sees the state before it
  // is switched back on.
  f.scene.frame(kDt);
  f.creature.set_active(true);
  f.scene.frame(kDt);
  EXPECT_TRUE(f.on("walk")) << "no reset from before it went inactive";
  EXPECT_EQ(f.scene.running_routine_count(), 0u);
  // Longer than the half second of a reset, so one that had survived would have replaced walking
  // by now.
  f.run(0.6f);
  EXPECT_TRUE(f.on("walk"));

  // The second half makes sure that dropping the routine does not stop the driver from starting a
  // new one later.
  f.driver.play("attack");
  f.scene.frame(kDt);
  f.driver.play("no such pose");  // changes no parameter: only the reset acts now
  f.run(0.4f);
  EXPECT_TRUE(f.on("attack"));
  f.run(0.2f);
  EXPECT_TRUE(f.on("idle")) << "a one-shot after it came back is reset as before";
}

TEST(AnimationDriver, UnknownWordsSetNothing) {
  DriverFixture f;
  f.driver.play("dance");
  // The word is set before the first frame, so even the default walk command never acts and no
  // parameter is created.
  f.run(1.f);
  EXPECT_TRUE(f.controller.bools().empty());
  EXPECT_TRUE(f.controller.floats().empty());
}

TEST(AnimationDriver, CopiedCreatureDrivesItsOwnController) {
  DriverFixture f;
  f.creature.set_active(false);
  GameObject& copy = f.scene.instantiate(f.creature);
  copy.get_component<Animator_Object>()->play("die");
  f.scene.frame(kDt);
  // A copy still bound to the source's Animator would raise "die" there and fail both checks.
  EXPECT_TRUE(copy.get_component<Animator>()->get_bool("die"));
  EXPECT_FALSE(f.on("die"));
}

}  // namespace
}  // namespace myrmex
