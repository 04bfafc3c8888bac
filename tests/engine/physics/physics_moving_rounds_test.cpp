// Spheres and capsules that code moves (the crowd) are kept in a grid of their own rather than a
// tree: overlaps, all-hit rays and controller moves must still meet them where the last step
// put them, including those that joined or were switched off since.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "support/physics_helpers.h"

namespace myrmex {
namespace {

using test::make_object;

constexpr int kWalkerLayer = 9;

struct Crowd {
  Crowd() { scene.time().fixed_delta_time = 0.1f; }
  // An upright capsule (radius 0.25, 1 m tall, centre 0.5 m up) that code has moved once, so
  // that the world counts it as moving.
  Collider& walker(Vec3 at) {
    GameObject& o = make_object(scene, "walker", at - Vec3(0.3f, 0.f, 0.f), kWalkerLayer);
    CapsuleCollider& c = o.add_component<CapsuleCollider>(0.25f, 1.f, Vec3(0.f, 0.5f, 0.f));
    step();
    o.transform().set_position(at);
    step();
    return c;
  }
  void step() { scene.frame(0.1f); }
  bool overlaps(Vec3 center, Vec3 half, const Collider& c) {
    auto found = physics().overlap_box(center, half);
    return std::find(found.begin(), found.end(), &c) != found.end();
  }
  PhysicsWorld& physics() { return scene.system<PhysicsWorld>(); }
  Scene scene;
};

TEST(MovingRounds, OverlapsSeeWalkersWhereTheLastStepPutThem) {
  Crowd crowd;
  Collider& a = crowd.walker({0.f, 0.f, 0.f});
  Collider& b = crowd.walker({20.f, 0.f, 0.f});
  struct Case {
    const char* name;
    Vec3 center;
    Vec3 half;
    bool finds_a;
    bool finds_b;
  } const cases[] = {
      {"on a", {0.f, 0.5f, 0.f}, Vec3(0.1f), true, false},
      {"touching a's side", {0.3f, 0.5f, 0.f}, Vec3(0.1f), true, false},
      {"just beside a", {0.45f, 0.5f, 0.f}, Vec3(0.1f), false, false},
      {"above a", {0.f, 1.5f, 0.f}, Vec3(0.2f), false, false},
      {"where a stood before it moved", {-0.3f, 0.5f, 0.f}, Vec3(0.02f), false, false},
      {"across both", {10.f, 0.5f, 0.f}, Vec3(11.f, 0.2f, 0.2f), true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(crowd.overlaps(k.center, k.half, a), k.finds_a);
    EXPECT_EQ(crowd.overlaps(k.center, k.half, b), k.finds_b);
  }
  auto spheres = crowd.physics().overlap_sphere({20.f, 0.5f, 0.4f}, 0.2f);
  EXPECT_EQ(spheres, std::vector<Collider*>{&b});

  // Moved since the step: queries keep the step's pose until the next one.
  a.transform().set_position({5.f, 0.f, 0.f});
  EXPECT_TRUE(crowd.overlaps({0.f, 0.5f, 0.f}, Vec3(0.1f), a));
  EXPECT_FALSE(crowd.overlaps({5.f, 0.5f, 0.f}, Vec3(0.1f), a));
  crowd.step();
  EXPECT_FALSE(crowd.overlaps({0.f, 0.5f, 0.f}, Vec3(0.1f), a));
  EXPECT_TRUE(crowd.overlaps({5.f, 0.5f, 0.f}, Vec3(0.1f), a));

  // Switched off, and moved by its own controller, since the grid was filed.
  b.set_enabled(false);
  EXPECT_FALSE(crowd.overlaps({20.f, 0.5f, 0.f}, Vec3(0.1f), b));
  GameObject& o = make_object(crowd.scene, "body", {-5.f, 0.5f, 0.f});
  CharacterController& body = o.add_component<CharacterController>();
  body.height = 1.f;
  crowd.step();
  body.move({0.f, 0.f, 4.f});
  EXPECT_FALSE(crowd.overlaps({-5.f, 0.5f, 0.f}, Vec3(0.1f), body));
  EXPECT_TRUE(crowd.overlaps({-5.f, 0.5f, 4.f}, Vec3(0.1f), body));
}

// Overlaps test a walker with Bullet's algorithm for the pair: its shape lies as its turn puts it.
TEST(MovingRounds, OverlapsSeeAWalkerTurnedOnItsSide) {
  Crowd crowd;
  Collider& a = crowd.walker({0.f, 0.f, 0.f});
  // A quarter turn about z lays the capsule along x: its centre at (-0.5, 0, 0), its ends 0.5 m
  // either side of it.
  a.transform().set_rotation(glm::angleAxis(glm::radians(90.f), Vec3(0.f, 0.f, 1.f)));
  crowd.step();
  struct Case {
    const char* name;
    Vec3 center;
    bool found;
  } const cases[] = {
      {"near its far end, beyond an upright one", {-0.9f, 0.f, 0.f}, true},
      {"at its middle", {-0.5f, 0.f, 0.f}, true},
      {"where an upright one would reach up to", {-0.5f, 0.4f, 0.f}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(crowd.overlaps(k.center, Vec3(0.05f), a), k.found);
  }
}

TEST(MovingRounds, AllHitRaysMeetEveryWalkerOnTheirWayOnce) {
  Crowd crowd;
  std::vector<Collider*> row;
  for (int i = 0; i < 4; ++i) row.push_back(&crowd.walker({5.f * static_cast<float>(i), 0.f, 0.f}));
  struct Case {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float length;
    std::vector<int> met;  // indices into the row, nearest first
  } const cases[] = {
      {"along the row", {-3.f, 0.5f, 0.f}, kVecRight, 100.f, {0, 1, 2, 3}},
      {"back along it, from far beyond the crowd",
       {900.f, 0.5f, 0.f},
       -kVecRight,
       2000.f,
       {3, 2, 1, 0}},
      {"short of the third", {-3.f, 0.5f, 0.f}, kVecRight, 12.f, {0, 1}},
      {"down onto one", {10.f, 50.f, 0.1f}, -kVecUp, 100.f, {2}},
      {"over their heads", {-3.f, 1.6f, 0.f}, kVecRight, 100.f, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto hits = crowd.physics().raycast_all(k.origin, k.direction, k.length);
    ASSERT_EQ(hits.size(), k.met.size());
    for (size_t i = 0; i < hits.size(); ++i)
      EXPECT_EQ(hits[i].collider, row[static_cast<size_t>(k.met[i])]) << i;
  }
}

// A walker's move is taken from what the world last read of its shape: a change of shape or
// scale made while it walks must show at the step after, not at the next poll of its settings.
TEST(MovingRounds, AWalkerChangedWhileWalkingIsFoundWithItsNewShape) {
  struct Case {
    const char* name;
    void (*change)(CapsuleCollider&);
    Vec3 found_at;  // a point inside the changed shape, outside the old one
  } const cases[] = {
      {"centre raised",
       [](CapsuleCollider& c) {
         c.set_center({0.f, 2.5f, 0.f});
       },
       {0.f, 2.8f, 0.f}},
      {"radius widened", [](CapsuleCollider& c) { c.set_radius(1.f); }, {0.8f, 0.5f, 0.f}},
      {"scaled up",
       [](CapsuleCollider& c) { c.transform().set_local_scale(Vec3(3.f)); },
       {0.f, 2.8f, 0.f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Crowd crowd;
    auto& walker = static_cast<CapsuleCollider&>(crowd.walker({0.f, 0.f, 0.f}));
    // Walking, step after step, the change made between two of them.
    for (int i = 1; i <= 3; ++i) {
      walker.transform().set_position({0.01f * static_cast<float>(i), 0.f, 0.f});
      if (i == 2) k.change(walker);
      crowd.step();
    }
    const Vec3 at = k.found_at + Vec3(0.03f, 0.f, 0.f);
    EXPECT_TRUE(crowd.overlaps(at, Vec3(0.02f), walker));
    auto hit = crowd.physics().raycast(at + Vec3(0.f, 0.f, -5.f), kVecForward, 10.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &walker);
  }
}

TEST(MovingRounds, AControllerIsStoppedByAWalkerUnlessItPassesItsLayer) {
  for (const bool passes : {false, true}) {
    SCOPED_TRACE(passes ? "passing the walkers' layer" : "blocked");
    Crowd crowd;
    Collider& walker = crowd.walker({3.f, 0.f, 0.f});
    GameObject& o = make_object(crowd.scene, "body", {0.f, 0.5f, 0.f});
    CharacterController& body = o.add_component<CharacterController>();
    body.radius = 0.3f;
    body.height = 1.f;
    if (passes) body.passes_layers = Layers::mask(kWalkerLayer);
    crowd.step();
    // Long strides: the sweep, not the push out of what it ends inside, must stop it.
    for (int i = 0; i < 2; ++i) body.move({2.5f, 0.f, 0.f});
    const float x = body.transform().position().x;
    if (passes) {
      EXPECT_NEAR(x, 5.f, 1e-3f);
    } else {
      // Stopped where the two radii meet, short of the walker's centre.
      EXPECT_NEAR(x, 3.f - 0.25f - 0.3f, 0.05f);
      EXPECT_TRUE(body.collision_flags().sides);
    }
    EXPECT_EQ(walker.transform().position(), Vec3(3.f, 0.f, 0.f)) << "nothing pushes a walker";
  }
}

}  // namespace
}  // namespace myrmex
