#pragma once
// The real scenes in an engine that starts on the menu, with a data folder of its own, and the
// menu's widgets found by name as a player finds them on the screen.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "persistence/game_info.h"
#include "presentation/scene_manager.h"
#include "presentation/ui_controller.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "support/temp_folder.h"

namespace myrmex::test {

struct MenuSession {
  static constexpr float kFrame = 1.f / 60.f;

  explicit MenuSession(uint64_t seed = 5) : engine(seed) {
    register_scenes(engine, {cache.path(), 1, data.path()});
  }
  // Opens the menu on the folder as it stands.
  void open_menu() {
    EXPECT_TRUE(engine.load(0));
    frames(1);
  }
  void write_save(const std::string& file, const std::string& contents) {
    std::ofstream(data.path() / file) << contents;
  }
  Scene& scene() { return *engine.scene(); }
  UI_Controller& ui() { return *scene().find_component<UI_Controller>(); }
  Game_Info& info() { return *scene().find(Game_Info::kObjectName)->get_component<Game_Info>(); }
  GameObject& object(const std::string& name) {
    GameObject* o = scene().find_including_inactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // Presses a button as a player does: only a shown, interactable one reacts.
  bool click(const std::string& name) {
    Button* b = object(name).get_component<Button>();
    const bool pressed = b && b->click();
    frames(1);
    return pressed;
  }
  void tap(Key key) {
    scene().service<Input>().press_key(key);
    frames(1);
    scene().service<Input>().release_key(key);
    frames(1);
  }
  bool shown(const std::string& name) { return object(name).active_in_hierarchy(); }
  // The save list's entries, after its first child (the hidden template).
  std::vector<GameObject*> entries() {
    std::vector<GameObject*> found;
    const auto& children = ui().saves_content->transform().children();
    for (size_t i = 1; i < children.size(); ++i) found.push_back(&children[i]->game_object());
    return found;
  }
  std::string entry_label(GameObject& entry) {
    return entry.transform().child(0)->game_object().get_component<Text>()->text;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  // Runs until the game scene's world stands and its loader has populated it.
  bool finish_loading() {
    for (int i = 0; i < 900; ++i) {
      auto* builder = scene().find_component<WorldBuilder>();
      if (builder && builder->done()) {
        frames(static_cast<int>(2.f / kFrame));
        return true;
      }
      frames(1);
    }
    return false;
  }

  TempFolder cache;
  TempFolder data;
  Engine engine;
};

}  // namespace myrmex::test
