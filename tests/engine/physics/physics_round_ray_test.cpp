#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/worker_pool.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "support/physics_helpers.h"

namespace myrmex {
namespace {

using test::make_object;
using test::with_collider;

constexpr float kTol = 1e-4f;

struct RoundRayCase {
  const char* name;
  Vec3 origin;
  Vec3 direction;
  float length;
  bool hits;
  float distance;  // when it hits
  Vec3 normal;
};

// An upright capsule at the origin: radius 0.5, 3 m tall, so its segment runs from y -1 to 1.
TEST(RoundRays, CapsuleBodyCapsAndMisses) {
  const float cap_x = -std::sqrt(0.25f - 0.09f);
  const RoundRayCase cases[] = {
      {"side of the body", {-5, 0, 0}, {1, 0, 0}, 100, true, 4.5f, {-1, 0, 0}},
      {"top of the upper cap", {0, 5, 0}, {0, -1, 0}, 100, true, 3.5f, {0, 1, 0}},
      {"bottom of the lower cap", {0, -5, 0}, {0, 1, 0}, 100, true, 3.5f, {0, -1, 0}},
      {"off-centre on the cap",
       {-5, 1.3f, 0},
       {1, 0, 0},
       100,
       true,
       5.f + cap_x,
       Vec3(cap_x, 0.3f, 0) / 0.5f},
      {"oblique into the body",
       {-3, 3, 0},
       glm::normalize(Vec3(1, -1, 0)),
       100,
       true,
       2.5f * std::sqrt(2.f),  // meets x -0.5 at y 0.5
       {-1, 0, 0}},
      {"passes beside", {-5, 0, 0.6f}, {1, 0, 0}, 100, false, 0, {}},
      {"passes over the cap", {-5, 1.51f, 0}, {1, 0, 0}, 100, false, 0, {}},
      {"just short", {-5, 0, 0}, {1, 0, 0}, 4.49f, false, 0, {}},
      {"just long enough", {-5, 0, 0}, {1, 0, 0}, 4.51f, true, 4.5f, {-1, 0, 0}},
      {"pointing away", {-5, 0, 0}, {-1, 0, 0}, 100, false, 0, {}},
      {"from inside the body", {0, 0.9f, 0}, {1, 0, 0}, 100, false, 0, {}},
      {"from inside a cap", {0, 1.4f, 0}, {0, 1, 0}, 100, false, 0, {}},
      {"along the axis from below", {0, -2, 0}, {0, 1, 0}, 100, true, 0.5f, {0, -1, 0}},
  };
  Scene scene;
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  CapsuleCollider& capsule = with_collider<CapsuleCollider>(scene, "capsule", kVecZero, 0.5f, 3.f);
  for (const RoundRayCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = physics.raycast(c.origin, c.direction, c.length);
    ASSERT_EQ(hit.has_value(), c.hits);
    if (!c.hits) continue;
    EXPECT_EQ(hit->collider, &capsule);
    EXPECT_NEAR(hit->distance, c.distance, kTol);
    EXPECT_NEAR(glm::length(hit->point - (c.origin + c.direction * hit->distance)), 0.f, kTol);
    EXPECT_NEAR(glm::dot(hit->normal, c.normal), 1.f, kTol);
  }
}

TEST(RoundRays, TurnedCapsuleAndSphere) {
  Scene scene;
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  // Lying along x: its segment runs from x 9 to 11 at y 0.
  GameObject& lying = make_object(scene, "lying", {10, 0, 0});
  lying.transform().set_rotation(glm::angleAxis(glm::radians(90.f), Vec3(0, 0, 1)));
  CapsuleCollider& capsule = lying.add_component<CapsuleCollider>(0.5f, 3.f);
  SphereCollider& ball = with_collider<SphereCollider>(scene, "ball", {0, 0, 20}, 2.f);

  auto on_body = physics.raycast({10.9f, 5, 0}, -kVecUp, 100.f);
  ASSERT_TRUE(on_body);
  EXPECT_EQ(on_body->collider, &capsule);
  EXPECT_NEAR(on_body->distance, 4.5f, kTol);
  auto on_end = physics.raycast({15, 0, 0}, -kVecRight, 100.f);
  ASSERT_TRUE(on_end);
  EXPECT_NEAR(on_end->distance, 3.5f, kTol) << "the cap beyond x 11";
  EXPECT_FALSE(physics.raycast({11.6f, 5, 0}, -kVecUp, 100.f)) << "past the cap";

  auto oblique = physics.raycast({-5, 1, 20}, kVecRight, 100.f);
  ASSERT_TRUE(oblique);
  EXPECT_EQ(oblique->collider, &ball);
  EXPECT_NEAR(oblique->distance, 5.f - std::sqrt(3.f), kTol);
  EXPECT_NEAR(glm::dot(oblique->normal, glm::normalize(Vec3(-std::sqrt(3.f), 1, 0))), 1.f, kTol);
}

// Ants crowd at the nest entrance: a ray among many capsules still answers with the nearest,
// equal distances go to the one that joined first, and the floor below counts as well.
TEST(RoundRays, NearestInACrowdAndTiesByJoinOrder) {
  Scene scene;
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  BoxCollider& floor =
      with_collider<BoxCollider>(scene, "floor", {0, -1, 0}, Vec3(200.f, 2.f, 200.f));
  std::vector<CapsuleCollider*> crowd;
  for (int i = 0; i < 60; ++i) {
    const float x = static_cast<float>(i % 6);
    const float z = static_cast<float>(i / 6);
    crowd.push_back(&with_collider<CapsuleCollider>(scene, "ant", {x, 1, z}, 0.4f, 1.6f));
  }
  // Six more in one spot on top of the first, joined later: the tie goes to the first.
  for (int i = 0; i < 6; ++i) with_collider<CapsuleCollider>(scene, "twin", {0, 1, 0}, 0.4f, 1.6f);
  scene.frame(0.02f);

  auto top = physics.raycast({0, 5, 0}, -kVecUp, 10.f);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->collider, crowd[0]);
  EXPECT_NEAR(top->distance, 5.f - 1.8f, kTol);

