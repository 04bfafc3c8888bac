/*
 * Checks how Player_Brain switches between characters, runs its energy and health, handles death
 * and return, and feeds the bars that display its levels. BrainRig wires the brain to the models
 * and interface objects it shows and hides. A test then runs a first step so the brain can set
 * itself up, changes a field or calls a button handler, and reads the result from the brain, the
 * mover or the interface. Needs normally fall due every ten seconds, and needs_update() brings one
 * on at once. Values meant to differ from the starting state have to be set after that first step.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "player/health_bar.h"
#include "support/player_rig.h"

namespace myrmex {
namespace {

// The player rig with the three character models and the interface objects the brain shows
// and hides.
struct BrainRig : test::PlayerRig {
  // The members declared further down are initialised before this body runs, so they can be
  // referred to here. The wiring has to be complete before the first step, in which the brain sets
  // the interface and models to their starting state.
  BrainRig() {
    brain.animator_queen = Ref<Animator_Object>(queen_driver);
    brain.animator_male = Ref<Animator_Object>(male_driver);
    brain.mandibula_ant = Ref<Transform>(point("ant_mandible", model));
    brain.mandibula_queen = Ref<Transform>(point("queen_mandible", queen_model));
    brain.mandibula_male = Ref<Transform>(point("male_mandible", male_model));
    brain.wing = Ref<GameObject>(wing);
    wing.transform().set_parent(&queen_model.transform(), false);
    brain.die_diag = Ref<GameObject>(die_diag);
    brain.info_dialog = Ref<GameObject>(info_dialog);
    brain.infodiagtxt = Ref<Text>(info_text);
    brain.chracter_change_panel = Ref<GameObject>(character_panel);
    brain.fly_button = Ref<GameObject>(fly_button);
    brain.btn_egg = Ref<GameObject>(btn_egg);
    brain.mandibel_button = Ref<Button>(mandible_button);
    brain.consume_button = Ref<Button>(consume_button);
    // An unusual colour, so that the start test can tell that oldcolor was read from this button
    // and is not a default.
    mandible_button.game_object().get_component<Image>()->color = {0.3f, 0.4f, 0.5f, 1.f};
  }

  // Hangs the point under the model it belongs to. The character test relies on this when it
  // checks that the mandible is a child of the active driver.
  Transform& point(const char* name, GameObject& parent) {
    GameObject& o = scene.create(name, &parent.transform());
    return o.transform();
  }
  Button& button(const char* name) {
    GameObject& o = ui(name);
    o.add_component<Image>();
    return o.add_component<Button>();
  }
  // Needs canvas to be initialised already, since it becomes the parent.
  GameObject& ui(const char* name) {
    GameObject& o = scene.create(name, &canvas.transform());
    o.add_component<RectTransform>();
    return o;
  }
  // Runs the needs update that is due now.
  void needs_update() {
    // With the timer at zero, the next frame runs exactly one update, which costs 0.02 energy.
    brain.update_health_timer = 0.f;
    scene.frame(kStep);
  }

  GameObject& queen_model = scene.create("Queen_Model");
  Animator_Object& queen_driver = queen_model.add_component<Animator_Object>();
  GameObject& male_model = scene.create("Male_Model");
  Animator_Object& male_driver = male_model.add_component<Animator_Object>();
  GameObject& wing = scene.create("wing");
  // The lambda is called on the spot because the canvas component must be added before the
  // reference is kept. Members are initialised in order of declaration, so this one must stay
  // above those built with ui() or button().
  GameObject& canvas = [this]() -> GameObject& {
    GameObject& c = scene.create("screen");
    c.add_component<Canvas>();
    return c;
  }();
  GameObject& die_diag = ui("die_diag");
  GameObject& info_dialog = ui("info_dialog");
  Text& info_text = ui("info_text").add_component<Text>();
  GameObject& character_panel = ui("character_panel");
  GameObject& fly_button = ui("fly_button");
  GameObject& btn_egg = ui("btn_egg");
  Button& mandible_button = button("mandible_button");
  Button& consume_button = button("consume_button");
};

// --- start ----------------------------------------------------------------------------------

TEST(PlayerStart, ShowsOnlyTheWorkerAndItsButtons) {
  BrainRig rig;
  // The button starts hidden and the dialogs start visible, the reverse of what is expected, so
  // the start itself must change them.
  rig.mandible_button.game_object().set_active(false);
  for (GameObject* o :
       {&rig.die_diag, &rig.info_dialog, &rig.character_panel, &rig.fly_button, &rig.btn_egg})
    o->set_active(true);
  rig.steps(1);
  for (GameObject* o : {&rig.die_diag, &rig.info_dialog, &rig.character_panel, &rig.fly_button,
                        &rig.btn_egg, &rig.consume_button.game_object()})
    EXPECT_FALSE(o->active_self()) << o->name;
  EXPECT_TRUE(rig.mandible_button.game_object().active_self());
  EXPECT_EQ(rig.brain.current_chracter, 0);
  EXPECT_TRUE(rig.model.active_self());
  EXPECT_FALSE(rig.queen_model.active_self());
  EXPECT_EQ(rig.brain.oldcolor, Vec4(0.3f, 0.4f, 0.5f, 1.f));
  ASSERT_EQ(rig.brain.dest_list.size(), 1u);
  EXPECT_EQ(rig.brain.dest_list[0], Vec3(0.f));
  // The player's own starting position is kept as the place to return to after death or a respawn.
  EXPECT_EQ(rig.brain.start_trafo, Vec3(500.f, test::PlayerRig::kGround + 0.5f, 300.f));
}

// --- characters -----------------------------------------------------------------------------

TEST(PlayerCharacters, EachCodeShowsItsModelButtonsAndWings) {
  struct Case {
    int code;
    const char* model;  // empty: none
    bool fly, egg;
    int wing;  // -1 hidden, 0 unchanged, 1 shown
  };
  const Case cases[] = {{0, "Worker_Model", false, false, 0},
                        {1, "Queen_Model", false, true, -1},
                        {2, "Male_Model", true, false, 0},
                        {3, "Queen_Model", true, false, 1},
                        {7, "", false, false, 0}};
  for (const Case& c : cases) {
    // Run with the wings hidden and shown beforehand. Only then can codes that leave them alone be
    // told from codes that set them.
    for (bool wing_before : {false, true}) {
      BrainRig rig;
      rig.steps(1);
      rig.wing.set_active(wing_before);
      rig.brain.set_player_character(c.code);
      const std::string label = "code " + std::to_string(c.code);
      for (GameObject* m : {&rig.model, &rig.queen_model, &rig.male_model})
        EXPECT_EQ(m->active_self(), m->name == c.model) << label << " " << m->name;
      EXPECT_EQ(rig.fly_button.active_self(), c.fly) << label;
      EXPECT_EQ(rig.btn_egg.active_self(), c.egg) << label;
      const bool wing = c.wing == 0 ? wing_before : c.wing > 0;
      EXPECT_EQ(rig.wing.active_self(), wing) << label;
      // An unknown code hides the three models and leaves no mandible, so there is no driver to
      // check.
      if (c.code > 3) {
        EXPECT_FALSE(rig.brain.mandibula_trans) << label;
        continue;
      }
      EXPECT_EQ(rig.brain.current_chracter, c.code);
      Animator_Object* driver = rig.brain.animator.get();
      ASSERT_NE(driver, nullptr) << label;
      EXPECT_EQ(driver->game_object().name, c.model) << label;
      // The brain and the mover have to share one driver. Otherwise walking would animate a model
      // that is hidden.
      EXPECT_EQ(rig.mover.animator.get(), driver) << label;
      ASSERT_TRUE(rig.brain.mandibula_trans) << label;
      // The mandible point must belong to the model now shown, or a held piece would hang on
      // another one.
      EXPECT_TRUE(rig.brain.mandibula_trans->is_child_of(driver->transform())) << label;
    }
  }
}

TEST(PlayerCharacters, ChangeCharacterGoesToTheQueenExceptFromTheQueen) {
  // Worker, male and winged queen (0, 2 and 3) all go to 1. Only 1 itself goes back to the worker,
  // 0.
  for (auto [from, to] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 1}}) {
    BrainRig rig;
    rig.steps(1);
    rig.brain.set_player_character(from);
    rig.brain.change_character();
    EXPECT_EQ(rig.brain.current_chracter, to) << "from " << from;
  }
}

TEST(PlayerCharacters, TheCharacterButtonsSwitchAndTogglePanel) {
  BrainRig rig;
  rig.steps(1);
  rig.brain.show_panel_chracter();
  EXPECT_TRUE(rig.character_panel.active_self());
  rig.brain.change_charcter2(2);
  EXPECT_EQ(rig.brain.current_chracter, 2);
  EXPECT_FALSE(rig.character_panel.active_self());
  // The call before had closed the panel, so this one opens it again while also switching the
  // character.
  rig.brain.change_charcter2(3);
  EXPECT_TRUE(rig.character_panel.active_self()) << "a toggle, not a hide";
}

TEST(PlayerCharacters, FlyButtonsFly) {
  BrainRig rig;
  rig.steps(1);
  rig.brain.fly_button_clicked();
  EXPECT_TRUE(rig.mover.fly_up_ok);
  rig.brain.fly_down_clicked();
  EXPECT_TRUE(rig.mover.fly_down_ok);
  EXPECT_TRUE(rig.mover.is_flying);
}

// --- needs ----------------------------------------------------------------------------------

TEST(PlayerNeeds, FirstUpdateComesTenSecondsAfterStart) {
  BrainRig rig;
  // A step is a tenth of a second: 9.5 s have passed here and 10.5 s after the next ten steps.
  // Exactly one update falls in between.
  rig.steps(95);
  EXPECT_FLOAT_EQ(rig.brain.enegy_level, 1.f);
  rig.steps(10);
  EXPECT_FLOAT_EQ(rig.brain.enegy_level, 0.98f);
  // The timer was set back to 10 s at the update and has run for about half a second since.
  EXPECT_NEAR(rig.brain.update_health_timer, 9.5f, 0.11f);
}

// The warning shows once per drop below 0.5: 0.5 itself, reached from full energy after 25
// updates, is still fine.
TEST(PlayerNeeds, LowEnergyWarningShowsOncePerDrop) {
  struct Step {
    float energy_before;  // < 0: as left by the last update
    bool close_dialog;
    bool shown;
    bool is_okay;
  };
  const Step steps[] = {
      {-1.f, false, false, true},  // 0.50 keeps is_okay
      {-1.f, false, true, false},  // 0.48: the warning
      {-1.f, true, false, false},  // 0.46: closed, not again
      {0.6f, false, false, true},  // 0.58: recovered
      {0.5f, false, true, false},  // 0.48: a new drop warns again
  };
  BrainRig rig;
  rig.steps(1);
  // 24 updates of 0.02 take the energy from 1 to 0.52. The first row of the table is then the 25th
  // and lands on 0.5.
  for (int n = 0; n < 24; ++n) rig.needs_update();
  EXPECT_NEAR(rig.brain.enegy_level, 0.52f, 1e-5f);
  EXPECT_FALSE(rig.info_dialog.active_self());
  int i = 0;
  for (const Step& s : steps) {
    // A negative value leaves the energy alone, so the first three rows continue one fall: 0.50,
    // 0.48, 0.46.
    if (s.energy_before >= 0.f) rig.brain.enegy_level = s.energy_before;
    if (s.close_dialog) rig.brain.close_info_diag();
    rig.needs_update();
    EXPECT_EQ(rig.info_dialog.active_self(), s.shown) << "step " << i;
    EXPECT_EQ(rig.brain.is_okay, s.is_okay) << "step " << i;
    ++i;
  }
  EXPECT_EQ(rig.info_text.text, "Your energy level is too low. Eat some food!");
}

TEST(PlayerNeeds, AnEmptyStomachCostsHealthOutsideSandboxMode) {
  struct Case {
    const char* name;
    bool wired;
    bool sandbox;
    float health;
  };
  for (Case c : {Case{"normal game", true, false, 0.95f}, Case{"sandbox", true, true, 1.f},
                 Case{"no save data yet", false, false, 0.95f}}) {
    BrainRig rig;
    rig.steps(1);
    // The flag is copied into the lambda. In the unwired case the function stays empty, and the
    // brain must then behave as in a normal game.
    if (c.wired) rig.brain.is_sandbox_mode = [s = c.sandbox] { return s; };
    // Less than the 0.02 an update takes, so the energy stops at 0. The same update then costs
    // 0.05 health, except in sandbox mode.
    rig.brain.enegy_level = 0.01f;
    rig.needs_update();
    EXPECT_FLOAT_EQ(rig.brain.enegy_level, 0.f) << c.name;
    EXPECT_FLOAT_EQ(rig.brain.health_level, c.health) << c.name;
    rig.needs_update();
    EXPECT_FLOAT_EQ(rig.brain.enegy_level, 0.f) << "never below 0: " << c.name;
  }
}

TEST(PlayerNeeds, FarthestZIsTheLargestReached) {
  BrainRig rig;
  rig.steps(1);
  EXPECT_FLOAT_EQ(rig.brain.farest_z, 300.f);
  rig.player.transform().set_position({500.f, 10.5f, 420.f});
  rig.steps(1);
  // Goes back behind the start, so a value that merely followed the player would drop to 50.
  rig.player.transform().set_position({500.f, 10.5f, 50.f});
  rig.steps(1);
  EXPECT_FLOAT_EQ(rig.brain.farest_z, 420.f);
}

// --- death and return -----------------------------------------------------------------------

TEST(PlayerDeath, DiesOnceAndComesBackWholeAfterTheButtonAndTwoSeconds) {
  BrainRig rig;
  rig.steps(1);
  const Vec3 start = rig.brain.start_trafo;
  rig.player.transform().set_position({520.f, 10.5f, 330.f});
  rig.brain.enegy_level = 0.f;
  // Less than the 0.05 that an update on an empty stomach takes, so the next one kills.
  rig.brain.health_level = 0.03f;
  rig.needs_update();
  EXPECT_TRUE(rig.die_diag.active_self());
  EXPECT_TRUE(rig.mover.is_stop);
  rig.needs_update();  // still dead: no second toggle
  EXPECT_TRUE(rig.die_diag.active_self());

  rig.brain.die_button_clicked();
  EXPECT_FLOAT_EQ(rig.brain.enegy_level, 1.f);
  EXPECT_FLOAT_EQ(rig.brain.health_level, 1.f);
  // The mover stays off until the wait is over. The player is already back at the start, with both
  // levels full.
  EXPECT_FALSE(rig.mover.enabled());
  EXPECT_EQ(rig.position(), start);
  // 1.9 s of the 2 s wait, with the dialog still open. Two more steps make it 2.1 s.
  rig.steps(19);
  EXPECT_TRUE(rig.die_diag.active_self());
  rig.steps(2);
  EXPECT_FALSE(rig.die_diag.active_self());
  EXPECT_FALSE(rig.mover.is_stop);
  EXPECT_TRUE(rig.mover.enabled());
  // The mover is running again by now and may already have shifted the player a little, so the
  // position is not compared exactly.
  EXPECT_NEAR(glm::length(rig.position() - start), 0.f, 0.3f);
}

TEST(PlayerDeath, RespawnBringsThePlayerHomeWithoutHealing) {
  BrainRig rig;
  rig.steps(1);
  const Vec3 start = rig.brain.start_trafo;
  rig.player.transform().set_position({600.f, 10.5f, 500.f});
  rig.brain.health_level = 0.2f;
  rig.brain.enegy_level = 0.3f;
  rig.brain.respawn_cklciked();
  EXPECT_EQ(rig.position(), start);
  EXPECT_FALSE(rig.mover.enabled());
  // Also 2.1 s, the same wait as after a death. Only the healing is left out.
  rig.steps(21);
  EXPECT_TRUE(rig.mover.enabled());
  EXPECT_FLOAT_EQ(rig.brain.health_level, 0.2f);
  EXPECT_FLOAT_EQ(rig.brain.enegy_level, 0.3f);
}

// --- the bars -------------------------------------------------------------------------------

TEST(HealthBar, ShowsItsLevelAtTheNextRefresh) {
  struct Case {
    int level;
    float shown;
  };
  // Level 0 shows the energy. Both 1 and 2 show the health, so anything other than 0 seems to fall
  // to health in these cases.
  for (Case c : {Case{0, 0.62f}, Case{1, 0.37f}, Case{2, 0.37f}}) {
    BrainRig rig;
    GameObject& bar_object = rig.ui("bar");
    Image& image = bar_object.add_component<Image>();
    image.type = ImageType::Filled;
    Health_Bar& bar = bar_object.add_component<Health_Bar>();
    bar.player = Ref<Player_Brain>(rig.brain);
    bar.level = c.level;
    // In this step the bar finds the Image on its own object. The levels are changed only
    // afterwards, so the bar still shows full.
    rig.steps(1);
    ASSERT_EQ(bar.bar.get(), &image);
    rig.brain.enegy_level = 0.62f;
    rig.brain.health_level = 0.37f;
    // Four steps in, the old value is still displayed, and after six the new one is. The refresh
    // therefore falls at about half a second and does not happen in each frame.
    rig.steps(3);
    EXPECT_FLOAT_EQ(image.fill_amount(), 1.f) << "not yet refreshed";
    rig.steps(2);
    EXPECT_FLOAT_EQ(image.fill_amount(), c.shown) << "level " << c.level;
  }
}

}  // namespace
}  // namespace myrmex
