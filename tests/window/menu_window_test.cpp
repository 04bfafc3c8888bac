// The menu in a real window, worked by mouse clicks and typing on its own buttons as a player
// works it: a new game named "first" in sandbox mode, world size 2, the third species; a minute
// of play; save and leave; the menu lists the game; continuing it brings the colony back as it
// was saved. Pictures of the menu, the new-game panel and the settings are kept in the build's
// screens/ folder to be looked at.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include "colony/colony_report.h"
#include "engine/core/transform.h"
#include "persistence/game_info.h"
#include "presentation/ui_controller.h"
#include "window/menu_window.h"

namespace myrmex::render {
namespace {

TEST(MenuWindow, ANewGamePlayedSavedAndContinuedThroughTheMenusButtons) {
  MenuWindow w;
  ASSERT_EQ(w.engine.scene_index(), 0);
  w.shoot("menu_start");
  // no saves yet: the new game panel is open beside the start panel
  ASSERT_NE(w.scene().find("New_Game_Panel"), nullptr);
  w.click("Name_Input");
  w.type("first");
  w.pick("Mode_Dropdown", 1);
  w.pick("Size_Dropdown", 2);
  w.shoot("menu_new_game");
  w.click("Start_New_Game_Button");
  ASSERT_NE(w.scene().find("Species_Screen"), nullptr) << "the species come next";
  w.click("Species_Next");
  w.click("Species_Next");
  w.shoot("menu_species");
  w.click("Species_Play");
  ASSERT_EQ(w.engine.scene_index(), 3);
  ASSERT_TRUE(w.finish_loading());
  const Game_Info& info = *w.scene().find("Game_Info")->get_component<Game_Info>();
  EXPECT_EQ(info.mode, 1);
  EXPECT_EQ(info.size, 2);

  // a minute of play, the player walking off for part of it
  SDL_Event walk{};
  walk.type = SDL_KEYDOWN;
  walk.key.windowID = w.window_id();
  walk.key.keysym.sym = SDLK_w;
  SDL_PushEvent(&walk);
  for (int i = 0; i < 600; ++i) {
    if (i == 100) {
      walk.type = SDL_KEYUP;
      SDL_PushEvent(&walk);
    }
    w.frame(0.1f, i % 20 == 0);
  }
  w.frames(2);
  w.key(SDLK_ESCAPE);
  w.click("Pause_Save_Leave");
  w.shoot("game_save_dialog");
  const ColonyReport saved = counts(w.scene());
  EXPECT_GT(saved.foragers + saved.soldiers, 0);
  w.click("Save_Yes");
  w.frames(2);
  ASSERT_EQ(w.engine.scene_index(), 0) << "saved and back in the menu";
  ASSERT_TRUE(std::filesystem::exists(w.data.path() / "first_savegame.dat"));

  // the menu lists it; continuing reopens the third species' scene with the colony as saved
  UI_Controller& menu = *w.scene().find_component<UI_Controller>();
  ASSERT_EQ(menu.saves.size(), 1u);
  w.click("Play_Button");
  GameObject* entry = menu.saves_content->transform().child(1)
                          ? &menu.saves_content->transform().child(1)->game_object()
                          : nullptr;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->transform().child(0)->game_object().get_component<Text>()->text, "first");
  const Rect r = RectTransform::screen_rect_of(*entry);
  w.push_click(r.min + r.size * 0.5f);
  w.frames(2);
  w.shoot("menu_saves");
  w.click("Continue_Button");
  ASSERT_EQ(w.engine.scene_index(), 3);
  ASSERT_TRUE(w.finish_loading());
  EXPECT_EQ(counts(w.scene()), saved);

  // the settings, from the menu
  w.key(SDLK_ESCAPE);
  w.click("Pause_Save_Leave");
  w.click("Save_No");
  ASSERT_EQ(w.engine.scene_index(), 0);
  w.frames(2);
  w.click("Settings_Button");
  w.shoot("menu_settings");
}

}  // namespace
}  // namespace myrmex::render
