#pragma once
// The menu scene (scene 0): the start panel, the saved games, a new game's name, mode and
// world size, the settings and about panels, the species selection with the three species'
// models turning on a small stage, and the loading screen shown while a game scene is loaded.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace myrmex {

class Scene_Manager;
class UI_Controller;

// Labels of the world sizes, by Game_Info.size; the last two are our large colonies.
std::vector<std::string> world_size_labels();

struct MenuScene {
  Ref<UI_Controller> ui;
  Ref<Scene_Manager> scene_manager;
  Ref<GameObject> main_screen;
};

MenuScene build_menu_scene(Scene& scene, const std::filesystem::path& data_folder);

}  // namespace myrmex
