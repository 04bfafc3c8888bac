// Insects: they wander around their home point, drain the ants and the player that come near, and
// die into food, counted by kind in the colony.

#include <gtest/gtest.h>

#include "creatures/creature_draws.h"
#include "creatures/insect_behaviour.h"
#include "creatures/insect_brain.h"
#include "creatures/insect_core.h"
#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/navigation_world.h"
#include "player/player_brain.h"
#include "support/ant_rig.h"
#include "world/carrying_object.h"
#include "world/food_source.h"

namespace myrmex {
namespace {

using test::kDt;

// The ant rig's flat meadow with a navigation mesh around (500, 0, 500), a living hostile insect
// of kind 2 there, which a group can carry once dead, and the rig's ant far off, both switched
// on.
struct InsectRig : test::AntRig {
  // The far spot is 400 m off on both axes, about 566 m from home, so the ant stays out of the
  // insect's reach until a test brings it in.
  static constexpr Vec3 kHome{500.f, 0.f, 500.f};
  static constexpr Vec3 kFarOff{100.f, 0.f, 100.f};
  // Built from the base rig's scene, terrain and colony, which exist before this member. The brain
  // reference below looks into this object, so it has to come second.
  GameObject& insect_object = make_insect();
  Insect_Brain& insect = *insect_object.get_component<Insect_Brain>();

