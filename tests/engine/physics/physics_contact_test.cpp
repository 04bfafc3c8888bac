/*
 * Checks which contact events reach the components of two objects that meet, how often and in what
 * order. Recorders on the objects collect the events as strings such as "trigger:marker", naming
 * the kind and the other object, while the tests place objects by code and run a frame to have
 * overlaps found and delivered. An enter is reported when a pair begins to overlap, and again only
 * after the overlap has ended or one side has been out of the world. The later tests vary shapes,
 * colliders per object and crowding, and one compares the reports with a direct distance check.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "support/physics_helpers.h"

namespace myrmex {
namespace {

using test::ContactRecorder;
using test::make_object;
using test::run_steps;

// An ant-like capsule that code moves, and a static sphere trigger (a marker) at x = 10.
struct TriggerFixture : ::testing::Test {
  // Declared before the objects and colliders, which are built from it in this order.
  Scene scene;
  GameObject& ant = make_object(scene, "ant", {0.f, 0.f, 0.f});
  GameObject& marker = make_object(scene, "marker", {10.f, 0.f, 0.f}, layers::kMarkers);
  CapsuleCollider& capsule = ant.add_component<CapsuleCollider>(0.25f, 1.f);
  SphereCollider& sphere = marker.add_component<SphereCollider>(1.f);
  ContactRecorder& ant_log = ant.add_component<ContactRecorder>();
  ContactRecorder& marker_log = marker.add_component<ContactRecorder>();

  // Runs after all members are built and before the test's first frame, so the sphere is not solid
  // when contacts are first looked for.
  void SetUp() override { sphere.is_trigger = true; }
  // Sets the ant down at x in one jump and runs one frame, which finds and delivers the contacts
  // of the new place.
  void move_ant_to(float x) {
    ant.transform().set_position({x, 0.f, 0.f});
    scene.frame(scene.time().fixed_delta_time);
  }
};

TEST_F(TriggerFixture, CodeMovedCapsuleEnteringStaticTriggerFiresOnBothSides) {
  // The capsule's radius of 0.25 and the sphere's of 1 meet at x = 10 - 1.25 = 8.75, so 5 is short
  // of the marker and 9 is inside it.
  move_ant_to(5.f);
  EXPECT_TRUE(ant_log.events.empty());
  move_ant_to(9.f);
  EXPECT_EQ(ant_log.events, std::vector<std::string>{"trigger:marker"});
  EXPECT_EQ(marker_log.events, std::vector<std::string>{"trigger:ant"});
}

TEST_F(TriggerFixture, FiresOncePerPairAndAgainAfterLeaving) {
  // These three places all lie between 8.75 and 11.25, inside the marker, so only the first may
  // report.
  move_ant_to(9.5f);
  move_ant_to(10.f);
  move_ant_to(10.5f);
  scene.frame(scene.time().fixed_delta_time);  // standing still inside
  EXPECT_EQ(ant_log.count("trigger:marker"), 1);
  // Leaving adds no event to the log, but it ends the overlap, so that the next move counts as a
  // new enter.
  move_ant_to(20.f);
  EXPECT_EQ(ant_log.count("trigger:marker"), 1);
  move_ant_to(10.f);
  EXPECT_EQ(ant_log.count("trigger:marker"), 2);
  EXPECT_EQ(marker_log.count("trigger:ant"), 2);
}

TEST_F(TriggerFixture, DisabledColliderOrInactiveObjectGivesNoContact) {
  struct Case {
    const char* name;
    // Plain function pointers: the lambdas below capture nothing and are handed the fixture
    // instead.
    void (*switch_off)(TriggerFixture&);
    void (*switch_on)(TriggerFixture&);
  };
  const Case cases[] = {
      {"capsule disabled", [](TriggerFixture& f) { f.capsule.set_enabled(false); },
       [](TriggerFixture& f) { f.capsule.set_enabled(true); }},
      {"trigger disabled", [](TriggerFixture& f) { f.sphere.set_enabled(false); },
       [](TriggerFixture& f) { f.sphere.set_enabled(true); }},
      {"ant inactive", [](TriggerFixture& f) { f.ant.set_active(false); },
       [](TriggerFixture& f) { f.ant.set_active(true); }},
      {"marker inactive", [](TriggerFixture& f) { f.marker.set_active(false); },
       [](TriggerFixture& f) { f.marker.set_active(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before leaves the ant inside the marker. Moving it out first ends that overlap, and
    // clearing the logs drops what was recorded until then.
    move_ant_to(0.f);
    ant_log.events.clear();
    marker_log.events.clear();
    c.switch_off(*this);
    move_ant_to(10.f);
    // A second move inside the marker checks that a later frame does not report the overlap
    // either.
    move_ant_to(10.2f);
    EXPECT_TRUE(ant_log.events.empty());
    EXPECT_TRUE(marker_log.events.empty());
    c.switch_on(*this);
    // From 10.2 to 10 the ant does not leave the marker, so the event can only come from the
    // collider's return to the world.
    move_ant_to(10.f);
    EXPECT_EQ(ant_log.count("trigger:marker"), 1) << "back in the world, the overlap is new";
  }
}

TEST_F(TriggerFixture, SphereRadiusChangeAtRunTime) {
  move_ant_to(7.f);
  EXPECT_TRUE(ant_log.events.empty());
  // Nothing moves here. The sphere now reaches down to x = 6.5, past the capsule's near side at
  // 7.25, and the new size alone must bring the contact.
  sphere.set_radius(3.5f);
  scene.frame(scene.time().fixed_delta_time);
  EXPECT_EQ(ant_log.count("trigger:marker"), 1);
  EXPECT_NEAR(sphere.bounds().extents().x, 3.5f, 1e-4f);
}

TEST_F(TriggerFixture, LayerMatrixCanSeparateLayers) {
  scene.system<PhysicsWorld>().ignore_layer_collision(layers::kDefault, layers::kMarkers);
  move_ant_to(10.f);
  EXPECT_TRUE(ant_log.events.empty());
  scene.system<PhysicsWorld>().ignore_layer_collision(layers::kDefault, layers::kMarkers, false);
  // The ant was inside all along, but while the layers were ignored the pair did not count as met.
  // The first move after that reports it as an enter.
  move_ant_to(10.1f);
  EXPECT_EQ(ant_log.count("trigger:marker"), 1);
}

TEST_F(TriggerFixture, EveryComponentOfTheObjectHearsIt) {
  ContactRecorder& second = ant.add_component<ContactRecorder>();
  ContactRecorder& disabled = ant.add_component<ContactRecorder>();
  // A disabled component stays on the object but must not be called.
  disabled.set_enabled(false);
  move_ant_to(10.f);
  EXPECT_EQ(ant_log.count("trigger:marker"), 1);
  EXPECT_EQ(second.count("trigger:marker"), 1);
  EXPECT_TRUE(disabled.events.empty());
}

// Records the order in which contacts arrive across objects.
struct OrderLog : ComponentOf<OrderLog> {
  explicit OrderLog(std::vector<std::string>* out) : out(out) {}
  std::vector<std::string>* out;
  void on_trigger_enter(Collider& other) override {
    // The receiver comes first: "m0<a5" means that m0 was told of a5.
    out->push_back(game_object().name + "<" + other.game_object().name);
  }
};

TEST(PhysicsContactTest, DeliveryOrderIsTheSameOnEveryRun) {
  auto run = [] {
    // Declared before the scene, so it is destroyed after the components that point to it.
    std::vector<std::string> order;
    Scene scene;
    std::vector<GameObject*> ants;
    for (int i = 0; i < 6; ++i) {
      GameObject& m = make_object(scene, "m" + std::to_string(i), {float(i) * 3.f, 0.f, 0.f});
      m.add_component<SphereCollider>(1.f).is_trigger = true;
      m.add_component<OrderLog>(&order);
      // The ants start 50 m away in z, so the first frame files everything without a contact.
      GameObject& a = make_object(scene, std::string("a").append(std::to_string(i)),
                                  {float(i) * 3.f, 0.f, 50.f});
      a.add_component<CapsuleCollider>(0.3f, 1.f);
      a.add_component<OrderLog>(&order);
      ants.push_back(&a);
    }
    scene.frame(0.02f);
    // Ant i goes to marker 5 - i, the last ant first, so the order of moving runs against the
    // order of creation. At 3 m apart, a capsule of radius 0.3 touches only its own marker of
    // radius 1.
    for (int i = 5; i >= 0; --i) ants[i]->transform().set_position({float(5 - i) * 3.f, 0.f, 0.f});
    scene.frame(0.02f);
    return order;
  };
  std::vector<std::string> first = run();
  // Six pairs, each reported to both sides.
  EXPECT_EQ(first.size(), 12u);
  // The order itself is not prescribed, only that a fresh scene built the same way repeats it.
  EXPECT_EQ(run(), first);
}

TEST(PhysicsContactTest, StaticTriggersDoNotReportEachOtherUntilOneMoves) {
  Scene scene;
  GameObject& food = make_object(scene, "food", {0.f, 0.f, 0.f});
  food.add_component<SphereCollider>(2.f).is_trigger = true;
  ContactRecorder& food_log = food.add_component<ContactRecorder>();
  GameObject& marker = make_object(scene, "marker", {1.f, 0.f, 0.f});
  marker.add_component<SphereCollider>(1.f).is_trigger = true;
  // The two overlap from the start, with centres 1 apart and radii of 2 and 1, yet as long as
  // neither moves there is no report.
  run_steps(scene, 3);
  EXPECT_TRUE(food_log.events.empty());
  marker.transform().set_position({0.5f, 0.f, 0.f});
  scene.frame(0.02f);
  EXPECT_EQ(food_log.events, std::vector<std::string>{"trigger:marker"});
}

// Every pairing of shapes takes its own path to the overlap test; each must see the enter.
TEST(PhysicsContactTest, MovingColliderEntersTriggersOfEveryShape) {
  struct Case {
    const char* name;
    bool mover_is_trigger;
    void (*add_mover)(GameObject&);
    void (*add_still)(GameObject&);
    // In each case exactly one side is a trigger, so the expected event is a trigger enter and not
    // a collision.
    bool still_is_trigger;
  };
  auto capsule = [](GameObject& o) { o.add_component<CapsuleCollider>(0.3f, 1.2f); };
  auto sphere = [](GameObject& o) { o.add_component<SphereCollider>(0.5f); };
  auto box = [](GameObject& o) { o.add_component<BoxCollider>(Vec3(1.f, 1.f, 1.f)); };
  // Its 200 m reach past the mover's start at z = -5, so here the enter comes at the start of the
  // walk and must not be repeated on the way.
  auto big_box = [](GameObject& o) { o.add_component<BoxCollider>(Vec3(200.f, 1.f, 200.f)); };
  auto mesh = [](GameObject& o) {
    auto quad = std::make_shared<TriangleMesh>();
    quad->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    // Two triangles wound so that their normals point up, towards the mover, which passes just
    // above the plane.
    quad->indices = {0, 2, 1, 0, 3, 2};
    o.add_component<MeshCollider>(quad);
  };
  const Case cases[] = {
      {"capsule into sphere trigger", false, capsule, sphere, true},
      {"capsule into box trigger", false, capsule, box, true},
      {"capsule into huge box trigger", false, capsule, big_box, true},
      {"sphere trigger onto solid box", true, sphere, box, false},
      {"sphere trigger onto solid mesh", true, sphere, mesh, false},
      {"capsule trigger into capsule", true, capsule, capsule, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    GameObject& still = make_object(scene, "still", {0.f, 0.f, 0.f});
    c.add_still(still);
    still.get_component<Collider>()->is_trigger = c.still_is_trigger;
    ContactRecorder& still_log = still.add_component<ContactRecorder>();
    GameObject& mover = make_object(scene, "mover", {0.f, 0.f, -5.f});
    c.add_mover(mover);
    mover.get_component<Collider>()->is_trigger = c.mover_is_trigger;
    ContactRecorder& mover_log = mover.add_component<ContactRecorder>();
    // Steps of 0.25 are exact in floating point, so the walk ends at z = 0. The height of 0.2
    // keeps the centres from coinciding there.
    for (float z = -5.f; z <= 0.01f; z += 0.25f) {
      mover.transform().set_position({0.f, 0.2f, z});
      scene.frame(0.02f);
    }
    EXPECT_EQ(mover_log.events, std::vector<std::string>{"trigger:still"});
    EXPECT_EQ(still_log.events, std::vector<std::string>{"trigger:mover"});
  }
}

// The colliders of one object share the report of its moves: whichever of them leaves the
// world, the others go on following the object into and out of triggers.
TEST(PhysicsContactTest, CollidersOfOneObjectFollowItWhicheverLeaves) {
  struct Case {
    const char* name;
    // Index into the object's three colliders, in the order in which they were added.
    int leaving;
    bool destroy;
  };
  const Case cases[] = {
      {"first disabled", 0, false},
      {"middle disabled", 1, false},
      {"last destroyed", 2, true},
      {"first destroyed", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    GameObject& marker = make_object(scene, "marker", {10.f, 0.f, 0.f}, layers::kMarkers);
    marker.add_component<SphereCollider>(1.f).is_trigger = true;
    ContactRecorder& marker_log = marker.add_component<ContactRecorder>();
    GameObject& ant = make_object(scene, "ant", {0.f, 0.f, 0.f});
    Collider* parts[] = {&ant.add_component<SphereCollider>(0.3f),
                         &ant.add_component<CapsuleCollider>(0.25f, 1.f),
                         &ant.add_component<BoxCollider>(Vec3(0.5f))};
    auto walk_to = [&](float x) {
      ant.transform().set_position({x, 0.f, 0.f});
      scene.frame(scene.time().fixed_delta_time);
    };
    // Moves the object once with all three colliders in the world, still well short of the marker,
    // whose near side is at x = 9.
    walk_to(3.f);
    if (c.destroy) {
      scene.destroy(*parts[c.leaving]);
    } else {
      parts[c.leaving]->set_enabled(false);
    }
    scene.frame(scene.time().fixed_delta_time);
    walk_to(10.f);
    // Each collider makes its own pair with the marker, so the two that are left give two events.
    EXPECT_EQ(marker_log.count("trigger:ant"), 2);
    walk_to(0.f);
    walk_to(10.f);
    // Out and in again adds two more: 2 + 2 = 4.
    EXPECT_EQ(marker_log.count("trigger:ant"), 4);
    // A destroyed collider cannot come back and its pointer must not be used again, so this part
    // is for the disabled ones.
    if (!c.destroy) {
      parts[c.leaving]->set_enabled(true);
      walk_to(0.f);
      walk_to(10.f);
      // With all three following again, one more walk adds three: 4 + 3 = 7.
      EXPECT_EQ(marker_log.count("trigger:ant"), 7) << "back in the world, it follows too";
    }
  }
}

TEST(PhysicsContactTest, TwoMovingTriggersMeetOnce) {
  Scene scene;
  GameObject& a = make_object(scene, "a", {-5.f, 0.f, 0.f});
  a.add_component<SphereCollider>(1.f).is_trigger = true;
  ContactRecorder& a_log = a.add_component<ContactRecorder>();
  GameObject& b = make_object(scene, "b", {5.f, 0.f, 0.f});
  b.add_component<SphereCollider>(1.f).is_trigger = true;
  ContactRecorder& b_log = b.add_component<ContactRecorder>();
  // The centres are 10 - i apart and the radii add up to 2, so the spheres overlap by i = 9 and
  // coincide at i = 10. Both move in every frame, and the pair must still be reported once to each
  // side.
  for (int i = 0; i <= 10; ++i) {
    a.transform().set_position({-5.f + 0.5f * i, 0.f, 0.f});
    b.transform().set_position({5.f - 0.5f * i, 0.f, 0.f});
    scene.frame(0.02f);
  }
  EXPECT_EQ(a_log.events, std::vector<std::string>{"trigger:b"});
  EXPECT_EQ(b_log.events, std::vector<std::string>{"trigger:a"});
}

// Walkers among still spheres, some of either kind triggers, checked against every pair by
// hand: catches pairs that the broad search misses when things cross cells, leave the room they
// were filed with, or meet another walker.
TEST(PhysicsContactTest, EntersMatchABruteForceCheckOfEveryPair) {
  constexpr int kWalkers = 40, kStill = 300, kSteps = 80;
  constexpr float kArea = 40.f;
  struct Body {
    GameObject* object;
    ContactRecorder* log;
    float radius;
    bool trigger;
    Vec3 velocity;
  };
  Scene scene;
  Random& random = scene.random();
  std::vector<Body> bodies;  // walkers first
  // The name of each object is its index in the list, which lets an event be traced back to its
  // body.
  for (int i = 0; i < kWalkers + kStill; ++i) {
    bool walker = i < kWalkers;
    GameObject& o =
        make_object(scene, std::to_string(i),
                    {random.range(-kArea, kArea), walker ? 0.f : random.range(-2.f, 2.f),
                     random.range(-kArea, kArea)});
    float radius = walker ? 1.5f : 0.5f;
    // Every other walker and two of three still spheres are triggers, so pairs of two solids also
    // occur, and these must stay silent.
    bool trigger = walker ? i % 2 == 0 : i % 3 != 0;
    o.add_component<SphereCollider>(radius).is_trigger = trigger;
    // At up to 1.5 per axis and step, a walker can cover 120 in 80 steps and so leave the area of
    // 40 to each side.
    Vec3 v = walker ? Vec3(random.range(-1.5f, 1.5f), random.range(-0.1f, 0.1f),
                           random.range(-1.5f, 1.5f))
                    : kVecZero;
    bodies.push_back({&o, &o.add_component<ContactRecorder>(), radius, trigger, v});
  }
  const int count = static_cast<int>(bodies.size());
  // Whether walker w overlapped body o at the end of the step before. It starts as false, so pairs
  // that overlap in the first step are expected to report then.
  std::vector<std::vector<bool>> was(count, std::vector<bool>(count, false));
  int enters = 0;
  for (int step = 0; step < kSteps; ++step) {
    for (int w = 0; w < kWalkers; ++w) bodies[w].object->transform().translate(bodies[w].velocity);
    // The logs then hold only the events of this one step.
    for (Body& b : bodies) b.log->events.clear();
    scene.frame(scene.time().fixed_delta_time);
    for (int w = 0; w < kWalkers; ++w) {
      std::vector<int> reports(count, 0);
      // Takes the number after the colon: "trigger:17" counts for body 17. Two reports of one pair
      // in a step would give 2 and fail below.
      for (const std::string& e : bodies[w].log->events)
        ++reports.at(std::stoi(e.substr(e.find(':') + 1)));
      Vec3 p = bodies[w].object->transform().position();
      for (int o = 0; o < count; ++o) {
        if (o == w) continue;
        // Negative when the spheres overlap: centres 1.8 apart with radii of 1.5 and 0.5 give
        // -0.2.
        float gap = glm::distance(p, bodies[o].object->transform().position()) - bodies[w].radius -
                    bodies[o].radius;
        bool now = gap < 0.f;
        bool reports_here = bodies[w].trigger || bodies[o].trigger;
        // Within a millimetre of touching, rounding may decide either way, so such a pair is not
        // judged in this step.
        if (std::abs(gap) > 1e-3f) {
          // One report is due only in the step where the overlap begins and if either side is a
          // trigger. Otherwise there must be none.
          ASSERT_EQ(reports[o], reports_here && now && !was[w][o] ? 1 : 0)
              << "walker " << w << " with " << o << " at step " << step;
          enters += reports[o];
        }
        was[w][o] = now;
      }
    }
  }
  // Without this the test would also pass if the walkers met nothing.
  EXPECT_GT(enters, 20) << "the walk should meet plenty of spheres";
}

TEST(PhysicsContactTest, FallingBodyReportsCollisionWithTheGround) {
  Scene scene;
  test::make_terrain(scene, {-50.f, 0.f, -50.f}, {100.f, 50.f, 100.f}, 11, 0.f);
  GameObject& body = make_object(scene, "body", {0.f, 2.f, 0.f});
  body.add_component<SphereCollider>(0.5f);
  body.add_component<RigidBody>();
  ContactRecorder& log = body.add_component<ContactRecorder>();
  // Long enough to fall the 1.5 m to the ground and then lie there, so a contact repeated while
  // resting would show up in the log.
  run_steps(scene, 100);
  EXPECT_EQ(log.events, std::vector<std::string>{"collision:terrain"})
      << "once, though it keeps resting";
  ASSERT_EQ(log.collisions.size(), 1u);
  EXPECT_GT(log.collisions[0].normal.y, 0.9f) << "normal points from the ground to the body";
  EXPECT_NEAR(log.collisions[0].point.y, 0.f, 0.05f);
}

}  // namespace
}  // namespace myrmex
