/*
 * Checks what a queen ant does with her energy and health, how she answers an insect, and how she
 * behaves when idle, at start-up and when her wings are taken. Most tests build a QueenRig, put
 * her into a long sleep, let simulated seconds bring on a needs interval and then count eggs and
 * posted messages. The interval timer has to be set before the seconds run, because the energy
 * cost, the egg and the death check are all expected at that moment. Only the start-up test builds
 * its own scene, since it compares her with an ordinary ant.
 */
#include <gtest/gtest.h>

#include "agents/ant_behaviour_queen.h"
#include "agents/ant_queen_brain.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "support/brood_rig.h"
#include "world/food_source.h"

namespace myrmex {
namespace {

using test::BroodRig;

// A queen standing in the larva chamber, with her wings as a child object and her own transform as
// the abdomen. Her references and caste are filled in before frames(1), so her first frame already
// finds them, and each test starts with a queen that has had that frame.
struct QueenRig : BroodRig {
  QueenRig() {
    GameObject& o = scene.create("queen");
    body = &o;
    o.transform().set_position(kLarvaChamber);
    GameObject& wings = scene.create("wings", &o.transform());
    queen = &o.add_component<Ant_Queen_Brain>();
    queen->colony = Ref<AntColony>(colony);
    queen->egg = Ref<GameObject>(egg_template);
    queen->abdomen = Ref<Transform>(o.transform());
    queen->msg_system = Ref<Info>(info);
    queen->wing = Ref<GameObject>(wings);
    queen->is_winged = true;
    queen->set_caste(1, true);
    queen->is_updating = true;
    rules = &o.add_component<Ant_Behaviour_Queen>();
    frames(1);
  }

  // Puts her into a long sleep with nothing queued after it (not busy) and lets the next
  // needs interval come in `seconds`.
  void free_sleep_until_interval(float seconds) {
    // State 18 is the sleep; with the queue empty as well she counts as free. The 1000 s outlast
    // the test's run, so she does not wake and queue new states before the interval comes.
    queen->state = 18;
    queen->state_list.clear();
    queen->sleep_timer = 1000.f;
    queen->update_params_timer = seconds;
  }
  // An egg flagged is_template adds 0, so only laid eggs are counted.
  int eggs() const {
    int n = 0;
    for (const Egg* e : scene.find_components<Egg>()) n += !e->is_template;
    return n;
  }

