#pragma once
// Scene_Manager: the menu's way into a game. A continued game reopens the scene its save file
// names; a new one first shows the species selection, whose confirmation loads that species'
// scene. The menu's loading screen covers the menu until the game scene takes over.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace myrmex {

class Ant_Selector;
class Data_Manager;
class Game_Info;
class Text;

class Scene_Manager final : public ComponentOf<Scene_Manager> {
 public:
  Ref<GameObject> Load_Screen;
  Ref<GameObject> selector_canvas;
  Ref<GameObject> player_camvs;
  Ref<Ant_Selector> selector;
  Ref<Game_Info> info;
  Ref<Data_Manager> data;
  // Where the menu says that a save cannot be continued.
  Ref<Text> txt_error;

  void start() override;

  void load_new_scene();
  void back();
  void load_secene_final();

  void visit_refs(RefVisitor& visit) override;

 private:
  void load(int scene_index);
  void tell(const std::string& message);
};

}  // namespace myrmex