  // Between four capsules: the floor.
  auto gap = physics.raycast({0.5f, 5, 0.5f}, -kVecUp, 10.f);
  ASSERT_TRUE(gap);
  EXPECT_EQ(gap->collider, &floor);
  EXPECT_NEAR(gap->distance, 5.f, kTol);

  auto all = physics.raycast_all({0, 5, 0}, -kVecUp, 10.f);
  ASSERT_EQ(all.size(), 8u) << "the first capsule, its six twins and the floor";
  EXPECT_EQ(all.front().collider, crowd[0]);
  EXPECT_EQ(all.back().collider, &floor);
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].distance, all[i].distance);

  // The same ray asked again, between changes and after each kind of change.
  struct Change {
    const char* name;
    std::function<void()> apply;
    float distance;  // of the nearest hit afterwards
  };
  GameObject* lid = nullptr;
  const Change changes[] = {
      {"nothing", [] {}, 5.f - 1.8f},
      {"moved by code: seen at the next step",
       [&] {
         crowd[0]->transform().set_position({0, 2, 0});
       },
       5.f - 1.8f},
      {"the step", [&] { scene.frame(0.02f); }, 5.f - 2.8f},
      {"moved again, then synced",
       [&] {
         crowd[0]->transform().set_position({0, 3, 0});
         physics.sync_transforms();
       },
       5.f - 3.8f},
      {"a new collider above",
       [&] {
         lid = &make_object(scene, "lid", {0, 4.5f, 0});
         lid->add_component<SphereCollider>(0.1f);
       },
       0.4f},
      {"that collider switched off",
       [&] { lid->get_component<SphereCollider>()->set_enabled(false); }, 5.f - 3.8f},
      {"the nearest switched off", [&] { crowd[0]->set_enabled(false); }, 5.f - 1.8f},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply();
    auto hit = physics.raycast({0, 5, 0}, -kVecUp, 10.f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, c.distance, kTol);
    auto again = physics.raycast({0, 5, 0}, -kVecUp, 10.f);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->collider, hit->collider);
    EXPECT_EQ(again->distance, hit->distance);
  }
}

// A ray that sees only some layers skips the walking shapes of the others, and must still see
// one that moved onto a layer it sees.
TEST(RoundRays, WalkerSeenByARayOfItsLayerOnly) {
  Scene scene;
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  GameObject& walker = make_object(scene, "walker", {0.f, 0.f, 0.f});
  auto& body = walker.add_component<CapsuleCollider>(0.5f, 3.f);
  const LayerMask insects = Layers::mask(layers::kInsects);
  for (int step = 0; step < 3; ++step) {
    walker.transform().set_position({0.1f * static_cast<float>(step), 0.f, 0.f});
    scene.frame(scene.time().fixed_delta_time);
  }
  const Vec3 from(-5.f, 0.f, 0.f);
  EXPECT_TRUE(physics.raycast(from, kVecRight, 100.f));
  EXPECT_FALSE(physics.raycast(from, kVecRight, 100.f, insects));
  walker.layer = layers::kInsects;
  physics.changed(body);
  walker.transform().set_position({0.3f, 0.f, 0.f});
  scene.frame(scene.time().fixed_delta_time);
  auto hit = physics.raycast(from, kVecRight, 100.f, insects);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->game_object(), &walker);
  EXPECT_NEAR(hit->distance, 4.8f, kTol);
}