  // Kept apart from `queen` because death removes the brain but leaves this object, which the
  // tests still read afterwards.
  GameObject* body = nullptr;
  Ant_Queen_Brain* queen = nullptr;
  Ant_Behaviour_Queen* rules = nullptr;
};

// The interval's cost comes off first, and what is left decides. 1 becomes 0.97, then 0.77 after
// the egg; 0.1 becomes 0.07, which still pays for an egg and ends at -0.13; 0.02 would fall to
// -0.01, so it is held at 0 and no egg follows.
TEST(QueenEggs, EachFreeIntervalWithEnergyLeftLaysOneEggForAFifthOfHerEnergy) {
  struct Case {
    float energy;
    int eggs;
    float energy_after;
  };
  // an interval costs a nest ant 0.03 energy; an egg 0.2, without a floor
  for (Case c : {Case{1.f, 1, 0.77f}, Case{0.1f, 1, -0.13f}, Case{0.02f, 0, 0.f}}) {
    SCOPED_TRACE(c.energy);
    QueenRig rig;
    rig.queen->enegy_level = c.energy;
    rig.free_sleep_until_interval(0.5f);
    rig.seconds(2.f);
    EXPECT_EQ(rig.eggs(), c.eggs);
    EXPECT_EQ(rig.posted(Info::kEggLaid), c.eggs);
    EXPECT_NEAR(rig.queen->enegy_level, c.energy_after, 1e-5f);
    if (c.eggs > 0) {
      const Egg* egg = rig.scene.find_components<Egg>().front();
      EXPECT_EQ(egg->transform().position(), BroodRig::kLarvaChamber + Vec3(0.f, 2.f, 0.f))
          << "laid above her abdomen";
    }
  }
}

TEST(QueenEggs, AQueenBelowZeroIsClampedAtTheNextIntervalAndLaysNoMoreUntilFed) {
  QueenRig rig;
  rig.queen->enegy_level = 0.1f;
  rig.free_sleep_until_interval(0.5f);
  rig.seconds(2.f);
  ASSERT_NEAR(rig.queen->enegy_level, -0.13f, 1e-5f);
  for (int interval = 0; interval < 3; ++interval) {
    // Sleep, queue and timer are set anew each round, so she is free at every interval and only
    // the lack of energy keeps her from laying.
    rig.free_sleep_until_interval(0.5f);
    rig.seconds(2.f);
  }
  EXPECT_EQ(rig.queen->enegy_level, 0.f);
  EXPECT_EQ(rig.eggs(), 1);
  rig.queen->enegy_level = 1.f;  // fed
  rig.free_sleep_until_interval(0.5f);
  rig.seconds(2.f);
  EXPECT_EQ(rig.eggs(), 2);
}

// Being busy stops the egg but not the interval itself: its 0.03 is still paid, taking her from 1
// to 0.97.
TEST(QueenEggs, ABusyQueenLaysNoEggInThatInterval) {
  QueenRig rig;
  rig.free_sleep_until_interval(0.5f);
  rig.queen->state_list = {18};  // her first sleep of an idle period, the second still queued
  rig.seconds(2.f);
  EXPECT_EQ(rig.eggs(), 0);
  EXPECT_NEAR(rig.queen->enegy_level, 0.97f, 1e-5f);
}

// The limit is inclusive: -0.1 kills, -0.09 does not, and the survivor lays her egg as usual.
TEST(QueenHealth, AtMinusOneTenthSheDiesWithoutLaying) {
  struct Case {
    float health;
    bool dies;
  };
  for (Case c : {Case{-0.1f, true}, Case{-0.5f, true}, Case{-0.09f, false}}) {
    SCOPED_TRACE(c.health);
    QueenRig rig;
    rig.queen->health_level = c.health;
    Ant_Queen_Brain* queen = rig.queen;
    rig.free_sleep_until_interval(0.5f);
    // Just past the interval at 0.5 s. If she died, `queen` now points to a removed brain, so that
    // branch reads only `body`.
    rig.seconds(0.6f);
    if (c.dies) {
      EXPECT_EQ(rig.body->get_component<Ant_Queen_Brain>(), nullptr) << "her brain is gone";
      auto* remains = rig.body->get_component<Grabable_Object>();
      ASSERT_NE(remains, nullptr);
      EXPECT_EQ(remains->piece_name, "Insect protein");
    } else {
      EXPECT_FALSE(queen->is_dead);
    }
    rig.seconds(1.5f);
    EXPECT_EQ(rig.eggs(), c.dies ? 0 : 1);
    EXPECT_EQ(rig.posted(Info::kEggLaid), c.dies ? 0 : 1);
  }
}

// A busy queen keeps her plan and takes no enemy. A free one puts state 5 ahead of her sleep, and
// an insect that is also a food source adds 4, 9 and 2 between the two.
TEST(QueenDefence, SheFightsAnInsectOnlyWhenFree) {
  struct Case {
    bool busy;
    bool food_source;
    std::vector<int> plan;
  };
  const Case cases[] = {
      {true, false, {18}},
      {false, false, {5, 18}},
      {false, true, {5, 4, 9, 2, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.busy << c.food_source);
    QueenRig rig;
    GameObject& insect = rig.scene.create("insect");
    if (c.food_source) insect.add_component<Food_Source>();
    rig.free_sleep_until_interval(100.f);
    if (c.busy) rig.queen->state_list = {18};
    rig.rules->Detect_enemy(&insect);
    EXPECT_EQ(rig.queen->state_list, c.plan);
    EXPECT_EQ(rig.queen->current_enemy.get(), c.busy ? nullptr : &insect);
  }
}

TEST(QueenIdle, SheSleepsTwiceTenSecondsPerIdlePeriodInTheNest) {
  QueenRig rig;
  rig.queen->state_list.clear();
  rig.queen->state = 0;
  rig.queen->timer = 0.f;
  // One frame is enough to queue both sleeps and start the first, which leaves a single 18 in the
  // queue and the timer still at its full 10 s.
  rig.frames(1);
  EXPECT_EQ(rig.queen->state, 18);
  EXPECT_EQ(rig.queen->state_list, std::vector<int>{18});
  EXPECT_FLOAT_EQ(rig.queen->sleep_timer, 10.f);
  rig.queen->caste = 0;
  rig.queen->state_list.clear();
  rig.rules->Idle();
  EXPECT_EQ(rig.queen->state_list, std::vector<int>{1}) << "out of the nest caste she walks";
}

// Nothing here builds a navigation mesh, so both creatures start off it. The same set-up runs with
// either brain, and only the plain ant should end up exactly at the colony's entrance.
TEST(QueenStart, OffTheNavigationMeshSheStaysWhereSheIsWhereAnAntGoesToTheEntrance) {
  struct Case {
    bool queen;
    bool at_entrance;
  };
  for (Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.queen);
    Scene scene;
    AntColony& colony = scene.create("colony").add_component<AntColony>();
    GameObject& o = scene.create("creature");
    o.transform().set_position({5.f, 0.f, 5.f});
    o.add_component<NavMeshAgent>();
    Ant_Brain& brain = c.queen ? static_cast<Ant_Brain&>(o.add_component<Ant_Queen_Brain>())
                               : o.add_component<Ant_Brain>();
    brain.colony = Ref<AntColony>(colony);
    scene.frame(1.f / 30.f);
    EXPECT_EQ(o.transform().position() == colony.nest_entrance_pos, c.at_entrance);
  }
}

// The wings are switched off rather than destroyed, so the pointer taken beforehand can still be
// read.
TEST(QueenWings, TheColonyTakesHerWingsAway) {
  QueenRig rig;
  GameObject* wings = rig.queen->wing.get();
  ASSERT_TRUE(wings->active_self());
  rig.queen->remove_wings();
  EXPECT_FALSE(rig.queen->is_winged);
  EXPECT_FALSE(wings->active_self());
}

}  // namespace
}  // namespace myrmex
