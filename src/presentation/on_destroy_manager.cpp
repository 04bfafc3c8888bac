/*
 * Looks the shared game info up by object name, creates it when needed, and gives the same
 * reference to whichever of the two menu parts are set.
 */
#include "presentation/on_destroy_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "persistence/game_info.h"
#include "presentation/scene_manager.h"
#include "presentation/ui_controller.h"

namespace myrmex {

Game_Info& find_or_make_game_info(Scene& scene) {
  if (GameObject* holder = scene.find(Game_Info::kObjectName))
    if (Game_Info* info = holder->get_component<Game_Info>()) return *info;
  // Also reached when the named object exists but lacks the component.
  return scene.create(Game_Info::kObjectName).add_component<Game_Info>();
}

void OnDestroyManager::start() {
  Ref<Game_Info> info(find_or_make_game_info(scene()));
  if (ui) ui->info = info;
  if (scene_manager) scene_manager->info = info;
}

}  // namespace myrmex