// A walker probing the ground beneath itself passes through its own body and finds what lies
// under or around it, as the full ray finds it once the walker is gone. Each ray is cast in a
// world of its own, so that neither is answered from the other's remembered ray.
TEST(RoundRays, ARayIgnoringTheCastersBodyFindsWhatLiesBeyondIt) {
  struct Case {
    const char* name;
    Vec3 origin;
    LayerMask mask;
    const char* expected;  // name of what is hit
  };
  const Case cases[] = {
      {"through its own body", {0.f, 3.f, 0.f}, layers::kDefaultRaycastLayers, "floor"},
      {"a piece held over it", {0.6f, 3.f, 0.f}, layers::kDefaultRaycastLayers, "piece"},
      {"a shelf over it", {-1.f, 3.f, 2.f}, layers::kDefaultRaycastLayers, "shelf"},
      {"a thin lid between", {0.3f, 3.f, -0.2f}, layers::kDefaultRaycastLayers, "lid"},
      {"body out of the mask", {0.f, 3.f, 0.f}, Layers::mask(layers::kDefault), "floor"},
      {"ray beside the body", {3.f, 3.f, 0.f}, layers::kDefaultRaycastLayers, "floor"},
  };
  struct Answer {
    std::string name;
    float distance = 0.f;
    Vec3 normal{0.f};
  };
  auto cast = [](const Case& c, bool with_walker) -> std::optional<Answer> {
    Scene scene;
    PhysicsWorld& physics = scene.system<PhysicsWorld>();
    with_collider<BoxCollider>(scene, "floor", {0.f, -1.f, 0.f}, Vec3(40.f, 2.f, 40.f));
    with_collider<BoxCollider>(scene, "shelf", {-1.f, 2.f, 2.f}, Vec3(1.f, 0.1f, 1.f));
    with_collider<BoxCollider>(scene, "lid", {0.3f, 2.f, -0.2f}, Vec3(0.4f, 0.02f, 0.4f));
    GameObject& walker = make_object(scene, "walker", {0.f, 0.f, 0.f});
    walker.layer = layers::kAnts;
    auto& body = walker.add_component<CapsuleCollider>(0.5f, 1.6f, Vec3(0.f, 0.8f, 0.f));
    body.set_enabled(with_walker);
    GameObject& piece = make_object(scene, "piece", {0.6f, 1.9f, 0.f});
    piece.add_component<SphereCollider>(0.2f);
    for (int step = 0; step < 3; ++step) {
      const Vec3 nudge(0.01f * static_cast<float>(step), 0.f, 0.f);
      walker.transform().set_position(nudge);
      piece.transform().set_position(Vec3(0.6f, 1.9f, 0.f) + nudge);
      scene.frame(scene.time().fixed_delta_time);
    }
    const auto hit = with_walker ? physics.raycast_ignoring(body, c.origin, -kVecUp, 10.f, c.mask)
                                 : physics.raycast(c.origin, -kVecUp, 10.f, c.mask);
    if (!hit) return std::nullopt;
    return Answer{hit->game_object().name, hit->distance, hit->normal};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto probed = cast(c, true);
    const auto without = cast(c, false);
    ASSERT_TRUE(probed && without);
    EXPECT_EQ(probed->name, c.expected);
    EXPECT_EQ(probed->name, without->name);
    EXPECT_EQ(probed->distance, without->distance);
    EXPECT_EQ(probed->normal, without->normal);
  }
}

// The same ray asked with and without passing through a body, one after the other in one step:
// neither answer is taken from the other's remembered ray.
TEST(RoundRays, RememberedRaysKeepIgnoringAndPlainApart) {
  Scene scene;
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  with_collider<BoxCollider>(scene, "floor", {0.f, -1.f, 0.f}, Vec3(40.f, 2.f, 40.f));
  GameObject& walker = make_object(scene, "walker", {0.f, 0.f, 0.f});
  walker.layer = layers::kAnts;
  auto& body = walker.add_component<CapsuleCollider>(0.5f, 1.6f, Vec3(0.f, 0.8f, 0.f));
  scene.frame(scene.time().fixed_delta_time);
  const Vec3 from{0.f, 3.f, 0.f};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const auto plain = physics.raycast(from, -kVecUp, 10.f);
    const auto ignoring = physics.raycast_ignoring(body, from, -kVecUp, 10.f);
    ASSERT_TRUE(plain && ignoring);
    EXPECT_EQ(&plain->game_object(), &walker);
    EXPECT_EQ(ignoring->game_object().name, "floor");
  }
}

