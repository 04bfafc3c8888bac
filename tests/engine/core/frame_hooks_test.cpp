/*
 * Counts hook calls in small components to check which ones the scene makes per frame, and
 * compares them with the per-type counts of the frame profile. Frames last 0.02 s, for which the
 * tests expect exactly one fixed update each, so all three hooks can be held to the same number.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene.h"

namespace myrmex {
namespace {

// Counts the hooks it overrides; the derived kinds override some of them only through a base.
struct Counter : ComponentOf<Counter> {
  int updates = 0, late = 0, fixed = 0;
  void update() override { ++updates; }
  void late_update() override { ++late; }
  void fixed_update() override { ++fixed; }
};
// Overrides nothing itself. Its hooks come from Counter, so looking only at the type's own members
// would miss them.
struct InheritsHooks : ComponentOf<InheritsHooks, Counter> {};
struct OnlyFixed : ComponentOf<OnlyFixed> {
  int fixed = 0;
  void fixed_update() override { ++fixed; }
};

TEST(FrameHooks, EveryOverriddenHookRunsIncludingThoseInheritedFromABase) {
  Scene scene;
  auto& direct = scene.create("a").add_component<Counter>();
  auto& inherited = scene.create("b").add_component<InheritsHooks>();
  auto& fixed_only = scene.create("c").add_component<OnlyFixed>();
  for (int i = 0; i < 10; ++i) scene.frame(0.02f);
  for (const Counter* c :
       {static_cast<const Counter*>(&direct), static_cast<const Counter*>(&inherited)}) {
    EXPECT_EQ(c->updates, 10);
    EXPECT_EQ(c->late, 10);
    EXPECT_EQ(c->fixed, 10);
  }
  EXPECT_EQ(fixed_only.fixed, 10);
}

TEST(FrameHooks, DisabledOrDestroyedComponentsStopReceivingHooks) {
  Scene scene;
  auto& off = scene.create("off").add_component<Counter>();
  GameObject& doomed_object = scene.create("doomed");
  doomed_object.add_component<Counter>();
  auto& kept = scene.create("kept").add_component<Counter>();
  // One frame with all three alive gives each counter its first update before anything is switched
  // off.
  scene.frame(0.02f);
  off.set_enabled(false);
  scene.destroy(doomed_object);
  // a destroyed component left in a hook list would be called after it is freed
  for (int i = 0; i < 4; ++i) scene.frame(0.02f);
  // The disabled counter keeps its 1 from the first frame, while the kept one reaches 1 + 4 = 5.
  EXPECT_EQ(off.updates, 1);
  EXPECT_EQ(kept.updates, 5);
}

TEST(FrameProfile, CountsCallsAndTimePerComponentTypeOnlyWhenEnabled) {
  Scene scene;
  // two types taking turns in the hook lists, as a creature's components do
  for (int i = 0; i < 3; ++i) {
    GameObject& o = scene.create("c");
    o.add_component<Counter>();
    o.add_component<OnlyFixed>();
  }
  scene.frame(0.02f);
  EXPECT_TRUE(scene.profile().entries().empty()) << "off by default";

  scene.profile().enabled = true;
  scene.frame(0.02f);
  scene.frame(0.02f);
  // These point into the profile's entries and are read again after clear().
  const FrameProfile::Entry* counter = nullptr;
  const FrameProfile::Entry* fixed_only = nullptr;
  for (const auto& e : scene.profile().entries()) {
    if (e.name == "Counter") counter = &e;
    if (e.name == "OnlyFixed") fixed_only = &e;
  }
  ASSERT_NE(counter, nullptr);
  ASSERT_NE(fixed_only, nullptr);
  EXPECT_EQ(counter->calls, 3u * 3u * 2u) << "update, late and fixed update of three, two frames";
  EXPECT_EQ(fixed_only->calls, 3u * 2u) << "fixed update of three, two frames";
  EXPECT_GT(counter->seconds, 0.0);
  EXPECT_GT(fixed_only->seconds, 0.0);
  // Clearing has to zero the entries in place: the next line still reads one through its old
  // pointer.
  scene.profile().clear();
  EXPECT_EQ(counter->calls, 0u);
}

}  // namespace
}  // namespace myrmex
