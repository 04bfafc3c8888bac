/*
 * Drives Ant_Brain through simulated time and checks its needs, caste lists, activity queue,
 * single activities and pheromone trail. A test sets fields of the brain or queues activities,
 * steps the rig with frames() or seconds(), then reads back the state, the lists and the scene.
 * State -1 makes the next frame take the head of state_list, and an empty list makes the brain ask
 * the rule set for a plan. Many tests therefore plan a 100 s sleep in on_idle: seeing state 18
 * afterwards means that the tested activity ended. The brain reacts to frames only while
 * is_updating is true.
 */
#include <gtest/gtest.h>

#include "colony/larva_brain.h"
#include "engine/physics/rigid_body.h"
#include "support/ant_rig.h"

namespace myrmex {
namespace {

using test::AntRig;

// An ant standing on open ground (no navigation mesh: travel is direct), switched on.
struct LiveAnt : AntRig {
  explicit LiveAnt(Vec3 at = {500.f, 0.f, 500.f}) {
    start_at(at);
    // start_at alone leaves the brain inert, as InertBrainDoesNothing checks, so updating has to
    // be turned on by hand.
    brain.is_updating = true;
  }
  // As the game's ants are made: no point objects, only where on the body they would stand.
  void use_body_points() {
    // With both point objects cleared, the brain has to work from the offsets. These are in the
    // body's own axes: z = 0.5 is half a metre ahead, z = -0.5 half a metre behind.
    brain.mandidel_transform = {};
    brain.abdomen = {};
    brain.mandible_offset = {0.f, 0.2f, 0.5f};
    brain.abdomen_offset = {0.f, 0.15f, -0.5f};
  }
};

TEST(AntBrainNeeds, InertBrainDoesNothing) {
  AntRig rig;
  rig.start_at({500.f, 0.f, 500.f});
  rig.brain.walk_around();
  rig.brain.is_pheromon_set = true;
  rig.brain.current_destiantion_object = &rig.ant;
  // Thirty seconds spans about three need intervals of 10 s, so full levels and zero health checks
  // show that the needs stand still as well as the movement.
  rig.seconds(30.f);
  EXPECT_EQ(rig.position(), Vec3(500.f, 0.f, 500.f));
  EXPECT_EQ(rig.brain.enegy_level, 1.f);
  EXPECT_EQ(rig.brain.power_level, 1.f);
  EXPECT_EQ(rig.brain.state, 0);
  EXPECT_EQ(rig.rules.health_checks, 0);
}

TEST(AntBrainNeeds, IntervalLossesByCaste) {
  struct Case {
    int caste;
    float energy_loss;
  };
  for (Case c : {Case{0, 0.1f}, Case{1, 0.03f}, Case{2, 0.03f}}) {
    SCOPED_TRACE(c.caste);
    LiveAnt rig;
    rig.brain.caste = c.caste;
    rig.brain.state = 18;  // asleep: the needs still run
    // Longer than the roughly 120 s simulated here, so the ant stays in state 18 and no new plan
    // interferes with the levels.
    rig.brain.sleep_timer = 1000.f;
    // 9.9 s and then 0.2 s more bracket the end of the first interval, at 10 s.
    rig.seconds(9.9f);
    EXPECT_EQ(rig.brain.enegy_level, 1.f) << "nothing before the interval ends";
    rig.seconds(0.2f);
    EXPECT_NEAR(rig.brain.enegy_level, 1.f - c.energy_loss, 1e-5f);
    EXPECT_NEAR(rig.brain.power_level, 0.8f, 1e-5f);
    EXPECT_EQ(rig.rules.health_checks, 1);
    // the next intervals last 10 ± 0.5 s; the levels never drop below 0
    rig.seconds(110.f);
    EXPECT_GE(rig.brain.power_level, 0.f);
    // Each interval takes 0.2 of power whatever the caste, so five of them empty it. Without the
    // clamp, eleven would leave 1 - 2.2 = -1.2.
    EXPECT_EQ(rig.brain.power_level, 0.f);
    // One check came at about 10 s. The next 110 s hold between 110 / 10.5, so 10 whole intervals,
    // and 110 / 9.5, so 11, which makes 11 or 12 in total.
    EXPECT_GE(rig.rules.health_checks, 11);
    EXPECT_LE(rig.rules.health_checks, 12);
  }
}

TEST(AntBrainCaste, SetCasteFillsTheColonyLists) {
  struct Case {
    int caste;
    int sub_type;
    size_t foragers, nest, males, queens;
  };
  // Sub type 0 sorts by caste, 1 makes a queen and 2 a male, whatever the caste. An unknown caste
  // (3) or sub type (5) is stored but joins no list.
  for (Case c : {Case{0, 0, 1, 0, 0, 0}, Case{1, 0, 0, 1, 0, 0}, Case{0, 1, 0, 0, 0, 1},
                 Case{1, 2, 0, 0, 1, 0}, Case{3, 0, 0, 0, 0, 0}, Case{1, 5, 0, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.caste << "/" << c.sub_type);
    AntRig rig;
    // With a single chamber the choice has only one outcome, so the destination can be compared
    // exactly.
    rig.colony.nest_chambers = {{470.f, 120.f, -10.f}};
    rig.start_at({500.f, 0.f, 500.f});
    rig.brain.set_caste(c.caste, c.sub_type);
    EXPECT_EQ(rig.brain.caste, c.caste);
    EXPECT_EQ(rig.colony.fouragier_ant.size(), c.foragers);
    EXPECT_EQ(rig.colony.nest_ant.size(), c.nest);
    EXPECT_EQ(rig.colony.male_ant.size(), c.males);
    EXPECT_EQ(rig.colony.queen_ant.size(), c.queens);
    // Ants listed as nest ants, males or queens are sent to a chamber at once; foragers and
    // unlisted ants are not.
    const bool heads_for_chamber = c.nest + c.males + c.queens > 0;
    EXPECT_EQ(rig.brain.current_destination == rig.colony.nest_chambers[0], heads_for_chamber);
  }
}

TEST(AntBrainCaste, QueenFlagOverloadAddsWorkersOnly) {
  struct Case {
    int caste;
    bool isqueen;
    size_t foragers, nest;
    bool heads_for_chamber;
  };
  // The flag keeps the ant out of the worker lists, but the destination depends on caste alone:
  // caste 1 heads for the chamber with or without it, caste 0 in neither case.
  for (Case c : {Case{0, false, 1, 0, false}, Case{1, false, 0, 1, true}, Case{1, true, 0, 0, true},
                 Case{0, true, 0, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.caste << "/" << c.isqueen);
    AntRig rig;
    rig.start_at({500.f, 0.f, 500.f});
    // isqueen is a bool, so overload resolution picks the flag version here. An int in its place
    // would select the sub type version, where 1 does fill queen_ant.
    rig.brain.set_caste(c.caste, c.isqueen);
    EXPECT_EQ(rig.brain.caste, c.caste);
    EXPECT_EQ(rig.colony.fouragier_ant.size(), c.foragers);
    EXPECT_EQ(rig.colony.nest_ant.size(), c.nest);
    EXPECT_TRUE(rig.colony.queen_ant.empty());
    // no chambers: the nest entrance is the chamber
    EXPECT_EQ(rig.brain.current_destination == rig.colony.nest_entrance_pos, c.heads_for_chamber);
  }
}

TEST(AntBrainDeath, TheBodyBecomesInsectProtein) {
  LiveAnt rig;
  rig.brain.Die();
  EXPECT_EQ(rig.animation(), "die");
  // The animation changes inside Die() itself, while the swap of components is checked only after
  // a frame has run.
  rig.frames(1);
  EXPECT_EQ(rig.ant.get_component<NavMeshAgent>(), nullptr);
  EXPECT_EQ(rig.ant.get_component<Ant_Brain>(), nullptr);
  auto* body = rig.ant.get_component<RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->constraints.freeze_position_y);
  auto* protein = rig.ant.get_component<Grabable_Object>();
  ASSERT_NE(protein, nullptr);
  // The exact name matters: releasing a food piece called this books it into the colony's protein
  // list.
  EXPECT_EQ(protein->piece_name, "Insect protein");
  EXPECT_TRUE(protein->is_food);
  EXPECT_EQ(protein->type, "default");
  EXPECT_EQ(protein->enegy_amount, 5.f);
  EXPECT_EQ(protein->protein_amout, 1.f);
  EXPECT_FALSE(protein->is_reservated);
  rig.frames(10);  // the rule set and driver left behind stay harmless
  EXPECT_EQ(rig.animation(), "die");
}

TEST(AntBrainQueue, EmptyQueueRunsTheNewPlansFirstActivityTwice) {
  LiveAnt rig;
  rig.rules.on_idle = [](Ant_Brain& a) { a.Sleep(10.f); };
  rig.brain.sleep_time = 10.f;                      // the reset value after each sleep
  while (rig.rules.idle_calls == 0) rig.frames(1);  // the wait ends: the queue is empty
  EXPECT_EQ(rig.rules.idle_calls, 1);
  EXPECT_EQ(rig.brain.state, 18);
  // Starting an activity from a fresh plan does not take it off the list, so when it ends the same
  // code is found at the head and runs once more.
  EXPECT_EQ(rig.brain.state_list, std::vector<int>{18}) << "the head stays queued";
  EXPECT_EQ(rig.brain.caste_vgl, 1);
  // Two sleeps of 10 s make 20 s: at 19.8 s the second is still running, at 20.2 s the next plan
  // has been asked for.
  rig.seconds(19.8f);
  EXPECT_EQ(rig.rules.idle_calls, 1) << "one plan, slept twice";
  rig.seconds(0.4f);
  EXPECT_EQ(rig.rules.idle_calls, 2);
}

TEST(AntBrainQueue, RuleSetThatPlansNothingLeavesTheAntWaitingItsIdleTime) {
  LiveAnt rig;
  rig.brain.idle_time = 0.5f;
  while (rig.rules.idle_calls == 0) rig.frames(1);
  // No on_idle handler is set, so the request leaves the queue empty. The ant falls back to state
  // 0 with its timer loaded from idle_time.
  EXPECT_EQ(rig.brain.state, 0);
  EXPECT_NEAR(rig.brain.timer, 0.5f, 1e-6f);
  // 0.45 s and then 0.1 s more bracket the 0.5 s wait.
  rig.seconds(0.45f);
  EXPECT_EQ(rig.rules.idle_calls, 1);
  rig.seconds(0.1f);
  EXPECT_EQ(rig.rules.idle_calls, 2) << "asks again after the wait";
}

TEST(AntBrainQueue, StopDropsTheWholePlan) {
  LiveAnt rig;
  rig.rules.on_idle = [](Ant_Brain& a) { a.walk_around(); };
  Ant_Brain& b = rig.brain;
  // A long sleep keeps the brain busy, so the calls below only add to the queue.
  b.state = 18;
  b.sleep_timer = 100.f;
  b.go_to({600.f, 0.f, 600.f}, 3.f);
  b.eat_take_food(nullptr);
  b.start_pheromon_creater(4.f);
  b.go_to({480.f, 0.f, 20.f}, 10.f);
  b.stop_pheromon_creater();
  b.release_mandibuale();
  b.go_to({480.f, 0.f, 18.f}, 10.f);
  b.Sleep(4.f);
  // Each of the eight calls above queued exactly one code.
  ASSERT_EQ(b.state_list.size(), 8u);
  b.stop();
  EXPECT_EQ(b.state, -1);
  EXPECT_TRUE(b.state_list.empty());
  // The three go_to calls also filled the point and distance lists, which go-to codes read from
  // the front. Clearing the codes alone would leave old points to be paired with the next plan's
  // go-to.
  EXPECT_TRUE(b.destiantion_list.empty());
  EXPECT_TRUE(b.navigate_dist_list.empty());
  // State -1 with an empty queue leads straight to the rule set, whose walk_around() puts the ant
  // in state 1 within the same frame.
  rig.frames(1);  // stop, then the idle plan
  EXPECT_EQ(rig.rules.idle_calls, 1);
  EXPECT_EQ(b.state, 1);
}

TEST(AntBrainQueue, InterruptTurnToDropsThePlanAndTheHeldObject) {
  LiveAnt rig;
  Ant_Brain& b = rig.brain;
  GameObject& held = rig.piece("Berry", true);
  b.current_object_in_mandibula = &held;
  b.go_to({600.f, 0.f, 600.f}, 3.f);
  b.is_pheromon_set = true;
  GameObject& caller = test::make_object(rig.scene, "caller", {505.f, 0.f, 500.f});
  b.interrupt_turn_to(&caller, 2.f);
  EXPECT_EQ(b.state, -1);
  EXPECT_EQ(b.state_list, std::vector<int>{19});
  EXPECT_EQ(b.caste_vgl, 10);
  EXPECT_FALSE(b.is_pheromon_set);
  // The interrupt leaves -1 behind, so one frame is needed to start the queued turn; the held
  // object is gone by then too.
  rig.frames(1);
  EXPECT_FALSE(b.current_object_in_mandibula) << "destroyed";
  EXPECT_EQ(b.state, 19);
  rig.seconds(1.f);
  // The ant starts out facing +z, where forward().x is 0. A value above 0.3 means it has turned
  // more than 17 degrees towards +x, where the caller stands.
  EXPECT_GT(rig.ant.transform().forward().x, 0.3f) << "turning towards the caller";
}

TEST(AntBrainStates, GoToPointWithNothingQueuedEndsAtOnce) {
  LiveAnt rig;
  rig.rules.on_idle = [](Ant_Brain& a) { a.Sleep(100.f); };
  rig.brain.state = 2;
  rig.brain.naviagte_distance = 3.f;
  rig.frames(1);
  // The arrival distance goes back to 10 when a go-to ends, even one without a point, so the 3 set
  // above does not carry over to the next leg.
  EXPECT_EQ(rig.brain.naviagte_distance, 10.f);
  EXPECT_EQ(rig.brain.state, 18);
}

TEST(AntBrainStates, GoToNestChamberTargetsThePlayerButQueuesNoPoint) {
  LiveAnt rig;
  test::make_object(rig.scene, "player", {520.f, 0.f, 530.f});
  rig.brain.state = 18;
  rig.brain.sleep_timer = 0.f;
  // This sets current_destination and queues a go-to code, but adds nothing to destiantion_list.
  // That state takes its target from the list, so it ends without a step.
  rig.brain.go_to_nest_chamber(3);
  EXPECT_EQ(rig.brain.current_destination, Vec3(520.f, 0.f, 530.f));
  EXPECT_TRUE(rig.brain.destiantion_list.empty());
  rig.frames(2);  // sleep ends, the go-to finds no point and ends too
  EXPECT_EQ(rig.rules.idle_calls, 1);
}

TEST(AntBrainStates, NestAntWalksToItsChamberThenPicksTheNext) {
  LiveAnt rig;
  rig.rules.on_idle = [](Ant_Brain& a) { a.Sleep(100.f); };
  rig.colony.nest_chambers = {{530.f, 0.f, 520.f}};
  Ant_Brain& b = rig.brain;
  b.caste = 1;
  b.current_destination = {530.f, 0.f, 520.f};  // where go_to_nest_chamber would point it
  b.state = 1;
  int frames = 0;
  while (b.state == 1) {
    // State and flag are read after each frame: is_At may turn true only in the frame that also
    // leaves state 1.
    rig.frames(1);
    if (b.state == 1) {
      EXPECT_FALSE(b.is_At) << "not there yet";
    }
    // 3600 frames are one minute at 60 frames a second, ample for a walk of 36 m. The limit turns
    // an ant that gets stuck into a failure instead of an endless loop.
    ASSERT_LT(++frames, 60 * 60);
  }
  EXPECT_TRUE(b.is_At);
  // Without a navigation mesh travel is direct, and direct travel arrives at 4 m.
  EXPECT_LE(test::horizontal(rig.position(), {530.f, 0.f, 520.f}), 4.f);
  EXPECT_EQ(b.state, 18);
}

TEST(AntBrainStates, GoToPointWalksTheQueuedLegsInOrder) {
  LiveAnt rig;
  rig.rules.on_idle = [](Ant_Brain& a) { a.Sleep(100.f); };
  Ant_Brain& b = rig.brain;
  b.state = 18;
  b.sleep_timer = 0.f;
  b.go_to({540.f, 0.f, 500.f}, 5.f);
  b.go_to({540.f, 0.f, 540.f}, 5.f);
  int frames = 0;
  // Runs on until the ant is in state 2 and one of the two points has been taken off the list,
  // which happens on reaching the first leg's end.
  while (b.state != 2 || b.destiantion_list.size() == 2) {
    rig.frames(1);
    ASSERT_LT(++frames, 60 * 60);
  }
  // The 5 m passed to go_to has no effect on direct travel, which stops inside 4 m; the extra 0.5
  // m is tolerance.
  EXPECT_LE(test::horizontal(rig.position(), {540.f, 0.f, 500.f}), 4.5f);
  while (b.state == 2) {
    rig.frames(1);
    // The counter carries on from the first loop, so 7200 frames limit both legs together.
    ASSERT_LT(++frames, 60 * 120);
  }
  EXPECT_LE(test::horizontal(rig.position(), {540.f, 0.f, 540.f}), 4.5f);
  EXPECT_TRUE(b.navigate_dist_list.empty());
  EXPECT_EQ(b.state, 18);
}

TEST(AntBrainStates, EatingAlwaysContinuesAsTakingAPiece) {
  LiveAnt rig;
  Ant_Brain& b = rig.brain;
  GameObject& source = test::make_object(rig.scene, "apple", {503.f, 0.f, 500.f});
  b.state = 4;
  b.eat_take_food(&source);
  // Replaces the code that eat_take_food queued. State 7 can then only come from the meal itself,
  // since the queue offers nothing but 18.
  b.state_list = {18};  // something else queued behind the meal
  b.sleep_timer = 50.f;
  rig.seconds(4.9f);
  EXPECT_EQ(b.state, 4);
  EXPECT_EQ(rig.animation(), "eat");
  while (b.state == 4) rig.frames(1);
  EXPECT_EQ(b.state, 7) << "not the queued sleep";
  // The timer is refilled as the meal ends, so the next one lasts its full time.
  EXPECT_EQ(b.eat_timer, b.eat_time);
  EXPECT_EQ(b.state_list, std::vector<int>{18});
  rig.frames(1);
  EXPECT_EQ(b.state, 18) << "taking the piece then advances";
}

TEST(AntBrainStates, PatrolArrivalDistanceFollowsTheRange) {
  // in the nest band the patrol walks with the agent, whose arrival test uses the distance
  struct Case {
    float range;
    float distance;
    bool arrives;
  };
  // The pairs enclose the arrival distance: between 2.9 and 3.5 m for a range of 5, between 5.9
  // and 6.5 m for a range of 20.
  for (Case c : {Case{5.f, 2.9f, true}, Case{5.f, 3.5f, false}, Case{20.f, 5.9f, true},
                 Case{20.f, 6.5f, false}}) {
    SCOPED_TRACE(testing::Message() << c.range << " " << c.distance);
    LiveAnt rig({500.f, 0.f, 15.f});
    NavGeometry g;
    // The floor has to hold the ant and the farthest leg end, x = 506.5; off the mesh the patrol
    // would not use the agent.
    g.add_box({490.f, -0.2f, 0.f}, {520.f, 0.f, 28.f});
    rig.scene.system<NavigationWorld>().build(g);
    ASSERT_TRUE(rig.brain.nav_agent->is_on_nav_mesh());
    Ant_Brain& b = rig.brain;
    b.state = 15;
    b.current_range = c.range;
    b.current_center_pos = {500.f, 0.f, 15.f};
    const Vec3 leg{500.f + c.distance, 0.f, 15.f};
    b.current_destination = leg;
    rig.frames(2);  // the first frame plans the leg, the second tests arrival
    // Arrival shows only indirectly: a patrol that reaches its point picks another, so a changed
    // destination means it arrived.
    EXPECT_EQ(b.current_destination != leg, c.arrives);
    EXPECT_EQ(b.state, 15) << "a patrol never ends by itself";
  }
}

TEST(AntBrainStates, EggLayingByMalesAndFemales) {
  for (bool male : {false, true}) {
    SCOPED_TRACE(male);
    LiveAnt rig;
    rig.use_body_points();
    // A quarter turn makes the body's axes differ from the world's, so an abdomen offset applied
    // without the body's rotation would put the egg on the wrong axis.
    rig.ant.transform().set_rotation(math::from_euler({0.f, 90.f, 0.f}));
    rig.rules.on_idle = [](Ant_Brain& a) { a.Sleep(100.f); };
    GameObject& egg_template = test::make_object(rig.scene, "Egg", {0.f, -500.f, 0.f});
    egg_template.tag = "egg";
    // Under the rig's templates the original stays out of find_all_with_tag, although it carries
    // the tag; the first check below expects no egg at all.
    egg_template.transform().set_parent(&rig.templates());
    rig.brain.egg = &egg_template;
    rig.brain.is_male = male;
    rig.brain.state = 22;
    rig.brain.lay_egg(1.f, 1.f);
    // lay_egg queued its code besides setting up the laying. The state is already 22, so the entry
    // is dropped to keep a second laying from following.
    rig.brain.state_list.clear();
    rig.seconds(0.9f);
    EXPECT_TRUE(rig.scene.find_all_with_tag("egg").empty()) << "not yet";
    EXPECT_EQ(rig.animation(), "attack0");
    const size_t parts = rig.ant.transform().child_count();
    rig.seconds(0.2f);
    const std::vector<GameObject*> eggs = rig.scene.find_all_with_tag("egg");
    ASSERT_EQ(eggs.size(), male ? 0u : 1u);
    // Laying costs 0.2 of energy for both sexes, although a male produces no egg.
    EXPECT_NEAR(rig.brain.enegy_level, 0.8f, 1e-5f);
    EXPECT_EQ(rig.ant.transform().child_count(), parts) << "the abdomen is read, not made";
    if (male) continue;
    // 2 m over the abdomen, which lies behind an ant turned to face +x
    const Vec3 laid = eggs[0]->transform().position() - rig.ant.transform().position();
    EXPECT_NEAR(laid.x, -0.5f, 1e-4f);
    // The abdomen offset of 0.15 m plus the 2 m lift.
    EXPECT_NEAR(laid.y, 2.15f, 1e-4f);
    EXPECT_NEAR(laid.z, 0.f, 1e-4f);
  }
}

TEST(AntBrainStates, StatesWhoseObjectIsGoneEnd) {
  for (int code : {3, 19, 20}) {
    SCOPED_TRACE(code);
    LiveAnt rig;
    rig.rules.on_idle = [](Ant_Brain& a) { a.Sleep(100.f); };
    // 30 m away, so three frames of walking cannot end a state by arrival.
    GameObject& other = test::make_object(rig.scene, "other", {530.f, 0.f, 500.f});
    Ant_Brain& b = rig.brain;
    b.state = code;
    // Both references name the same object, so each code finds its target whichever of the two it
    // follows.
    b.current_destiantion_object = &other;
    b.look_at_object = &other;
    b.sleep_timer = 30.f;
    rig.frames(3);
    EXPECT_EQ(b.state, code) << "busy while it exists";
    rig.scene.destroy(other);
    rig.frames(2);
    EXPECT_EQ(b.state, 18);
  }
}

// With the template's mandible point and with one made on the body while something is held.
TEST(AntBrainStates, PickingUpHoldingAndDelivering) {
  for (bool body_point : {false, true}) {
    SCOPED_TRACE(body_point);
    LiveAnt rig;
    if (body_point) rig.use_body_points();
    rig.rules.on_idle = [](Ant_Brain& a) { a.Sleep(100.f); };
    Ant_Brain& b = rig.brain;
    const size_t parts = rig.ant.transform().child_count();
    GameObject& food = rig.piece("Apple piece", true, {501.f, 0.f, 500.f});
    // Booked as stored food beforehand, so that delivering the piece has to strike it from both
    // the general and the apple list.
    rig.colony.food.emplace_back(&food);
    rig.colony.apple_list.emplace_back(&food);
    GameObject& larva = test::make_object(rig.scene, "larva", {502.f, 0.f, 500.f});
    Larva_Brain& larva_brain = larva.add_component<Larva_Brain>();
    b.state = -1;
    b.grab_food(&food);
    b.feed(&larva);
    b.release_mandibuale_and_remove();
    // 2.9 s and then 0.2 s more bracket the 3 s that picking up takes.
    rig.seconds(2.9f);
    EXPECT_EQ(b.state, 24);
    EXPECT_FALSE(b.has_object_in_mandibula());
    rig.seconds(0.2f);
    EXPECT_TRUE(b.has_object_in_mandibula());
    ASSERT_NE(b.mandidel_transform.get(), nullptr);
    EXPECT_EQ(food.transform().parent(), b.mandidel_transform.get());
    EXPECT_EQ(b.mandidel_transform->parent(), &rig.ant.transform());
    // The mandible point made for the load is one extra child of the body; the template's own
    // point was already counted.
    EXPECT_EQ(rig.ant.transform().child_count(), parts + (body_point ? 1 : 0));
    EXPECT_LT(glm::distance(food.transform().position(), b.mandible_position()), 1e-4f);
    EXPECT_LT(glm::distance(b.mandible_position(),
                            rig.ant.transform().transform_point({0.f, 0.2f, 0.5f})),
              1e-4f);
    EXPECT_FALSE(b.collider->enabled()) << "no collider while holding";
    EXPECT_EQ(larva_brain.food, 2.f) << "fed in the next frame";
    rig.seconds(1.1f);
    EXPECT_TRUE(rig.colony.food.empty());
    EXPECT_TRUE(rig.colony.apple_list.empty());
    EXPECT_FALSE(b.has_object_in_mandibula()) << "delivered and destroyed";
    EXPECT_EQ(b.state, 18);
    EXPECT_TRUE(b.collider->enabled()) << "empty-handed, it touches things again";
    EXPECT_EQ(rig.ant.transform().child_count(), parts) << "a made point goes with the load";
    // The template's point outlives the delivery, while a made one is removed with its load and
    // its reference goes empty.
    EXPECT_EQ(static_cast<bool>(b.mandidel_transform), !body_point);
  }
}

// A made point stays while anything still hangs from it, though the tracked load is gone.
TEST(AntBrainStates, AMadeMandiblePointStaysWhileSomethingHangsFromIt) {
  LiveAnt rig;
  rig.use_body_points();
  rig.rules.on_idle = [](Ant_Brain& a) { a.Sleep(100.f); };
  Ant_Brain& b = rig.brain;
  GameObject& first = test::make_object(rig.scene, "first", {501.f, 0.f, 500.f});
  GameObject& second = test::make_object(rig.scene, "second", {501.f, 0.f, 501.f});
  b.state = -1;
  b.get_grabbale_object(&first);
  b.grab_object_list.emplace_back(&second);
  // The second piece is queued by hand: the object goes on grab_object_list and this code makes
  // the brain fetch it after the first.
  b.state_list.push_back(Ant_Brain::kPickUpNext);
  // Covers two pick-ups of 3 s each with half a second to spare.
  rig.seconds(6.5f);
  Transform* point = b.mandidel_transform.get();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->child_count(), 2u);
  b.current_object_in_mandibula = {};  // taken off its books, not out of its mandibles
  rig.frames(2);
  EXPECT_EQ(b.mandidel_transform.get(), point);
  // Once both pieces are detached the point has no children left, which is the condition for
  // removing it.
  first.transform().set_parent(nullptr);
  second.transform().set_parent(nullptr);
  rig.frames(2);
  EXPECT_FALSE(b.mandidel_transform);
  EXPECT_EQ(rig.ant.transform().find("mandible_point"), rig.ant.transform().child(0))
      << "only the rig's own point is left";
}

TEST(AntBrainStates, FeedingWithAFoodItemThatVanishedDropsItsStaleEntry) {
  LiveAnt rig;
  GameObject& food = rig.piece("Berry", true);
  rig.colony.food.emplace_back(&food);
  rig.colony.berry_list.emplace_back(&food);
  rig.brain.current_object_in_mandibula = &food;
  rig.scene.destroy(food);
  // The frame lets the destruction take effect, so the feeding state starts with a reference to
  // something already gone.
  rig.frames(1);
  rig.brain.state = 13;
  rig.frames(1);
  EXPECT_TRUE(rig.colony.food.empty());
  EXPECT_TRUE(rig.colony.berry_list.empty());
}

TEST(AntBrainStates, RechargeRefillsCapped) {
  for (bool energy_too : {false, true}) {
    SCOPED_TRACE(energy_too);
    LiveAnt rig;
    Ant_Brain& b = rig.brain;
    b.enegy_level = 0.2f;
    b.power_level = 0.1f;
    b.health_level = 0.8f;
    b.state = -1;
    // Power starts at 0.1 and health at 0.8, yet both must end at exactly 1, so an uncapped refill
    // would show. Energy rises only when the second argument is true.
    b.charge(1.f, energy_too);
    rig.frames(2);
    EXPECT_EQ(b.power_level, 1.f);
    EXPECT_EQ(b.health_level, 1.f);
    EXPECT_EQ(b.enegy_level, energy_too ? 1.f : 0.2f);
  }
}

TEST(AntBrainTrail, MarkersAreDroppedWhileTheTargetLives) {
  LiveAnt rig;
  GameObject& marker = test::make_object(rig.scene, "Pheromon", {0.f, -500.f, 0.f});
  marker.tag = "marker";
  marker.transform().set_parent(&rig.templates());
  GameObject& source = test::make_object(rig.scene, "apple", {600.f, 0.f, 600.f});
  Ant_Brain& b = rig.brain;
  b.pheromon = &marker;
  b.state = 18;
  b.sleep_timer = 100.f;
  b.current_destiantion_object = &source;
  b.is_pheromon_set = true;
  b.pheromon_timer = 4.f;
  rig.seconds(3.9f);
  EXPECT_TRUE(rig.scene.find_all_with_tag("marker").empty());
  // 3.9 + 8.2 = 12.1 s have passed, just beyond the drops at 4, 8 and 12 s.
  rig.seconds(8.2f);
  EXPECT_EQ(rig.scene.find_all_with_tag("marker").size(), 3u) << "every 4 s";
  rig.scene.destroy(source);
  // Carries the clock to 16.2 s, past the drop due at 16 s. With its target gone the brain clears
  // the flag instead of placing a fourth marker.
  rig.seconds(4.1f);
  EXPECT_FALSE(b.is_pheromon_set);
  EXPECT_EQ(rig.scene.find_all_with_tag("marker").size(), 3u);
}

}  // namespace
}  // namespace myrmex
