// The ants' rule set: what an ant plans when it touches something, when its needs run low, when
// its queue runs dry and when it is given an order.

#include <gtest/gtest.h>

#include <functional>

#include "colony/larva_brain.h"
#include "player/pheromon.h"
#include "player/player_brain.h"
#include "support/ant_rig.h"
#include "world/food_source.h"
#include "world/insect_body_part.h"

namespace myrmex {
namespace {

using Plan = std::vector<int>;
using Points = std::vector<Vec3>;

// One worker with the real rule set in a small colony whose places all lie apart.
struct RuleRig : test::AntRig {
  // Members initialise from top to bottom, so the worker has to be declared before b and r, which
  // bind to its components. The base rig is built earlier still, which is why make_ant() and
  // place() can already use the scene here.
  GameObject& worker = make_ant<Ant_Behaviour>("worker");
  Ant_Brain& b = *worker.get_component<Ant_Brain>();
  Ant_Behaviour& r = *worker.get_component<Ant_Behaviour>();
  // The three chambers lie 10 apart on x, so comparing a queued destination with one of them shows
  // which chamber the rules picked.
  Transform& food_chamber = place("food_chamber", {450.f, 0.f, 10.f});
  Transform& protein_chamber = place("protein_chamber", {460.f, 0.f, 10.f});
  Transform& larva_chamber = place("larva_chamber", {440.f, 0.f, 10.f});

