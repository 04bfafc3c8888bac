// Spider larvae toddle about their centre and take a new one where they are put down; webs go a
// while after they are told to.

#include <gtest/gtest.h>

#include "colony/larva_brain.h"
#include "creatures/larva_spider_ai.h"
#include "creatures/spider_web.h"
#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_world.h"
#include "engine/render/animator.h"
#include "player/animator_object.h"
#include "support/ant_rig.h"
#include "world/grabable_object.h"

namespace myrmex {
namespace {

using test::kDt;

// A floor with a navigation mesh and one spider larva standing at (100, 0, 100).
struct LarvaRig {
  Scene scene{7};
  // Made after the scene and before the two references below, which look up components that this
  // call adds.
  GameObject& larva = make_larva();
  LarvaSpiderAI& ai = *larva.get_component<LarvaSpiderAI>();
  Larva_Brain& brain = *larva.get_component<Larva_Brain>();

  explicit LarvaRig(bool dormant = false) {
    // The dormant flag and the navigation mesh are both in place before the first frame, in which
    // the larva starts and would otherwise begin to wander.
    brain.is_template = dormant;
    NavGeometry g;
    g.add_box({40.f, -0.2f, 40.f}, {200.f, 0.f, 200.f});
    scene.system<NavigationWorld>().build(g);
    scene.frame(kDt);
  }
  GameObject& make_larva() {
    GameObject& o = test::make_object(scene, "larva", {100.f, 0.f, 100.f});
    o.add_component<Animator>();
    Animator_Object& driver = o.add_component<Animator_Object>();
    o.add_component<NavMeshAgent>();
    o.add_component<Grabable_Object>();
    o.add_component<Larva_Brain>().life_cycle = 1e6f;  // it does not grow up meanwhile
    // The larva script is given the animation driver here. The tests read the same driver's text
    // to see what the larva shows.
    o.add_component<LarvaSpiderAI>().animator = &driver;
    return o;
  }
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) scene.frame(kDt);
  }
  Vec3 position() const { return larva.transform().position(); }
  std::string animation() const { return larva.get_component<Animator_Object>()->animate_string; }
};

TEST(SpiderLarva, ADormantTemplateNeitherMovesNorAnimates) {
  LarvaRig rig(true);
  rig.larva.get_component<Animator_Object>()->animate_string = "eat";
  // A target 10 m away and the marker "eat" give a live larva reason both to walk and to change
  // its animation, so finding neither proves that it is dormant.
  rig.ai.current_Destiantion = {110.f, 0.f, 100.f};
  const Vec3 at = rig.position();
  rig.seconds(3.f);
  EXPECT_EQ(rig.position(), at);
  EXPECT_EQ(rig.animation(), "eat");
}

TEST(SpiderLarva, ItToddlesWithinReachOfItsCentre) {
  LarvaRig rig;
  // Read after the rig's first frame, when the larva has taken its centre from the place where it
  // stands.
  const Vec3 centre = rig.ai.center_pos;
  float farthest = 0.f;
  int walking_frames = 0;
  for (int i = 0; i < 60 * 30; ++i) {
    rig.scene.frame(kDt);
    const Vec3 target = rig.ai.current_Destiantion;
    // The range holds for each axis on its own, so the targets lie in a square. With a range of 4
    // a corner is about 5.7 m away, farther than the range itself.
    ASSERT_LE(std::abs(target.x - centre.x), LarvaSpiderAI::kWanderRange);
    ASSERT_LE(std::abs(target.z - centre.z), LarvaSpiderAI::kWanderRange);
    farthest = std::max(farthest, test::horizontal(rig.position(), centre));
    walking_frames += rig.animation() == "walk";
  }
  EXPECT_GT(farthest, 0.5f) << "it does walk about";
  EXPECT_GT(walking_frames, 0);
}

TEST(SpiderLarva, PutDownFarAwayItWandersAroundTheNewSpot) {
  LarvaRig rig;
  rig.seconds(2.f);
  // Only the flag is set. The larva has to notice it in its own tick, so half a second passes
  // before the checks.
  rig.ai.is_carried = true;
  rig.seconds(0.5f);
  EXPECT_FALSE(rig.ai.navagent->enabled()) << "held: it stands still";
  EXPECT_EQ(rig.animation(), "idle");
  const Vec3 spot = rig.position() + Vec3(30.f, 0.f, 0.f);
  // Moved while still held and 30 m off, far outside the old range of 4, so old and new centre
  // cannot be confused.
  rig.larva.transform().set_position(spot);
  rig.seconds(0.5f);
  EXPECT_EQ(rig.position(), spot) << "still held";
  // The checks begin with the first frame after the release, so a target left over from the old
  // centre would soon lead the larva out of the new square.
  rig.ai.is_carried = false;
  for (int i = 0; i < 60 * 20; ++i) {
    rig.scene.frame(kDt);
    const Vec3 p = rig.position();
    // its targets lie within 4 of the spot; its path between two of them does too
    ASSERT_LE(std::abs(p.x - spot.x), LarvaSpiderAI::kWanderRange + 0.1f) << i;
    ASSERT_LE(std::abs(p.z - spot.z), LarvaSpiderAI::kWanderRange + 0.1f) << i;
  }
  EXPECT_EQ(rig.ai.center_pos, spot);
}

TEST(SpiderLarva, ATargetTwoAndAHalfMetresAwayCountsAsReached) {
  struct Case {
    float distance;
    bool reached;
  };
  // The limit of 2.5 itself counts as reached, while 2.6 is still walked to.
  for (Case c : {Case{2.5f, true}, Case{2.4f, true}, Case{2.6f, false}}) {
    SCOPED_TRACE(c.distance);
    LarvaRig rig;
    const Vec3 target = rig.position() + Vec3(0.f, 0.f, c.distance);
    rig.ai.current_Destiantion = target;
    // One frame is enough for the larva to judge the target set by hand. On arrival it draws
    // another, stands idle and stops its agent, all in that tick.
    rig.scene.frame(kDt);
    EXPECT_EQ(rig.ai.current_Destiantion != target, c.reached) << "a new target is drawn";
    EXPECT_EQ(rig.animation(), c.reached ? "idle" : "walk");
    EXPECT_EQ(rig.ai.navagent->is_stopped(), c.reached);
  }
}

TEST(SpiderWebs, AWebToldTwiceGoesTenSecondsAfterTheFirstCall) {
  Scene scene;
  GameObject& web = scene.create("web");
  web.add_component<SpiderWeb>();
  // Turns empty once the web is destroyed, so it can still be asked when the plain reference no
  // longer may be used.
  Ref<GameObject> alive(web);
  scene.frame(kDt);
  web.get_component<SpiderWeb>()->become_destroy();
  for (int i = 0; i < 300; ++i) scene.frame(kDt);  // 5 s
  ASSERT_TRUE(alive);
  // The second call comes 5 seconds after the first. If it restarted the wait, the web would last
  // until 15 seconds and the final check would fail.
  web.get_component<SpiderWeb>()->become_destroy();
  // 300 + 290 = 590 frames at 60 a second are 9.83 seconds, and the 20 below make 610, so the two
  // checks close in on the 10 second mark from both sides.
  for (int i = 0; i < 290; ++i) scene.frame(kDt);  // 9.83 s after the first call
  EXPECT_TRUE(alive);
  for (int i = 0; i < 20; ++i) scene.frame(kDt);  // 10.17 s
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace myrmex
