/*
 * Follows Refs through the destruction of their targets, the reuse of slots and the end of a whole
 * scene. Destruction takes effect at the end of a frame, so the tests call destroy, run one frame
 * and only then expect a Ref to read as none.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene.h"
#include "support/probe.h"

namespace myrmex {
namespace {

TEST(Ref, DestroyedTargetReadsAsNoneAtEndOfFrame) {
  Scene scene;
  GameObject& a = scene.create("a");
  Ref<GameObject> ref(a);
  scene.destroy(a);
  EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
  scene.frame(0.01f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST(Ref, EqualityFollowsTheTargetsLife) {
  Scene scene;
  GameObject& a = scene.create("a");
  GameObject& b = scene.create("b");
  Ref<GameObject> ra(a), ra2(a), rb(b), none;
  EXPECT_EQ(ra, ra2);
  EXPECT_NE(ra, rb);
  EXPECT_NE(ra, none);
  scene.destroy(a);
  scene.destroy(b);
  scene.frame(0.01f);
  EXPECT_EQ(ra, none) << "a destroyed object equals none";
  EXPECT_EQ(ra, rb) << "and any other destroyed object";
}

TEST(Ref, ReusedSlotDoesNotResurrectOldRef) {
  Scene scene;
  Ref<GameObject> old(scene.create("old"));
  scene.destroy(*old);
  // The slot is not free until this frame ends; without it the next object could not take the old
  // one's place.
  scene.frame(0.01f);
  GameObject& fresh = scene.create("fresh");  // takes the freed slot
  EXPECT_FALSE(old);
  // Both name the same slot, so the slot number alone would make them equal.
  EXPECT_NE(old, Ref<GameObject>(fresh));
}

TEST(Ref, ComponentRefDiesWithItsObjectAndAlone) {
  test::Journal journal;
  Scene scene;
  GameObject& a = scene.create("a");
  Ref<test::Probe> on_object(a.add_component<test::Probe>(&journal, "p"));
  GameObject& b = scene.create("b");
  test::Probe& alone = b.add_component<test::Probe>(&journal, "q");
  Ref<test::Probe> single(alone);
  Ref<Component> as_base = single;  // converts to a base Ref
  scene.destroy(a);
  // Destroys just the component. Its object b lives on and can still be asked for components
  // below.
  scene.destroy(alone);
  scene.frame(0.01f);
  EXPECT_FALSE(on_object);
  EXPECT_FALSE(single);
  EXPECT_FALSE(as_base);
  // The component is gone by now, so only its address is compared, not its contents.
  EXPECT_NE(b.get_component<test::Probe>(), &alone);
  EXPECT_EQ(journal.count("p:destroy"), 1);
  EXPECT_EQ(journal.count("q:destroy"), 1);
}

TEST(Ref, ListsKeepDeadEntriesUntilRemoved) {
  Scene scene;
  std::vector<Ref<GameObject>> list;
  for (int i = 0; i < 4; ++i)
    list.emplace_back(scene.create(std::string("o").append(std::to_string(i))));
  // Both entries are dereferenced while their targets are alive; after the frame they would read
  // as none.
  scene.destroy(*list[1]);
  scene.destroy(*list[3]);
  scene.frame(0.01f);
  ASSERT_EQ(list.size(), 4u);
  int live = 0;
  for (auto& r : list) live += static_cast<bool>(r);
  EXPECT_EQ(live, 2);
  // Survivors keep their order: o0 and o2 move up to places 0 and 1.
  remove_dead(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->name, "o0");
  EXPECT_EQ(list[1]->name, "o2");
}

// A Ref names its registry by number: objects in the same slot of two registries stay apart, and
// a Ref that outlives its registry reads as none, also once a new registry has been made.
TEST(Ref, StaysWithItsOwnRegistry) {
  // Held by pointer so that it can be ended in the middle of the test while the second scene lives
  // on.
  auto first = std::make_unique<Scene>();
  Scene second;
  Ref<GameObject> in_first(first->create("first"));
  Ref<GameObject> in_second(second.create("second"));
  // Only the low 24 bits, the slot, are compared. With equal slots and generations, the rest of
  // the index is what must keep the two Refs apart, so the test means nothing unless both
  // assertions hold.
  ASSERT_EQ(in_first.handle().index & 0xFFFFFFu, in_second.handle().index & 0xFFFFFFu);
  ASSERT_EQ(in_first.handle().generation, in_second.handle().generation);
  EXPECT_EQ(in_first->name, "first");
  EXPECT_EQ(in_second->name, "second");
  EXPECT_NE(in_first, in_second);

  first.reset();
  EXPECT_FALSE(in_first);
  // Made after the first scene has ended and filled the same way, so a Ref that matched on slot
  // and generation alone would find the newcomer.
  Scene third;
  GameObject& newcomer = third.create("third");
  EXPECT_FALSE(in_first) << "the old Ref must not find " << newcomer.name;
  EXPECT_EQ(in_second->name, "second");
}

}  // namespace
}  // namespace myrmex
