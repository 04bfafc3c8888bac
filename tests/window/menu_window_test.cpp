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
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "persistence/game_info.h"
#include "presentation/ui_controller.h"
#include "render/front_end.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "support/temp_folder.h"
#include "window/test_window.h"
#include "window/window_events.h"

namespace myrmex::render {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kFrame = 1.f / 60.f;

struct MenuWindow {
  MenuWindow() {
    register_scenes(engine, {cache.path(), 1, data.path()});
    front = std::make_unique<FrontEnd>(engine, myrmex::test::test_window_options(kWidth, kHeight));
    engine.load(0);
    frames(3);
  }
  Scene& scene() { return *engine.scene(); }
  void frame(float dt = kFrame, bool draw = true) {
    front->pump_events();
    engine.frame(dt);
    if (draw) front->present(dt);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  Uint32 window_id() { return SDL_GetWindowID(front->window().sdl_window()); }
  void push_click(Vec2 screen) {
    const int x = static_cast<int>(screen.x), y = kHeight - static_cast<int>(screen.y);
    myrmex::test::push_mouse_move(window_id(), x, y);
    for (bool down : {true, false})
      myrmex::test::push_mouse_button(window_id(), SDL_BUTTON_LEFT, down, x, y);
  }
  // Clicks the middle of a shown widget, found by name as the player finds it on the screen.
  void click(const std::string& name) {
    GameObject* o = scene().find(name);
    ASSERT_NE(o, nullptr) << name << " is not on the screen";
    const Rect r = RectTransform::screen_rect_of(*o);
    push_click(r.min + r.size * 0.5f);
    frames(2);
  }
  // Opens a drop-down list and clicks its option `index`.
  void pick(const std::string& name, int index) {
    click(name);
    Dropdown* d = scene().find(name)->get_component<Dropdown>();
    ASSERT_TRUE(d->is_expanded()) << name;
    const Rect r = d->option_screen_rect(index);
    push_click(r.min + r.size * 0.5f);
    frames(2);
  }
  void type(const std::string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window_id();
    ASSERT_LT(text.size(), sizeof(e.text.text));
    std::copy(text.begin(), text.end(), e.text.text);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    frames(2);
  }
  void key(SDL_Keycode code) {
    for (bool down : {true, false}) {
      myrmex::test::push_key(window_id(), code, down);
      frames(1);
    }
  }
  bool loaded() {
    auto* builder = scene().find_component<WorldBuilder>();
    return builder && builder->done();
  }
  // Until the world stands and its loader has filled it (after 1.3 s of the scene's time).
  bool finish_loading() {
    for (int i = 0; i < 1200 && !loaded(); ++i) frame(kFrame, i % 10 == 0);
    if (!loaded()) return false;
    for (int i = 0; i < 150; ++i) frame(kFrame, i % 10 == 0);
    return true;
  }
  void shoot(const std::string& name) {
    const std::filesystem::path folder = MYRMEX_SCREENS_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(write_png(folder / (name + ".png"), front->capture(kWidth, kHeight, kFrame)));
  }

  myrmex::test::TempFolder cache;
  myrmex::test::TempFolder data;
  Engine engine;
  std::unique_ptr<FrontEnd> front;
};

// What the save keeps of a colony: its members, brood, stores and kills.
ColonyReport counts(const Scene& scene) {
  ColonyReport r = take_colony_report(scene);
  r.time = 0.0;
  r.queen_energy = 0.f;
  r.eggs_laid = r.larvae_hatched = r.adults_emerged = 0;  // the ticker's, not the colony's
  return r;
}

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
