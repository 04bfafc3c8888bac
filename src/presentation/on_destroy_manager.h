#pragma once
// OnDestroyManager: the menu's start-up piece. It finds the "Game_Info" object that came back
// from a game (or makes a fresh one) and hands it to the menu's controller and scene flow.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace myrmex {

class Game_Info;
class Scene_Manager;
class UI_Controller;

class OnDestroyManager final : public ComponentOf<OnDestroyManager> {
 public:
  Ref<UI_Controller> ui;
  Ref<Scene_Manager> scene_manager;

  void start() override;

  void visit_refs(RefVisitor& visit) override {
    visit(ui);
    visit(scene_manager);
  }
};

// The scene's "Game_Info", made when there is none.
Game_Info& find_or_make_game_info(Scene& scene);

}  // namespace myrmex
