#pragma once
// Game_Info: the menu's choice carried into a game scene: which save file, whether the game is
// new, the mode (0 normal, 1 sandbox) and the world size (0..5). Its object outlives scene loads.

#include <string>

#include "engine/core/component.h"

namespace myrmex {

class Game_Info final : public ComponentOf<Game_Info> {
 public:
  static constexpr const char* kObjectName = "Game_Info";

  std::string save_path;
  bool new_game = true;
  int mode = 0;
  int size = 0;

  void start() override;
};

}  // namespace myrmex

namespace myrmex {

class GameObject;
class Scene;

// The menu's choice for a new game, made without the menu: a "Game_Info" object in `scene`.
Game_Info& choose_new_game(Scene& scene, int size, int mode);

}  // namespace myrmex
