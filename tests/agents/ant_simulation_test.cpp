#include "agents/ant_simulation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "player/animator_object.h"
#include "support/ant_rig.h"

namespace myrmex {
namespace {

using test::AntRig;
using test::ScriptedBehaviour;

// Ants that note down, each time their queue runs dry, who ran; a short sleep keeps them asking
// every other frame.
struct Roll : AntRig {
  std::vector<std::string> calls;
  std::vector<GameObject*> ants;

  GameObject& live_ant(const std::string& name) {
    GameObject& o = make_ant(name);
    ScriptedBehaviour& rules = *o.get_component<ScriptedBehaviour>();
    o.get_component<Ant_Brain>()->sleep_time = 0.f;
    rules.on_idle = [this, &o](Ant_Brain& b) {
      calls.push_back(o.name);
      b.Sleep(0.f);
    };
    ants.push_back(&o);
    return o;
  }
  Ant_Brain& brain_of(size_t i) { return *ants[i]->get_component<Ant_Brain>(); }
  void switch_on() {
    frames(1);
    for (GameObject* o : ants) o->get_component<Ant_Brain>()->is_updating = true;
  }
  // The order of the last `n` calls.
  std::vector<std::string> last(size_t n) const {
    return {calls.end() - static_cast<std::ptrdiff_t>(n), calls.end()};
  }
};

TEST(AntSimulation, StepsTheLiveBrainsInTheOrderTheyJoined) {
  Roll r;
  r.live_ant("a");
  r.live_ant("b");
  r.live_ant("c");
  r.switch_on();
  r.brain_of(1).is_updating = false;  // inert: never steps
  r.seconds(1.f);
  ASSERT_GE(r.calls.size(), 4u);
  EXPECT_EQ(r.last(4), (std::vector<std::string>{"a", "c", "a", "c"}));

  // a brain switched off and on again joins behind the others
  r.brain_of(1).is_updating = true;
  r.brain_of(0).set_enabled(false);
  r.frames(2);  // two frames, so that it still asks in the same frames as the others
  r.brain_of(0).set_enabled(true);
  r.calls.clear();
  r.seconds(1.f);
  ASSERT_GE(r.calls.size(), 6u);
  EXPECT_EQ(r.last(6), (std::vector<std::string>{"b", "c", "a", "b", "c", "a"}));
}

TEST(AntSimulation, EachMotorKeepsItsOwnMotionWhenOthersLeaveAndWhenItRejoins) {
  AntRig rig;
  std::vector<Ant_Brain*> brains{&rig.brain};
  for (const char* name : {"b", "c", "d"})
    brains.push_back(rig.make_ant(name).get_component<Ant_Brain>());
  rig.frames(1);  // all started, all inert: nothing steps their motors
  AntSimulation& simulation = rig.scene.system<AntSimulation>();
  ASSERT_EQ(simulation.ant_count(), 4u);
  for (size_t i = 0; i < brains.size(); ++i)
    brains[i]->core().motion().current_destination = Vec3(static_cast<float>(i));

  rig.scene.destroy(*brains[1]);  // the brain alone: its ant stays, without a mind
  rig.scene.destroy(brains[2]->game_object());
  rig.frames(2);
  EXPECT_EQ(simulation.ant_count(), 2u);
  EXPECT_EQ(brains[0]->core().motion().current_destination, Vec3(0.f));
  EXPECT_EQ(brains[3]->core().motion().current_destination, Vec3(3.f));

  // off, it keeps its motion itself; back on, the simulation holds it again
  brains[0]->set_enabled(false);
  EXPECT_EQ(simulation.ant_count(), 1u);
  EXPECT_EQ(brains[0]->core().motion().current_destination, Vec3(0.f));
  brains[0]->core().motion().walked = true;
  brains[0]->set_enabled(true);
  rig.frames(1);
  EXPECT_EQ(simulation.ant_count(), 2u);
  EXPECT_TRUE(brains[0]->core().motion().walked);
  EXPECT_EQ(brains[3]->core().motion().current_destination, Vec3(3.f));
}

// The ant's animation driver runs in the ants' loop while its brain is there, in the scene's
// update pass otherwise: once a frame either way, never twice and never skipped.
TEST(AntSimulation, StepsTheAntsAnimationDriverOnceAFrameWhereverItRuns) {
  AntRig rig;
  rig.frames(2);  // started; the loop has taken the driver over
  Animator_Object& driver = *rig.ant.get_component<Animator_Object>();
  ASSERT_TRUE(driver.updated_elsewhere());
  driver.play_2("attack", 1.f);  // counts down once per step
  rig.frames(30);
  EXPECT_NEAR(driver.time_step, 1.f - 30 * test::kDt, 1e-4f);
  rig.brain.set_enabled(false);
  EXPECT_FALSE(driver.updated_elsewhere());
  rig.frames(30);
  EXPECT_NEAR(driver.time_step, 1.f - 60 * test::kDt, 1e-4f);
}

TEST(AntSimulation, ACopyOfAnAntIsANewAntWithItsOwnSlot) {
  AntRig rig;
  rig.frames(1);
  rig.brain.is_updating = true;
  rig.brain.enegy_level = 0.4f;
  rig.brain.core().motion().walked = true;
  GameObject& copy = rig.scene.instantiate(rig.ant);
  Ant_Brain& twin = *copy.get_component<Ant_Brain>();
  rig.frames(1);
  EXPECT_EQ(rig.scene.system<AntSimulation>().ant_count(), 2u);
  EXPECT_TRUE(twin.is_updating) << "the settings are copied";
  EXPECT_EQ(twin.enegy_level, 0.4f);
  EXPECT_FALSE(twin.core().motion().walked) << "the run-time state is not";
  EXPECT_EQ(twin.core().ant.get(), &copy) << "its motor is its own";
}

// The loop looks the camera up once, yet its answer must stay the renderer's own, even when an
// ant earlier in the loop moves the camera.
TEST(AntSimulation, SeesWhatTheCameraShowsEvenWhenTheCameraMovesDuringTheLoop) {
  struct Case {
    const char* name;
    Vec3 looks_to;  // where the first ant turns the camera (zero: it leaves it alone)
    bool seen;
  };
  for (const Case c : {Case{"left alone", {}, true}, Case{"turned away", {0.f, 0.f, -1.f}, false},
                       Case{"turned back", {0.f, 0.f, 1.f}, true}}) {
    SCOPED_TRACE(c.name);
    Roll r;
    GameObject& eye = test::make_object(r.scene, "camera", {500.f, 1.f, 480.f});
    Camera& camera = eye.add_component<Camera>();
    if (c.looks_to != Vec3(0.f)) eye.transform().set_forward(-c.looks_to);
    r.live_ant("mover");
    GameObject& seen = r.live_ant("seen");
    const MeshRenderer& shown = seen.add_component<MeshRenderer>("box");
    ScriptedBehaviour& mover = *r.ants[0]->get_component<ScriptedBehaviour>();
    mover.on_idle = [&](Ant_Brain& b) {
      if (c.looks_to != Vec3(0.f)) eye.transform().set_forward(c.looks_to);
      b.Sleep(0.f);
    };
    std::vector<bool> answers, truth;
    seen.get_component<ScriptedBehaviour>()->on_idle = [&](Ant_Brain& b) {
      answers.push_back(r.scene.system<AntSimulation>().sees(shown));
      truth.push_back(shown.is_visible());
      b.Sleep(0.f);
    };
    r.switch_on();
    seen.transform().set_position({500.f, 0.f, 500.f});
    r.seconds(0.5f);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers, truth);
    EXPECT_EQ(truth.back(), c.seen);
    EXPECT_EQ(&camera, Camera::live(r.scene));
  }
}

}  // namespace
}  // namespace myrmex
