/*
 * Checks where a moving object is drawn when a frame falls between two fixed steps. A small mover
 * shifts the object in either the fixed step or the frame update, the scene runs, and the history
 * is asked for a pose at a blend factor from 0 to 1. Motion from fixed steps is blended; per-frame
 * motion and teleports are not.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "render/motion_history.h"

namespace myrmex::render {
namespace {

// Moves 1 m along x per fixed step, or per frame when `per_frame`.
class Mover final : public ComponentOf<Mover> {
 public:
  bool per_frame = false;
  void fixed_update() override {
    if (!per_frame) transform().translate({1.f, 0.f, 0.f});
  }
  void update() override {
    if (per_frame) transform().translate({1.f, 0.f, 0.f});
  }
};

struct Fixture {
  Scene scene;
  MotionHistory& history = scene.system<MotionHistory>();
  GameObject& object = scene.create("box");
  Renderer& renderer = object.add_component<MeshRenderer>("box");
  Mover& mover = object.add_component<Mover>();

  // Column 3 of the pose matrix holds the translation.
  Vec3 drawn(float alpha) { return Vec3(history.drawn_pose(renderer, alpha)[3]); }
};

TEST(MotionHistory, DrawsFixedStepMotionBetweenTheLastTwoSteps) {
  Fixture f;
  for (int i = 0; i < 3; ++i) f.scene.frame(f.scene.time().fixed_delta_time);
  const float x = f.object.transform().position().x;
  // Two steps must have run, or there would be no earlier one to blend from. At x = 3 the three
  // factors give 2, 2.5 and 3.
  ASSERT_GE(x, 2.f);
  EXPECT_NEAR(f.drawn(0.f).x, x - 1.f, 1e-5f);
  EXPECT_NEAR(f.drawn(0.5f).x, x - 0.5f, 1e-5f);
  EXPECT_NEAR(f.drawn(1.f).x, x, 1e-5f);
}

TEST(MotionHistory, DrawsPerFrameMotionWhereItIs) {
  Fixture f;
  f.mover.per_frame = true;
  for (int i = 0; i < 3; ++i) f.scene.frame(f.scene.time().fixed_delta_time);
  EXPECT_EQ(f.drawn(0.5f), f.object.transform().position());
}

TEST(MotionHistory, ATeleportAfterTheStepIsDrawnAtOnce) {
  Fixture f;
  for (int i = 0; i < 3; ++i) f.scene.frame(f.scene.time().fixed_delta_time);
  f.object.transform().set_position({50.f, 0.f, 0.f});
  // Blending would draw the object about halfway to 50, at a place it never was.
  EXPECT_EQ(f.drawn(0.5f), Vec3(50.f, 0.f, 0.f));
}

}  // namespace
}  // namespace myrmex::render
