/*
 * Checks how the player's brain picks one object to focus on, when it lets that object go, and
 * what the buttons, preview, markers and panels show meanwhile. Tests build a fresh rig, place a
 * target relative to the mouth, then give it focus by a ray, a contact or a tap. A contact shows
 * its effect at once, while distance, angle and display changes are read after the rig has been
 * stepped. Limits are probed from both sides, and a target is usually focused close by before it
 * is moved, so that a failure points at the rule for losing focus and not at the one for gaining
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "support/player_action_rig.h"

namespace myrmex {
namespace {

using test::ActionRig;

// A point `distance` metres from the mouth, `degrees` to the right of the player's facing (+z).
Vec3 beside(const ActionRig& rig, float distance, float degrees) {
  // The offset lies in the horizontal plane: 0 degrees gives (0, 0, 1), 90 degrees gives (1, 0,
  // 0), and a negative angle lands on the left. It doesn't read the player's rotation, so the
  // result is only "beside" a player who still faces +z.
  const float a = glm::radians(degrees);
  return rig.mouth() + distance * Vec3(std::sin(a), 0.f, std::cos(a));
}

// --- how focus is gained --------------------------------------------------------------------

// The two rays look 2.1 m ahead of the mouth, one down the slope of the facing, one up it (and
// only at the default layer); nothing farther, and no ant, is focused by them.
TEST(PlayerFocusRays, ReachTwoMetresTenAndSkipAnts) {
  // The distance is measured along the normalised direction, so 1.3 m on the down ray is about
  // 0.92 m ahead and 0.92 m below the mouth. The straight-ahead row lies within reach but on
  // neither slope, which shows that the rays leave a gap between them.
  struct Case {
    const char* name;
    Vec3 direction;  // before normalising: facing +z, up +y
    float along;
    int layer;
    bool ant;
    bool focused;
  };
  const Case cases[] = {
      {"down ray, near", {0.f, -1.f, 1.f}, 1.3f, layers::kDefault, false, true},
      {"down ray, beyond it", {0.f, -1.f, 1.f}, 2.6f, layers::kDefault, false, false},
      {"down ray, any layer", {0.f, -1.f, 1.f}, 1.3f, layers::kNestPieces, false, true},
      {"up ray, default layer", {0.f, 0.5f, 1.f}, 1.5f, layers::kDefault, false, true},
      {"up ray, other layer", {0.f, 0.5f, 1.f}, 1.5f, layers::kNestPieces, false, false},
      {"straight ahead, between the rays", {0.f, 0.f, 1.f}, 1.5f, layers::kDefault, false, false},
      {"an ant on the down ray", {0.f, -1.f, 1.f}, 1.3f, layers::kAnts, true, false},
  };
  for (const Case& c : cases) {
    ActionRig rig(false);
    rig.mover.set_enabled(false);  // no ground: the player hangs where it is
    // The mouth's position is read only after this step, with movement already off, so the target
    // is placed from where the player will stay.
    rig.steps(1);
    const Vec3 at = rig.mouth() + c.along * glm::normalize(c.direction);
    GameObject& target = c.ant ? rig.creature("ant", at)
                               : rig.grabbable("piece", at, Grabable_Object::kApplePiece, 1.f);
    target.layer = c.layer;
    // Index 1 is the second collider of the piece, so this relies on the order in which the rig
    // adds them. With it left on, contact could give the focus and the rows would no longer tell
    // what the rays reach.
    if (!c.ant) target.get_components<Collider>()[1]->set_enabled(false);  // the body alone
    rig.steps(2);
    // Comparing two booleans lets one line check both outcomes: a row that expects no focus fails
    // if the target is picked up after all.
    EXPECT_EQ(rig.brain.focused_object == &target, c.focused) << c.name;
    EXPECT_EQ(rig.green(), c.focused) << c.name;
    EXPECT_FALSE(rig.interact_button.game_object().active_self()) << c.name;
  }
}

// --- how focus is kept and lost -------------------------------------------------------------

TEST(PlayerFocusLoss, EachTargetKeepsItsReach) {
  // The reach depends on the kind of target, and the limit itself is already outside it: a fruit
  // is kept at 15.9 m and lost at 16 m, a piece is kept at 3.9 m and lost at 4 m.
  struct Case {
    const char* name;
    bool fruit;
    float distance;
    bool kept;
  };
  const Case cases[] = {{"fruit just inside 16 m", true, 15.9f, true},
                        {"fruit at 16 m", true, 16.f, false},
                        {"piece just inside 4 m", false, 3.9f, true},
                        {"piece at 4 m", false, 4.f, false}};
  for (const Case& c : cases) {
    ActionRig rig;
    rig.steps(1);
    GameObject& target =
        c.fruit ? rig.fruit(beside(rig, 1.f, 0.f))
                : rig.grabbable("piece", beside(rig, 1.f, 0.f), Grabable_Object::kApplePiece, 1.f);
    // Focus is gained at 1 m in all rows, so the later distance is the only thing that can take it
    // away.
    rig.touch(target);
    ASSERT_TRUE(rig.brain.focused_object == &target) << c.name;
    // a loose piece shows its icon; a fruit is no piece and leaves the preview as it was
    EXPECT_EQ(rig.preview.sprite, c.fruit ? "ring" : "apple_icon") << c.name;
    // The target moves and the player stays, straight ahead at 0 degrees, which keeps the angle
    // rule for loose pieces out of this test.
    target.transform().set_position(beside(rig, c.distance, 0.f));
    rig.steps(1);
    EXPECT_EQ(rig.brain.focused_object == &target, c.kept) << c.name;
    EXPECT_EQ(rig.green(), c.kept) << c.name;
    if (!c.kept) {
      // Losing a piece must also put the preview back from its icon to the ring. For a fruit the
      // ring was there all along.
      EXPECT_EQ(rig.preview.sprite, "ring") << c.name;
    }
  }
}

// The field in front reaches 60 degrees to the side: a loose piece is kept at 59 and dropped at
// 61. Fruits, insects and ants have no such limit and stay focused even at 170 degrees, nearly
// straight behind.
TEST(PlayerFocusLoss, OnlyLoosePiecesLeaveTheFieldInFront) {
  enum Kind { kPiece, kFruit, kRock, kInsect, kAnt };
  struct Case {
    const char* name;
    Kind kind;
    float degrees;
    bool kept;
  };
  const Case cases[] = {
      {"piece at 59 degrees", kPiece, 59.f, true}, {"piece at 61 degrees", kPiece, 61.f, false},
      {"fruit at 61 degrees", kFruit, 61.f, true}, {"fruit behind", kFruit, 170.f, true},
      {"insect behind", kInsect, 170.f, true},     {"ant behind", kAnt, 170.f, true}};
  for (const Case& c : cases) {
    ActionRig rig;
    rig.steps(1);
    // Three metres is inside even the 4 m reach of a piece, and the distance is the same after the
    // move, so a lost focus can only come from the angle.
    const Vec3 ahead = beside(rig, 3.f, 0.f);
    GameObject& target = c.kind == kPiece    ? rig.grabbable("piece", ahead, "Berry", 1.f)
                         : c.kind == kFruit  ? rig.fruit(ahead)
                         : c.kind == kInsect ? rig.insect(ahead)
                                             : rig.creature("ant", ahead);
    rig.steps(1);  // the creatures' brains start
    rig.touch(target);
    ASSERT_TRUE(rig.brain.focused_object == &target) << c.name;
    target.transform().set_position(beside(rig, 3.f, c.degrees));
    rig.steps(1);
    EXPECT_EQ(rig.brain.focused_object == &target, c.kept) << c.name;
  }
}

// A piece in the mandibles must not fall under the rules that drop a loose one, because the same
// green button is needed to let it go again.
TEST(PlayerFocusLoss, WhileHoldingTheButtonStaysGreen) {
  ActionRig rig;
  rig.steps(1);
  GameObject& piece = rig.grabbable("piece", beside(rig, 1.f, 0.f), "Berry", 1.f);
  rig.touch(piece);
  rig.press();
  // The grab takes time after the press. The assertion that follows makes sure it has finished,
  // since the rest of the test means nothing with empty mandibles.
  rig.seconds(0.6f);
  ASSERT_EQ(rig.held(), &piece);
  // The piece lay 1 m ahead of the mouth, so a piece left at its old place would now be 2 m behind
  // it and outside the field in front.
  rig.player.transform().set_position(rig.player.transform().position() + Vec3(0.f, 0.f, 3.f));
  rig.steps(2);
  EXPECT_TRUE(rig.green()) << "the next press lets it go";
  EXPECT_TRUE(rig.consume_button.game_object().active_self());
  EXPECT_TRUE(rig.held_panel.active_self());
}

// --- contacts -------------------------------------------------------------------------------

TEST(PlayerContact, AntsOfferTheInteractButtonWithAMarker) {
  // The order of the contacts matters. The dead ant comes first, while nothing is focused, so the
  // empty focus is due to its death and not to an earlier target. Then the living ant takes the
  // focus, the insect takes it over, and the ant fails to win it back.
  ActionRig rig;
  rig.steps(1);
  GameObject& ant = rig.creature("ant", beside(rig, 2.f, 0.f));
  GameObject& dead = rig.creature("dead ant", beside(rig, 2.f, 20.f));
  GameObject& insect = rig.insect(beside(rig, 2.f, -20.f));
  rig.steps(1);
  // Set after the step that starts the brains, so that starting up can't reset the flag.
  dead.get_component<Ant_Brain>()->is_dead = true;
  rig.touch(dead);
  EXPECT_FALSE(rig.brain.focused_object) << "the dead are no one to talk to";
  rig.touch(ant);
  EXPECT_TRUE(rig.brain.focused_object == &ant);
  EXPECT_TRUE(rig.interact_button.game_object().active_self());
  EXPECT_FALSE(rig.green());
  // The brain stores the reach for the current target here, and each new focus replaces it: 10 m
  // for this ant, 18 m once the insect has taken over.
  EXPECT_FLOAT_EQ(rig.brain.min_focus_distance, 10.f);
  ASSERT_TRUE(rig.brain.interact_marker);
  // As a child of the ant, the marker follows it about; it floats 2 m above the ant's own
  // position.
  EXPECT_TRUE(rig.brain.interact_marker->transform().is_child_of(ant.transform()));
  EXPECT_NEAR(rig.brain.interact_marker->transform().position().y,
              ant.transform().position().y + 2.f, 1e-4f);
  // An ant's focus leaves the mandible button without its green, so the insect may still replace
  // it. Once the button is green, the last contact below changes nothing.
  rig.touch(insect);
  EXPECT_TRUE(rig.brain.focused_object == &insect) << "an insect is a mandible target";
  EXPECT_TRUE(rig.green());
  EXPECT_FLOAT_EQ(rig.brain.min_focus_distance, 18.f);
  rig.touch(ant);
  EXPECT_TRUE(rig.brain.focused_object == &insect) << "a green button keeps its target";
}

TEST(PlayerContact, NothingIsFocusedWhileAnActionRuns) {
  ActionRig rig;
  rig.steps(1);
  GameObject& piece = rig.grabbable("piece", beside(rig, 1.f, 0.f), "Berry", 1.f);
  // The stop flag is what stands for a running action. The contact is the same one that focuses a
  // piece in the other tests, so the flag alone makes the difference.
  rig.mover.is_stop = true;
  rig.touch(piece);
  EXPECT_FALSE(rig.brain.focused_object);
}

// --- the enemy display ----------------------------------------------------------------------

TEST(PlayerEnemyDisplay, ShowsTheFocusedInsectsHealthUntilItsBrainIsGone) {
  // The display must cope with both ways a brain can go: destroyed, or still present but disabled.
  // The insect object itself stays in the scene both times, so checking for the object alone would
  // not be enough.
  for (bool remove : {false, true}) {
    ActionRig rig;
    GameObject& bug = rig.insect(beside(rig, 3.f, 0.f));
    rig.steps(1);
    auto& insect = *bug.get_component<Insect_Brain>();
    // The bar takes the health as a fraction from 0 to 1 without scaling, so 0.37 must come out as
    // a fill of 0.37.
    insect.health_level = 0.37f;
    rig.touch(bug);
    rig.steps(1);
    EXPECT_TRUE(rig.enemy_display.active_self());
    EXPECT_FLOAT_EQ(rig.enemy_bar.fill_amount(), 0.37f);
    if (remove)
      rig.scene.destroy(insect);
    else
      insect.set_enabled(false);
    rig.steps(1);
    EXPECT_FALSE(rig.enemy_display.active_self()) << (remove ? "removed" : "disabled");
  }
}

// --- feeding range --------------------------------------------------------------------------

TEST(PlayerFeedingRange, ALarvaOrTheQueenTurnsEatIntoFeedWithinReach) {
  // The held piece and the nearby target together choose the label of the consume button. Dirt
  // reads "Build Wall" near the larva as well as away from it, so in that row only the cleared
  // feed target shows that the reach has ended.
  struct Case {
    const char* name;
    bool queen;
    const char* piece_name;
    const char* label;  // while the target is near
  };
  const Case cases[] = {{"larva, food", false, "Berry", "Feed Larva"},
                        {"queen, food", true, "Berry", "Feed Queen"},
                        {"larva, dirt", false, Grabable_Object::kDirt, "Build Wall"}};
  for (const Case& c : cases) {
    ActionRig rig;
    GameObject& piece = rig.grabbable("piece", beside(rig, 1.f, 0.f), c.piece_name, 1.f);
    GameObject& target = c.queen ? rig.creature<Ant_Queen_Brain>("queen", beside(rig, 2.f, 30.f))
                                 : rig.larva(beside(rig, 2.f, 30.f));
    rig.steps(1);
    rig.touch(piece);
    // The piece has to be in the mandibles before the larva or queen is touched, since feeding
    // needs something to give.
    rig.press();
    rig.seconds(0.6f);
    ASSERT_EQ(rig.held(), &piece) << c.name;
    ASSERT_TRUE(rig.consume_button.game_object().active_self()) << c.name;
    rig.touch(target);
    rig.steps(1);
    EXPECT_EQ(rig.consume_label(), c.label) << c.name;
    // Feeding range ends at 4 m, the limit excluded: at 3.9 m the label still names the target, at
    // 4 m the feed target is gone and the label falls back.
    target.transform().set_position(beside(rig, 3.9f, 30.f));
    rig.steps(1);
    EXPECT_EQ(rig.consume_label(), c.label) << c.name << ", 3.9 m";
    target.transform().set_position(beside(rig, 4.f, 30.f));
    rig.steps(1);
    EXPECT_FALSE(rig.brain.feed_object) << c.name;
    // Making one side a std::string compares the text; two plain char pointers would compare
    // addresses.
    EXPECT_EQ(rig.consume_label(), c.piece_name == std::string("Dirt") ? "Build Wall" : "Eat")
        << c.name << ", 4 m";
  }
}

// --- tapping an ant -------------------------------------------------------------------------

struct TapRig : ActionRig {
  // The members' initialisers run before this body, so the ant already exists when its layer is
  // set. The closing step then runs with both camera and ant in place.
  TapRig() {
    GameObject& eye = scene.create("camera");
    eye.transform().set_position({500.f, 12.f, 296.f});
    eye.transform().look_at({500.f, 10.f, 310.f});
    camera = &eye.add_component<Camera>();
    ant.layer = layers::kAnts;
    steps(1);
  }
  // Projects the ant's centre to the screen and drops the depth, which gives the point a tap has
  // to hit. Ask again if ant or camera has moved.
  Vec2 ant_on_screen() const {
    const Vec3 p = camera->world_to_screen_point(ant.transform().position());
    return {p.x, p.y};
  }
  Input& input() { return scene.service<Input>(); }

  Camera* camera = nullptr;
  // Created once the base rig is complete, because creature needs its scene. The ant stands 8 m
  // past the camera along z and 1.5 m to the side, so it isn't at the very centre of the view.
  GameObject& ant = creature("ant", {498.5f, 10.8f, 304.f});  // within the 5 m a tap reaches
};

// A tap counts only while the joystick is at rest and the mandible button isn't green. Each
// refusing row breaks just one of the two conditions.
TEST(PlayerTap, AStillJoystickAndAFreeMandibleLetATapFocusAnAnt) {
  struct Case {
    const char* name;
    bool joystick_held;
    bool mandible_busy;
    bool mouse;  // the mouse's click stands in for a touch
    bool focused;
  };
  const Case cases[] = {{"tap", false, false, false, true},
                        {"mouse click", false, false, true, true},
                        {"joystick held", true, false, false, false},
                        {"mandibles have a target", false, true, false, false}};
  for (const Case& c : cases) {
    TapRig rig;
    if (c.joystick_held) rig.input().joystick().set_axes({0.6f, 0.f});
    // The colour of the button is itself the state that the brain reads, so painting it green is
    // enough to make the mandibles count as taken.
    if (c.mandible_busy) rig.mandible_button.image()->color = Player_Brain::kGreen;
    const Vec2 at = rig.ant_on_screen();
    if (c.mouse) {
      rig.input().set_mouse_position(at);
      rig.steps(1);  // the pointer is over the ant before the click
      rig.input().press_mouse_button(0);
    } else {
      rig.input().begin_touch(1, at);
    }
    rig.steps(1);
    EXPECT_EQ(rig.brain.focused_object == &rig.ant, c.focused) << c.name;
    EXPECT_EQ(rig.ant_panel.active_self(), c.focused) << c.name;
    // The remaining checks describe a focused ant, and a refused tap has none.
    if (!c.focused) continue;
    // A tap stores a shorter reach than a contact does: 5 m against 10 m for the same kind of
    // target.
    EXPECT_FLOAT_EQ(rig.brain.min_focus_distance, 5.f) << c.name;
    EXPECT_TRUE(rig.brain.current_focus_button == rig.interact_button) << c.name;
    ASSERT_TRUE(rig.brain.interact_marker) << c.name;
    EXPECT_TRUE(rig.brain.interact_marker->name.starts_with("Panel_Marker")) << c.name;
  }
}

// The touch is never ended, so it is still down during the three later steps. If a held touch
// counted as a tap, the panel would open again right after the player had closed it.
TEST(PlayerTap, ATouchHeldDownFocusesOnlyAsItBegins) {
  TapRig rig;
  rig.input().begin_touch(1, rig.ant_on_screen());
  rig.steps(1);
  rig.brain.interact_button_clicked(rig.brain.interact_txt);  // closed again
  ASSERT_FALSE(rig.ant_panel.active_self());
  rig.steps(3);
  EXPECT_FALSE(rig.ant_panel.active_self());
}

// --- the ant information panel --------------------------------------------------------------

TEST(PlayerAntPanel, TellsAboutTheAnt) {
  // The caste text depends on more than the caste number: 0 reads Scout, or Soldier with the flag
  // set, and 1 reads Nest Worker, but QUEEN for a queen. State 1 also differs, as a scout walks
  // around where a queen lays eggs.
  struct Case {
    int caste;
    bool soldier;
    bool queen;
    int state;
    bool following;
    const char* caste_text;
    const char* state_text;
    const char* feed_text;
    const char* follow_text;
  };
  const Case cases[] = {
      {1, false, false, 15, false, "Caste: Nest Worker", "Status: patrolling and guarding...",
       "Feed Queen", "Follow"},
      {0, true, false, 2, true, "Caste: Soldier", "Status: follow trace...", "Feed Queen",
       "Unfollow"},
      {0, false, false, 1, false, "Caste: Scout",
       "Status: walking around and searching for food...", "Feed Queen", "Follow"},
      {0, false, false, 5, false, "Caste: Scout", "Status: fight against insect", "Feed Queen",
       "Follow"},
      {0, false, false, 18, false, "Caste: Scout", "Status: sleeping...", "Feed Queen", "Follow"},
      {1, false, true, 1, false, "Caste: QUEEN", "Status: laying eggs...", "Recive Food", "Follow"},
  };
  for (const Case& c : cases) {
    ActionRig rig;
    GameObject& ant = c.queen ? rig.creature<Ant_Queen_Brain>("queen", beside(rig, 2.f, 0.f))
                              : rig.creature("ant", beside(rig, 2.f, 0.f));
    rig.steps(1);
    // The queen's row uses this lookup too, so her brain must be found as an Ant_Brain; the result
    // is dereferenced without a check.
    Ant_Brain& brain = *ant.get_component<Ant_Brain>();
    // The values are written after the brains have started and no step follows before the panel
    // opens, so the ant's own behaviour can't change them first.
    brain.caste = c.caste;
    brain.is_soldier = c.soldier;
    brain.state = c.state;
    brain.is_following_player = c.following;
    // Percentages are cut off, not rounded: 0.876 gives 87.6 and is shown as 87.
    brain.health_level = 0.876f;
    brain.enegy_level = 0.5f;
    rig.touch(ant);
    // One handler both opens and closes the panel. This first call opens it and swaps the
    // contact's focus marker for the panel marker.
    rig.brain.interact_button_clicked(rig.brain.interact_txt);
    const std::string label = c.caste_text;
    EXPECT_TRUE(rig.ant_panel.active_self()) << label;
    EXPECT_EQ(rig.txt_health.text, "Health: 87 %") << label;
    EXPECT_EQ(rig.txt_enegy.text, "Energy: 50 %") << label;
    EXPECT_EQ(rig.txt_caste.text, c.caste_text);
    EXPECT_EQ(rig.txt_state.text, c.state_text) << label;
    EXPECT_EQ(rig.txt_btn_feed.text, c.feed_text) << label;
    EXPECT_EQ(rig.txt_follow.text, c.follow_text) << label;
    EXPECT_TRUE(brain.look_at_object == &rig.player) << label << ": turns to the player";
    ASSERT_TRUE(rig.brain.interact_marker) << label;
    EXPECT_TRUE(rig.brain.interact_marker->name.starts_with("Panel_Marker")) << label;
    EXPECT_EQ(rig.count("Focus_Marker(Clone)"), 0) << label << ": one marker at a time";
    // a second press closes it and takes the marker away
    rig.brain.interact_button_clicked(rig.brain.interact_txt);
    rig.steps(1);
    EXPECT_FALSE(rig.ant_panel.active_self()) << label;
    EXPECT_EQ(rig.count("Panel_Marker(Clone)"), 0) << label;
  }
}

}  // namespace
}  // namespace myrmex
