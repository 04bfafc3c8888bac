// The menu's ways in and out of a game in a real 800x600 window, worked by clicks on the real
// buttons, the mouse wheel and keys: a dozen saves scrolled to the last one, a broken save whose
// error screen leads back to the menu, a new game loading behind a bar that counts its ants and
// goes only once they exist, and the pause dialog and its settings holding the game. Pictures of
// the scrolled list, the error screen and the loading screen go to the build's screens/ folder
// to be looked at.

#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "colony/colony_report.h"
#include "engine/core/transform.h"
#include "engine/render/frame_presenter.h"
#include "engine/ui/scroll_list.h"
#include "persistence/loader.h"
#include "presentation/load_failure.h"
#include "presentation/loading_screen.h"
#include "presentation/ui_controller.h"
#include "window/menu_window.h"

namespace myrmex::render {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

int ants_of(const Scene& scene) {
  const ColonyReport r = take_colony_report(scene);
  return r.foragers + r.nest_ants + r.soldiers + r.males + r.princesses + (r.queen_alive ? 1 : 0);
}

void push_wheel(MenuWindow& w, Vec2 over, int notches) {
  myrmex::test::push_mouse_move(w.window_id(), static_cast<int>(over.x),
                                w.height - static_cast<int>(over.y));
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = w.window_id();
  e.wheel.y = notches;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  w.frames(2);
}

std::string shown_labels(MenuWindow& w) {
  const UI_Controller& menu = *w.scene().find_component<UI_Controller>();
  const Rect panel = RectTransform::screen_rect_of(*menu.save_games_panel);
  std::string labels;
  const auto& children = menu.saves_content->transform().children();
  for (size_t i = 1; i < children.size(); ++i) {
    GameObject& entry = children[i]->game_object();
    if (!entry.active_in_hierarchy()) continue;
    const Rect r = RectTransform::screen_rect_of(entry);
    EXPECT_TRUE(panel.contains(r.min) && panel.contains(r.max())) << "an entry off its panel";
    labels += entry.transform().child(0)->game_object().get_component<Text>()->text + " ";
  }
  return labels;
}

struct Shown {
  float progress;
  std::string step;
  int ants;
  bool up;
};

TEST(MenuFlowWindow, SavesScrollABrokenOneLeadsBackAndANewGameLoadsAndPauses) {
  MenuWindow w(kWidth, kHeight);
  for (char c = 'a'; c <= 'k'; ++c) w.write_save(std::string(1, c) + "_savegame.dat", "1;0\n");
  w.write_save("zz_broken_savegame.dat", "1;zzz\np;1;2;3;1;1\n");
  w.engine.load(0);  // the menu again, on the folder as it is now
  w.frames(3);

  // (the list) a dozen saves: as many rows as fit, the rest scrolled to by wheel and button
  w.click("Play_Button");
  const ScrollList& list = *w.scene().find("Saves_Content")->get_component<ScrollList>();
  ASSERT_LT(list.rows_shown(), 12);
  EXPECT_EQ(shown_labels(w).rfind("a ", 0), 0u);
  const Rect content = RectTransform::screen_rect_of(list.game_object());
  push_wheel(w, content.center(), -3);
  EXPECT_EQ(list.first_shown(), 3) << "three notches towards the player, three rows on";
  for (int i = 0; i < 12 && w.scene().find("Saves_Down")->get_component<Button>()->interactable;
       ++i)
    w.click("Saves_Down");
  const std::string labels = shown_labels(w);
  EXPECT_NE(labels.find("zz_broken "), std::string::npos) << labels;
  w.shoot("menu_saves_scrolled");

  // (the error screen) the last, broken save: its error, and the way back to the menu
  const UI_Controller& menu = *w.scene().find_component<UI_Controller>();
  GameObject& broken = menu.saves_content->transform().children().back()->game_object();
  const Rect r = RectTransform::screen_rect_of(broken);
  w.push_click(r.center());
  w.frames(2);
  w.click("Continue_Button");
  ASSERT_EQ(w.engine.scene_index(), 1);
  ASSERT_TRUE(w.finish_loading());
  const Load_Failure* failure = w.scene().find_component<Load_Failure>();
  ASSERT_TRUE(failure && failure->shown());
  w.shoot("load_error_screen");
  w.click("Load_Error_Menu");
  ASSERT_EQ(w.engine.scene_index(), 0) << "back in the menu";
  EXPECT_EQ(w.scene().find_component<UI_Controller>()->saves.size(), 12u);

  // (the loading screen) a new game: every picture of its loading screen, drawn in the frames
  // and inside the one that makes the colony
  w.click("New_Game_Button");
  w.click("Name_Input");
  w.type("second");
  w.pick("Size_Dropdown", 2);
  w.click("Start_New_Game_Button");
  std::vector<Shown> seen;
  bool shot_ants = false;
  auto look = [&] {
    Scene& scene = w.scene();
    const Loading_Screen* screen = scene.find_component<Loading_Screen>();
    seen.push_back({screen ? screen->progress() : 1.f, screen ? screen->step() : "", ants_of(scene),
                    screen != nullptr});
  };
  FramePresenter& presenter = w.engine.services().get<FramePresenter>();
  const auto draw = presenter.draw;
  presenter.min_interval = {};
  presenter.draw = [&] {
    draw();
    look();
    const Shown& s = seen.back();
    if (!shot_ants && s.step == "Ants: 25 of 50") {
      shot_ants = true;
      w.shoot("loading_ants");
    }
  };
  w.click("Species_Play");
  ASSERT_EQ(w.engine.scene_index(), 1);
  bool shot_wait = false;
  for (int i = 0; i < 1500; ++i) {
    w.frame();
    look();
    if (!shot_wait && seen.back().step == "Waking the colony" && seen.back().progress > 0.55f) {
      shot_wait = true;
      w.shoot("loading_wait");
    }
    if (!seen.back().up) break;
  }
  presenter.draw = draw;
  const int ants = Loader::kWorldSizes[2].foragers + Loader::kWorldSizes[2].nest_ants + 1;
  ASSERT_FALSE(seen.empty());
  EXPECT_FALSE(seen.back().up) << "the loading screen went";
  EXPECT_TRUE(shot_ants && shot_wait);
  float last = 0.f;
  for (const Shown& s : seen) {
    if (s.up) {
      EXPECT_GE(s.progress, last) << s.step;
      last = s.progress;
    } else {
      EXPECT_EQ(s.ants, ants) << "the screen went before the colony was there";
    }
  }
  EXPECT_FLOAT_EQ(last, 1.f);

  // (the pause) the dialog, then its settings: the world holds still until resumed
  w.frames(30);
  w.key(SDLK_ESCAPE);
  ASSERT_NE(w.scene().find("Pause_Dialog"), nullptr);
  w.click("Pause_Settings");
  ASSERT_NE(w.scene().find("Settings_Screen"), nullptr);
  const double time = w.scene().time().time;
  const uint64_t held = w.scene().state_hash();
  w.frames(120);
  EXPECT_EQ(w.scene().state_hash(), held) << "the colony moved behind the settings";
  w.shoot("paused_settings");
  w.click("Settings_Back");
  ASSERT_NE(w.scene().find("Pause_Dialog"), nullptr);
  const uint64_t on_the_dialog = w.scene().state_hash();
  w.frames(60);
  EXPECT_EQ(w.scene().state_hash(), on_the_dialog) << "the colony moved behind the pause dialog";
  EXPECT_EQ(w.scene().time().time, time);
  w.click("Pause_Resume");
  w.frames(60);
  EXPECT_GT(w.scene().time().time, time) << "the game goes on";
  EXPECT_NE(w.scene().state_hash(), on_the_dialog);
}

}  // namespace
}  // namespace myrmex::render
