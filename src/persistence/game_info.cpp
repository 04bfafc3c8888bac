/*
 * Finds or creates the object holding the new-game choice, and has the engine keep that object
 * alive when it starts.
 */
#include "persistence/game_info.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace myrmex {

void Game_Info::start() {
  if (Engine* engine = scene().engine()) engine->keep_alive(game_object());
}

}  // namespace myrmex

namespace myrmex {

Game_Info& choose_new_game(Scene& scene, int size, int mode) {
  GameObject* holder = scene.find(Game_Info::kObjectName);
  if (!holder) holder = &scene.create(Game_Info::kObjectName);
  Game_Info* info = holder->get_component<Game_Info>();
  if (!info) info = &holder->add_component<Game_Info>();
  info->new_game = true;
  // A reused holder may still name a save file, so the path is emptied along with setting
  // new_game.
  info->save_path.clear();
  info->size = size;
  info->mode = mode;
  return *info;
}

}  // namespace myrmex