  InsectRig() {
    NavGeometry g;
    // The walkable top lies at height 0 and reaches 80 m from home on each side, which leaves room
    // for the wander ranges and the 40 m approach used below.
    g.add_box({420.f, -0.2f, 420.f}, {580.f, 0.f, 580.f});
    scene.system<NavigationWorld>().build(g);
    // An idle ant is sent to sleep for 1000 seconds, longer than any test here runs, so it does
    // not walk off by its own choice.
    rules.on_idle = [](Ant_Brain& a) { a.Sleep(1000.f); };
    // This frame starts the components and is already the insect's first tick, so its needs have
    // dropped once before a test begins.
    scene.frame(kDt);
    ant.transform().set_position(kFarOff);
    brain.is_updating = true;
  }
  GameObject& make_insect() {
    GameObject& o = test::make_object(scene, "mantis", kHome, 13);
    o.add_component<Animator>();
    o.add_component<Animator_Object>();
    o.add_component<CapsuleCollider>(0.5f, 1.5f);
    o.add_component<NavMeshAgent>();
    // The trigger's radius of 20 is the reach in which the insect notices others. The small
    // capsule above is its body.
    o.add_component<SphereCollider>(20.f).is_trigger = true;
    o.add_component<BoxCollider>(Vec3(1.f));
    o.add_component<Carrying_Object>();
    Insect_Brain& b = o.add_component<Insect_Brain>();
    b.terrain = &terrain;
    b.colony = &colony;
    // Set before the first frame, because a template stays dormant and would neither tick nor
    // react.
    b.is_template = false;
    b.is_updating = true;
    b.start_pos = kHome;
    b.insect_kind = 2;
    o.add_component<Insect_Behaviour>();
    return o;
  }
  // A thing with a collider walks into the insect's reach, as code moves an ant.
  GameObject& walk_in(GameObject& who) {
    // A frame at 40 m, outside the 20 m trigger, comes before the one at 10 m, so the contact is a
    // real entry and not an overlap from the start.
    who.transform().set_position(kHome + Vec3(40.f, 0.f, 0.f));
    frames(1);
    who.transform().set_position(kHome + Vec3(10.f, 0.f, 0.f));
    frames(1);
    return who;
  }
  std::string insect_animation() const {
    return insect_object.get_component<Animator_Object>()->animate_string;
  }
  bool fights() const { return insect.state == 5 || insect.state_list.front() == 5; }
};

TEST(InsectContacts, OnlyAntsAndThePlayerAreAttackedByAHostileInsect) {
  enum Other { kAnt, kPlayer, kOtherInsect, kFoodSource, kDirt };
  struct Case {
    const char* name;
    Other other;
    bool friendly;
    bool attacked;
  };
  for (Case c :
       {Case{"ant", kAnt, false, true}, Case{"player", kPlayer, false, true},
        Case{"friendly, ant", kAnt, true, false}, Case{"friendly, player", kPlayer, true, false},
        Case{"another insect", kOtherInsect, false, false},
        Case{"a food source", kFoodSource, false, false},
        Case{"a dirt piece", kDirt, false, false}}) {
    SCOPED_TRACE(c.name);
    InsectRig rig;
    // Set before anything comes near, because the insect decides on contact whether to attack.
    rig.insect.is_friendly = c.friendly;
    GameObject* other = nullptr;
    switch (c.other) {
      case kAnt:
        other = &rig.ant;
        break;
      case kPlayer:
        other = &test::make_object(rig.scene, "player", {0.f, 0.f, 0.f});
        other->add_component<CapsuleCollider>(0.3f, 1.f);
        other->add_component<Player_Brain>();
        break;
      case kOtherInsect:
        other = &test::make_object(rig.scene, "wasp", {0.f, 0.f, 0.f});
        other->add_component<CapsuleCollider>(0.3f, 1.f);
        other->add_component<Insect_Brain>().is_template = false;
        break;
      case kFoodSource:
        other = &test::make_object(rig.scene, "body", {0.f, 0.f, 0.f});
        other->add_component<SphereCollider>(1.f);
        other->add_component<Food_Source>();
        other->add_component<Ant_Brain>();  // even a source that is an ant's as well
        break;
      case kDirt:
        other = &rig.piece("Dirt", false);
        other->get_component<Grabable_Object>()->type = "dirt";
        break;
    }
    // Gives a newly made visitor a frame to start and register its collider before it walks in.
    rig.frames(1);
    rig.walk_in(*other);
    EXPECT_EQ(rig.insect.state == 5, c.attacked) << "state " << rig.insect.state;
    if (c.attacked) {
      EXPECT_EQ(rig.insect.current_enemy.get(), other);
    }
  }
}

TEST(InsectContacts, ADormantTemplateNeitherTicksNorReacts) {
  InsectRig rig;
  rig.insect.is_template = true;
  // The word is a marker: a ticking insect would replace it with an animation of its own, so
  // finding it unchanged proves that nothing ran.
  rig.insect_object.get_component<Animator_Object>()->animate_string = "eat";
  const Vec3 at = rig.insect_object.transform().position();
  rig.walk_in(rig.ant);
  rig.seconds(2.f);
  EXPECT_NE(rig.insect.state, 5);
  EXPECT_EQ(rig.insect_object.transform().position(), at);
  EXPECT_EQ(rig.insect_animation(), "eat");
}

TEST(InsectAttack, AnAntWithinReachIsDrainedToDeathInAboutFiveSeconds) {
  struct Case {
    float damge_faktor;
    float seconds_to_die;
  };
  for (Case c : {Case{1.f, 5.f}, Case{2.f, 2.5f}}) {
    SCOPED_TRACE(c.damge_faktor);
    InsectRig rig;
    rig.insect.damge_faktor = c.damge_faktor;
    // 20 m off: just within the default striking distance, where the drain starts at once
    rig.ant.transform().set_position(InsectRig::kHome + Vec3(19.9f, 0.f, 0.f));
    rig.frames(1);
    // Naming the enemy prepares the fight, and writing state 5 by hand makes it the current action
    // on the next frame, with no wait for earlier actions to end.
    rig.insect.attack_enemy(&rig.ant);
    rig.insect.state = 5;
    rig.frames(1);  // the approach step
    const float before = rig.brain.health_level;
    rig.seconds(1.f);
    // The drain is 0.2 of health a second times the factor. At factor 1 a full 1.0 lasts 5
    // seconds, and at factor 2 it goes at 0.4 a second and lasts 2.5.
    EXPECT_NEAR(before - rig.brain.health_level, 0.2f * c.damge_faktor, 0.01f);
    EXPECT_EQ(rig.insect_animation(), "attack");
    // One second has passed already, so this stops 0.2 seconds before the expected death: at 4.8
    // seconds for factor 1 and 2.3 for factor 2. The 0.4 seconds further down then end 0.2 seconds
    // after it.
    rig.seconds(c.seconds_to_die - 1.f - 0.2f);
    EXPECT_FALSE(rig.brain.is_dead) << "still alive just before";
    rig.seconds(0.4f);
    // Death removes the brain but keeps the object, so from here on the checks go through the
    // object and must not use the rig's brain reference.
    Ref<GameObject> ant(rig.ant);
    EXPECT_FALSE(ant->get_component<Ant_Brain>()) << "the ant died";
    EXPECT_NE(ant->get_component<Grabable_Object>(), nullptr) << "into a protein body";
    EXPECT_NE(rig.insect.state, 5) << "the fight is over";
  }
}

TEST(InsectAttack, ThePlayerLosesAFifthAsFast) {
  InsectRig rig;
  GameObject& player = test::make_object(rig.scene, "player", InsectRig::kHome + Vec3(5.f, 0, 0));
  Player_Brain& p = player.add_component<Player_Brain>();
  rig.frames(1);
  rig.insect.attack_enemy(&player);
  rig.insect.state = 5;
  rig.frames(1);
  const float before = p.health_level;
  rig.seconds(2.f);
  // A loss of 0.1 in 2 seconds is 0.05 a second, against 0.2 for an ant at factor 1.
  EXPECT_NEAR(before - p.health_level, 0.1f, 0.005f);
  EXPECT_EQ(rig.insect_animation(), "attack");
}

TEST(InsectAttack, AnEnemyFleeingFarEnoughEndsTheChase) {
  struct Case {
    float distance;
    bool gives_up;
  };
  // The limit of 150 itself ends the chase: at 149 the insect still follows, at 150 it gives up.
  for (Case c : {Case{149.f, false}, Case{150.f, true}, Case{180.f, true}}) {
    SCOPED_TRACE(c.distance);
    InsectRig rig;
    rig.ant.transform().set_position(InsectRig::kHome + Vec3(10.f, 0.f, 0.f));
    rig.insect.attack_enemy(&rig.ant);
    rig.insect.state = 5;
    // With the ant only 10 m away, two frames are enough to get from the approach into the fight
    // itself, which the next check demands.
    rig.frames(2);
    ASSERT_EQ(rig.insect.insect_core.motion().state_attack, 1) << "fighting";
    rig.ant.transform().set_position(InsectRig::kHome + Vec3(c.distance, 0.f, 0.f));
    // The insect may have moved in those frames. Putting it back home makes the gap exactly the
    // distance of the case.
    rig.insect_object.transform().set_position(InsectRig::kHome);
    // Called directly instead of running a frame, so neither of them moves before the distance is
    // judged.
    rig.insect.insect_core.perform_attack(&rig.ant);
    EXPECT_EQ(rig.insect.insect_core.motion().enemy_is_defeted, c.gives_up);
    if (!c.gives_up) {
      EXPECT_EQ(rig.insect_animation(), "walk") << "it chases";
    }
  }
}

TEST(InsectAttack, AGoneEnemyEndsTheFight) {
  InsectRig rig;
  rig.insect.attack_enemy(&rig.ant);
  rig.insect.state = 5;
  rig.frames(2);
  // The enemy vanishes in the middle of the fight, so the insect still holds a reference to it
  // when its next tick comes.
  rig.scene.destroy(rig.ant);
  rig.frames(2);
  EXPECT_NE(rig.insect.state, 5);
}

TEST(InsectDeath, ThreeWaysToDie) {
  // a big insect becomes a carriable body 2 s later; an ant-sized one with protein of its own a
  // single piece at once; one without simply lies there
  struct Case {
    const char* name;
    bool is_ant;
    bool protein_direct;
  };
  for (Case c : {Case{"big", false, false}, Case{"ant-sized, protein", true, true},
                 Case{"ant-sized", true, false}}) {
    SCOPED_TRACE(c.name);
    InsectRig rig;
    rig.insect.is_ant = c.is_ant;
    rig.insect.is_protein_direct = c.protein_direct;
    Carrying_Object& carry = *rig.insect_object.get_component<Carrying_Object>();
    // This reference turns empty when the component goes. The ant-sized case with protein loses it
    // and must ask here, not through the plain reference above.
    Ref<Carrying_Object> carry_ref(carry);
    // Just below zero but above -0.1, so it is the tick and not the needs rule that ends this
    // insect.
    rig.insect.health_level = -0.05f;
    rig.frames(1);
    // The index is the insect's kind, which the rig sets to 2.
    EXPECT_EQ(rig.colony.killed_insect[2], 1) << "counted by its kind";
    EXPECT_EQ(rig.insect_animation(), "die");
    if (!c.is_ant) {
      // With the first frame this stays just short of the 2 second delay, and the 0.2 seconds
      // below go past it.
      rig.seconds(1.9f);
      EXPECT_FALSE(carry.is_carring) << "not yet";
      EXPECT_TRUE(rig.insect_object.get_component<Insect_Brain>());
      rig.seconds(0.2f);
      EXPECT_TRUE(carry.is_carring);
      EXPECT_FALSE(rig.insect_object.get_component<Insect_Brain>()) << "its brain is gone";
    } else if (c.protein_direct) {
      // The removals and the new piece are checked one frame after the death, so that they have
      // taken effect.
      rig.frames(1);
      auto* piece = rig.insect_object.get_component<Grabable_Object>();
      ASSERT_NE(piece, nullptr);
      EXPECT_EQ(piece->piece_name, "Insect protein");
      EXPECT_FLOAT_EQ(piece->protein_amout, 1.f);
      EXPECT_FLOAT_EQ(piece->enegy_amount, 5.f);
      EXPECT_TRUE(piece->is_food);
      EXPECT_FALSE(carry_ref) << "no group carries it";
      EXPECT_FALSE(rig.insect_object.get_component<NavMeshAgent>());
      EXPECT_FALSE(rig.insect_object.get_component<Insect_Brain>());
      EXPECT_TRUE(rig.insect_object.get_component<BoxCollider>()->enabled()) << "to be bitten";
      RigidBody* body = rig.insect_object.get_component<RigidBody>();
      ASSERT_NE(body, nullptr);
      EXPECT_TRUE(body->use_gravity);
      EXPECT_FALSE(body->is_kinematic);
    } else {
      // Longer than the big insect's 2 seconds, so a body that was only late would be caught too.
      rig.seconds(3.f);
      EXPECT_FALSE(carry.is_carring);
      EXPECT_EQ(rig.insect_object.get_component<Grabable_Object>(), nullptr);
    }
    // Asked again after the body has been dealt with, since the later steps must not count the
    // same death a second time.
    EXPECT_EQ(rig.colony.killed_insect[2], 1) << "counted once";
  }
}

TEST(InsectDeath, OnlyTheTickCatchesAHealthJustBelowZero) {
  // the needs interval's own test wants -0.1; the tick ends it at 0
  struct Case {
    float health;
    bool dies_by_the_needs_rule;
  };
  // The needs rule includes its limit: -0.1 kills, while -0.05 is left for the tick.
  for (Case c : {Case{-0.05f, false}, Case{-0.1f, true}}) {
    SCOPED_TRACE(c.health);
    InsectRig rig;
    rig.insect.health_level = c.health;
    // Called by itself, with no frame around it, so the tick cannot end the insect first and hide
    // what this rule does.
    rig.insect_object.get_component<Insect_Behaviour>()->check_health_params();
    EXPECT_EQ(rig.insect.is_dead, c.dies_by_the_needs_rule);
    rig.frames(1);
    EXPECT_TRUE(rig.insect.is_dead);
  }
}

TEST(InsectLife, ItWandersAroundItsHomePoint) {
  InsectRig rig;
  rig.insect.x_walk_range = {-30.f, 30.f};
  rig.insect.z_walk_range = {10.f, 40.f};
  // The ranges are offsets from the home point, and this turns them into limits on the map: x from
  // 500 - 30 = 470 to 530, z from 510 to 540. Without it the new ranges would not reach the draws
  // below.
  rig.insect.update_limits();
  for (int i = 0; i < 40; ++i) {
    const Vec3 target = rig.insect.insect_core.selct_random_dest();
    EXPECT_GE(target.x, 470.f);
    EXPECT_LE(target.x, 530.f);
    EXPECT_GE(target.z, 510.f);
    EXPECT_LE(target.z, 540.f);
  }
  rig.seconds(30.f);
  const Vec3 p = rig.insect_object.transform().position();
  EXPECT_GT(test::horizontal(p, InsectRig::kHome), 1.f) << "it walks";
  // The farthest corner of the range is 30 m off in x and 40 m in z, so 50 m from home. The limit
  // of 60 leaves some slack.
  EXPECT_LT(test::horizontal(p, InsectRig::kHome), 60.f);
  EXPECT_EQ(rig.insect.state, 1);
}

TEST(InsectLife, InsectsDrawOnAStreamOfTheirOwn) {
  // a meadow with insects must give the colony the same draws as one without them
  InsectRig rig;
  rig.brain.is_updating = false;  // nothing but the insects draws from here on
  // Both streams are copied as they stand now. Drawing from a copy later does not move the real
  // stream on, so the two can be compared at the end.
  Random scene_stream = rig.scene.random();
  Random insect_stream = creature_draws(rig.scene);
  // a second one starts (its body draws its arrival radius), and both wander for a while
  GameObject& second = rig.scene.instantiate(
      rig.insect_object, InsectRig::kHome + Vec3(30.f, 0.f, 0.f), kQuatIdentity);
  const Vec3 start = second.transform().position();
  rig.seconds(30.f);
  EXPECT_GT(test::horizontal(second.transform().position(), start), 1.f) << "it walked";
  // The next number tells whether a stream was used: the insects' own must have moved away from
  // its copy, while the scene's must still agree with its copy.
  EXPECT_NE(creature_draws(rig.scene).next_u64(), insect_stream.next_u64()) << "they drew";
  EXPECT_EQ(rig.scene.random().next_u64(), scene_stream.next_u64()) << "but not the scene's";
}

TEST(InsectLife, HeldByThePlayerItStandsIdle) {
  InsectRig rig;
  rig.seconds(1.f);
  rig.insect.is_taken();
  EXPECT_TRUE(rig.insect.is_took);
  const Vec3 at = rig.insect_object.transform().position();
  const float energy = rig.insect.enegy_level;
  // Longer than the 10 seconds between two needs updates, so at least one would have fallen into
  // this time had the needs gone on.
  rig.seconds(12.f);
  EXPECT_EQ(rig.insect_animation(), "idle");
  EXPECT_EQ(rig.insect_object.transform().position(), at);
  EXPECT_EQ(rig.insect.enegy_level, energy) << "no needs while held";
  rig.insect.relase_taken();
  // Again more than one interval, so the energy has to fall once the insect is let go.
  rig.seconds(12.f);
  EXPECT_LT(rig.insect.enegy_level, energy);
  EXPECT_FALSE(rig.insect.is_took);
}

TEST(InsectLife, ItsNeedsRunDownWithoutFloorOrSpread) {
  InsectRig rig;
  // Already below 1 because the rig's own first frame ran one update, which takes 0.2 of power.
  EXPECT_FLOAT_EQ(rig.insect.power_level, 1.f - 0.2f) << "its first tick is a needs update";
  // Less than the 0.1 that one update takes, so the next one must go below zero, to -0.05, if
  // there is no floor.
  rig.insect.enegy_level = 0.05f;
  rig.insect.water_level = 0.05f;
  int frames = 0;
  // The energy changes only in a needs update, so the exact comparison finds its frame. The frame
  // limit ends the loop should no update come.
  while (rig.insect.enegy_level == 0.05f && frames < 1000) {
    rig.frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames * kDt, 10.f, 2.f * kDt);
  EXPECT_FLOAT_EQ(rig.insect.enegy_level, 0.05f - 0.1f) << "no floor";
  EXPECT_FLOAT_EQ(rig.insect.water_level, 0.05f - 0.1f);
  // Two updates by now, the rig's first and this one: 1 - 0.2 - 0.2 = 0.6.
  EXPECT_FLOAT_EQ(rig.insect.power_level, 1.f - 0.4f);
  EXPECT_EQ(rig.insect.update_params_timer, 10.f) << "no random spread";
}

}  // namespace
}  // namespace myrmex
