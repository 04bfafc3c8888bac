#pragma once
// The real scenes in a window that opens on the menu, with a data folder of its own, worked by
// mouse clicks on the widgets' places on the screen, typing and keys, as a player works them.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "colony/colony_report.h"
#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "render/front_end.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "support/temp_folder.h"
#include "window/test_window.h"
#include "window/window_events.h"

namespace myrmex::render {

inline constexpr float kMenuFrame = 1.f / 60.f;

struct MenuWindow {
  explicit MenuWindow(int width = 1280, int height = 720) : width(width), height(height) {
    register_scenes(engine, {cache.path(), 1, data.path()});
    front = std::make_unique<FrontEnd>(engine, myrmex::test::test_window_options(width, height));
    engine.load(0);
    frames(3);
  }
  Scene& scene() { return *engine.scene(); }
  void write_save(const std::string& file, const std::string& contents) {
    std::ofstream(data.path() / file) << contents;
  }
  void frame(float dt = kMenuFrame, bool draw = true) {
    front->pump_events();
    engine.frame(dt);
    if (draw) front->present(dt);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  Uint32 window_id() { return SDL_GetWindowID(front->window().sdl_window()); }
  void push_click(Vec2 screen) {
    const int x = static_cast<int>(screen.x), y = height - static_cast<int>(screen.y);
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
    for (int i = 0; i < 1200 && !loaded(); ++i) frame(kMenuFrame, i % 10 == 0);
    if (!loaded()) return false;
    for (int i = 0; i < 150; ++i) frame(kMenuFrame, i % 10 == 0);
    return true;
  }
  void shoot(const std::string& name) {
    const std::filesystem::path folder = MYRMEX_SCREENS_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(write_png(folder / (name + ".png"), front->capture(width, height, kMenuFrame)));
  }

  int width, height;
  myrmex::test::TempFolder cache;
  myrmex::test::TempFolder data;
  Engine engine;
  std::unique_ptr<FrontEnd> front;
};

// What the save keeps of a colony: its members, brood, stores and kills.
inline ColonyReport counts(const Scene& scene) {
  ColonyReport r = take_colony_report(scene);
  r.time = 0.0;
  r.queen_energy = 0.f;
  r.eggs_laid = r.larvae_hatched = r.adults_emerged = 0;  // the ticker's, not the colony's
  return r;
}

}  // namespace myrmex::render
