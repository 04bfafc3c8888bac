/*
 * Compares a terrain's sampled heights, normals and physics collider with a slope whose height is
 * known by formula. SlopeFixture builds that terrain anew for each test, away from the origin, so
 * that mixing up local and world positions shows. Heights from the terrain are relative to its own
 * y, while raycast hits are in world space. The last test uses a terrain of four samples for
 * interpolation and rejected input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_collider.h"
#include "support/physics_helpers.h"

namespace myrmex {
namespace {

// h = 2 + 0.25 * (x - origin.x) over 100 x 80 m starting at (10, 5, 20).
struct SlopeFixture : ::testing::Test {
  Scene scene;
  // Initialised after scene because members are set up in the order they are declared; swapping
  // the two would use a scene that does not exist yet.
  Terrain& terrain =
      test::make_terrain(scene, {10.f, 5.f, 20.f}, {100.f, 60.f, 80.f}, 21, 2.f, 0.25f);
  // The height above the terrain's y, held at the edge value outside it. For x = 35 it is 2 + 0.25
  // * 25 = 8.25; x = -50 gives 2 and x = 500 gives 27.
  static float analytic(float world_x) {
    return 2.f + 0.25f * std::clamp(world_x - 10.f, 0.f, 100.f);
  }
};

TEST_F(SlopeFixture, HeightFollowsTheSlopeAndClampsAtTheEdges) {
  struct Case {
    const char* name;
    Vec3 at;
  };
  const Case cases[] = {
      {"on a sample", {35.f, 0.f, 40.f}}, {"between samples", {37.3f, 100.f, 61.7f}},
      {"min corner", {10.f, 0.f, 20.f}},  {"max corner", {110.f, 0.f, 100.f}},
      {"before x", {-50.f, 0.f, 50.f}},   {"past x", {500.f, 0.f, 50.f}},
      {"outside z", {60.f, 0.f, -300.f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(terrain.sample_height(c.at), analytic(c.at.x), 1e-4f)
        << "relative to the terrain's y";
  }
}

TEST_F(SlopeFixture, NormalIsTheSlopeNormalEverywhereIncludingEdges) {
  Vec3 expected = glm::normalize(Vec3(-0.25f, 1.f, 0.f));
  for (float u : {0.f, 0.013f, 0.5f, 0.99f, 1.f, 1.5f})
    for (float v : {0.f, 0.37f, 1.f, -0.2f}) {
      // u and v are shares of the terrain's width and depth. Values such as 1.5 and -0.2 lie
      // outside it and must still give the slope's normal.
      Vec3 n = terrain.interpolated_normal(u, v);
      EXPECT_NEAR(glm::dot(n, expected), 1.f, 1e-5f) << u << "," << v;
    }
}

TEST_F(SlopeFixture, HeightfieldColliderMatchesTheSampledSurface) {
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  for (Vec3 at : {Vec3(15.f, 0.f, 25.f), Vec3(61.2f, 0.f, 77.7f), Vec3(109.f, 0.f, 99.f)}) {
    // The ray starts above the highest point, 5 + 27 = 32, and ends at y = -100, so it has to
    // cross the surface.
    auto hit = physics.raycast({at.x, 100.f, at.z}, -kVecUp, 200.f);
    ASSERT_TRUE(hit) << at.x;
    EXPECT_EQ(&hit->game_object(), &terrain.game_object());
    EXPECT_NEAR(hit->point.y, 5.f + analytic(at.x), 1e-3f);
    EXPECT_NEAR(glm::dot(hit->normal, terrain.interpolated_normal(0.5f, 0.5f)), 1.f, 1e-4f);
  }
  EXPECT_FALSE(physics.raycast({5.f, 100.f, 50.f}, -kVecUp, 200.f)) << "off the terrain";
}

TEST_F(SlopeFixture, NewHeightsReachTheCollider) {
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  terrain.set_heights(2, {7.f, 7.f, 7.f, 7.f}, {100.f, 60.f, 80.f});
  // One fixed step runs before the raycast, so the collider has had a frame to take over the new
  // heights.
  scene.frame(scene.time().fixed_delta_time);
  EXPECT_FLOAT_EQ(terrain.sample_height({50.f, 0.f, 50.f}), 7.f);
  // The terrain stands at y = 5, so a height of 7 is hit at 12.
  EXPECT_NEAR(physics.raycast({50.f, 100.f, 50.f}, -kVecUp, 200.f)->point.y, 12.f, 1e-3f);
}

TEST(TerrainTest, BilinearInsideACellAndBadInputRejected) {
  Scene scene;
  Terrain& terrain = scene.create("t").add_component<Terrain>();
  EXPECT_EQ(terrain.size(), Vec3(1000.f, 600.f, 1000.f));
  EXPECT_FLOAT_EQ(terrain.sample_height({500.f, 0.f, 500.f}), 0.f) << "flat until given heights";
  // Corners: (0,0)=0, (1,0)=1, (0,1)=2, (1,1)=5 -- not planar, so bilinear shows.
  terrain.set_heights(2, {0.f, 1.f, 2.f, 5.f}, {10.f, 10.f, 10.f});
  // The centre weighs the four corners equally: (0 + 1 + 2 + 5) / 4 = 2.
  EXPECT_FLOAT_EQ(terrain.sample_height({5.f, 0.f, 5.f}), 2.f);
  EXPECT_FLOAT_EQ(terrain.sample_height({10.f, 0.f, 0.f}), 1.f);
  // On the far edge the value runs from 2 to 5, and a quarter of the way along it is 2 + 0.25 * 3
  // = 2.75.
  EXPECT_FLOAT_EQ(terrain.sample_height({2.5f, 0.f, 10.f}), 2.75f);

  uint64_t revision = terrain.revision();
  // A resolution of 3 needs nine heights and gets two; a resolution of 1 has no cell to
  // interpolate in. Both calls must leave the earlier terrain in place, revision included.
  terrain.set_heights(3, {1.f, 2.f}, {10.f, 10.f, 10.f});
  terrain.set_heights(1, {1.f}, {10.f, 10.f, 10.f});
  EXPECT_EQ(terrain.revision(), revision);
  EXPECT_EQ(terrain.resolution(), 2);
}

}  // namespace
}  // namespace myrmex
