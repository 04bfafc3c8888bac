// Spawners: the player walking into one makes its creatures on the terrain, once, and the
// spawner is gone; nobody else sets it off.

#include <gtest/gtest.h>

#include "creatures/insect_brain.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "player/player_brain.h"
#include "support/physics_helpers.h"
#include "support/time_step.h"
#include "world/spawner.h"

namespace myrmex {
namespace {

using test::kDt;

// A terrain rising along x (height = 0.2 x), an insect template, and a spawner standing 5 m
// above the ground at (300, 400).
struct SpawnerRig {
  // The initializers below use earlier members: make_insect needs templates, and make_spawner
  // needs terrain, insect and spawner_object. Reordering them would read references that are not
  // bound yet.
  Scene scene{11};
  Terrain& terrain =
      test::make_terrain(scene, {0.f, 0.f, 0.f}, {1000.f, 1000.f, 1000.f}, 11, 0.f, 0.2f);
  GameObject& templates = make_templates();
  GameObject& insect = make_insect();
  GameObject& spawner_object = test::make_object(scene, "spawner", {300.f, 65.f, 400.f});
  Spawner& spawner = make_spawner(3.f);
  // After the spawner has fired, this is the member to ask, since it turns false when the object
  // is destroyed. The plain references spawner and spawner_object must not be used from then on.
  Ref<GameObject> alive{spawner_object};
  // The height follows from the slope: 0.2 * 300 = 60.
  const Vec3 ground{300.f, 60.f, 400.f};

  GameObject& make_templates() {
    GameObject& o = scene.create("Templates");
    // Switching off the parent keeps the insect below it inactive too.
    o.set_active(false);
    return o;
  }
  GameObject& make_insect() {
    GameObject& o = scene.create("insect", &templates.transform());
    o.add_component<Insect_Brain>();
    return o;
  }
  Spawner& make_spawner(float radius) {
    spawner_object.add_component<SphereCollider>(radius).is_trigger = true;
    Spawner& s = spawner_object.add_component<Spawner>();
    s.spawn_template = &insect;
    s.terrain = &terrain;
    return s;
  }
  // The inactive template is not among the results, so the count covers the copies alone and is
  // zero before the spawner fires.
  std::vector<Insect_Brain*> made() const { return scene.find_components<Insect_Brain>(); }

  // Something with a collider walks from outside into the sphere, as code moves an ant.
  GameObject& walker(bool is_player) {
    GameObject& o = test::make_object(scene, is_player ? "player" : "ant", {330.f, 65.f, 400.f});
    o.add_component<SphereCollider>(0.5f);
    if (is_player) o.add_component<Player_Brain>();
    return o;
  }
  // The first frame runs with the walker still 30 m away, so contact begins only during the walk.
  // Steps of 1 m cannot jump over the trigger: the radii 3 and 0.5 add up to 3.5, so at x = 304
  // the two are apart and at 303 they overlap.
  void walk_in(GameObject& who) {
    scene.frame(kDt);
    for (float x = 310.f; x >= 300.f; x -= 1.f) {
      who.transform().set_position({x, 65.f, 400.f});
      scene.frame(kDt);
    }
  }
};

TEST(Spawner, FiresOnceForThePlayerOnlyAndIsGone) {
  struct Case {
    const char* label;
    bool player;
    size_t made;
  };
  for (Case c : {Case{"the player", true, 2}, Case{"an ant", false, 0}}) {
    SCOPED_TRACE(c.label);
    SpawnerRig rig;
    rig.spawner.N = 2;
    GameObject& who = rig.walker(c.player);
    rig.walk_in(who);
    EXPECT_EQ(rig.made().size(), c.made);
    EXPECT_EQ(static_cast<bool>(rig.alive), !c.player);
    // walking out and in again changes nothing more
    who.transform().set_position({330.f, 65.f, 400.f});
    // A frame outside the sphere makes the second walk a new entry rather than a continued
    // contact.
    rig.scene.frame(kDt);
    rig.walk_in(who);
    EXPECT_EQ(rig.made().size(), c.made);
  }
}

TEST(Spawner, TwoPlayerContactsInOneStepFireItOnce) {
  SpawnerRig rig;
  rig.spawner.N = 3;
  rig.scene.frame(kDt);
  GameObject& player = rig.walker(true);
  Collider& touch = *player.get_component<SphereCollider>();
  // The walker stands far away, so these direct calls are the contacts. The second one needs a
  // Spawner that still exists, so firing may not destroy it on the spot; it must remember that it
  // fired, or 6 insects would appear instead of 3.
  rig.spawner.on_trigger_enter(touch);
  rig.spawner.on_trigger_enter(touch);
  rig.scene.frame(kDt);
  EXPECT_EQ(rig.made().size(), 3u);
  EXPECT_FALSE(rig.alive);
}

TEST(Spawner, NothingToMakeStillRemovesIt) {
  for (int n : {0, -2}) {
    SCOPED_TRACE(n);
    SpawnerRig rig;
    rig.spawner.N = n;
    rig.walk_in(rig.walker(true));
    EXPECT_TRUE(rig.made().empty());
    EXPECT_FALSE(rig.alive);
  }
}

TEST(Spawner, CopiesStandOnTheGroundBelowItAndScatterWithinTwiceItsRadius) {
  struct Case {
    const char* label;
    bool scatter;
  };
  for (Case c : {Case{"on the centre", false}, Case{"scattered", true}}) {
    SCOPED_TRACE(c.label);
    SpawnerRig rig;
    // Forty copies give 80 offsets, enough that an even spread over 6 m either way would hardly
    // miss going beyond 3 m.
    rig.spawner.N = 40;
    rig.spawner.is_generator = c.scatter;
    rig.walk_in(rig.walker(true));
    std::vector<Insect_Brain*> insects = rig.made();
    ASSERT_EQ(insects.size(), 40u);
    float widest = 0.f;
    for (Insect_Brain* insect : insects) {
      // On this slope a copy at x = 306 has ground at 61.2 under it, yet it is expected at 60.
      const Vec3 p = insect->transform().position();
      // the height is the ground's below the spawner, not below the copy
      EXPECT_NEAR(p.y, rig.ground.y, 1e-3f);
      const float dx = p.x - rig.ground.x, dz = p.z - rig.ground.z;
      // The limit is twice the radius of 3 and holds for each axis separately, so a copy in a
      // corner may be about 8.5 m from the centre.
      EXPECT_LE(std::abs(dx), 6.f);
      EXPECT_LE(std::abs(dz), 6.f);
      widest = std::max({widest, std::abs(dx), std::abs(dz)});
      EXPECT_FALSE(insect->is_template) << "a living insect";
      EXPECT_EQ(insect->start_pos, rig.ground) << "its home is the spawner's spot";
    }
    if (c.scatter)
      EXPECT_GT(widest, 3.f) << "offsets reach beyond the radius";
    else
      EXPECT_EQ(widest, 0.f);
  }
  SpawnerRig rig;
  EXPECT_TRUE(rig.insect.get_component<Insect_Brain>()->is_template)
      << "the template stays dormant";
}

}  // namespace
}  // namespace myrmex
