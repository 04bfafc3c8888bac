/*
 * Checks the answers of the physics world's ray, all-hits, linecast and box overlap queries
 * against distances worked out by hand, then the layer names, masks and collision matrix. Tests
 * built on the fixture start with one known box and put other shapes around it. After moving a
 * transform that already has a collider, a test runs a fixed step or calls sync_transforms before
 * it asks again, while switching a collider or its object on or off must show in the very next
 * query.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "support/physics_helpers.h"

namespace myrmex {
namespace {

using test::make_object;
using test::with_collider;

// Slack in metres for distances and points, and also for the dot products that compare unit
// normals.
constexpr float kTol = 1e-3f;

// A 2 m box centred at (10, 0, 0) on layer 9.
struct BoxFixture : ::testing::Test {
  Scene scene;
  // Initialised from the scene, so it must stay declared after it: members are built in the order
  // of their declaration.
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  BoxCollider* box = nullptr;
  void SetUp() override {
    GameObject& o = make_object(scene, "box", {10.f, 0.f, 0.f}, layers::kNestPieces);
    box = &o.add_component<BoxCollider>(Vec3(2.f));
  }
};

struct SideCase {
  const char* name;
  Vec3 direction;  // the ray travels this way, starting 5 m from the centre
};

// Each ray starts 5 m from the centre and the faces lie 1 m out, so it travels 4 m. From -x, for
// example, it starts at x 5 and meets the face at x 9, which is the centre minus the direction,
// with a normal pointing back along the ray.
TEST_F(BoxFixture, RaysHitEachFaceAtItsDistanceAndNormal) {
  const SideCase cases[] = {{"from -x", {1, 0, 0}}, {"from +x", {-1, 0, 0}},
                            {"from -y", {0, 1, 0}}, {"from +y", {0, -1, 0}},
                            {"from -z", {0, 0, 1}}, {"from +z", {0, 0, -1}}};
  Vec3 centre(10.f, 0.f, 0.f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = physics.raycast(centre - c.direction * 5.f, c.direction, 100.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, box);
    EXPECT_EQ(&hit->game_object(), &box->game_object());
    EXPECT_NEAR(hit->distance, 4.f, kTol);
    EXPECT_NEAR(glm::length(hit->point - (centre - c.direction)), 0.f, kTol);
    EXPECT_NEAR(glm::dot(hit->normal, -c.direction), 1.f, kTol);
  }
}

// From x 5 to the near face at x 9 is 4 m, so lengths of 3.99 and 4.01 fall on either side of the
// hit.
TEST_F(BoxFixture, RayMaskAndLength) {
  Vec3 origin(5.f, 0.f, 0.f);
  EXPECT_FALSE(physics.raycast(origin, kVecRight, 100.f, ~Layers::mask(layers::kNestPieces)))
      << "a mask without the box's layer passes through";
  EXPECT_TRUE(physics.raycast(origin, kVecRight, 100.f, Layers::mask(layers::kNestPieces)));
  EXPECT_FALSE(physics.raycast(origin, kVecRight, 3.99f)) << "just short of the face";
  EXPECT_TRUE(physics.raycast(origin, kVecRight, 4.01f));
  EXPECT_FALSE(physics.raycast(origin, -kVecRight, 100.f)) << "pointing away";
}

TEST_F(BoxFixture, RayFromInsideIgnoresTheColliderAroundIt) {
  BoxCollider& wall =
      test::with_collider<BoxCollider>(scene, "wall", {20.f, 0.f, 0.f}, Vec3(1.f, 10.f, 10.f));
  auto hit = physics.raycast({10.f, 0.f, 0.f}, kVecRight, 100.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &wall);
  EXPECT_NEAR(hit->distance, 9.5f, kTol);

  SphereCollider& ball = with_collider<SphereCollider>(scene, "ball", {0.f, 30.f, 0.f}, 2.f);
  EXPECT_FALSE(physics.raycast({0.f, 30.5f, 0.f}, kVecUp, 100.f)) << "nothing beyond the sphere";
  // The same ball is hit from outside, which shows that the miss above comes from where that ray
  // starts.
  EXPECT_EQ(physics.raycast({0.f, 35.f, 0.f}, -kVecUp, 100.f)->collider, &ball);
}

// The marker stands between the origin and the box, its surface at 7 - 0.5 = 6.5. A plain ray
// passes through it to the box, while one that asks for triggers stops at it.
TEST_F(BoxFixture, TriggersAreSeenOnlyWhenAsked) {
  SphereCollider& marker = with_collider<SphereCollider>(scene, "marker", {7.f, 0.f, 0.f}, 0.5f);
  // The flag changes after the collider was added, so the world is synced before the first query.
  marker.is_trigger = true;
  physics.sync_transforms();
  EXPECT_EQ(physics.raycast({0, 0, 0}, kVecRight, 100.f)->collider, box);
  auto hit =
      physics.raycast({0, 0, 0}, kVecRight, 100.f, layers::kAllLayers, QueryTriggers::collide);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &marker);
  EXPECT_NEAR(hit->distance, 6.5f, kTol);
}

TEST_F(BoxFixture, IgnoreRaycastLayerIsOutOfTheDefaultMask) {
  box->game_object().layer = layers::kIgnoreRaycast;
  physics.sync_transforms();
  EXPECT_FALSE(physics.raycast({0, 0, 0}, kVecRight, 100.f));
  EXPECT_TRUE(physics.raycast({0, 0, 0}, kVecRight, 100.f, layers::kAllLayers));
}

// The box joined first, yet it must come second: the near faces lie at 3.5, 9 and 19.5 m, so order
// of joining cannot pass for order of distance.
TEST_F(BoxFixture, RaycastAllListsEveryColliderNearestFirst) {
  with_collider<SphereCollider>(scene, "near", {4.f, 0.f, 0.f}, 0.5f);
  with_collider<BoxCollider>(scene, "far", {20.f, 0.f, 0.f}, Vec3(1.f));
  auto hits = physics.raycast_all({0, 0, 0}, kVecRight, 100.f);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].game_object().name, "near");
  EXPECT_EQ(hits[1].game_object().name, "box");
  EXPECT_EQ(hits[2].game_object().name, "far");
  EXPECT_NEAR(hits[2].distance, 19.5f, kTol);
}

// The distance is in metres from the start of the segment, not a fraction of it: 9, not 0.45.
TEST_F(BoxFixture, LinecastBlockedAndClear) {
  auto blocked = physics.linecast({0.f, 0.f, 0.f}, {20.f, 0.f, 0.f});
  ASSERT_TRUE(blocked);
  EXPECT_EQ(blocked->collider, box);
  EXPECT_NEAR(blocked->distance, 9.f, kTol);
  EXPECT_FALSE(physics.linecast({0.f, 0.f, 0.f}, {8.9f, 0.f, 0.f})) << "ends before the box";
  EXPECT_FALSE(physics.linecast({0.f, 5.f, 0.f}, {20.f, 5.f, 0.f})) << "passes above";
}

// The box spans x 9 to 11. A query at 8.5 reaches 9.5 and overlaps, while one at 7.9 stops at 8.9,
// a gap of 0.1. Both mask cases use the same overlapping volume, so the mask alone decides them.
TEST_F(BoxFixture, OverlapBoxHonoursMaskAndTouch) {
  struct Case {
    const char* name;
    Vec3 centre;
    Vec3 half;
    LayerMask mask;
    bool found;
  };
  const Case cases[] = {
      {"overlapping", {8.5f, 0.f, 0.f}, Vec3(1.f), layers::kAllLayers, true},
      {"inside", {10.f, 0.f, 0.f}, Vec3(0.1f), layers::kAllLayers, true},
      {"beside", {7.9f, 0.f, 0.f}, Vec3(1.f), layers::kAllLayers, false},
      {"mask with its layer", {9.f, 0.f, 0.f}, Vec3(1.f), Layers::mask(layers::kNestPieces), true},
      {"mask without its layer", {9.f, 0.f, 0.f}, Vec3(1.f), Layers::mask(layers::kDefault), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto found = physics.overlap_box(c.centre, c.half, c.mask);
    EXPECT_EQ(found.size(), c.found ? 1u : 0u);
    // A failed size check does not end the test, so an empty result must not be indexed.
    if (!found.empty()) {
      EXPECT_EQ(found[0], box);
    }
  }
}

TEST_F(BoxFixture, QueriesFollowMovedAndDisabledColliders) {
  box->transform().set_position({0.f, 0.f, 10.f});
  scene.frame(scene.time().fixed_delta_time);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, kVecRight, 100.f));
  EXPECT_TRUE(physics.raycast({0, 0, 0}, kVecForward, 100.f));

  // No step runs from here on: switching the component or its object must take effect at once, in
  // the queries and in the count.
  box->set_enabled(false);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, kVecForward, 100.f));
  EXPECT_EQ(physics.collider_count(), 0u);
  // The component is enabled again first, so that the next miss is due to the inactive object
  // alone.
  box->set_enabled(true);
  box->game_object().set_active(false);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, kVecForward, 100.f));
  box->game_object().set_active(true);
  EXPECT_TRUE(physics.raycast({0, 0, 0}, kVecForward, 100.f));
}

TEST_F(BoxFixture, RotatedAndScaledBoxAndItsBounds) {
  Transform& t = box->transform();
  t.set_rotation(math::angle_axis(45.f, kVecUp));
  t.set_local_scale({2.f, 1.f, 1.f});
  physics.sync_transforms();
  // Scaled to 4 x 2 x 2 and turned 45 degrees: the corner points along x.
  Bounds b = box->bounds();
  // The half sizes 2 and 1 each reach out by their share at 45 degrees: 3 / 1.414 = 2.12, which
  // puts the far corner at x 12.12. A turn about y leaves the height as it was.
  float reach = (2.f + 1.f) / std::sqrt(2.f);
  EXPECT_NEAR(b.max.x, 10.f + reach, kTol);
  EXPECT_NEAR(b.max.y, 1.f, kTol);
  // Along x through the centre the ray meets the 2 m wide face first: 1 / cos 45 from the centre.
  auto hit = physics.raycast({0.f, 0.f, 0.f}, kVecRight, 100.f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.x, 10.f - std::sqrt(2.f), 1e-2f);
}

// The collider sits on the child, but only its ancestors move. The parent's move to z 50 puts the
// sphere at (5, 0, 50) with its top at y 1, and the old place must be empty.
TEST(PhysicsQueryTest, ChildCollidersFollowTheirParent) {
  Scene scene;
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  GameObject& parent = make_object(scene, "parent", {0.f, 0.f, 0.f});
  GameObject& child = scene.create("child", &parent.transform());
  child.transform().set_local_position({5.f, 0.f, 0.f});
  child.add_component<SphereCollider>(1.f);
  parent.transform().set_position({0.f, 0.f, 50.f});
  scene.frame(scene.time().fixed_delta_time);
  auto hit = physics.raycast({5.f, 10.f, 50.f}, -kVecUp, 100.f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 1.f, kTol);
  EXPECT_FALSE(physics.raycast({5.f, 10.f, 0.f}, -kVecUp, 100.f));

  // Later moves of any ancestor, and a move to another parent, reach the collider too.
  GameObject& root = make_object(scene, "root", {0.f, 0.f, 0.f});
  parent.transform().set_parent(&root.transform(), false);
  scene.frame(scene.time().fixed_delta_time);
  // Two levels above the collider: z 50 under a root at -40 gives 10.
  root.transform().set_position({0.f, 0.f, -40.f});
  scene.frame(scene.time().fixed_delta_time);
  EXPECT_TRUE(physics.raycast({5.f, 10.f, 10.f}, -kVecUp, 100.f));
  GameObject& other = make_object(scene, "other", {30.f, 0.f, 0.f});
  // With false the child keeps its local offset of 5 rather than its world place, so under a
  // parent at x 30 it lands at x 35.
  child.transform().set_parent(&other.transform(), false);
  scene.frame(scene.time().fixed_delta_time);
  EXPECT_TRUE(physics.raycast({35.f, 10.f, 0.f}, -kVecUp, 100.f));
  EXPECT_FALSE(physics.raycast({5.f, 10.f, 10.f}, -kVecUp, 100.f));
}

// A kept object outlives the physics world of the scene it came from: moving it afterwards is
// safe, and once its collider is switched off and on it is found in the new scene.
TEST(PhysicsQueryTest, KeptColliderOutlivesItsOldSceneAndRejoinsTheNewOne) {
  Engine engine(3);
  engine.register_scene(0, [](Scene& s) { make_object(s, "old ground", {0.f, -5.f, 0.f}); });
  engine.register_scene(1, [](Scene&) {});
  ASSERT_TRUE(engine.load(0));
  engine.frame(0.02f);
  GameObject& crate = make_object(*engine.scene(), "crate", {0.f, 0.f, 0.f});
  BoxCollider& box = crate.add_component<BoxCollider>(Vec3(2.f));
  engine.keep_alive(crate);
  engine.frame(0.02f);
  crate.transform().set_position({3.f, 0.f, 0.f});
  engine.frame(0.02f);
  ASSERT_TRUE(engine.load(1));
  engine.frame(0.02f);
  // The load and the frame after it have handed the crate over to the new scene.
  ASSERT_EQ(&crate.scene(), engine.scene());
  crate.transform().set_position({20.f, 0.f, 0.f});
  engine.frame(0.02f);
  box.set_enabled(false);
  box.set_enabled(true);
  // Moved once more after rejoining, so the ray below also proves that the new world follows the
  // crate and did not just file it where it rejoined.
  crate.transform().set_position({30.f, 0.f, 0.f});
  engine.frame(0.02f);
  PhysicsWorld& physics = engine.scene()->system<PhysicsWorld>();
  // The new scene's setup adds nothing, so the crate's box is the one collider, counted once.
  EXPECT_EQ(physics.collider_count(), 1u);
  auto hit = physics.raycast({30.f, 10.f, 0.f}, -kVecUp, 100.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &box);
}

TEST(PhysicsQueryTest, MeshColliderFrontFacesOnly) {
  Scene scene;
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  // A floor quad facing up, 10 m wide, at y = 2.
  auto quad = std::make_shared<TriangleMesh>();
  quad->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // The order of the corners sets the facing: for both triangles the cross product of the first
  // two edges points to +y. Swapping two corners of a triangle would turn its front face down, and
  // the ray from above would pass through it.
  quad->indices = {0, 2, 1, 0, 3, 2};
  MeshCollider& floor = with_collider<MeshCollider>(scene, "floor", {0.f, 2.f, 0.f}, quad);
  auto hit = physics.raycast({1.f, 10.f, 1.f}, -kVecUp, 100.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &floor);
  EXPECT_NEAR(hit->distance, 8.f, kTol);
  EXPECT_NEAR(hit->normal.y, 1.f, kTol);
  EXPECT_FALSE(physics.raycast({1.f, -10.f, 1.f}, kVecUp, 100.f))
      << "the back face lets rays through";
  Bounds b = floor.bounds();
  EXPECT_NEAR(b.min.x, -5.f, kTol);
  EXPECT_NEAR(b.max.z, 5.f, kTol);
}

// An unknown name gives -1 when looked up and adds nothing to a combined mask.
TEST(LayersTest, NamesAndMasks) {
  EXPECT_EQ(Layers::name_to_layer("Default"), 0);
  EXPECT_EQ(Layers::layer_to_name(layers::kIgnoreRaycast), "Ignore Raycast");
  for (const char* name : {"ants", "nest", "builder"}) {
    int layer = Layers::name_to_layer(name);
    ASSERT_GE(layer, 0) << name;
    EXPECT_EQ(Layers::layer_to_name(layer), name);
    // The named layers must stay clear of these numbers.
    for (int taken : {8, 9, 11, 13, 15, 17}) EXPECT_NE(layer, taken) << name;
  }
  EXPECT_EQ(Layers::name_to_layer("no such layer"), -1);
  EXPECT_EQ(Layers::get_mask({"Default", "ants", "no such layer"}),
            Layers::mask(0) | Layers::mask(Layers::name_to_layer("ants")));
  // A layer past 31 gives an empty mask and does not wrap round to the bit of another layer.
  EXPECT_EQ(Layers::mask(32), 0u);

  // Every pair tried here collides until it is cleared. Clearing (8, 10) also clears (10, 8), but
  // leaves layer 8 colliding with itself.
  LayerCollisionMatrix matrix;
  EXPECT_TRUE(matrix.collides(3, 30));
  matrix.set(8, 10, false);
  EXPECT_FALSE(matrix.collides(10, 8)) << "symmetric";
  EXPECT_TRUE(matrix.collides(8, 8));
}

}  // namespace
}  // namespace myrmex
