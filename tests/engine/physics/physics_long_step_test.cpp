// Bodies under a long physics step: the game scenes step ten times a second, and a small piece
// falling onto a thin floor must still land on it.

#include <gtest/gtest.h>

#include "engine/physics/rigid_body.h"
#include "support/physics_helpers.h"

namespace myrmex {
namespace {

TEST(LongPhysicsStep, ASmallFallingPieceLandsOnAThinFloor) {
  for (float step : {0.02f, 0.1f, 0.125f}) {
    Scene scene;
    scene.time().fixed_delta_time = step;
    test::with_collider<BoxCollider>(scene, "floor", {0.f, 0.f, 0.f}, Vec3(10.f, 0.05f, 10.f));
    auto& piece = test::with_collider<SphereCollider>(scene, "piece", {0.f, 4.f, 0.f}, 0.15f);
    piece.game_object().add_component<RigidBody>().mass = 0.05f;
    test::run_steps(scene, static_cast<int>(3.f / step));
    EXPECT_NEAR(piece.transform().position().y, 0.175f, 0.05f) << "step " << step;
  }
}

}  // namespace
}  // namespace myrmex
