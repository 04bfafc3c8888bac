/*
 * Drives a colony's task queue through simulated time and checks which ants are posted as guards
 * and which food is booked for carrying. The rig builds a scene with one colony and its task
 * manager, and the tests add ants and food to it. The guard count test watches the postings that
 * the start-up makes by itself. The others first run 8.5 seconds to get past that start-up, then
 * write their own codes into the task list and give the manager time to use them up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "agents/ant_behaviour.h"
#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "colony/colony_task_manager.h"
#include "engine/core/scene.h"

namespace myrmex {
namespace {

constexpr float kStep = 1.f / 50.f;
constexpr Vec3 kEntrance{50.f, 0.f, 60.f};
constexpr Vec3 kFoodChamber{0.f, 0.f, 0.f};

// A colony with its entrance and food chamber and a task manager; ants are inert and follow the
// real rules when ordered.
struct TaskRig {
  Scene scene;
  AntColony& colony = scene.create("colony").add_component<AntColony>();
  // The members are built in the order they stand here: the scene first, then the colony made in
  // it, then the manager on the colony's own object. Reordering them would use a member before it
  // exists.
  ColonyTaskManager& tasks = colony.game_object().add_component<ColonyTaskManager>();

  // Both places and the manager's colony are set before a test runs its first frame, so the
  // start-up finds them filled in.
  TaskRig() {
    colony.nest_entrance = scene.create("nest_entrance").transform();
    colony.nest_entrance->set_position(kEntrance);
    colony.food_chamber = scene.create("food_chamber").transform();
    colony.food_chamber->set_position(kFoodChamber);
    tasks.colony = Ref<AntColony>(colony);
  }
  // Caste 0 makes a forager and caste 1 a nest ant, as the tests below use them. The default spot
  // lies far from the entrance and the food chamber, so a guard found at the entrance was really
  // moved there.
  Ant_Brain& ant(int caste, Vec3 at = {300.f, 0.f, 300.f}) {
    GameObject& o = scene.create("ant");
    o.transform().set_position(at);
    Ant_Brain& brain = o.add_component<Ant_Brain>();
    brain.colony = Ref<AntColony>(colony);
    o.add_component<Ant_Behaviour>();
    brain.set_caste(caste, 0);
    return brain;
  }
  // Items enter the colony's food list in the order of the calls, which the list order test relies
  // on.
  GameObject& stored_food(Vec3 at) {
    GameObject& o = scene.create("food item");
    o.transform().set_position(at);
    colony.food.emplace_back(o);
    return o;
  }
  // Rounds to the nearest whole number of steps instead of cutting off: 8.5 seconds at 0.02 a step
  // are 425 frames.
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kStep + 0.5f); ++i) scene.frame(kStep);
  }
};

TEST(TaskManagerGuards, OneGuardPerTenForagersPostedFromEightSecondsOnATenthApart) {
  struct Case {
    int foragers;
    int guards;
  };
  // Only full tens count: 9 foragers give no guard, and 25 give two, not three.
  for (Case c : {Case{9, 0}, Case{10, 1}, Case{25, 2}, Case{30, 3}}) {
    SCOPED_TRACE(c.foragers);
    TaskRig rig;
    for (int i = 0; i < c.foragers; ++i) rig.ant(0);
    // fine frames: a routine resumes on the first frame its wait has passed
    const float dt = 1.f / 200.f;
    rig.scene.frame(dt);
    const double started = rig.scene.time().time;
    std::vector<double> posted_at;
    for (int i = 0; i < static_cast<int>(9.f / dt); ++i) {
      const size_t before = rig.tasks.guard_ants.size();
      rig.scene.frame(dt);
      // One time is noted per frame in which the list grew. Two guards posted in the same frame
      // would leave one time too few and fail the count below.
      if (rig.tasks.guard_ants.size() > before)
        posted_at.push_back(rig.scene.time().time - started);
    }
    ASSERT_EQ(static_cast<int>(posted_at.size()), c.guards);
    for (int g = 0; g < c.guards; ++g) {
      // Each wait can end a little late, on the next frame, so the tolerance grows with the number
      // of waits. The third guard, g = 2, is due at 8.2 seconds, give or take 5 frames or 0.025
      // seconds.
      EXPECT_NEAR(posted_at[static_cast<size_t>(g)], 8.0 + 0.1 * g, (g + 3) * dt);
      // each guard is a different ant, now patrolling around the entrance
      Ant_Brain* guard = rig.tasks.guard_ants[static_cast<size_t>(g)]->get_component<Ant_Brain>();
      // Guards are taken in the order of the forager list, so guard g is forager g.
      EXPECT_EQ(guard, rig.colony.fouragier_ant[static_cast<size_t>(g)].get());
      EXPECT_TRUE(guard->is_busy());
      EXPECT_EQ(guard->transform().position(), kEntrance) << "moved there at once";
      EXPECT_EQ(guard->current_center_pos, rig.colony.nest_entrance_pos);
      EXPECT_EQ(guard->current_range, 10.f);
    }
    EXPECT_TRUE(rig.tasks.internal_task_list.empty());
  }
}

TEST(TaskManagerGuards, BusyForagersAreSkippedAndATaskWithoutAFreeOneIsUsedUp) {
  TaskRig rig;
  Ant_Brain& busy = rig.ant(0);
  busy.go_to({1.f, 0.f, 1.f}, 2.f);
  // The state is set by hand so that this ant, first in the list, already counts as busy when the
  // tasks come.
  busy.state = 2;
  Ant_Brain& free_one = rig.ant(0);
  rig.seconds(8.5f);  // past the start-up
  // Three tasks meet one free forager. The first task takes it, and the other two must leave the
  // list without posting anyone or waiting for an ant to come free.
  rig.tasks.internal_task_list = {ColonyTaskManager::kPostGuard, ColonyTaskManager::kPostGuard,
                                  ColonyTaskManager::kPostGuard};
  rig.seconds(0.45f);
  ASSERT_EQ(rig.tasks.guard_ants.size(), 1u);
  EXPECT_EQ(rig.tasks.guard_ants.front().get(), &free_one.game_object());
  EXPECT_TRUE(rig.tasks.internal_task_list.empty()) << "the later tasks found nobody";
}

// A code nobody knows must not stop the queue: the guard behind it is still posted.
TEST(TaskManagerGuards, AnUnknownCodeIsDroppedAndTheQueueGoesOn) {
  TaskRig rig;
  Ant_Brain& free_one = rig.ant(0);
  rig.seconds(8.5f);
  rig.tasks.internal_task_list = {7, ColonyTaskManager::kPostGuard};
  rig.seconds(0.35f);
  ASSERT_EQ(rig.tasks.guard_ants.size(), 1u);
  EXPECT_EQ(rig.tasks.guard_ants.front().get(), &free_one.game_object());
  EXPECT_TRUE(rig.tasks.internal_task_list.empty());
}

TEST(TaskManagerTransport, OnlyFoodLyingOutsideTheChamberIsBookedOnceForAFreeOrSleepingAnt) {
  struct Case {
    // Measured from the chamber's centre. The limit of 5 itself already counts as outside, so 4.9
    // is left alone and 5 is booked.
    float distance;
    int nest_state;  // -2: no nest ant at all
    bool booked;
  };
  const Case cases[] = {
      {4.9f, 0, false},   // inside the chamber
      {5.f, 0, true},     // a free ant
      {20.f, 18, true},   // a sleeping ant counts as free
      {20.f, 2, false},   // the only nest ant is busy
      {20.f, -2, false},  // no nest ant
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " state " << c.nest_state);
    TaskRig rig;
    if (c.nest_state != -2) {
      Ant_Brain& nest = rig.ant(1);
      if (c.nest_state != 0) {
        nest.state = c.nest_state;
        // The queue gets the same code as the current state, so the ant does not look idle in one
        // and busy in the other.
        nest.state_list = {c.nest_state};
      }
    }
    GameObject& item = rig.stored_food(kFoodChamber + Vec3(0.f, 0.f, c.distance));
    rig.seconds(8.5f);
    // Two tasks for a single item: the second must find it booked already and add nothing.
    rig.tasks.internal_task_list = {ColonyTaskManager::kBookFoodTransport,
                                    ColonyTaskManager::kBookFoodTransport};
    rig.seconds(0.5f);
    EXPECT_EQ(rig.tasks.carrying_food.size(), c.booked ? 1u : 0u) << "never booked twice";
    if (c.booked) {
      EXPECT_EQ(rig.tasks.carrying_food.front().get(), &item);
    }
    EXPECT_TRUE(rig.tasks.internal_task_list.empty());
  }
}

TEST(TaskManagerTransport, TheFirstUnbookedLiveItemIsTakenInListOrder) {
  TaskRig rig;
  rig.ant(1);
  GameObject& gone = rig.stored_food({30.f, 0.f, 0.f});
  GameObject& first = rig.stored_food({40.f, 0.f, 0.f});
  GameObject& second = rig.stored_food({50.f, 0.f, 0.f});
  // The destroyed item was listed first, so the search has to step over it to reach the two live
  // ones.
  rig.scene.destroy(gone);
  rig.seconds(8.5f);
  // Three bookings for two live items: the third finds nothing left. One nest ant is enough for
  // both, because a booking does not use the ant up.
  rig.tasks.internal_task_list = {1, 1, 1};
  rig.seconds(0.5f);
  ASSERT_EQ(rig.tasks.carrying_food.size(), 2u);
  EXPECT_EQ(rig.tasks.carrying_food[0].get(), &first);
  EXPECT_EQ(rig.tasks.carrying_food[1].get(), &second);
}

}  // namespace
}  // namespace myrmex
