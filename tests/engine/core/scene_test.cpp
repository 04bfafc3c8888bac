/*
 * Drives scenes by calling frame() with a chosen time step and then checks what the step did to
 * objects, references and components. Probe components write "name:event" lines into a shared
 * Journal, so most checks on order or activity count or compare those lines. The tests cover
 * copying an object tree, delayed destruction, the order of phases in a frame, the cap on fixed
 * steps, activity and lookup. The last one goes through Engine, which swaps whole scenes between
 * frames.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "support/probe.h"

namespace myrmex {
namespace {

using test::Journal;
using test::Probe;

struct TemplateFixture : ::testing::Test {
  // outside <- root.probe.target ; root -> child (probe.peer points at root's probe)
  Journal journal;  // outlives the scene, which reports its teardown
  Scene scene;
  GameObject* outside = nullptr;
  GameObject* root = nullptr;
  GameObject* child = nullptr;

  void SetUp() override {
    outside = &scene.create("outside");
    root = &scene.create("ant");
    // Has to come before the probes are added: a probe on a live object would log its own awake,
    // and the tests count those lines to prove that only copies wake.
    root->set_active(false);  // templates are inactive
    root->tag = "obj";
    root->layer = 9;
    child = &scene.create("mandible", &root->transform());
    child->transform().set_local_position({0.f, 0.f, 1.f});
    Probe& rp = root->add_component<Probe>(&journal, "root");
    Probe& cp = child->add_component<Probe>(&journal, "child");
    // The references cover the cases a copy must tell apart: an object inside the tree, an object
    // outside it, both mixed in a list, and a component inside the tree.
    rp.target = Ref<GameObject>(*child);
    rp.targets = {Ref<GameObject>(*outside), Ref<GameObject>(*child)};
    cp.target = Ref<GameObject>(*outside);
    cp.peer = Ref<Probe>(rp);
  }
};

TEST_F(TemplateFixture, InstantiateCopiesHierarchyAndRepointsInnerRefs) {
  GameObject& copy = scene.instantiate(*root, Vec3(5.f, 0.f, 0.f), kQuatIdentity);
  EXPECT_EQ(copy.name, "ant(Clone)");
  // The suffix "(Clone)" has 7 characters; only the copied root gets it, the child below keeps its
  // plain name.
  EXPECT_EQ(copy.name.size() - root->name.size(), 7u);
  EXPECT_EQ(copy.tag, "obj");
  EXPECT_EQ(copy.layer, 9);
  EXPECT_TRUE(copy.active_in_hierarchy()) << "a copy of an inactive template is live";
  ASSERT_EQ(copy.transform().child_count(), 1u);
  GameObject& copy_child = copy.transform().child(0)->game_object();
  EXPECT_EQ(copy_child.name, "mandible");
  EXPECT_NE(&copy_child, child);
  // The child's local offset (0, 0, 1) under a copy placed at (5, 0, 0) without rotation gives (5,
  // 0, 1).
  EXPECT_FLOAT_EQ(copy_child.transform().position().x, 5.f);
  EXPECT_FLOAT_EQ(copy_child.transform().position().z, 1.f);

  Probe* rp = copy.get_component<Probe>();
  Probe* cp = copy_child.get_component<Probe>();
  ASSERT_TRUE(rp && cp);
  EXPECT_EQ(rp->target.get(), &copy_child) << "inner object ref re-pointed";
  EXPECT_EQ(cp->peer.get(), rp) << "inner component ref re-pointed";
  EXPECT_EQ(cp->target.get(), outside) << "outer ref kept";
  ASSERT_EQ(rp->targets.size(), 2u);
  EXPECT_EQ(rp->targets[0].get(), outside);
  EXPECT_EQ(rp->targets[1].get(), &copy_child);
  // the template itself is untouched
  EXPECT_EQ(root->get_component<Probe>()->target.get(), child);
}

TEST_F(TemplateFixture, CopiesStartOnTheirOwnAndTemplateStaysInert) {
  scene.instantiate(*root);
  // Copies log under the template's probe names, so lines from the template would add to the same
  // count; exactly 1 means it stayed silent.
  EXPECT_EQ(journal.count("root:awake"), 1) << "the copy wakes at once, the template never";
  scene.frame(0.016f);
  EXPECT_EQ(journal.count("root:start"), 1);
  EXPECT_EQ(journal.count("child:start"), 1);
  EXPECT_EQ(journal.count("root:update"), 1);
  scene.instantiate(*root);
  scene.frame(0.016f);
  EXPECT_EQ(journal.count("root:start"), 2);
  // One copy updates in the first frame and two in the second, 1 + 2 = 3, while start runs once
  // for each copy.
  EXPECT_EQ(journal.count("root:update"), 3);
}

TEST(Scene, DestroyTakesEffectAtEndOfFrameWithChildren) {
  Journal journal;  // outlives the scene, which reports its teardown
  Scene scene;
  GameObject& parent = scene.create("parent");
  GameObject& kid = scene.create("kid", &parent.transform());
  kid.add_component<Probe>(&journal, "kid");
  Ref<GameObject> kid_ref(kid);
  scene.frame(0.016f);
  scene.destroy(parent);
  // Destruction has two stages: lookup by name drops the object at once, but references stay valid
  // until the next frame ends, so code holding one can still use it within the frame.
  EXPECT_EQ(scene.find("parent"), nullptr) << "a doomed object is no longer found";
  EXPECT_TRUE(kid_ref);
  scene.frame(0.016f);
  EXPECT_FALSE(kid_ref);
  // Only the parent was destroyed explicitly; a count of 0 shows that the child went with it.
  EXPECT_EQ(scene.object_count(), 0u);
  EXPECT_EQ(journal.count("kid:destroy"), 1);
  EXPECT_LT(journal.index_of("kid:disable"), journal.index_of("kid:destroy"));
}

TEST(Scene, DelayedDestroyWaitsItsTime) {
  Scene scene;
  Ref<GameObject> marker(scene.create("marker"));
  scene.destroy(*marker, 1.f);
  // 40 frames of 0.02 s make 0.8 s, short of the 1 s delay; 11 more make 1.02 s, one frame beyond
  // it, which leaves room for rounding in the summed time.
  for (int i = 0; i < 40; ++i) scene.frame(0.02f);
  EXPECT_TRUE(marker);
  for (int i = 0; i < 11; ++i) scene.frame(0.02f);
  EXPECT_FALSE(marker);
}

TEST(Scene, FrameOrder) {
  Journal journal;  // outlives the scene, which reports its teardown
  Scene scene;
  GameObject& o = scene.create("o");
  Probe& p = o.add_component<Probe>(&journal, "p");
  // The journal is passed as a parameter, not captured: a coroutine keeps its parameters in its
  // own frame, whereas captures live in the lambda object, a temporary that is gone after this
  // statement.
  p.start_routine([](Journal* j) -> Routine {
    for (;;) {
      // Waiting before logging keeps the routine silent until a frame resumes it, so its first
      // line falls between update and late.
      co_await next_frame();
      j->add("p", "routine");
    }
  }(&journal));
  scene.frame(0.05f);  // 2 fixed steps of 0.02 s, 0.01 s carried over
  std::vector<std::string> expected{"p:awake", "p:enable", "p:start",   "p:fixed",
                                    "p:fixed", "p:update", "p:routine", "p:late"};
  EXPECT_EQ(journal.lines, expected);
  journal.lines.clear();
  scene.frame(0.01f);  // completes a third fixed step
  // Awake, enable and start do not come back: they belong to the probe's first frame only.
  expected = {"p:fixed", "p:update", "p:routine", "p:late"};
  EXPECT_EQ(journal.lines, expected);
}

TEST(Scene, FixedStepsPerElapsedTimeAreBounded) {
  struct Case {
    float frame;
    int frames;
    uint64_t steps;
  };
  // One second in steps of 0.02 s gives 50 steps, whether cut into 60 short frames or 10 long ones
  // of 5 steps each. A single 2 s frame would need 100 steps but is held to 8.
  for (Case c :
       {Case{1.f / 60.f, 60, 50}, Case{0.02f, 10, 10}, Case{0.1f, 10, 50}, Case{2.f, 1, 8}}) {
    Scene scene;
    for (int i = 0; i < c.frames; ++i) scene.frame(c.frame);
    EXPECT_EQ(scene.time().fixed_step_count, c.steps) << "frame " << c.frame << " x" << c.frames;
  }
}

TEST(Scene, InactiveObjectsAndDisabledComponentsDoNotUpdate) {
  Journal journal;  // outlives the scene, which reports its teardown
  Scene scene;
  GameObject& parent = scene.create("parent");
  GameObject& kid = scene.create("kid", &parent.transform());
  Probe& p = kid.add_component<Probe>(&journal, "p");
  // The probe is already live here, so switching off its parent disables it once, although its own
  // enabled flag is untouched.
  parent.set_active(false);
  EXPECT_FALSE(kid.active_in_hierarchy());
  scene.frame(0.016f);
  EXPECT_EQ(journal.count("p:update"), 0);
  EXPECT_EQ(journal.count("p:disable"), 1);
  parent.set_active(true);
  // Now the object is active but the component is off; either one alone is enough to hold back
  // start and update.
  p.set_enabled(false);
  scene.frame(0.016f);
  EXPECT_EQ(journal.count("p:update"), 0);
  EXPECT_EQ(journal.count("p:start"), 0) << "start waits until the component is live";
  p.set_enabled(true);
  scene.frame(0.016f);
  EXPECT_EQ(journal.count("p:start"), 1);
  EXPECT_EQ(journal.count("p:update"), 1);
}

TEST(Scene, FindByNameAndTag) {
  Scene scene;
  GameObject& a = scene.create("player");
  a.tag = "builder";
  GameObject& hidden = scene.create("Saver");
  // An inactive object is hidden from find() and can be reached only through the lookup that asks
  // for inactive ones too.
  hidden.set_active(false);
  EXPECT_EQ(scene.find("player"), &a);
  EXPECT_EQ(scene.find("Saver"), nullptr);
  EXPECT_EQ(scene.find_including_inactive("Saver"), &hidden);
  EXPECT_EQ(scene.find_with_tag("builder"), &a);
  EXPECT_TRUE(scene.find_all_with_tag("dirt").empty());
}

TEST(Engine, LoadReplacesSceneAtEndOfFrameAndKeepsKeptObjects) {
  Engine engine(7);
  int built_menu = 0;
  engine.register_scene(0, [&](Scene& s) {
    ++built_menu;
    s.create("menu_camera");
  });
  engine.register_scene(1, [](Scene& s) { s.create("terrain"); });
  ASSERT_TRUE(engine.load(0));
  Scene* menu = engine.scene();
  Ref<GameObject> info(menu->create("Game_Info"));
  engine.keep_alive(*info);
  // A refused index leaves no trace: the load of scene 1 that follows still goes through.
  EXPECT_FALSE(engine.load(5)) << "unknown index";
  ASSERT_TRUE(engine.load(1));
  // The old pointer is compared before the frame runs and not used afterwards, since that frame
  // replaces the scene.
  EXPECT_EQ(engine.scene(), menu) << "load waits for the end of the frame";
  engine.frame(0.016f);
  EXPECT_EQ(engine.scene_index(), 1);
  ASSERT_TRUE(info);
  // A kept object moves over to the new scene, so its scene() changes while references to it stay
  // valid; menu_camera, which was not kept, is gone.
  EXPECT_EQ(&info->scene(), engine.scene());
  EXPECT_NE(engine.scene()->find("terrain"), nullptr);
  EXPECT_EQ(engine.scene()->find("menu_camera"), nullptr);
  engine.quit();
  EXPECT_TRUE(engine.quit_requested());
}

}  // namespace
}  // namespace myrmex
