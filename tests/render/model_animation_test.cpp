/*
 * Checks how the animator's parameters become the weights and phase that pose a model. Each call
 * of animate moves the weights in ModelMotion towards what the animator's flags ask for and
 * returns them as a PoseInput, so the motion object must persist between calls. The weights
 * advance with the time step passed in, while the gait phase comes from the animator's own clock,
 * which moves when the scene runs a frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "render/model_animation.h"

namespace myrmex::render {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct Fixture {
  Scene scene;
  // Members are initialised in declaration order, so the scene must stay above the animator that
  // is created in it.
  Animator& animator = scene.create("ant").add_component<Animator>();
  ModelMotion motion;

  // Steps only animate, not the scene, and returns the input of the last step; zero seconds gives
  // a default PoseInput.
  PoseInput run_for(float seconds) {
    PoseInput in;
    for (float t = 0.f; t < seconds; t += kFrame) in = animate(motion, animator, kFrame);
    return in;
  }
};

struct ParameterCase {
  std::string parameter;
  // A pointer to member lets the test loop over all the weights and recognise the expected one by
  // comparison.
  float ModelMotion::*weight;
};

class AnimatorParameter : public testing::TestWithParam<ParameterCase> {};

TEST_P(AnimatorParameter, RaisesOnlyItsOwnWeight) {
  Fixture f;
  f.animator.set_bool(GetParam().parameter, true);
  f.run_for(1.f);
  // After a full second the easing has finished, so each weight must be exactly 1 or 0. Walk, run
  // and turnleft share the gait weight.
  for (float ModelMotion::*w : {&ModelMotion::gait, &ModelMotion::bite, &ModelMotion::chew,
                                &ModelMotion::flinch, &ModelMotion::death})
    EXPECT_FLOAT_EQ(f.motion.*w, w == GetParam().weight ? 1.f : 0.f);
}

INSTANTIATE_TEST_SUITE_P(Parameters, AnimatorParameter,
                         testing::Values(ParameterCase{"walk", &ModelMotion::gait},
                                         ParameterCase{"run", &ModelMotion::gait},
                                         ParameterCase{"turnleft", &ModelMotion::gait},
                                         ParameterCase{"attack", &ModelMotion::bite},
                                         ParameterCase{"attack0", &ModelMotion::bite},
                                         ParameterCase{"eat", &ModelMotion::chew},
                                         ParameterCase{"hit", &ModelMotion::flinch},
                                         ParameterCase{"die", &ModelMotion::death}),
                         [](const auto& info) { return info.param.parameter; });

TEST(ModelAnimation, EasesInAndOutInsteadOfSnapping) {
  Fixture f;
  f.animator.set_bool("walk", true);
  const PoseInput first = animate(f.motion, f.animator, kFrame);
  EXPECT_GT(first.gait_amount, 0.f);
  // One frame may cover less than a fifth of the way, yet 0.3 s more must complete it. The way
  // back is tested with the same limits.
  EXPECT_LT(first.gait_amount, 0.2f);
  EXPECT_FLOAT_EQ(f.run_for(0.3f).gait_amount, 1.f);
  f.animator.set_bool("walk", false);
  EXPECT_GT(animate(f.motion, f.animator, kFrame).gait_amount, 0.8f);
  EXPECT_FLOAT_EQ(f.run_for(0.3f).gait_amount, 0.f);
}

TEST(ModelAnimation, DyingStopsTheLegsEvenWhileWalkIsSet) {
  Fixture f;
  f.animator.set_bool("walk", true);
  f.run_for(0.5f);
  f.animator.set_bool("die", true);
  EXPECT_LT(f.run_for(0.2f).death, 1.f);  // rolls over, not at once
  // Walk is still set, so a gait of 0 here shows that death overrides it.
  const PoseInput dead = f.run_for(0.5f);
  EXPECT_FLOAT_EQ(dead.death, 1.f);
  EXPECT_FLOAT_EQ(dead.gait_amount, 0.f);
}

TEST(ModelAnimation, GaitPhaseFollowsTheAnimatorClock) {
  // The clock runs at "Speed", so a faster animator moves its legs through more cycles.
  Fixture slow, fast;
  slow.animator.set_float("Speed", 0.7f);
  fast.animator.set_float("Speed", 1.4f);
  for (int i = 0; i < 30; ++i) {
    slow.scene.frame(kFrame);
    fast.scene.frame(kFrame);
  }
  // Both scenes ran the same 30 frames, half a second, so doubling the speed from 0.7 to 1.4
  // should double the phase. Comparing the ratio avoids depending on how clock time is scaled to
  // phase.
  const float slow_phase = animate(slow.motion, slow.animator, kFrame).gait_phase;
  const float fast_phase = animate(fast.motion, fast.animator, kFrame).gait_phase;
  EXPECT_GT(slow_phase, 0.f);
  EXPECT_NEAR(fast_phase / slow_phase, 2.f, 1e-3f);
}

}  // namespace
}  // namespace myrmex::render
