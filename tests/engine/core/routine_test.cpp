/*
 * Runs coroutines owned by a component and checks when they resume, how they end and what the
 * scene reports about them. A routine begins through start_routine and advances as the scene runs
 * frames, so each test starts it, steps the scene in 0.1 s frames, and then reads the recorded
 * times or the count of running routines.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "support/probe.h"

namespace myrmex {
namespace {

struct Waiter : ComponentOf<Waiter> {
  std::vector<double> fired;  // scene time at each step
  int restarts = 0;

  Routine single(double seconds) {
    co_await wait_seconds(seconds);
    fired.push_back(scene().time().time);
  }
  Routine chained() {
    co_await wait_seconds(1.0);
    fired.push_back(scene().time().time);
    co_await wait_seconds(0.5);
    fired.push_back(scene().time().time);
  }
  Routine self_restarting() {
    co_await wait_seconds(0.2);
    fired.push_back(scene().time().time);
    // Starts its successor before finishing itself. The count reaches 3 on the third run, which
    // ends the chain after steps at 0.2, 0.4 and 0.6 s.
    if (++restarts < 3) start_routine(self_restarting());
  }
};

constexpr float kStep = 0.1f;

void run(Scene& scene, double seconds) {
  // The small slack prevents an extra frame when the summed steps fall just short of the goal: 1.2
  // s gives 12 frames.
  for (double t = 0; t < seconds - 1e-9; t += kStep) scene.frame(kStep);
}

TEST(Routine, SingleWaitResumesAfterItsTime) {
  Scene scene;
  Waiter& w = scene.create("w").add_component<Waiter>();
  w.start_routine(w.single(1.3));
  run(scene, 1.2);
  EXPECT_TRUE(w.fired.empty());
  // The first of these two frames reaches 1.3 s, and the second leaves room for rounding.
  run(scene, 0.2);
  ASSERT_EQ(w.fired.size(), 1u);
  EXPECT_NEAR(w.fired[0], 1.3, 1e-6);
  EXPECT_EQ(scene.running_routine_count(), 0u);
}

TEST(Routine, ARoutineRunsUntilItFinishesOrIsStopped) {
  Scene scene;
  Waiter& w = scene.create("w").add_component<Waiter>();
  const RoutineId first = w.start_routine(w.single(0.15));
  const RoutineId stopped = w.start_routine(w.single(5.0));
  const RoutineId last = w.start_routine(w.chained());
  Waiter& other = scene.create("other").add_component<Waiter>();
  // Ids are looked up together with their owner, so a valid id asked of another component counts
  // as not running.
  for (RoutineId id : {first, stopped, last}) EXPECT_TRUE(scene.routine_running(w, id)) << id;
  EXPECT_FALSE(scene.routine_running(other, last)) << "not the other's";
  w.stop_routine(stopped);
  EXPECT_FALSE(scene.routine_running(w, stopped));
  // The 0.15 s wait ends on the second frame, at 0.2 s, because routines resume on frame steps.
  run(scene, 0.3);  // the first finishes; both are compacted away before the last
  EXPECT_FALSE(scene.routine_running(w, first));
  EXPECT_FALSE(scene.routine_running(w, stopped));
  EXPECT_TRUE(scene.routine_running(w, last));
  EXPECT_FALSE(scene.routine_running(w, 0));
  EXPECT_FALSE(scene.routine_running(w, last + 1)) << "never given out";
  // Brings the total to 1.6 s, past the 1.0 + 0.5 s of the chained waits.
  run(scene, 1.3);
  EXPECT_FALSE(scene.routine_running(w, last));
}

TEST(Routine, ChainedWaitsAddUp) {
  Scene scene;
  Waiter& w = scene.create("w").add_component<Waiter>();
  w.start_routine(w.chained());
  run(scene, 3.0);
  ASSERT_EQ(w.fired.size(), 2u);
  EXPECT_NEAR(w.fired[0], 1.0, 1e-6);
  // The second wait counts from the moment the first one resumed.
  EXPECT_NEAR(w.fired[1], 1.5, 1e-6);
}

TEST(Routine, RestartsItself) {
  Scene scene;
  Waiter& w = scene.create("w").add_component<Waiter>();
  w.start_routine(w.self_restarting());
  run(scene, 2.0);
  ASSERT_EQ(w.fired.size(), 3u);
  EXPECT_NEAR(w.fired[2], 0.6, 1e-6);
}

TEST(Routine, DiesWithItsOwnerOrWhenItsObjectGoesInactive) {
  struct Case {
    const char* name;
    // A plain function pointer suffices because the lambdas below capture nothing.
    void (*end)(Scene&, GameObject&, Waiter&);
  };
  const Case cases[] = {
      {"object destroyed", [](Scene& s, GameObject& o, Waiter&) { s.destroy(o); }},
      {"component destroyed", [](Scene& s, GameObject&, Waiter& w) { s.destroy(w); }},
      {"object deactivated", [](Scene&, GameObject& o, Waiter&) { o.set_active(false); }},
      {"stopped", [](Scene&, GameObject&, Waiter& w) { w.stop_all_routines(); }},
  };
  for (const Case& c : cases) {
    // A new scene per case, so the final count of 0 covers this case's routine alone.
    Scene scene;
    GameObject& o = scene.create("w");
    Waiter& w = o.add_component<Waiter>();
    int calls = 0;
    w.invoke_after(0.5f, [&calls] { ++calls; });
    // Lets 0.1 s pass so that the call is pending when its owner ends. The further 1.0 s is well
    // beyond the 0.4 s left, so a surviving call would show.
    scene.frame(kStep);
    c.end(scene, o, w);
    run(scene, 1.0);
    EXPECT_EQ(calls, 0) << c.name;
    EXPECT_EQ(scene.running_routine_count(), 0u) << c.name;
  }
}

TEST(Routine, InvokeAfterCallsOnce) {
  Scene scene;
  Waiter& w = scene.create("w").add_component<Waiter>();
  int calls = 0;
  w.invoke_after(0.3f, [&] { ++calls; });
  // Over three times the delay, so a repeating call would be counted more than once.
  run(scene, 1.0);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace myrmex