// A walking crowd is searched through its own grid; whatever has happened since the last step,
// the nearest hit must be the first of all hits (found by a different search). A few shapes are
// wide enough to reach over many cells.
TEST(RoundRays, NearestAmongAMovingCrowdMatchesTheFirstOfAllHits) {
  Scene scene;
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  with_collider<BoxCollider>(scene, "floor", {0, -1, 0}, Vec3(400.f, 2.f, 400.f));
  std::mt19937 random(7);
  std::uniform_real_distribution<float> across(-12.f, 12.f);
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  std::vector<GameObject*> crowd;
  for (int i = 0; i < 300; ++i) {
    GameObject& ant = make_object(scene, "ant", {across(random), 0.5f, across(random)});
    ant.transform().set_rotation(math::angle_axis(90.f * unit(random), kVecForward));
    if (i % 60 == 0) {
      ant.add_component<SphereCollider>(2.f);
    } else if (i % 5 == 0) {
      ant.add_component<SphereCollider>(0.3f);
    } else {
      ant.add_component<CapsuleCollider>(0.25f, 1.2f);
    }
    crowd.push_back(&ant);
  }
  auto walk_all = [&] {
    for (GameObject* ant : crowd)
      ant->transform().set_position(ant->transform().position() +
                                    Vec3(0.2f * unit(random), 0.f, 0.2f * unit(random)));
  };
  auto compare = [&](const char* when) {
    SCOPED_TRACE(when);
    for (int i = 0; i < 200; ++i) {
      const bool steep = i % 2 == 0;
      const Vec3 origin(across(random), 1.f + 2.f * (unit(random) + 1.f), across(random));
      const Vec3 direction =
          glm::normalize(steep ? Vec3(0.1f * unit(random), -1.f, 0.1f * unit(random))
                               : Vec3(unit(random), -0.3f + 0.2f * unit(random), unit(random)));
      const float length = i % 10 == 0 ? 500.f : 30.f;  // the long ones reach past the crowd
      auto nearest = physics.raycast(origin, direction, length);
      auto all = physics.raycast_all(origin, direction, length);
      ASSERT_EQ(nearest.has_value(), !all.empty()) << i;
      if (!nearest) continue;
      EXPECT_EQ(nearest->collider, all.front().collider) << i;
      EXPECT_FLOAT_EQ(nearest->distance, all.front().distance) << i;
    }
  };
  for (int step = 0; step < 3; ++step) {
    walk_all();
    scene.frame(scene.time().fixed_delta_time);
  }
  compare("right after a step");
  walk_all();
  compare("moved since the step: both still see the step's poses");
  physics.sync_transforms();
  compare("moved and synced");
  for (size_t i = 0; i < crowd.size(); i += 3)
    crowd[i]->get_component<Collider>()->set_enabled(false);
  for (int i = 0; i < 20; ++i) {
    GameObject& late = make_object(scene, "late", {across(random), 0.5f, across(random)});
    late.add_component<CapsuleCollider>(0.25f, 1.2f);
    crowd.push_back(&late);
  }
  compare("some switched off, some joined");
  walk_all();
  scene.frame(scene.time().fixed_delta_time);
  compare("after the next step");
}

// A crowd larger than the blocks it is measured in when the grid is filed afresh: a ray straight
// down onto each walker finds that walker, however many workers share the filing.
TEST(RoundRays, EveryWalkerOfABigCrowdIsFoundUnderARay) {
  for (int workers : {0, 3}) {
    SCOPED_TRACE(workers);
    Scene scene;
    scene.services().set(std::make_shared<WorkerPool>(workers));
    PhysicsWorld& physics = scene.system<PhysicsWorld>();
    std::vector<CapsuleCollider*> crowd;
    for (int i = 0; i < 3000; ++i) {
      const Vec3 at(2.f * static_cast<float>(i % 60), 1.f, 2.f * static_cast<float>(i / 60));
      crowd.push_back(&with_collider<CapsuleCollider>(scene, "ant", at, 0.4f, 1.6f));
    }
    // Moved by code, so the world keeps them with the crowd's shapes.
    scene.frame(scene.time().fixed_delta_time);
    for (CapsuleCollider* ant : crowd)
      ant->transform().set_position(ant->transform().position() + Vec3(0.5f, 0.f, 0.f));
    scene.frame(scene.time().fixed_delta_time);
    for (size_t i = 0; i < crowd.size(); ++i) {
      const Vec3 above = crowd[i]->transform().position() + Vec3(0.f, 5.f, 0.f);
      auto hit = physics.raycast(above, -kVecUp, 10.f);
      ASSERT_TRUE(hit) << i;
      ASSERT_EQ(hit->collider, crowd[i]) << i;
    }
  }
}

}  // namespace
}  // namespace myrmex
