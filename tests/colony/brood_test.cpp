/*
 * Follows the brood from egg to adult: hatching, growth in timed steps, the pupa stage, emergence,
 * calls to nest ants and the label. Each test sets up a BroodRig, places an egg or larva with
 * chosen food and growth, runs simulated seconds and compares the fields, the colony's lists and
 * the posted messages. Timing carries much of the meaning: a larva takes a step every 10 s, a pupa
 * every 180 s, and an adult appears 5 s after emergence starts. The runs therefore end a little
 * after the expected moment, to allow for the frame length.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "agents/ant_core.h"
#include "engine/core/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "support/brood_rig.h"

namespace myrmex {
namespace {

using test::BroodRig;

// Runs until a larva exists (or `limit` seconds pass); returns the time it appeared.
double run_until_hatched(BroodRig& rig, float limit) {
  // The larvae are checked before each frame, so the loop stops with the clock at the frame that
  // brought the first one. If none came the result is -1, which no expected time can match.
  const int frames = static_cast<int>(limit / BroodRig::kStep);
  for (int i = 0; i < frames && rig.live_larvae().empty(); ++i) rig.frames(1);
  return rig.live_larvae().empty() ? -1.0 : rig.scene.time().time;
}

// ---- eggs ----

TEST(EggHatching, AnEggLaidByAnAntHatchesAfterTheShorterOfItsTwoTimers) {
  // Several seeds vary the two draws, so the result does not hang on one particular pair.
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    BroodRig rig(seed);
    rig.frames(1);
    GameObject& queen = rig.scene.create("queen");
    queen.transform().set_position({10.f, 0.f, 10.f});
    AntCore core;
    core.init({}, {}, {}, Ref<GameObject>(queen), Ref<AntColony>(rig.colony), {});
    // A copy of the scene's generator, taken before the egg is laid, yields the same numbers the
    // scene is about to draw without using them up. The draws below must keep the scene's order:
    // the layer's first, then the egg's.
    Random draws = rig.scene.random();
    const double laid_at = rig.scene.time().time;
    core.lay_eeg(rig.egg_template, queen.transform().position(), queen.transform().rotation());
    // the layer's timer starts at once, the egg's own one with its first frame
    const float by_layer = draws.range(Egg::kMinHatchSeconds, Egg::kMaxHatchSeconds);
    const float by_egg = draws.range(Egg::kMinHatchSeconds, Egg::kMaxHatchSeconds);
    // The egg's own timer begins a frame later, hence the added step; whichever timer ends first
    // hatches the egg.
    const double expected = laid_at + std::min<double>(by_layer, by_egg + BroodRig::kStep);

    const double hatched_at = run_until_hatched(rig, 200.f);
    EXPECT_NEAR(hatched_at, expected, 2.0 * BroodRig::kStep);
    rig.frames(2);
    ASSERT_EQ(rig.live_larvae().size(), 1u) << "one larva, however many timers ran";
    EXPECT_EQ(rig.posted(Info::kLarvaHatched), 1);
    EXPECT_EQ(rig.scene.find_components<Egg>().size(), 0u) << "the egg is gone";
    Larva_Brain& larva = *rig.live_larvae().front();
    EXPECT_EQ(larva.transform().position(), Vec3(10.f, 2.f, 10.f)) << "laid above the abdomen";
    ASSERT_EQ(rig.colony.larva.size(), 1u);
    EXPECT_EQ(rig.colony.larva.front().get(), &larva.game_object());
  }
}

TEST(EggHatching, AnEggThatOnlyStartsItselfHatchesAfterOneDraw) {
  for (uint64_t seed : {7u, 8u, 9u}) {
    SCOPED_TRACE(seed);
    BroodRig rig(seed);
    rig.frames(1);
    GameObject& egg = rig.scene.instantiate(*rig.egg_template, Vec3(5.f), kQuatIdentity);
    // The copy takes over the template's flag and would never hatch with it set.
    egg.get_component<Egg>()->is_template = false;
    Random draws = rig.scene.random();
    const double placed_at = rig.scene.time().time;
    const float draw = draws.range(Egg::kMinHatchSeconds, Egg::kMaxHatchSeconds);
    // No ant laid this egg, so there is a single draw, counted from the egg's first frame.
    EXPECT_NEAR(run_until_hatched(rig, 200.f), placed_at + BroodRig::kStep + draw,
                2.0 * BroodRig::kStep);
  }
}

// The larva would have every reason to act if it were live: it lies 30 from the chamber, beyond
// the 8 at which larvae ask to be carried, and it has no food while stock and a nest ant are at
// hand. The 200 s are as long as the hatching tests wait for an egg.
TEST(BroodTemplates, TemplateEggsAndLarvaePlacedInTheSceneNeverChange) {
  BroodRig rig;
  GameObject& egg = rig.scene.instantiate(*rig.egg_template, Vec3(1.f), kQuatIdentity);
  Larva_Brain& larva = rig.larva(BroodRig::kLarvaChamber + Vec3(30.f, 0.f, 0.f), 0.f, 0.5f);
  larva.is_template = true;
  Ant_Brain& ant = rig.nest_ant(BroodRig::kLarvaChamber);
  rig.stock_food();
  rig.seconds(200.f);
  EXPECT_FALSE(egg.is_being_destroyed());
  EXPECT_EQ(rig.posted(Info::kLarvaHatched), 0);
  EXPECT_EQ(larva.growth, 0.5f);
  EXPECT_EQ(larva.food, 0.f);
  EXPECT_EQ(larva.life_timer, larva.life_cycle);
  EXPECT_FALSE(larva.is_puppate);
  EXPECT_TRUE(rig.colony.larva.empty()) << "a template never joins the colony";
  EXPECT_TRUE(BroodRig::orders(ant).feed_calls.empty());
  EXPECT_TRUE(BroodRig::orders(ant).transport_calls.empty());
}

// ---- growth ----

TEST(LarvaGrowth, EachStepEatsUpToItsShareAndGrowsWhileThereIsAnyFood) {
  struct Case {
    float food;
    float growth_after;
    float food_after;
  };
  for (Case c : {Case{1.f, 0.15f, 0.7f}, Case{0.3f, 0.15f, 0.f}, Case{0.1f, 0.15f, 0.f},
                 Case{0.f, 0.f, 0.f}}) {
    SCOPED_TRACE(c.food);
    BroodRig rig;
    Larva_Brain& larva = rig.larva(BroodRig::kLarvaChamber, c.food, 0.f);
    // 9.9 s stop just short of the 10 s life cycle, and the next 0.2 s cross it exactly once.
    rig.seconds(9.9f);
    EXPECT_EQ(larva.growth, 0.f) << "no step before its life cycle";
    rig.seconds(0.2f);
    EXPECT_FLOAT_EQ(larva.growth, c.growth_after);
    EXPECT_FLOAT_EQ(larva.food, c.food_after);
  }
}

TEST(LarvaGrowth, SixStepsOfSinglePrecisionGrowthLookLikeAPupaButStayBelowTheDoubleThreshold) {
  BroodRig rig;
  Larva_Brain& larva = rig.larva(BroodRig::kLarvaChamber, 10.f, 0.f);
  rig.seconds(60.5f);
  // Added up step by step, as the larva does it, because the exact comparison below depends on the
  // rounding of each addition.
  float six_steps = 0.f;
  for (int i = 0; i < 6; ++i) six_steps += 0.15f;
  EXPECT_EQ(larva.growth, six_steps);
  EXPECT_FLOAT_EQ(larva.growth, 0.89999998f);
  // The nearest float to 0.9 lies slightly below the double 0.9. The same growth therefore reaches
  // the threshold when compared with 0.9f and misses it when compared with 0.9.
  EXPECT_LT(static_cast<double>(larva.growth), 0.9);
  EXPECT_TRUE(larva.is_pupa()) << "the label and the commander compare in single precision";
  EXPECT_EQ(larva.label_text().rfind("Transforming into a new spider: ", 0), 0u);
  EXPECT_FALSE(larva.PuppyMesh->active_self()) << "the pupa look waits for the double 0.9";
  EXPECT_EQ(larva.life_cycle, 10.f);

  rig.seconds(10.f);  // the seventh step brings emergence and the pupa look together
  EXPECT_NEAR(larva.growth, 1.05f, 1e-5f);
  EXPECT_TRUE(larva.is_puppate);
  EXPECT_TRUE(larva.PuppyMesh->active_self());
  EXPECT_EQ(larva.life_cycle, Larva_Brain::kPupaLifeCycle);
  EXPECT_EQ(rig.posted(Info::kNewAdult), 0);
  // The seventh step came at 70 s, so the adult is due at about 75 s and the clock now stands at
  // 75.5.
  rig.seconds(5.f);
  EXPECT_EQ(rig.posted(Info::kNewAdult), 1);
}

// Food of 1.8 is six shares of 0.3, so the larva runs empty right at the edge of the pupa stage.
// Three more steps without food must change nothing.
TEST(LarvaGrowth, AStarvedLarvaJustBelowThePupaThresholdWaitsForFoodAndItsNextStep) {
  BroodRig rig;
  Larva_Brain& larva = rig.larva(BroodRig::kLarvaChamber, 1.8f, 0.f);
  rig.seconds(60.5f);  // six steps eat all 1.8
  ASSERT_FLOAT_EQ(larva.growth, 0.89999998f);
  ASSERT_EQ(larva.food, 0.f);
  rig.seconds(30.f);
  EXPECT_FLOAT_EQ(larva.growth, 0.89999998f);
  EXPECT_FALSE(larva.is_puppate);
  // A meal does not trigger a step by itself. The step timer has kept running, so the loop waits
  // up to 10.5 s, a little more than one whole cycle.
  larva.get_feed(1.f);
  const double fed_at = rig.scene.time().time;
  while (!larva.is_puppate && rig.scene.time().time < fed_at + 10.5) rig.frames(1);
  EXPECT_TRUE(larva.is_puppate) << "its next step after the meal starts the emergence";
  EXPECT_EQ(rig.posted(Info::kNewAdult), 0);
  rig.seconds(5.1f);
  EXPECT_EQ(rig.posted(Info::kNewAdult), 1);
}

// The pupa look depends on growth alone, emergence also on eating. Without food the larva stays at
// 0.95 and changes to the long cycle; with food it reaches 1.1 and emerges.
TEST(LarvaGrowth, ALarvaLoadedAsAPupaGetsThePupaLookAtItsNextStep) {
  struct Case {
    float food;
    float growth_after;
    bool emerges;
  };
  for (Case c : {Case{0.f, 0.95f, false}, Case{1.f, 1.1f, true}}) {
    SCOPED_TRACE(c.food);
    BroodRig rig;
    Larva_Brain& larva = rig.larva(BroodRig::kLarvaChamber, c.food, 0.95f);
    rig.seconds(10.1f);
    EXPECT_NEAR(larva.growth, c.growth_after, 1e-5f);
    EXPECT_TRUE(larva.PuppyMesh->active_self());
    EXPECT_EQ(larva.life_cycle, Larva_Brain::kPupaLifeCycle);
    EXPECT_EQ(larva.is_puppate, c.emerges);
    if (!c.emerges) {
      // The timer was reset at 10 s and has lost only about 0.1 s since.
      EXPECT_GT(larva.life_timer, 170.f) << "the next step is 180 s away";
    }
    rig.seconds(5.f);
    EXPECT_EQ(rig.posted(Info::kNewAdult), c.emerges ? 1 : 0);
  }
}

// ---- emergence ----

TEST(LarvaEmergence, StoredFoodDecidesTheAdultsKind) {
  struct Case {
    float food;
    const char* kind;  // template name
    int caste;
    bool soldier;
    std::vector<Ref<Ant_Brain>> AntColony::*list;
  };
  const Case cases[] = {
      {4.f, "princess", 1, false, &AntColony::queen_ant},
      {3.99f, "male", 1, false, &AntColony::male_ant},
      {3.f, "male", 1, false, &AntColony::male_ant},
      {2.f, "worker", 0, true, &AntColony::fouragier_ant},
      {1.99f, "worker", 0, false, &AntColony::fouragier_ant},
      {0.f, "worker", 0, false, &AntColony::fouragier_ant},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.food);
    BroodRig rig;
    const Vec3 at = BroodRig::kLarvaChamber + Vec3(1.f, 0.f, 2.f);
    Larva_Brain& larva = rig.larva(at, 1.f, 0.95f);
    rig.seconds(10.1f);
    ASSERT_TRUE(larva.is_puppate);
    // Set after emergence has begun and before it ends 5 s later, so the kind must be decided from
    // the food held at the end.
    larva.food = c.food;  // what it holds when it emerges counts
    rig.seconds(5.f);
    const auto& list = rig.colony.*c.list;
    ASSERT_EQ(list.size(), 1u);
    Ant_Brain& adult = *list.front();
    // Only the start of the name is compared, which leaves room for an ending added to the copy's
    // name.
    EXPECT_EQ(adult.game_object().name.rfind(c.kind, 0), 0u) << adult.game_object().name;
    EXPECT_EQ(adult.caste, c.caste);
    EXPECT_EQ(adult.is_soldier, c.soldier);
    EXPECT_TRUE(adult.is_updating);
    EXPECT_EQ(adult.transform().position(), at);
    // the worker template stands at scale 1.2; a soldier adds 1.7 times that
    const float scale = c.soldier ? 1.2f + 1.7f * 1.2f : (c.food < 3.f ? 1.2f : 1.f);
    EXPECT_NEAR(adult.transform().local_scale().x, scale, 1e-5f);
    // Summed over all three lists, so an adult entered in a second list as well would be noticed.
    size_t adults =
        rig.colony.fouragier_ant.size() + rig.colony.male_ant.size() + rig.colony.queen_ant.size();
    EXPECT_EQ(adults, 1u);
    EXPECT_EQ(rig.posted(Info::kNewAdult), 1);
    // One more frame lets the larva's removal take effect before the lists are checked.
    rig.frames(1);
    EXPECT_TRUE(rig.live_larvae().empty()) << "the larva is gone";
    EXPECT_TRUE(rig.colony.larva.empty());
  }
}

// Meals add up beyond 1: 1 + 4 - 2.1 leaves 2.9, between the soldier's 2 and the male's 3. Seven
// steps and the emergence take 75 s.
TEST(LarvaEmergence, ALarvaFedTwiceMoreThanItNeedsBecomesASoldier) {
  BroodRig rig;
  Larva_Brain& larva = rig.larva(BroodRig::kLarvaChamber, 1.f, 0.f);
  // seven steps eat 2.1: two meals would do, four leave 2.9
  for (int meal = 0; meal < 4; ++meal) larva.get_feed(1.f);
  rig.seconds(75.5f);
  ASSERT_EQ(rig.colony.fouragier_ant.size(), 1u);
  EXPECT_TRUE(rig.colony.fouragier_ant.front()->is_soldier);
}

// ---- calls for nest ants ----

TEST(LarvaCalls, ALarvaAwayFromTheChamberCallsTheFirstFreeOrSleepingNestAntToCarryIt) {
  struct Case {
    float distance;
    bool was_transported;
    bool calls;
    bool transported_after;
  };
  for (Case c : {Case{7.9f, false, false, false}, Case{8.f, true, false, false},
                 Case{8.1f, false, true, true}, Case{8.1f, true, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.distance << (c.was_transported ? " called" : ""));
    BroodRig rig;
    Ant_Brain& busy = rig.nest_ant(BroodRig::kLarvaChamber);
    busy.state = 2;
    busy.state_list = {2};
    // Its queue is not empty, but a sleeping ant may be woken for this, unlike the busy one
    // created before it.
    Ant_Brain& sleeping = rig.nest_ant(BroodRig::kLarvaChamber);
    sleeping.state = 18;
    sleeping.state_list = {18};
    // Food of 5 keeps the larva from being hungry, so carrying is the only thing it could ask for.
    Larva_Brain& larva = rig.larva(BroodRig::kLarvaChamber + Vec3(c.distance, 0.f, 0.f), 5.f, 0.f);
    larva.is_transported = c.was_transported;
    rig.seconds(10.1f);
    EXPECT_TRUE(BroodRig::orders(busy).transport_calls.empty());
    EXPECT_EQ(BroodRig::orders(sleeping).transport_calls.size(), c.calls ? 1u : 0u);
    if (c.calls) {
      EXPECT_EQ(BroodRig::orders(sleeping).transport_calls.front(), &larva.game_object());
    }
    EXPECT_EQ(larva.is_transported, c.transported_after);
  }
}

// Ants are tried in the order they were created, not by distance: the one 39 away is called
// although another stands 1 away. The first is skipped because 40.5 is out of reach, the second
// because it is busy. With no stock nobody is called and the larva does not start waiting.
TEST(LarvaCalls, AHungryLarvaCallsTheFirstFreeNestAntWithinReachOnceWhileStockLasts) {
  for (bool stocked : {true, false}) {
    SCOPED_TRACE(stocked);
    BroodRig rig;
    const Vec3 here = BroodRig::kLarvaChamber;
    Ant_Brain& far = rig.nest_ant(here + Vec3(40.5f, 0.f, 0.f));
    Ant_Brain& busy = rig.nest_ant(here + Vec3(3.f, 0.f, 0.f));
    busy.state = 2;
    busy.state_list = {2};
    Ant_Brain& near = rig.nest_ant(here + Vec3(0.f, 0.f, 39.f));
    Ant_Brain& next = rig.nest_ant(here + Vec3(1.f, 0.f, 0.f));
    if (stocked) rig.stock_food();
    Larva_Brain& larva = rig.larva(here, 0.f, 0.3f);
    rig.seconds(10.1f);
    EXPECT_TRUE(BroodRig::orders(far).feed_calls.empty());
    EXPECT_TRUE(BroodRig::orders(busy).feed_calls.empty());
    EXPECT_TRUE(BroodRig::orders(next).feed_calls.empty()) << "only the first is called";
    EXPECT_EQ(BroodRig::orders(near).feed_calls.size(), stocked ? 1u : 0u);
    EXPECT_EQ(larva.is_waiting_for_ant, stocked);
    rig.seconds(10.f);
    EXPECT_EQ(BroodRig::orders(near).feed_calls.size(), stocked ? 1u : 0u)
        << "a waiting larva does not call again";
    EXPECT_FLOAT_EQ(larva.growth, 0.3f);
    // Being fed ends the wait, which is what allows a later call.
    larva.get_feed(1.f);
    EXPECT_FALSE(larva.is_waiting_for_ant);
  }
}

// ---- label ----

TEST(LarvaLabel, WordsFollowTheStage) {
  struct Case {
    float food, growth, life_timer;
    bool refresh;
    const char* text;
  };
  const Case cases[] = {
      {1.f, 0.25f, 10.f, false, "Food: 100 \n Growth:25"},
      {0.5f, 0.75f, 10.f, true, "Food: 50 \n Growth:75"},
      {0.f, 0.95f, 90.f, false, "Transforming into a new spider: 50 %"},
      {0.f, 0.95f, 179.f, true, "Transforming into a new spider:99 %"},
  };
  // One larva serves all cases, since no time passes and each case overwrites every field the text
  // is made from.
  BroodRig rig;
  Larva_Brain& larva = rig.larva(BroodRig::kLarvaChamber, 0.f, 0.f);
  for (const Case& c : cases) {
    larva.food = c.food;
    larva.growth = c.growth;
    larva.life_timer = c.life_timer;
    SCOPED_TRACE(c.text);
    EXPECT_EQ(larva.label_text(c.refresh), c.text);
  }
}

// Both distance and angle must fit. The angle is taken between the larva's forward and the
// direction from the player to the larva, so a player standing behind it sees the label. The
// player at 11.9 is near enough and fails on the angle alone; the one at 12.5 has the right angle
// and fails on distance.
TEST(LarvaLabel, ItAppearsAtTheFirstStepAndShowsOnlyToAPlayerCloseByAndInFront) {
  struct Case {
    Vec3 player;  // relative to the larva, which faces +z
    bool shown;
  };
  const Case cases[] = {
      {{0.f, 0.f, -5.f}, true},     // behind it, looking along its forward: 0 degrees
      {{5.f, 0.f, 0.f}, true},      // beside it: 90 degrees
      {{0.f, 0.f, 11.9f}, false},   // in front, looking back at it: 180 degrees
      {{0.f, 0.f, -12.5f}, false},  // too far
      {{-8.f, 0.f, -8.f}, true},    // 11.3 m away, 45 degrees
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.player.x << "," << c.player.z);
    BroodRig rig;
    GameObject& canvas = rig.scene.create("ui");
    canvas.add_component<Canvas>();
    GameObject& label = rig.scene.create("label", rig.templates);
    label.add_component<RectTransform>();
    label.add_component<Text>();
    // Set on the larva template before rig.larva makes its copy, so that the new larva already has
    // them.
    rig.larva_template->get_component<Larva_Brain>()->txt_template = Ref<GameObject>(label);
    rig.larva_template->get_component<Larva_Brain>()->player_ui = Ref<GameObject>(canvas);
    GameObject& player = rig.scene.create("player");
    const Vec3 at = BroodRig::kLarvaChamber;
    player.transform().set_position(at + c.player);
    Larva_Brain& larva = rig.larva(at, 1.f, 0.f);
    rig.seconds(5.f);
    EXPECT_FALSE(larva.current_txt_marker) << "made at the first growth step";
    rig.seconds(5.2f);
    ASSERT_TRUE(larva.current_txt_marker);
    GameObject& made = *larva.current_txt_marker;
    EXPECT_EQ(made.transform().parent(), &canvas.transform());
    const Text& text = *made.get_component<Text>();
    EXPECT_EQ(text.enabled(), c.shown);
    // The first step has already eaten 0.3 and added 0.15 when the text is written, hence 70 and
    // 15.
    EXPECT_EQ(text.text, "Food: 70 \n Growth:15") << "set when it is made";
  }
}

}  // namespace
}  // namespace myrmex
