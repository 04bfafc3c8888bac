#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "support/physics_helpers.h"

namespace myrmex {
namespace {

using test::with_collider;

// More than the world files one by one between two reads: the rest go in a batch.
constexpr int kCrowd = 3000;
const Vec3 kSpot{5.f, 0.f, 5.f};
const Vec3 kElsewhere{40.f, 0.f, -30.f};

// A colony placed on one spot joins the world in one go; what the queries see must not depend on
// whether a collider was filed in turn or in the batch: every one is found where it stands, the
// ones that left before the batch was filed are not, and ties go to the earliest joined.
TEST(PhysicsBatchJoin, CollidersJoiningOnOneSpotAreFoundWhereTheyStand) {
  Scene scene;
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  std::vector<SphereCollider*> spheres;
  for (int i = 0; i < kCrowd; ++i)
    spheres.push_back(&with_collider<SphereCollider>(scene, "ant", kSpot, 0.1f));
  // The first joined and one from the batch leave before anything reads the world.
  spheres[0]->set_enabled(false);
  spheres[kCrowd - 1]->set_enabled(false);

  EXPECT_EQ(physics.overlap_sphere(kSpot, 0.05f).size(), static_cast<size_t>(kCrowd - 2));
  EXPECT_TRUE(physics.overlap_sphere(kSpot + Vec3(0.5f, 0.f, 0.f), 0.05f).empty())
      << "bounds are the shapes', not the stand-ins'";
  auto hit = physics.raycast(kSpot + Vec3(0.f, 5.f, 0.f), -kVecUp, 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, spheres[1]) << "the earliest joined of equal hits";
  EXPECT_NEAR(hit->distance, 4.9f, 1e-3f);

  // Moved: each is filed anew as a moving sphere, again more than are filed one by one.
  for (int i = 1; i < kCrowd - 1; ++i) spheres[i]->transform().set_position(kElsewhere);
  scene.frame(scene.time().fixed_delta_time);
  EXPECT_TRUE(physics.overlap_sphere(kSpot, 0.05f).empty());
  EXPECT_EQ(physics.overlap_box(kElsewhere, Vec3(0.05f)).size(), static_cast<size_t>(kCrowd - 2));
  EXPECT_EQ(physics.raycast_all(kElsewhere + Vec3(0.f, 5.f, 0.f), -kVecUp, 10.f).size(),
            static_cast<size_t>(kCrowd - 2));
}

}  // namespace
}  // namespace myrmex
