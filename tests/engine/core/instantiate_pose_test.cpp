// A copy made at a position stands there before its components wake: what they see at awake is
// where it stands, and its colliders join the physics world there, as colliders that never moved.

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "support/physics_helpers.h"

namespace myrmex {
namespace {

class PoseAtAwake : public ComponentOf<PoseAtAwake> {
 public:
  Vec3 seen{-1.f};
  Quat seen_rotation{kQuatIdentity};
  void awake() override {
    seen = transform().position();
    seen_rotation = transform().rotation();
  }
};

TEST(InstantiateAtAPose, ComponentsWakeWhereTheCopyStands) {
  Scene scene;
  GameObject& parent = scene.create("parent");
  parent.transform().set_position({100.f, 0.f, 0.f});
  GameObject& templates = scene.create("templates");
  templates.set_active(false);
  GameObject& original = scene.create("original", &templates.transform());
  original.add_component<PoseAtAwake>();
  const Quat turned = math::angle_axis(90.f, kVecUp);
  struct Case {
    const char* label;
    Transform* parent;
  };
  for (Case c : {Case{"at the root", nullptr}, Case{"under a parent", &parent.transform()}}) {
    SCOPED_TRACE(c.label);
    GameObject& copy = scene.instantiate(original, {3.f, 4.f, 5.f}, turned, c.parent);
    const PoseAtAwake& probe = *copy.get_component<PoseAtAwake>();
    EXPECT_EQ(probe.seen, Vec3(3.f, 4.f, 5.f)) << "a world position";
    EXPECT_NEAR(std::abs(glm::dot(probe.seen_rotation, turned)), 1.f, 1e-6f);
    EXPECT_EQ(copy.transform().position(), Vec3(3.f, 4.f, 5.f));
    EXPECT_EQ(copy.transform().parent(), c.parent);
  }
}

TEST(InstantiateAtAPose, StillTriggerCopiesDoNotTouchEachOtherButAMovedOneDoes) {
  Scene scene;
  GameObject& templates = scene.create("templates");
  templates.set_active(false);
  GameObject& marker = scene.create("marker", &templates.transform());
  marker.add_component<SphereCollider>(1.f).is_trigger = true;
  marker.add_component<test::ContactRecorder>();
  // two copies dropped on one spot, as markers of a busy trail are
  GameObject& a = scene.instantiate(marker, {10.f, 0.f, 10.f}, kQuatIdentity);
  GameObject& b = scene.instantiate(marker, {10.5f, 0.f, 10.f}, kQuatIdentity);
  for (int i = 0; i < 5; ++i) scene.frame(1.f / 60.f);
  EXPECT_TRUE(a.get_component<test::ContactRecorder>()->events.empty());
  EXPECT_TRUE(b.get_component<test::ContactRecorder>()->events.empty());
  // a copy that code moves afterwards is a mover and reports the triggers it reaches
  GameObject& c = scene.instantiate(marker, {30.f, 0.f, 10.f}, kQuatIdentity);
  scene.frame(1.f / 60.f);
  c.transform().set_position({10.2f, 0.f, 10.5f});
  for (int i = 0; i < 3; ++i) scene.frame(1.f / 60.f);
  const auto& seen = c.get_component<test::ContactRecorder>()->events;
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace myrmex
