/*
 * Drives the player's mandible, consume, dig, build, egg and weave actions and checks what they
 * leave in the scene, the interface and the colony. The usual path is to place an object in front
 * of the mouth, run a step, touch the object to focus it, then press or click. The clock is then
 * run to just short of the action's duration and just past it, so both an early and a late result
 * fail. The player's lock links the actions: it is expected to hold while a routine runs and to be
 * gone once the routine ends. Each test builds its own rig, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "creatures/larva_spider_ai.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "nest/build_initiator.h"
#include "nest/build_panel.h"
#include "presentation/hint_line.h"
#include "support/player_action_rig.h"
#include "world/carrying_object.h"
#include "world/insect_body_part.h"

namespace myrmex {
namespace {

using test::ActionRig;

// The offset runs along world z, not along the player's facing, so it is in front only while the
// player looks that way.
Vec3 ahead(const ActionRig& rig, float metres) {
  return rig.mouth() + Vec3(0.f, 0.f, metres);
}

// Presses until the piece focused on is in the mandibles.
void take(ActionRig& rig, GameObject& piece) {
  rig.touch(piece);
  rig.press();

  // The grab ends some time after the press, so the piece can't be checked straight away.
  rig.seconds(0.6f);
  // A failed ASSERT in a helper returns from the helper only. The calling test would carry on with
  // empty mandibles, so look here first when later checks in it fail.
  ASSERT_EQ(rig.held(), &piece);
}

// --- the mandible button's timing -----------------------------------------------------------

// A double tap is timed from the previous press, on the physics clock; here the previous press's
// lock is already gone (on a fine clock, so that 0.41 s is not rounded to 0.4 s).
TEST(PlayerMandibles, APressWithin0_4sOfTheLastIsADoubleTap) {
  struct Case {
    float gap;
    const char* command;
    float routine;
  };
  // A gap of exactly 0.4 s still counts as a double tap, with the command attack0, a 1 s routine
  // and an acid spray. At 0.41 s it is an ordinary attack of 2 s without acid.
  for (const Case& c : {Case{0.4f, "attack0", 1.f}, Case{0.41f, "attack", 2.f}}) {
    ActionRig rig;
    GameObject& bug = rig.insect(ahead(rig, 2.f));
    rig.steps(1);
    rig.scene.time().fixed_delta_time = 0.01f;
    for (int i = 0; i < 100; ++i) rig.scene.frame(0.01f);
    rig.press();                    // nothing focused: an empty bite
    rig.brain.stop_all_routines();  // ... long over by the next press
    // Turns the gap into whole frames of 0.01 s, rounded: 40 frames for 0.4 s and 41 for 0.41 s.
    for (int i = 0; i < static_cast<int>(c.gap * 100.f + 0.5f); ++i) rig.scene.frame(0.01f);
    // The routine stopped above can no longer reach the unlock at its end, so the stop is lifted
    // by hand. Otherwise the next press would meet a player who is still locked.
    rig.mover.is_stop = false;
    rig.touch(bug);
    ASSERT_TRUE(rig.green());
    rig.press();
    EXPECT_EQ(rig.driver.animate_string, c.command) << c.gap;
    EXPECT_TRUE(rig.locked()) << c.gap;
    // Leaves two frames to go: 98 of 100 for the double tap, 198 of 200 for the attack. The four
    // frames that follow end two past the routine.
    for (int i = 0; i < static_cast<int>(c.routine * 100.f) - 2; ++i) rig.scene.frame(0.01f);
    EXPECT_TRUE(rig.locked()) << c.gap << ": the routine still runs";
    for (int i = 0; i < 4; ++i) rig.scene.frame(0.01f);
    EXPECT_FALSE(rig.locked()) << c.gap << ": unlocked when it ends";
    EXPECT_EQ(rig.count("Acid(Clone)"), c.routine == 1.f ? 1 : 0) << c.gap << ": acid spray";
  }
}

TEST(PlayerMandibles, APressWhileAnActionRunsIsAnEmptyBiteThatUnlocks) {
  ActionRig rig;
  GameObject& apple = rig.fruit(ahead(rig, 1.f));
  rig.steps(1);
  rig.touch(apple);
  rig.press();  // a 4 s bite
  rig.seconds(1.f);
  // Comes 1 s into the 4 s bite, so the player is still locked when it arrives. The lock must now
  // follow the empty bite's 0.7 s and not the longer bite.
  rig.press();
  EXPECT_EQ(rig.driver.animate_string, "attack");
  rig.seconds(0.6f);
  EXPECT_TRUE(rig.locked());
  rig.seconds(0.2f);
  EXPECT_FALSE(rig.locked()) << "the empty bite's 0.7 s are over";
  EXPECT_FALSE(rig.held());
}

TEST(PlayerMandibles, WithoutATargetEveryPressIsAnEmptyBite) {
  ActionRig rig;
  auto& hints = test::make_object(rig.scene, "hints", {0.f, 0.f, 0.f}).add_component<Hint_Line>();
  rig.seconds(1.f);
  rig.press();
  EXPECT_EQ(hints.current(), Player_Brain::kNothingInReachText);
  EXPECT_TRUE(rig.locked());
  // Just past the 0.7 s that an empty bite lasts.
  rig.seconds(0.8f);
  EXPECT_FALSE(rig.locked());
  EXPECT_FALSE(rig.held());
}

// --- biting a food source and eating --------------------------------------------------------

TEST(PlayerMandibles, EachBiteOfASourceIsAFreshPieceAndTheSourceStaysWhole) {
  ActionRig rig;
  GameObject& apple = rig.fruit(ahead(rig, 1.f));
  rig.steps(1);
  auto& source = *apple.get_component<Food_Source>();
  const Vec3 scale = apple.transform().local_scale();
  // Remembers the last round's piece, so that a bite handing back the same object again would show
  // up.
  Ref<GameObject> previous;
  for (int bite = 0; bite < 4; ++bite) {
    rig.touch(apple);
    rig.press();
    EXPECT_EQ(rig.driver.animate_string, "eat");
    // The bite takes 4 s: nothing is held at 3.9 s, and the piece is there at 4.1 s.
    rig.seconds(3.9f);
    EXPECT_FALSE(rig.held()) << bite;
    rig.seconds(0.2f);
    GameObject* piece = rig.held();
    ASSERT_NE(piece, nullptr) << bite;
    EXPECT_FALSE(previous == piece) << bite << ": a new piece";
    EXPECT_EQ(piece->transform().parent(), &rig.mandible.transform());
    EXPECT_TRUE(rig.held_panel.active_self());
    EXPECT_EQ(rig.held_text.text, "Apple piece\n Energy:  5");
    EXPECT_EQ(rig.held_icon.sprite, "apple_icon");
    EXPECT_TRUE(rig.consume_button.game_object().active_self());
    previous = Ref<GameObject>(piece);
    // With a piece in the mandibles, the same button releases it instead of biting.
    rig.press();  // let go
    rig.seconds(0.6f);
    EXPECT_FALSE(rig.held()) << bite;
    piece->transform().set_position(ahead(rig, 50.f));  // out of the way of the next bite
    EXPECT_FALSE(rig.consume_button.game_object().active_self());
  }
  EXPECT_FLOAT_EQ(source.size, 1.f);
  EXPECT_EQ(apple.transform().local_scale(), scale);
  // The released pieces were moved away but not eaten, so the clones of the four rounds still
  // exist.
  EXPECT_EQ(rig.count("Apple piece(Clone)"), 4);
}

TEST(PlayerConsume, EatingRaisesEnergyByHalfAndHalvesThePieceUntilItIsGone) {
  ActionRig rig;
  // Five bites of 3.1 s plus the 4.1 s for the first piece run to nearly 20 s. A needs update in
  // that time would lower the energy and spoil the exact comparisons.
  rig.brain.update_health_timer = 1e6f;  // no hunger meanwhile
  GameObject& apple = rig.fruit(ahead(rig, 1.f));
  rig.steps(1);
  rig.touch(apple);
  rig.press();
  rig.seconds(4.1f);
  GameObject* piece = rig.held();
  ASSERT_NE(piece, nullptr);
  // Booked with the colony by hand, so that the end of the test can show the piece being taken off
  // the list.
  rig.colony.food.emplace_back(piece);
  auto& grabable = *piece->get_component<Grabable_Object>();
  // The piece starts at 5 and loses half of what is left with each bite: 5, 2.5, 1.25 and so on
  // down to 0.15625.
  const float energy_after[] = {2.5f, 1.25f, 0.625f, 0.3125f, 0.15625f};
  for (int bite = 0; bite < 5; ++bite) {
    // Both levels are put back before each bite. Energy must then rise by 0.5 from 0.3 to 0.8,
    // however little the piece still holds, and health must jump from 0.4 to full.
    rig.brain.enegy_level = 0.3f;
    rig.brain.health_level = 0.4f;
    rig.brain.consume_button_clicked();
    EXPECT_FALSE(rig.consume_button.interactable);
    EXPECT_TRUE(rig.locked());
    rig.seconds(2.9f);
    EXPECT_FLOAT_EQ(rig.brain.enegy_level, 0.3f) << bite;
    rig.seconds(0.2f);
    EXPECT_FLOAT_EQ(rig.brain.enegy_level, 0.8f) << bite;
    EXPECT_FLOAT_EQ(rig.brain.health_level, 1.f) << bite;
    EXPECT_FLOAT_EQ(grabable.enegy_amount, energy_after[bite]) << bite;
    EXPECT_TRUE(rig.consume_button.interactable);
    EXPECT_FALSE(rig.locked());
  }
  // The last remainder is let go rather than destroyed on the spot, and the release needs this
  // extra time.
  rig.seconds(0.6f);
  EXPECT_FALSE(rig.held()) << "the fifth bite lets the rest go";
  EXPECT_TRUE(rig.colony.food.empty());
  // A gain of 0.5 would reach 1.4 here, so the result shows the cap at 1.
  rig.brain.enegy_level = 0.9f;
  take(rig, rig.grabbable("another", ahead(rig, 1.f), "Berry", 1.f));
  rig.brain.consume_button_clicked();
  rig.seconds(3.1f);
  EXPECT_FLOAT_EQ(rig.brain.enegy_level, 1.f) << "never above full";
}

TEST(PlayerConsume, FeedingGivesTheLarvaFoodAndTheQueenEnergy) {
  for (bool queen : {false, true}) {
    ActionRig rig;
    GameObject& piece = rig.grabbable("piece", ahead(rig, 1.f), "Berry", 4.f);
    GameObject& target = queen ? rig.creature<Ant_Queen_Brain>("queen", ahead(rig, 2.f))
                               : rig.larva(ahead(rig, 2.f));
    rig.steps(1);
    take(rig, piece);
    rig.brain.enegy_level = 0.3f;
    if (queen) target.get_component<Ant_Queen_Brain>()->enegy_level = 0.2f;
    // What is focused decides who eats. The piece is already held, and touching the target now
    // turns the consume click into feeding.
    rig.touch(target);
    rig.brain.consume_button_clicked();
    rig.seconds(3.1f);
    EXPECT_FLOAT_EQ(rig.brain.enegy_level, 0.3f) << "the player ate nothing";
    // The queen gains the same 0.5 as the player would, from 0.2 to 0.7. The larva's food is 2,
    // the half taken off a piece worth 4.
    if (queen)
      EXPECT_FLOAT_EQ(target.get_component<Ant_Queen_Brain>()->enegy_level, 0.7f);
    else
      EXPECT_FLOAT_EQ(target.get_component<Larva_Brain>()->food, 2.f);
    EXPECT_FLOAT_EQ(piece.get_component<Grabable_Object>()->enegy_amount, 2.f);
    // The piece shrinks along with its energy, to half its size after one bite.
    EXPECT_FLOAT_EQ(piece.transform().local_scale().x, 0.5f);
  }
}

TEST(PlayerConsume, TheButtonShowsForFoodAndDirtOnly) {
  struct Case {
    const char* piece_name;
    float energy, protein;
    bool shown;
  };
  // Energy alone or protein alone is enough to show the button. Dirt has neither and is known by
  // its name, while a pebble without either keeps the button hidden.
  const Case cases[] = {{"Berry", 0.4f, 0.f, true},
                        {"Insect protein", 0.f, 1.f, true},
                        {"Dirt", 0.f, 0.f, true},
                        {"Pebble", 0.f, 0.f, false}};
  for (const Case& c : cases) {
    ActionRig rig;
    GameObject& piece = rig.grabbable("piece", ahead(rig, 1.f), c.piece_name, c.energy);
    piece.get_component<Grabable_Object>()->protein_amout = c.protein;
    rig.steps(1);
    rig.touch(piece);
    rig.press();
    // Checked right after the press with no time run, so the button and the panel must be set by
    // the press itself and not at the end of the grab.
    EXPECT_EQ(rig.consume_button.game_object().active_self(), c.shown) << c.piece_name;
    EXPECT_TRUE(rig.held_panel.active_self()) << c.piece_name;
  }
}

TEST(PlayerConsume, AHeldPieceThatVanishesOnlyUnlocks) {
  ActionRig rig;
  GameObject& piece = rig.grabbable("piece", ahead(rig, 1.f), "Berry", 4.f);
  rig.steps(1);
  take(rig, piece);
  rig.brain.enegy_level = 0.3f;
  rig.brain.consume_button_clicked();
  // Destroyed while the 3 s routine is still running. The routine has to find the piece gone at
  // its end, yet still unlock the player and make the button usable again.
  rig.scene.destroy(piece);
  rig.seconds(3.1f);
  EXPECT_FALSE(rig.locked());
  EXPECT_TRUE(rig.consume_button.interactable);
  EXPECT_FLOAT_EQ(rig.brain.enegy_level, 0.3f);
}

// Each bite off a killed insect's body is a fresh piece of its protein.
TEST(PlayerMandibles, BitingACarriedBodyGivesAPieceOfIt) {
  ActionRig rig;
  GameObject& body = test::make_object(rig.scene, "Body", ahead(rig, 2.f), layers::kInsects);
  auto& carried = body.add_component<Carrying_Object>();
  carried.set_enabled(false);  // lying still: nobody carries it yet
  // The bite clones this object, which is why the held piece is named after the apple piece and
  // not after the body.
  carried.food_source_object = rig.apple_piece;
  GameObject& leg = test::make_object(rig.scene, "leg", ahead(rig, 1.f));
  leg.add_component<SphereCollider>(0.2f).is_trigger = true;
  // This link is what lets a touch on the leg put the focus on the body.
  leg.add_component<Insect_Body_Part>().insect_main_body = Ref<GameObject>(body);
  rig.steps(1);
  rig.touch(leg);
  ASSERT_TRUE(rig.brain.focused_object == &body) << "a leg stands for the body";
  rig.press();
  EXPECT_EQ(rig.driver.animate_string, "eat");
  rig.seconds(3.9f);
  EXPECT_FALSE(rig.held());
  rig.seconds(0.2f);
  ASSERT_NE(rig.held(), nullptr);
  EXPECT_TRUE(rig.held()->name.starts_with("Apple piece"));
  EXPECT_TRUE(rig.held_panel.active_self());
}

TEST(PlayerMandibles, ACarriedLarvaNeitherGrowsNorWalksUntilPutDown) {
  ActionRig rig;
  GameObject& larva = rig.larva(ahead(rig, 1.f));
  larva.add_component<Grabable_Object>();
  auto& agent = larva.add_component<NavMeshAgent>();
  auto& spider = larva.add_component<LarvaSpiderAI>();
  spider.set_enabled(false);  // its own walk is not what is tested
  auto& brain = *larva.get_component<Larva_Brain>();
  rig.steps(1);
  // Cleared after the first step so that the true seen later can come only from the grab.
  brain.is_template = false;
  rig.touch(larva);
  rig.press();
  rig.seconds(0.6f);
  ASSERT_EQ(rig.held(), &larva);
  EXPECT_TRUE(brain.is_template) << "no growing while carried";
  EXPECT_TRUE(spider.is_carried);
  EXPECT_FALSE(agent.enabled());
  EXPECT_TRUE(larva.get_component<Grabable_Object>()->is_reservated);
  // The release has to undo what the grab set: the flag that stops the growth, the spider's
  // carried flag and the reservation. One left behind would keep the larva from living on
  // normally.
  rig.press();
  rig.seconds(0.6f);
  EXPECT_FALSE(rig.held());
  EXPECT_FALSE(brain.is_template);
  EXPECT_FALSE(spider.is_carried);
  EXPECT_FALSE(larva.get_component<Grabable_Object>()->is_reservated);
}

// --- dirt and walls -------------------------------------------------------------------------

TEST(PlayerDirt, DirtInTheMandiblesBuildsAWallThreeSecondsLater) {
  ActionRig rig;
  GameObject& dirt = rig.grabbable("dirt", ahead(rig, 1.f), Grabable_Object::kDirt, 0.f, "dirt");
  rig.steps(1);
  take(rig, dirt);
  // Gives the consume button a step to take on the wall label before it is read.
  rig.steps(1);
  EXPECT_EQ(rig.consume_label(), "Build Wall");
  rig.brain.consume_button_clicked();
  // Building takes 3 s: no wall at 2.9 s, one at 3.1 s. Until then the dirt has not become a wall.
  rig.seconds(2.9f);
  EXPECT_EQ(rig.count("Wall(Clone)"), 0);
  rig.seconds(0.2f);
  ASSERT_EQ(rig.count("Wall(Clone)"), 1);
  ASSERT_EQ(rig.colony.nest_wall.size(), 1u);
  // The wall goes up at the mouth itself, with no offset.
  EXPECT_NEAR(glm::distance(rig.colony.nest_wall[0]->transform().position(), rig.mouth()), 0.f,
              1e-4f);
  EXPECT_FALSE(rig.held());
  EXPECT_EQ(rig.count("dirt"), 0) << "built into the wall";
  EXPECT_FALSE(rig.green());
  EXPECT_FALSE(rig.consume_button.game_object().active_self());
  EXPECT_FALSE(rig.held_panel.active_self());
}

TEST(PlayerDirt, BitingAnObstacleAwayLeavesDirtInTheMandibles) {
  ActionRig rig;
  GameObject& stone = test::make_object(rig.scene, "stone", ahead(rig, 1.f), layers::kBiteAway);
  stone.tag = "Obstacle";
  stone.add_component<SphereCollider>(0.5f);
  // Listed as a nest wall so the test can see the entry disappear together with the stone. An
  // entry left behind would refer to a destroyed object.
  rig.colony.nest_wall.emplace_back(&stone);
  rig.steps(1);
  rig.touch(stone);
  rig.press();
  EXPECT_EQ(rig.driver.animate_string, "eat");
  rig.seconds(4.1f);
  EXPECT_EQ(rig.count("stone"), 0);
  EXPECT_TRUE(rig.colony.nest_wall.empty());
  ASSERT_NE(rig.held(), nullptr);
  EXPECT_TRUE(rig.held()->name.starts_with("Dirt"));
  EXPECT_FALSE(rig.consume_button.game_object().active_self()) << "not shown by new dirt";
}

TEST(PlayerDirt, DiggingARockPushesItOnAndLeavesDirtInTheMandibles) {
  ActionRig rig;
  DirtBlock& block = rig.rock(ahead(rig, 1.5f));
  rig.steps(1);
  rig.touch(block.game_object());
  ASSERT_TRUE(rig.green());
  // A rock sets this distance to 10, as the build point does in a later test.
  EXPECT_FLOAT_EQ(rig.brain.min_focus_distance, 10.f);
  rig.press();
  EXPECT_EQ(rig.driver.animate_string, "eat");
  EXPECT_TRUE(rig.brain.is_grubing);
  EXPECT_TRUE(rig.dig_help_button.game_object().active_self());
  EXPECT_TRUE(rig.build_progress.game_object().active_self());
  // The progress text appears with the press and still shows 0, because the block moves on only
  // when the 4 s dig is over. One dig then adds 10.
  EXPECT_EQ(rig.build_progress.text, "0% completed");
  EXPECT_EQ(rig.count("Dirt_Effect(Clone)"), 1);
  rig.seconds(3.9f);
  EXPECT_FALSE(rig.held());
  rig.seconds(0.2f);
  EXPECT_FLOAT_EQ(block.get_build_process(), 10.f) << "one dig step";
  EXPECT_TRUE(block.colony1 == &rig.colony) << "its dirt is booked with the player's colony";
  ASSERT_NE(rig.held(), nullptr);
  EXPECT_TRUE(rig.held()->name.starts_with("Dirt"));
  EXPECT_FALSE(rig.brain.is_grubing);
  EXPECT_FALSE(rig.locked());
  // The effect lasts as long as the dig: one clone after the press, none once the dirt is held.
  EXPECT_EQ(rig.count("Dirt_Effect(Clone)"), 0);
  EXPECT_FALSE(rig.dig_help_button.game_object().active_self());
  EXPECT_FALSE(rig.build_progress.game_object().active_self());
}

// At a build point the mandibles open the build panel; a piece chosen there has the player dig
// its start, and closing the panel frees the player.
TEST(PlayerBuild, ABuildPointOpensThePanelAndAChosenPieceIsDugFor) {
  // Covers both ways out of the panel, choosing a piece and closing it without a choice.
  for (bool choose : {true, false}) {
    ActionRig rig;
    GameObject& panel_object = rig.ui("build_panel");
    auto& panel = panel_object.add_component<Build_Panel>();
    GameObject& piece = rig.templ("Tunnel");
    // The only entry in the list, so the index 0 passed to selected_build_type further down picks
    // this tunnel.
    panel.cave_types.emplace_back(&piece);
    rig.brain.build_panel = Ref<GameObject>(panel_object);
    GameObject& point = test::make_object(rig.scene, "build point", ahead(rig, 1.5f));
    point.tag = "builder";
    point.add_component<SphereCollider>(0.5f).is_trigger = true;
    auto& builder = point.add_component<Build_Initiator>();
    rig.steps(1);
    // The first step has to leave the panel hidden, so the press below is what opens it.
    EXPECT_FALSE(panel_object.active_self());
    rig.touch(point);
    EXPECT_FLOAT_EQ(rig.brain.min_focus_distance, 10.f);
    rig.press();
    EXPECT_TRUE(panel_object.active_self());
    EXPECT_TRUE(panel.current_dock == &point);
    EXPECT_TRUE(builder.player == &rig.player);
    EXPECT_FALSE(rig.brain.focused_object);
    // The lock has no time limit here. It lasts until the panel is closed or the dig that follows
    // a choice has ended.
    rig.seconds(1.f);
    EXPECT_TRUE(rig.locked()) << "while the panel is open";
    if (!choose) {
      rig.brain.disable_build_panel();
      EXPECT_FALSE(panel_object.active_self());
      EXPECT_FALSE(rig.locked());
      continue;
    }
    panel.selected_build_type(0);
    EXPECT_TRUE(rig.brain.is_grubing) << "the player digs the piece's start";
    // Just past the 4 s dig. The dirt and the finished piece must both exist by then.
    rig.seconds(4.1f);
    EXPECT_FALSE(rig.locked());
    ASSERT_NE(rig.held(), nullptr);
    EXPECT_TRUE(rig.held()->name.starts_with("Dirt"));
    EXPECT_EQ(rig.count("Tunnel(Clone)"), 1) << "and the piece stands";
  }
}

TEST(PlayerDirt, ABuildDigsFourSecondsThenHoldsDirt) {
  ActionRig rig;
  rig.steps(1);
  // Called with nothing focused, so the dig must not depend on a target. It still runs 4 s and
  // ends with dirt in the mandibles.
  rig.brain.build();
  EXPECT_TRUE(rig.brain.is_grubing);
  EXPECT_EQ(rig.count("Dirt_Effect(Clone)"), 1);
  rig.seconds(3.9f);
  EXPECT_FALSE(rig.held());
  rig.seconds(0.2f);
  EXPECT_FALSE(rig.brain.is_grubing);
  EXPECT_EQ(rig.count("Dirt_Effect(Clone)"), 0);
  ASSERT_NE(rig.held(), nullptr);
  EXPECT_TRUE(rig.held()->name.starts_with("Dirt"));
}

TEST(PlayerDirt, TheHelpButtonSendsTheFirstFreeOrSleepingNestAnt) {
  ActionRig rig;
  GameObject& busy = rig.creature("busy", ahead(rig, 5.f));
  GameObject& sleeping = rig.creature("sleeping", ahead(rig, 6.f));
  GameObject& free = rig.creature("free", ahead(rig, 7.f));
  GameObject& block = test::make_object(rig.scene, "block", ahead(rig, 1.f));
  block.tag = "dirt";
  block.add_component<SphereCollider>(0.5f);
  rig.steps(1);
  // The order matters, because the first suitable ant in nest_ant is taken. The sleeping one
  // stands before the free one and so must win, although the free one has nothing to do.
  for (GameObject* o : {&busy, &sleeping, &free})
    rig.colony.nest_ant.emplace_back(o->get_component<Ant_Brain>());
  busy.get_component<Ant_Brain>()->state_list = {2, 8};
  busy.get_component<Ant_Brain>()->state = 2;
  // Its list is not empty, so it can be picked only for its current state 18 and not for having no
  // work left.
  sleeping.get_component<Ant_Brain>()->state_list = {1};
  sleeping.get_component<Ant_Brain>()->state = 18;
  rig.touch(block);
  rig.brain.get_ants_for_grubing();
  EXPECT_TRUE(sleeping.get_component<Ant_Brain>()->grub_object == &block);
  EXPECT_FALSE(free.get_component<Ant_Brain>()->grub_object);
  EXPECT_FALSE(busy.get_component<Ant_Brain>()->grub_object);
}

// --- the queen's egg ------------------------------------------------------------------------

TEST(PlayerQueen, LaysAnEggOnlyAboveHalfEnergy) {
  // The limit is strict: at exactly 0.5 no egg comes, at 0.51 one does.
  for (float energy : {0.5f, 0.51f}) {
    ActionRig rig;
    rig.steps(1);
    rig.brain.set_player_character(Player_Brain::kQueen);
    rig.brain.enegy_level = energy;
    rig.brain.lay_egg_btn_clicked();
    // The animation plays in both cases. Only the dialog and the later egg tell them apart.
    EXPECT_EQ(rig.queen_driver.animate_string, "hit") << energy;
    const bool lays = energy > 0.5f;
    EXPECT_EQ(rig.info_dialog.active_self(), !lays) << energy;
    if (!lays) {
      EXPECT_EQ(rig.info_text.text, Player_Brain::kEggEnergyText);
    }
    rig.seconds(2.9f);
    EXPECT_EQ(rig.count("Egg(Clone)"), 0) << energy;
    rig.seconds(0.2f);
    ASSERT_EQ(rig.count("Egg(Clone)"), lays ? 1 : 0) << energy;
    EXPECT_FLOAT_EQ(rig.brain.enegy_level, energy) << "laying is free";
    if (!lays) continue;
    GameObject* egg = nullptr;
    // Searches by the clone's name. The count above has just shown that there is exactly one, so
    // egg can't stay null.
    for (const auto& o : rig.scene.objects())
      if (o->name == "Egg(Clone)") egg = o.get();
    const Vec3 queen = rig.queen_model.transform().position();
    EXPECT_NEAR(glm::distance(egg->transform().position(), queen + Vec3(0.f, 1.f, 0.f)), 0.f,
                1e-4f);
  }
}

// --- insects --------------------------------------------------------------------------------

TEST(PlayerInsects, AnAttackHitsOneTimeInThreeForATenth) {
  ActionRig rig;
  GameObject& bug = rig.insect(ahead(rig, 2.f));
  rig.steps(1);
  auto& insect = *bug.get_component<Insect_Brain>();
  int hits = 0;
  // At one hit in three, 60 attacks give 20 hits on average. The bounds below allow 9 to 31, wide
  // enough for chance but far from never or always hitting.
  const int attacks = 60;
  for (int i = 0; i < attacks; ++i) {
    const float before = insect.health_level;
    rig.touch(bug);
    rig.press();
    // Outlasts the 2 s attack, so the lock is gone. It also puts the next press well beyond the
    // 0.4 s within which it would be a double tap.
    rig.seconds(2.1f);
    ASSERT_FALSE(rig.locked());
    if (insect.health_level < before) {
      ++hits;
      EXPECT_NEAR(before - insect.health_level, 0.1f, 1e-5f);
    }
  }
  EXPECT_GT(hits, 8);
  EXPECT_LT(hits, 32);
}

TEST(PlayerInsects, AReleasedTickPatrolsWhereItWasLetGo) {
  ActionRig rig;
  GameObject& tick = rig.insect(ahead(rig, 1.f), true);
  rig.steps(1);
  auto& insect = *tick.get_component<Insect_Brain>();
  insect.is_updating = true;
  rig.touch(tick);
  rig.press();
  // Checked before the grab is finished: the press alone already puts the tick's life on hold.
  EXPECT_FALSE(insect.is_updating) << "held, it stops living";
  EXPECT_TRUE(insect.is_took);
  rig.seconds(0.6f);
  ASSERT_EQ(rig.held(), &tick);
  // Moves the player 3 m, so the place of release differs from where the tick was picked up and an
  // old position would be noticed.
  rig.player.transform().set_position(rig.player.transform().position() + Vec3(3.f, 0.f, 0.f));
  rig.steps(1);
  rig.press();
  while (rig.held()) rig.steps(1);  // checked in the frame it is let go, before it moves
  const Vec3 dropped = tick.transform().position();
  EXPECT_TRUE(insect.is_updating);
  EXPECT_FALSE(insect.is_took);
  EXPECT_EQ(tick.transform().parent(), nullptr);
  // Two different points are stored: start_pos is the player's position, while current_center_pos
  // is the spot where the tick itself was dropped.
  EXPECT_EQ(insect.start_pos, rig.player.transform().position());
  EXPECT_EQ(insect.x_walk_range, Vec2(-5.f, 5.f));
  EXPECT_EQ(insect.z_walk_range, Vec2(-5.f, 5.f));
  EXPECT_EQ(insect.current_center_pos, dropped);
  EXPECT_FLOAT_EQ(insect.current_range, 5.f);
  EXPECT_NE(std::find(insect.state_list.begin(), insect.state_list.end(), 15),
            insect.state_list.end())
      << "patrolling";
}

// --- weaving --------------------------------------------------------------------------------

TEST(PlayerWeave, AWebTwoMetresAheadAfterThreeSecondsJoinsTheColony) {
  ActionRig rig;
  rig.steps(1);
  rig.brain.weave();
  EXPECT_TRUE(rig.locked());
  rig.brain.weave();  // locked: nothing
  // Weaving takes about 3 s. A single web in the colony then shows that the second call was
  // ignored and not queued.
  rig.seconds(3.1f);
  ASSERT_EQ(rig.colony.spider_webs.size(), 1u);
  const Transform& t = rig.player.transform();
  // The web stands 2 m along the player's own forward direction and 1 m up, so the check holds
  // whichever way the player faces.
  EXPECT_NEAR(glm::distance(rig.colony.spider_webs[0]->transform().position(),
                            t.position() + 2.f * t.forward() + t.up()),
              0.f, 1e-4f);
  EXPECT_FALSE(rig.locked());
}

}  // namespace
}  // namespace myrmex
