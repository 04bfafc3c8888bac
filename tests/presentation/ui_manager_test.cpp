/*
 * Drives the game's screens through their buttons and reads back which ones are active. Tests that
 * open a screen pause first, then press a button under Pause_Dialog, found by its path from the
 * player's screen. The way back is a button on the opened screen itself, looked up from that
 * screen's own transform. TearDown closes whatever a test left open, so the next one doesn't
 * inherit it.
 */
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/ui/widgets.h"
#include "presentation/camera_manager.h"
#include "presentation/pause_menu.h"
#include "presentation/ui_manager.h"
#include "support/shared_world.h"

namespace myrmex {
namespace {

class UiManagerTest : public test::SharedGameWorld<UiManagerTest, 2> {
 protected:
  UI_Manager& screens() { return *scene_->find_component<UI_Manager>(); }
  // Paths are relative to the player's screen; widgets such as Nest_Back or Save_Cancel live under
  // other screens and can't be reached through here.
  GameObject& piece(const std::string& path) {
    Transform* t = world_->player_screen->transform().find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->game_object();
  }
  // Keeps the click's result, then runs one frame of 1/60 s, so the caller's checks see the scene
  // after that frame.
  bool press(const std::string& path) {
    const bool pressed = piece(path).get_component<Button>()->click();
    scene_->frame(1.f / 60.f);
    return pressed;
  }
  void TearDown() override {
    // every test starts from the player's screen, the dialogs closed
    UI_Manager& s = screens();
    // These calls toggle, so each is made only while its screen is active; an unguarded call would
    // open a closed one.
    if (s.nest_ui->active_self()) s.change_ui();
    if (s.settings_ui->active_self()) s.show_settings_ui();
    if (s.save_dialog->active_self()) s.show_save_diag();
    if (Pause_Menu* pause = scene_->find_component<Pause_Menu>()) pause->resume();
  }
};

TEST_F(UiManagerTest, TheGameStartsOnThePlayersScreenWithTheOthersHidden) {
  UI_Manager& s = screens();
  EXPECT_TRUE(s.player_ui->active_self());
  EXPECT_FALSE(s.nest_ui->active_self());
  EXPECT_FALSE(s.settings_ui->active_self());
  EXPECT_FALSE(s.save_dialog->active_self());
}

TEST_F(UiManagerTest, TheNestViewSwapsScreensWithTheNestCameraAndBack) {
  UI_Manager& s = screens();
  GameObject& nest_camera = *world_->cameras["Camera_Nest"];
  scene_->find_component<Pause_Menu>()->pause();
  ASSERT_TRUE(press("Pause_Dialog/Pause_Nest_View"));
  EXPECT_FALSE(s.player_ui->active_self());
  EXPECT_TRUE(s.nest_ui->active_self());
  EXPECT_TRUE(nest_camera.active_self());
  EXPECT_FALSE(s.tck_canavs->active_self());
  EXPECT_FALSE(Pause_Menu::holds(*scene_)) << "the nest view is played, not paused";
  // Clicked directly rather than through press(), so no frame runs before the checks below: the
  // swap back must happen within the click.
  ASSERT_TRUE(
      s.nest_ui->transform().find("Nest_Back")->game_object().get_component<Button>()->click());
  EXPECT_TRUE(s.player_ui->active_self());
  EXPECT_FALSE(s.nest_ui->active_self());
  EXPECT_FALSE(nest_camera.active_self());
  EXPECT_TRUE(s.tck_canavs->active_self());
}

TEST_F(UiManagerTest, SettingsTakeThePlayersScreenAndGiveItBack) {
  UI_Manager& s = screens();
  scene_->find_component<Pause_Menu>()->pause();
  ASSERT_TRUE(press("Pause_Dialog/Pause_Settings"));
  EXPECT_FALSE(s.player_ui->active_self());
  EXPECT_TRUE(s.settings_ui->active_self());
  Transform* back = s.settings_ui->transform().find("Settings_Panel/Settings_Back");
  // Stops the test here if the path is wrong, before the pointer is dereferenced.
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->game_object().get_component<Button>()->click());
  EXPECT_TRUE(s.player_ui->active_self());
  EXPECT_FALSE(s.settings_ui->active_self());
}

TEST_F(UiManagerTest, TheSaveDialogTogglesAndCancelCloses) {
  UI_Manager& s = screens();
  scene_->find_component<Pause_Menu>()->pause();
  ASSERT_TRUE(press("Pause_Dialog/Pause_Save_Leave"));
  EXPECT_TRUE(s.save_dialog->active_self());
  Transform* cancel = s.save_dialog->transform().find("Save_Cancel");
  ASSERT_NE(cancel, nullptr);
  ASSERT_TRUE(cancel->game_object().get_component<Button>()->click());
  EXPECT_FALSE(s.save_dialog->active_self());
}

}  // namespace
}  // namespace myrmex