  // The colony's places are filled in before the frame that starts the brains. By default the ant
  // stands out on the meadow as caste 0, which the cases below call a forager; caste 1 is their
  // nest ant.
  explicit RuleRig(Vec3 at = {500.f, 0.f, 500.f}, int caste = 0) {
    colony.nest_pos = {430.f, 0.f, 12.f};
    colony.nest_entrance_pos = {481.f, 0.f, 18.f};
    colony.food_chamber = &food_chamber;
    colony.protein_chamber = &protein_chamber;
    colony.larva_chamber = &larva_chamber;
    scene.frame(test::kDt);  // starts every brain; nothing is switched on yet
    // Position and caste are assigned after the starting frame, so the values the test asked for
    // are in force whatever the start did with them.
    worker.transform().set_position(at);
    b.caste = caste;
  }
  Transform& place(const std::string& name, Vec3 p) {
    return test::make_object(scene, name, p).transform();
  }
  // A template kept out of the world under the inactive root.
  GameObject& templ(const std::string& name) {
    GameObject& o = test::make_object(scene, name, {0.f, -500.f, 0.f});
    o.transform().set_parent(&templates());
    return o;
  }
  // The piece name separates fruit from prey: in the tests "Apple piece" leads to the food chamber
  // and "Insect protein" to the protein chamber. The name sits on the template, not on the source,
  // so the source is useless to the rules until food_piece is set.
  Food_Source& food_source(const std::string& piece_name, Vec3 p, int layer = 0) {
    GameObject& piece = templ(piece_name);
    piece.add_component<Grabable_Object>().piece_name = piece_name;
    GameObject& o = test::make_object(scene, "source", p, layer);
    o.add_component<SphereCollider>(1.f).is_trigger = true;
    auto& source = o.add_component<Food_Source>();
    source.food_piece = &piece;
    return source;
  }
  // With a null target and the default zero direction the marker points nowhere, and the ant is
  // expected to leave its plan alone. A target or a non-zero direction gives it something to
  // follow.
  Pheromon& marker(Vec3 p, GameObject* target, Vec3 direction = {}) {
    GameObject& o = test::make_object(scene, "marker", p, 8);
    o.add_component<SphereCollider>(1.f).is_trigger = true;
    auto& m = o.add_component<Pheromon>();
    m.targetObject = target;
    m.pointer_direction = direction;
    return m;
  }
  // A loose thing lying about: tagged "obj" when `tagged`.
  GameObject& loose(const std::string& type, bool tagged, Vec3 p = {501.f, 0.f, 500.f}) {
    GameObject& o = rig_piece(p);
    o.get_component<Grabable_Object>()->type = type;
    // Type and tag are set independently so that tests can build the mismatched pairs the ants
    // refuse: dirt without the tag, and the tag on something that is not dirt.
    if (tagged) o.tag = "obj";
    return o;
  }
  GameObject& rig_piece(Vec3 p) { return piece("Thing", false, p); }
  GameObject& insect(Vec3 p = {505.f, 0.f, 500.f}) {
    GameObject& o = insect_at(p);
    o.add_component<SphereCollider>(1.f).is_trigger = true;
    return o;
  }
  // Calls the contact handler directly instead of stepping the physics, so the plan can be read
  // before any frame has consumed part of it. The object must carry a Collider, because the result
  // of the lookup is dereferenced unchecked.
  void touch(GameObject& other) { b.on_trigger_enter(*other.get_component<Collider>()); }
  void touch(Component& other) { touch(other.game_object()); }
  // The brain in the middle of a plan: two more legs queued.
  void make_busy() {
    // A leg still queued behind the current one is what makes the ant count as busy; on the last
    // leg of a plan it is free again. state_list is assigned after both go_to() calls, so exactly
    // one 2 is left in it whatever those calls queued, while both destinations stay.
    b.state = 2;
    b.go_to({600.f, 0.f, 600.f}, 3.f);
    b.go_to({610.f, 0.f, 600.f}, 3.f);
    b.state_list = {2};
  }
};

Vec3 at(const Transform& t) {
  return t.position();
}

// Each 2 in a plan pairs with one entry of destiantion_list, in order. A fruit gives {4, 11, 2,
// 12, 8, 2, 1} with two legs, the chamber and then the nest entrance. Prey on layer 13 gets one
// more 2 in front, and with it a first leg to the prey itself.
TEST(AntRulesFood, TouchedSourcePlansEatingATrailHomeAndTheReturn) {
  struct Case {
    const char* what;
    const char* piece;
    int layer;
    Plan plan;
    bool to_protein_chamber;
  };
  for (const Case& c : {
           Case{"fruit", "Apple piece", 0, {4, 11, 2, 12, 8, 2, 1}, false},
           Case{"dead insect", "Insect protein", 0, {4, 11, 2, 12, 8, 2, 1}, true},
           Case{"prey on the insects' layer",
                "Insect protein",
                13,
                {2, 4, 11, 2, 12, 8, 2, 1},
                true},
       }) {
    SCOPED_TRACE(c.what);
    RuleRig rig;
    Food_Source& source = rig.food_source(c.piece, {502.f, 0.f, 500.f}, c.layer);
    rig.touch(source);
    EXPECT_EQ(rig.b.state, -1) << "stopped";
    EXPECT_EQ(rig.b.state_list, c.plan);
    Points legs{at(c.to_protein_chamber ? rig.protein_chamber : rig.food_chamber),
                rig.colony.nest_entrance_pos};
    // Matches the extra leading 2 of the layer 13 plan: three walks need three destinations, and
    // the source comes first.
    if (c.layer == 13) legs.insert(legs.begin(), source.transform().position());
    EXPECT_EQ(rig.b.destiantion_list, legs);
    EXPECT_EQ(rig.b.current_food_source.get(), &source.game_object());
    EXPECT_EQ(rig.b.current_destiantion_object.get(), &source.game_object()) << "trail target";
    // Eating sets up the trail too: the touched source is both the food being eaten and the object
    // the markers will point back to.
    EXPECT_EQ(rig.b.pheromon_timer, 4.f);
  }
}

// The ant reacts when it is free, or when it is busy but following a trail or searching for one. A
// busy ant with both flags off keeps its queue and its two legs. Reacting also ends the search, so
// look_for_pheromon must be false afterwards.
TEST(AntRulesFood, BusyForagerIgnoresFoodUnlessOnATrailOrSearching) {
  struct Case {
    bool busy, follow_pheromon, look_for_pheromon, reacts;
  };
  for (Case c : {Case{false, false, false, true}, Case{true, false, false, false},
                 Case{true, true, false, true}, Case{true, false, true, true}}) {
    SCOPED_TRACE(testing::Message() << "busy " << c.busy << " following " << c.follow_pheromon
                                    << " searching " << c.look_for_pheromon);
    RuleRig rig;
    Food_Source& source = rig.food_source("Apple piece", {502.f, 0.f, 500.f});
    if (c.busy) rig.make_busy();
    rig.b.follow_pheromon = c.follow_pheromon;
    rig.r.look_for_pheromon = c.look_for_pheromon;
    // Taken after make_busy(), so the comparison is with the busy plan and not with an empty
    // queue.
    const Plan before = rig.b.state_list;
    rig.touch(source);
    EXPECT_EQ(rig.b.current_food_source.get() == &source.game_object(), c.reacts);
    if (c.reacts) {
      EXPECT_FALSE(rig.r.look_for_pheromon);
    } else {
      EXPECT_EQ(rig.b.state_list, before);
      EXPECT_EQ(rig.b.destiantion_list.size(), 2u);
    }
  }
}

// The leg carries no Food_Source, so the rules have to go through insect_main_body to find one.
// The body, not the leg, must be recorded as the source, and the protein chamber as first leg
// shows that the body's piece name was used.
TEST(AntRulesFood, PartOfADeadInsectThatIsAFoodSourceCountsAsTheSource) {
  RuleRig rig;
  Food_Source& body = rig.food_source("Insect protein", {505.f, 0.f, 500.f});
  GameObject& leg = test::make_object(rig.scene, "leg", {503.f, 0.f, 500.f});
  leg.add_component<SphereCollider>(0.3f).is_trigger = true;
  leg.add_component<Insect_Body_Part>().insect_main_body = &body.game_object();
  rig.touch(leg);
  EXPECT_EQ(rig.b.current_food_source.get(), &body.game_object());
  EXPECT_EQ(rig.b.destiantion_list.front(), at(rig.protein_chamber));
}

// The limit is inclusive: 0.1 kills and 0.11 does not. It applies to caste 0; a caste 1 ant with
// the same 0.1 lives on. Energy is full in all cases, so hunger cannot be the cause of a death.
TEST(AntRulesNeeds, ForagerAtHealthPointOneDiesAtTheNextIntervalWhateverItsEnergy) {
  struct Case {
    int caste;
    float health;
    bool dies;
  };
  for (Case c :
       {Case{0, 0.1f, true}, Case{0, -0.4f, true}, Case{0, 0.11f, false}, Case{1, 0.1f, false}}) {
    SCOPED_TRACE(testing::Message() << "caste " << c.caste << " health " << c.health);
    RuleRig rig({500.f, 0.f, 500.f}, c.caste);
    rig.b.is_updating = true;
    rig.b.health_level = c.health;
    rig.b.enegy_level = 1.f;
    // The two waits bracket the interval at about 10 s: nothing may have happened at 9.9 s, and
    // the verdict has fallen by 10.1 s.
    rig.seconds(9.9f);
    ASSERT_NE(rig.worker.get_component<Ant_Brain>(), nullptr) << "alive until the interval";
    rig.seconds(0.2f);
    // Death takes the brain off the object and leaves a Grabable_Object on it. From here on the
    // test asks the worker object, because rig.b is a plain reference to a brain that may be gone.
    EXPECT_EQ(rig.worker.get_component<Ant_Brain>() == nullptr, c.dies);
    EXPECT_EQ(rig.worker.get_component<Grabable_Object>() != nullptr, c.dies) << "protein";
  }
}

// Being tired does not interrupt a plan. The first interval falls at 0.05 s while the ant is
// working and queues nothing; the work ends at 6 s, and the rest is planned at the following
// interval, roughly 10 s after the first.
TEST(AntRulesNeeds, TiredBusyAntFinishesItsPlanThenRestsAtTheNextInterval) {
  struct Case {
    int caste;
    Plan rest;  // what the interval queues once the ant is free
    bool to_nest;
  };
  for (const Case& c : {Case{0, {2, 18, 17, 2, 1}, true}, Case{1, {2, 18, 17, 1}, false}}) {
    SCOPED_TRACE(c.caste);
    RuleRig rig({500.f, 0.f, 500.f}, c.caste);
    Ant_Brain& b = rig.b;
    b.is_updating = true;
    b.enegy_level = 0.f;
    // Brings the first interval forward into the 0.1 s run below, while the ant is still busy.
    // Left at its usual value, that run would end before any interval and prove nothing about a
    // busy ant.
    b.update_params_timer = 0.05f;
    b.state = 18;  // working: two naps of 3 s in a row
    b.sleep_timer = 3.f;
    b.Sleep(3.f);
    b.sleep_time = 3.f;
    rig.seconds(0.1f);
    EXPECT_EQ(b.state, 18) << "the interval passed; the plan goes on";
    EXPECT_EQ(b.state_list, Plan{18});
    EXPECT_TRUE(b.destiantion_list.empty());
    // the plan ends at 6 s; the ant walks around until the interval at about 10 s
    int frames = 0;
    // The rest shows up as a destination, so the loop runs until one appears. The cap of 660
    // frames turns a rest that is never planned into a failure instead of an endless loop.
    while (b.destiantion_list.empty()) {
      rig.frames(1);
      ASSERT_LT(++frames, 60 * 11) << "no rest planned";
    }
    // Rules out a rest planned as soon as the work ended at 6 s: the ant has to wait for the
    // interval.
    EXPECT_GT(rig.scene.time().time, 9.5f);
    EXPECT_EQ(b.state_list, c.rest);
    // A forager rests at the nest position and then has a second leg back to the entrance. A nest
    // ant rests at the food chamber and gets no way out, hence its plan with a single 2.
    const Vec3 rest_place = c.to_nest ? rig.colony.nest_pos : at(rig.food_chamber);
    EXPECT_EQ(b.destiantion_list.front(), rest_place);
    if (c.to_nest) {
      EXPECT_EQ(b.destiantion_list, (Points{rest_place, rig.colony.nest_entrance_pos}));
      EXPECT_EQ(b.sleep_timer, 5.f);
    } else {
      // The nest ant's rest is checked as a range from 1 to 5, while the forager's is exactly 5.
      EXPECT_GE(b.sleep_timer, 1.f);
      EXPECT_LE(b.sleep_timer, 5.f);
    }
    EXPECT_EQ(b.amount, 1.f);
    EXPECT_TRUE(b.charge_enegy_level_too);
  }
}

// The outcome is drawn at random, so the test counts over 40 fixed seeds, which makes it
// repeatable. Nine in ten means about 36 sleepers; the bound of 30 leaves room for chance, and at
// least one ant must walk at once so that both branches are seen.
TEST(AntRulesIdle, NestAntInTheNestQueuesOneLongSleepThenWalks) {
  int slept = 0, walked_at_once = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    RuleRig rig({470.f, 0.f, 10.f}, 1);
    // Reseeding comes after the rig has run its starting frame, so random numbers drawn there do
    // not shift the one under test.
    rig.scene.random().reseed(seed);
    // Needed for a sleep to be possible: with the flag still false the ant's first idea is to
    // walk, as the next test checks.
    rig.r.first_timer = true;
    rig.b.update_state();  // the queue ran empty
    if (rig.b.state_list == Plan{18, 1}) {
      ++slept;
      EXPECT_EQ(rig.b.state, 18);
      EXPECT_GE(rig.b.sleep_timer, 30.f);
      EXPECT_LE(rig.b.sleep_timer, 60.f);
    } else {
      ++walked_at_once;
      EXPECT_EQ(rig.b.state_list, Plan{1});
    }
  }
  EXPECT_GE(slept, 30) << "nine in ten sleep";
  EXPECT_GE(walked_at_once, 1);
}

// A long sleep needs a nest ant, a place in the nest and first_timer already set. Each case breaks
// exactly one of these and expects a plain walk. The flag ends up true in all three, so the
// exception for the first idea is used up after one call.
TEST(AntRulesIdle, EveryOtherAntWalksAround) {
  struct Case {
    const char* what;
    int caste;
    Vec3 at;
    bool first_timer;
  };
  for (const Case& c : {Case{"nest ant out on the meadow", 1, {500.f, 0.f, 500.f}, true},
                        Case{"forager in the nest", 0, {470.f, 0.f, 10.f}, true},
                        Case{"nest ant's very first idea", 1, {470.f, 0.f, 10.f}, false}}) {
    SCOPED_TRACE(c.what);
    RuleRig rig(c.at, c.caste);
    rig.r.first_timer = c.first_timer;
    rig.b.update_state();
    EXPECT_EQ(rig.b.state_list, Plan{1});
    EXPECT_EQ(rig.b.state, 1);
    EXPECT_TRUE(rig.r.first_timer);
  }
}

// A target outranks nothing but a busy plan: the ant gets one leg straight to it. A direction
// gives two legs, first to the marker and then a short way on, and switches the ant to searching.
// A busy ant ignores markers unless it is already searching.
TEST(AntRulesTrail, MarkerSendsTheAntToItsTargetOrAlongItsDirection) {
  struct Case {
    const char* what;
    bool with_target;
    Vec3 direction;
    bool busy, searching;
    Plan plan;
  };
  const Vec3 marker_at{504.f, 0.f, 500.f};
  for (const Case& c : {
           Case{"pointing at a target", true, {}, false, false, {2}},
           Case{"pointing along a direction", false, {0.f, 0.f, 1.f}, false, false, {2, 2}},
           Case{"pointing nowhere", false, {}, false, false, {}},
           Case{"met while busy", true, {}, true, false, {2}},
           Case{"met while busy searching the trail", false, {1.f, 0.f, 0.f}, true, true, {2, 2}},
       }) {
    SCOPED_TRACE(c.what);
    RuleRig rig;
    // A bare object without a Food_Source is enough, because the marker rule uses nothing of the
    // target here but its position.
    GameObject& fruit = test::make_object(rig.scene, "fruit", {560.f, 0.f, 520.f});
    Pheromon& m = rig.marker(marker_at, c.with_target ? &fruit : nullptr, c.direction);
    if (c.busy) rig.make_busy();
    rig.r.look_for_pheromon = c.searching;
    const Points before = rig.b.destiantion_list;
    rig.touch(m);
    EXPECT_EQ(rig.b.state_list, c.plan);
    if (c.busy && !c.searching) {
      EXPECT_EQ(rig.b.destiantion_list, before) << "ignored";
      EXPECT_FALSE(rig.b.follow_pheromon);
    } else if (c.with_target) {
      EXPECT_TRUE(rig.b.follow_pheromon);
      EXPECT_EQ(rig.b.destiantion_list, Points{fruit.transform().position()});
      EXPECT_EQ(rig.b.navigate_dist_list, std::vector<float>{4.f});
    } else if (c.direction != kVecZero) {
      EXPECT_TRUE(rig.r.look_for_pheromon);
      EXPECT_FALSE(rig.b.follow_pheromon);
      EXPECT_EQ(rig.b.naviagte_distance, 1.f);
      // The second leg is measured from where the ant stood, not from the marker. With direction
      // (0, 0, 1) the legs are the marker at (504, 0, 500) and then (500, 0, 505).
      EXPECT_EQ(rig.b.destiantion_list,
                (Points{marker_at, Vec3(500.f, 0.f, 500.f) + 5.f * c.direction}));
      EXPECT_EQ(rig.b.navigate_dist_list, (std::vector<float>{3.f, 1.f}));
    } else {
      EXPECT_EQ(rig.b.state, 0) << "untouched";
      EXPECT_TRUE(rig.b.destiantion_list.empty());
    }
  }
}

// A fixed point beats the target's position: the ant heads for (530, 0, 530) although the target
// stands at (560, 0, 520).
TEST(AntRulesTrail, MarkerWithAFixedPointSendsTheAntThere) {
  RuleRig rig;
  GameObject& fruit = test::make_object(rig.scene, "fruit", {560.f, 0.f, 520.f});
  Pheromon& m = rig.marker({504.f, 0.f, 500.f}, &fruit);
  m.pointer_static = {530.f, 0.f, 530.f};
  rig.touch(m);
  EXPECT_EQ(rig.b.destiantion_list, Points{Vec3(530.f, 0.f, 530.f)});
}

TEST(AntRulesTrail, AntOnATrailIgnoresMarkersButNotFoodLooseThingsOrDirt) {
  struct Case {
    const char* what;
    std::function<GameObject&(RuleRig&)> make;
    Plan plan;  // what the second contact leaves queued
    std::function<Vec3(RuleRig&)> first_leg;
  };
  const Case cases[] = {
      {"another marker",
       [](RuleRig& rig) -> GameObject& {
         // The second marker points at another object, so following it would change the first leg.
         // An empty queue with the first leg still at the fruit means it was ignored: the walk to
         // the fruit is the current state and no longer queued.
         return rig.marker({508.f, 0.f, 500.f}, &rig.ant).game_object();
       },
       {},
       [](RuleRig&) { return Vec3(560.f, 0.f, 520.f); }},
      {"a fruit",
       [](RuleRig& rig) -> GameObject& {
         return rig.food_source("Apple piece", {508.f, 0.f, 500.f}).game_object();
       },
       {4, 11, 2, 12, 8, 2, 1},
       [](RuleRig& rig) { return at(rig.food_chamber); }},
      {"a loose thing",
       [](RuleRig& rig) -> GameObject& { return rig.loose("default", false); },
       {23, 2, 8},
       [](RuleRig& rig) { return at(rig.protein_chamber); }},
      {"a dirt piece",
       [](RuleRig& rig) -> GameObject& { return rig.loose("dirt", true); },
       {23, 2, 8},
       [](RuleRig& rig) { return rig.colony.nest_entrance_pos; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RuleRig rig;
    // The brain has to be switched on here, because this test needs real frames to bring the ant
    // from its stop to walking.
    rig.b.is_updating = true;
    GameObject& fruit = test::make_object(rig.scene, "fruit", {560.f, 0.f, 520.f});
    rig.touch(rig.marker({504.f, 0.f, 500.f}, &fruit));
    rig.frames(2);  // stopped, then on its way: the last leg of a plan is not busy
    // Preconditions for the second contact: if the ant were not yet walking the trail, the cases
    // below would pass or fail for another reason.
    ASSERT_EQ(rig.b.state, 2);
    ASSERT_TRUE(rig.b.follow_pheromon);
    rig.touch(c.make(rig));
    EXPECT_EQ(rig.b.state_list, c.plan);
    ASSERT_FALSE(rig.b.destiantion_list.empty());
    EXPECT_EQ(rig.b.destiantion_list.front(), c.first_leg(rig));
  }
}

// The limits are not symmetric: x = 20 still counts as meadow while z = 20 does not, and z has to
// be above 20, as 20.5 is. At the far side x = 980 is in and 980.5 is out.
TEST(AntRulesLoose, LooseThingsAreFetchedOnlyOutOnTheMeadow) {
  struct Case {
    Vec3 ant;
    bool fetched;
  };
  for (Case c : {Case{{15.f, 0.f, 500.f}, false}, Case{{500.f, 0.f, 20.f}, false},
                 Case{{20.f, 0.f, 500.f}, true}, Case{{500.f, 0.f, 20.5f}, true},
                 Case{{980.f, 0.f, 500.f}, true}, Case{{980.5f, 0.f, 500.f}, false}}) {
    SCOPED_TRACE(testing::Message() << c.ant.x << ", " << c.ant.z);
    RuleRig rig(c.ant);
    // The thing lies 1 further along x than the ant. With the ant at 980 it lies at 981 and is
    // still fetched, so the 980 limit is not applied to the thing.
    GameObject& thing = rig.loose("default", false, c.ant + Vec3(1.f, 0.f, 0.f));
    rig.touch(thing);
    EXPECT_EQ(rig.b.current_object_in_mandibula.get() == &thing, c.fetched);
    EXPECT_EQ(rig.b.state_list, c.fetched ? (Plan{23, 2, 8}) : Plan{});
    if (c.fetched) {
      EXPECT_EQ(rig.b.destiantion_list, Points{at(rig.protein_chamber)});
    }
  }
}

// Starts from the situation in which a loose thing is fetched and lets each setup spoil one
// condition. The unspoiled case is covered by the meadow test above.
TEST(AntRulesLoose, ClaimedDirtyHeldOrBusyMeansNoFetching) {
  struct Case {
    const char* what;
    std::function<void(RuleRig&, GameObject&)> setup;
  };
  const Case cases[] = {
      {"claimed",
       [](RuleRig&, GameObject& t) { t.get_component<Grabable_Object>()->is_reservated = true; }},
      {"dirt without the tag",
       [](RuleRig&, GameObject& t) { t.get_component<Grabable_Object>()->type = "dirt"; }},
      {"tagged obj but not dirt", [](RuleRig&, GameObject& t) { t.tag = "obj"; }},
      {"ant holds something",
       [](RuleRig& rig, GameObject&) {
         rig.b.current_object_in_mandibula = &rig.rig_piece({0.f, 0.f, 0.f});
       }},
      {"ant is busy", [](RuleRig& rig, GameObject&) { rig.make_busy(); }},
      {"the player", [](RuleRig&, GameObject& t) { t.add_component<Player_Brain>(); }},
      {"ant was called to dig", [](RuleRig& rig, GameObject&) { rig.b.is_looking = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RuleRig rig;
    GameObject& thing = rig.loose("default", false);
    c.setup(rig, thing);
    // Read after the setup, because the busy case fills the queue itself.
    const Plan before = rig.b.state_list;
    rig.touch(thing);
    EXPECT_EQ(rig.b.state_list, before);
    // Compared with the thing rather than with null: in one case the ant rightly holds something
    // else.
    EXPECT_NE(rig.b.current_object_in_mandibula.get(), &thing);
  }
}

// Dirt uses the same plan as a loose thing but goes to the nest entrance instead of the protein
// chamber. Being busy protects an ant from this duty unless it is asleep, and the queen is left
// out even when free.
TEST(AntRulesDirt, DirtIsCarriedToTheEntranceUnlessBusyAwakeOrTheQueen) {
  struct Case {
    const char* what;
    std::function<void(RuleRig&)> setup;
    bool carried;
  };
  const Case cases[] = {
      {"free ant", [](RuleRig&) {}, true},
      {"busy ant", [](RuleRig& rig) { rig.make_busy(); }, false},
      {"sleeping busy ant",
       [](RuleRig& rig) {
         rig.make_busy();
         // Same queue as the busy ant above; the current state alone makes the difference between
         // refusing and carrying.
         rig.b.state = 18;
       },
       true},
      {"the queen", [](RuleRig& rig) { rig.colony.ant_queen = &rig.worker; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RuleRig rig({470.f, 0.f, 10.f}, 1);  // in the nest: dirt is fetched wherever it lies
    GameObject& dirt = rig.loose("dirt", true, {471.f, 0.f, 10.f});
    c.setup(rig);
    rig.touch(dirt);
    EXPECT_EQ(rig.b.current_object_in_mandibula.get() == &dirt, c.carried);
    if (c.carried) {
      EXPECT_EQ(rig.b.state_list, (Plan{23, 2, 8}));
      EXPECT_EQ(rig.b.destiantion_list, Points{rig.colony.nest_entrance_pos});
      EXPECT_EQ(rig.b.caste_vgl, 10);
    }
  }
}

// Both castes get the same queue, {8, 5, 1}, so the difference does not show at the contact. It
// appears when the plan runs: the forager's load ends up unparented and booked as colony food, the
// nest ant's is gone.
TEST(AntRulesEnemy, NestAntLosesWhatItCarriesForagerPutsItDownFirst) {
  struct Case {
    int caste;
    bool load_kept;
  };
  for (Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.caste);
    RuleRig rig({500.f, 0.f, 500.f}, c.caste);
    rig.b.is_updating = true;
    GameObject& load = rig.piece("Apple piece", true, {500.f, 0.f, 500.f});
    // A Ref turns false once its object is gone, which the plain reference cannot tell. load may
    // be read again only after load_ref has been checked, as the block under load_kept does.
    const Ref<GameObject> load_ref(load);
    // The load has to be registered in both places: the brain's field is what the rules look at,
    // and take_object() attaches it to the mandibles so that putting it down can be seen as a lost
    // parent.
    rig.b.current_object_in_mandibula = &load;
    rig.b.ant_core.take_object(&load, rig.b.mandidel_transform.get());
    GameObject& insect = rig.insect();
    rig.touch(insect);
    EXPECT_EQ(rig.b.current_enemy.get(), &insect);
    EXPECT_EQ(rig.b.state_list, (Plan{8, 5, 1}));
    EXPECT_EQ(rig.b.ant_core.v, rig.b.attack_speed);
    rig.seconds(1.2f);  // stop, put down (1 s), then the fight
    EXPECT_EQ(static_cast<bool>(load_ref), c.load_kept);
    EXPECT_EQ(rig.b.state, 5);
    if (c.load_kept) {
      EXPECT_EQ(load.transform().parent(), nullptr) << "put down";
      EXPECT_EQ(rig.colony.food.size(), 1u) << "booked where it was put down";
    }
  }
}

// The ant carries nothing here, so the attack plan is {5, 1} without the leading 8. A tick is told
// by the name of its model child, not by a component, and a switched-off brain makes an insect
// count as not living.
TEST(AntRulesEnemy, OnlyLivingInsectsThatAreNoTicksAreAttacked) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> setup;
    bool attacked;
  };
  const Case cases[] = {
      {"an insect", [](GameObject&) {}, true},
      {"a tick",
       [](GameObject& insect) {
         GameObject& model = test::make_object(insect.scene(), "Insect Tick FBX", {});
         model.transform().set_parent(&insect.transform(), false);
       },
       false},
      {"an insect whose brain is off",
       [](GameObject& insect) { insect.get_component<Insect_Brain>()->set_enabled(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RuleRig rig;
    GameObject& insect = rig.insect();
    c.setup(insect);
    rig.touch(insect);
    EXPECT_EQ(rig.b.current_enemy.get() == &insect, c.attacked);
    EXPECT_EQ(rig.b.state_list, c.attacked ? (Plan{5, 1}) : Plan{});
  }
}

// The ant drops a copy of the template in pheromon2. The template's life time of 5 must not
// survive: the dropped marker gets 60.
TEST(AntRulesEnemy, EnemyMarkerIsDroppedPointingAtTheInsect) {
  RuleRig rig;
  GameObject& enemy_trail = rig.templ("Pheromon_Enemy");
  enemy_trail.add_component<Pheromon>().life_time = 5.f;
  rig.b.pheromon2 = &enemy_trail;
  GameObject& insect = rig.insect();
  rig.touch(insect);
  auto markers = rig.scene.find_components<Pheromon>();
  // The template has a Pheromon as well but sits under the inactive root and is not found, so the
  // single hit is the dropped copy.
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0]->targetObject.get(), &insect);
  EXPECT_EQ(markers[0]->life_time, 60.f);
  // Height is left out of the comparison; the test fixes just where on the ground the marker lies.
  EXPECT_EQ(test::horizontal(markers[0]->transform().position(), rig.worker.transform().position()),
            0.f)
      << "dropped where the ant stands";
}

// Holds references into the scene, so it is valid as long as the queen object exists.
struct Queen {
  GameObject& object;
  Ant_Brain& brain;
};

Queen add_queen(RuleRig& rig) {
  GameObject& q = test::make_object(rig.scene, "queen", {465.f, 0.f, -5.f});
  Ant_Brain& brain = q.add_component<Ant_Brain>();
  // Below full on purpose, so that a feed, which sets 1, can be told from an order that found
  // nothing and left 0.4.
  brain.enegy_level = 0.4f;
  rig.colony.ant_queen = &q;
  return {q, brain};
}

// The search walks colony.food in order and skips entries that are claimed or whose object is
// gone. With nothing left it queues a plain walk and the queen's energy stays as it was.
TEST(AntRulesOrders, FeedingTheQueenTakesTheFirstFreeItemOrOnlyIdles) {
  struct Case {
    const char* what;
    bool free_item, reserved_item, dead_item;
  };
  for (Case c :
       {Case{"no food", false, false, false}, Case{"only claimed food", false, true, false},
        Case{"only a vanished item", false, false, true},
        Case{"a free item behind claimed and vanished ones", true, true, true}}) {
    SCOPED_TRACE(c.what);
    RuleRig rig({450.f, 0.f, 10.f}, 1);
    Queen queen = add_queen(rig);
    if (c.reserved_item) {
      GameObject& claimed = rig.piece("Apple piece", true);
      claimed.get_component<Grabable_Object>()->is_reservated = true;
      rig.colony.food.emplace_back(&claimed);
    }
    if (c.dead_item) {
      GameObject& gone = rig.piece("Apple piece", true);
      rig.colony.food.emplace_back(&gone);
      rig.scene.destroy(gone);
      // A frame passes after destroy() so that the entry in colony.food refers to a vanished
      // object by the time the order is given.
      rig.frames(1);
    }
    GameObject* item = c.free_item ? &rig.piece("Apple piece", true) : nullptr;
    // Added last, so in the mixed case the search has to get past the claimed and the vanished
    // entry to reach it.
    if (item) rig.colony.food.emplace_back(item);
    rig.b.feed_queen();
    if (!item) {
      EXPECT_EQ(rig.b.state_list, Plan{1}) << "idles";
      EXPECT_EQ(queen.brain.enegy_level, 0.4f);
      continue;
    }
    EXPECT_EQ(rig.b.state_list, (Plan{2, 24, 2, 25, 18, 1}));
    // The first leg is the food chamber, not the position of the chosen item; the second is where
    // the queen stood when the order was given.
    EXPECT_EQ(rig.b.destiantion_list, (Points{at(rig.food_chamber), Vec3(465.f, 0.f, -5.f)}));
    EXPECT_EQ(rig.b.navigate_dist_list, (std::vector<float>{3.1f, 3.5f}));
    EXPECT_EQ(rig.b.grab_object_list.front().get(), item);
    EXPECT_TRUE(item->get_component<Grabable_Object>()->is_reservated);
    EXPECT_EQ(queen.brain.enegy_level, 1.f) << "fed when the order is given";
    EXPECT_EQ(rig.b.caste_vgl, 10);
  }
}

// Each claimed item the search passes over clears the larva's waiting flag, whether or not a free
// one follows. So the flag survives when the first item is free, and is cleared with two claimed
// ones ahead even if nothing is found.
TEST(AntRulesOrders, FeedingALarvaReservesTheFirstFreeItemAndClearsTheWaitForEachPassedOver) {
  struct Case {
    const char* what;
    int claimed_before;  // claimed items ahead of the free ones
    int free_items;
    bool still_waiting;
  };
  for (Case c : {Case{"first item free", 0, 2, true}, Case{"behind two claimed", 2, 2, false},
                 Case{"nothing free", 2, 0, false}}) {
    SCOPED_TRACE(c.what);
    RuleRig rig({450.f, 0.f, 10.f}, 1);
    GameObject& feeding_marker = test::make_object(rig.scene, "Marker", {0.f, -400.f, 0.f});
    feeding_marker.tag = "feeding";
    GameObject& larva = test::make_object(rig.scene, "larva", {441.f, 0.f, 8.f});
    larva.add_component<Larva_Brain>().is_waiting_for_ant = true;
    for (int i = 0; i < c.claimed_before; ++i) {
      GameObject& claimed = rig.piece("Insect protein", true);
      claimed.get_component<Grabable_Object>()->is_reservated = true;
      rig.colony.food.emplace_back(&claimed);
    }
    std::vector<GameObject*> free_items;
    for (int i = 0; i < c.free_items; ++i) {
      free_items.push_back(&rig.piece("Insect protein", true));
      rig.colony.food.emplace_back(free_items.back());
    }
    rig.b.call_to_feed(&larva);
    EXPECT_EQ(larva.get_component<Larva_Brain>()->is_waiting_for_ant, c.still_waiting);
    // The original marker is counted too: one hit means no copy was made, two mean one copy.
    auto riders = rig.scene.find_all_with_tag("feeding");
    if (free_items.empty()) {
      EXPECT_EQ(rig.b.state_list, Plan{1});
      EXPECT_EQ(riders.size(), 1u) << "no marker copy";
      continue;
    }
    EXPECT_TRUE(free_items[0]->get_component<Grabable_Object>()->is_reservated);
    EXPECT_FALSE(free_items[1]->get_component<Grabable_Object>()->is_reservated);
    EXPECT_EQ(rig.b.state_list, (Plan{2, 24, 2, 13, 25, 18, 1}));
    EXPECT_EQ(rig.b.destiantion_list, (Points{at(rig.protein_chamber), Vec3(441.f, 0.f, 8.f)}));
    EXPECT_EQ(rig.b.navigate_dist_list, (std::vector<float>{3.1f, 3.5f}));
    EXPECT_EQ(rig.b.grab_object_list.front().get(), free_items[0]);
    EXPECT_EQ(rig.b.current_feed_target.get(), &larva);
    EXPECT_EQ(rig.b.sleep_timer, 4.f);
    ASSERT_EQ(riders.size(), 2u);
    // The order of the search result is not relied on; the copy is whichever of the two is not the
    // original.
    GameObject* copy = riders[0] == &feeding_marker ? riders[1] : riders[0];
    EXPECT_EQ(copy->transform().parent(), &rig.worker.transform()) << "rides on the feeder";
  }
}

TEST(AntRulesOrders, FeedingThePlayerGivesEnergyOnlyAboveThreeTenths) {
  struct Case {
    float ant_energy;
    float player_energy_after;
  };
  for (Case c : {Case{0.3f, 0.2f}, Case{0.31f, 1.f}, Case{1.f, 1.f}}) {
    SCOPED_TRACE(c.ant_energy);
    RuleRig rig;
    GameObject& player = test::make_object(rig.scene, "player", {510.f, 0.f, 500.f});
    // The player is turned to face along x so that the expected offset of 2.7 ahead of it comes
    // out as (2.7, 0, 0).
    player.transform().set_rotation(math::look_rotation({1.f, 0.f, 0.f}, kVecUp));
    player.add_component<Player_Brain>().enegy_level = 0.2f;
    rig.b.enegy_level = c.ant_energy;
    rig.b.follow_loop = true;
    rig.b.is_called_to_feed_player(&player);
    EXPECT_EQ(player.get_component<Player_Brain>()->enegy_level, c.player_energy_after);
    EXPECT_EQ(rig.b.state_list, (Plan{20, 1}));
    EXPECT_FALSE(rig.b.follow_loop);
    EXPECT_EQ(rig.b.current_destiantion_object.get(), &player);
    EXPECT_NEAR(glm::distance(rig.b.base_offset, Vec3(2.7f, 0.f, 0.f)), 0.f, 1e-5f);
    EXPECT_EQ(rig.b.minimal_distance_to_living_object, 3.f);
    EXPECT_EQ(rig.b.sleep_timer, 10.f);
  }
}

// An order must wipe the earlier plan, not append to it. Each case starts with a sleep and two
// queued states, and any leftover would show up in the compared queue or legs.
TEST(AntRulesOrders, EachOrderReplacesThePlanWithItsOwn) {
  struct Case {
    const char* what;
    std::function<void(RuleRig&, GameObject&)> order;
    Plan plan;
    // Legs are computed by a function because they depend on the rig and the thing, which are
    // built anew for each case.
    std::function<Points(RuleRig&, GameObject&)> legs;
  };
  const Vec3 post{520.f, 0.f, 40.f};
  const Case cases[] = {
      {"patrol",
       [&](RuleRig& rig, GameObject&) { rig.b.call_for_partrol(12.f, post); },
       {2, 15, 1},
       [&](RuleRig&, GameObject&) { return Points{post}; }},
      {"carry a larva to its chamber",
       [](RuleRig& rig, GameObject& thing) { rig.b.call_to_larav_transport(&thing); },
       {2, 24, 2, 8, 18, 1},
       [](RuleRig& rig, GameObject& thing) {
         return Points{thing.transform().position(), at(rig.larva_chamber)};
       }},
      {"sort food into a chamber",
       [&](RuleRig& rig, GameObject& thing) { rig.b.sort_nest_chambers(&thing, post); },
       {2, 24, 2, 8, 18, 1},
       [&](RuleRig&, GameObject& thing) {
         return Points{thing.transform().position(), post};
       }},
      {"take dirt out",
       [](RuleRig& rig, GameObject& thing) { rig.b.take_dirt(&thing); },
       {2, 23, 2, 8},
       [](RuleRig& rig, GameObject& thing) {
         return Points{thing.transform().position(), rig.colony.nest_entrance_pos};
       }},
      {"dig",
       [](RuleRig& rig, GameObject& thing) {
         rig.b.is_looking = true;
         rig.r.look_for_pheromon = true;
         rig.b.go_for_digging(&thing, &rig.ant.transform());
       },
       {2, 21, 2, 8, 1},
       [](RuleRig& rig, GameObject& thing) {
         return Points{thing.transform().position(), rig.colony.nest_entrance_pos};
       }},
      {"go somewhere",
       [&](RuleRig& rig, GameObject&) { rig.r.got_to_new_pos(post); },
       {2},
       [&](RuleRig&, GameObject&) { return Points{post}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RuleRig rig({450.f, 0.f, 10.f}, 1);
    rig.b.Sleep(50.f);  // an earlier plan
    rig.b.state_list = {18, 2};
    GameObject& thing = rig.piece("Insect protein", true, {455.f, 0.f, 12.f});
    c.order(rig, thing);
    EXPECT_EQ(rig.b.state_list, c.plan);
    EXPECT_EQ(rig.b.destiantion_list, c.legs(rig, thing));
  }
}

// One ant takes the orders in turn, so each block also checks that a new order overwrites what the
// one before it left behind.
TEST(AntRulesOrders, OrdersSetWhatTheirStatesRead) {
  RuleRig rig({450.f, 0.f, 10.f}, 1);
  GameObject& larva = rig.piece("Larva", false, {455.f, 0.f, 12.f});
  rig.b.call_to_larav_transport(&larva);
  EXPECT_TRUE(larva.get_component<Grabable_Object>()->is_reservated) << "claimed for the trip";
  EXPECT_EQ(rig.b.navigate_dist_list, (std::vector<float>{2.1f, 2.5f}));
  EXPECT_EQ(rig.b.caste_vgl, 10);

  rig.b.call_for_partrol(12.f, {520.f, 0.f, 40.f});
  EXPECT_EQ(rig.b.current_range, 12.f);
  EXPECT_EQ(rig.b.current_center_pos, Vec3(520.f, 0.f, 40.f));

  GameObject& block = rig.piece("Dirt", false, {455.f, 0.f, 12.f});
  rig.b.is_looking = true;
  // The second argument may be null: the block and the digging time are still set.
  rig.b.go_for_digging(&block, nullptr);
  EXPECT_EQ(rig.b.grub_object.get(), &block);
  EXPECT_EQ(rig.b.sleep_timer, 3.f);
  EXPECT_FALSE(rig.b.is_looking) << "contacts count again";
}

// Unfollowing does not cut the approach short. It clears the loop flag and restores the normal
// speed at once, while state 3 runs on until the ant has arrived and the queued 1 takes over.
TEST(AntRulesOrders, FollowingThePlayerUntilUnfollowed) {
  RuleRig rig;
  rig.b.is_updating = true;
  GameObject& player = test::make_object(rig.scene, "player", {540.f, 0.f, 500.f});
  rig.b.is_called_to_follow_player(&player);
  EXPECT_EQ(rig.r.player_object.get(), &player);
  EXPECT_TRUE(rig.b.follow_loop);
  EXPECT_TRUE(rig.b.is_following_player);
  EXPECT_EQ(rig.b.ant_core.v, rig.b.follow_speed);
  EXPECT_EQ(rig.b.state_list, (Plan{3, 1}));
  EXPECT_EQ(rig.b.minimal_distance_to_living_object, 4.f);
  // Long enough for an approach that could end by itself to do so; the loop flag has to keep the
  // ant in state 3.
  rig.seconds(20.f);
  EXPECT_EQ(rig.b.state, 3) << "following never ends by itself";
  rig.b.unfollow(&player);
  EXPECT_FALSE(rig.b.follow_loop);
  EXPECT_FALSE(rig.b.is_following_player);
  EXPECT_EQ(rig.b.ant_core.v, rig.b.normal_speed);
  int frames = 0;
  // Waits for the approach to finish, with a cap of 1800 frames in case it does not.
  while (rig.b.state == 3) {
    rig.frames(1);
    ASSERT_LT(++frames, 60 * 30);
  }
  EXPECT_EQ(rig.b.state, 1) << "finished the approach, then idles";
}

// The order is food source, insect, marker, loose thing. Each object fits two neighbouring kinds,
// and the head of the plan tells which one won: 4 for food, 5 for an insect, 2 for a marker, where
// a loose thing would have given 23.
TEST(AntRulesContacts, TheFirstMatchingKindOfContactWins) {
  struct Case {
    const char* what;
    std::function<GameObject&(RuleRig&)> make;
    int first_state;  // head of the plan it leads to
  };
  const Case cases[] = {
      {"a food source that is also an insect",
       [](RuleRig& rig) -> GameObject& {
         GameObject& o = rig.food_source("Insect protein", {503.f, 0.f, 500.f}).game_object();
         o.add_component<Insect_Brain>();
         return o;
       },
       4},
      {"an insect that is also a marker",
       [](RuleRig& rig) -> GameObject& {
         GameObject& o = rig.insect();
         // The direction is needed: a marker pointing nowhere would lead to no plan, and the
         // insect would win without any contest.
         o.add_component<Pheromon>().pointer_direction = {1.f, 0.f, 0.f};
         return o;
       },
       5},
      {"a marker that is also a loose thing",
       [](RuleRig& rig) -> GameObject& {
         Pheromon& m = rig.marker({503.f, 0.f, 500.f}, nullptr, {1.f, 0.f, 0.f});
         m.game_object().add_component<Grabable_Object>();
         return m.game_object();
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RuleRig rig;
    rig.touch(c.make(rig));
    ASSERT_FALSE(rig.b.state_list.empty());
    EXPECT_EQ(rig.b.state_list.front(), c.first_state);
  }
}

// Taking an insect switches its brain off and marks it as held; releasing reverses both. The brain
// is switched on first, so that the freeze is a visible change.
TEST(AntRulesHeld, TakenInsectFreezesUntilReleased) {
  RuleRig rig;
  rig.b.is_updating = true;
  rig.r.is_taken();
  EXPECT_FALSE(rig.b.is_updating);
  EXPECT_TRUE(rig.b.is_took);
  rig.r.is_released();
  EXPECT_TRUE(rig.b.is_updating);
  EXPECT_FALSE(rig.b.is_took);
}

}  // namespace
}  // namespace myrmex
