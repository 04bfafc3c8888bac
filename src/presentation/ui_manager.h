#pragma once
// UI_Manager: the game scene's screens. It switches between the player's screen, the nest
// view's screen (with the nest camera) and the settings screen (the game is paused while it is
// open), and runs the dialog that saves the game and leaves for the menu.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace myrmex {

class Camera_Manager;
class Data_Manager;
class Text;

class UI_Manager final : public ComponentOf<UI_Manager> {
 public:
  static constexpr int kMenuScene = 0;

  Ref<GameObject> player_ui;
  Ref<GameObject> nest_ui;
  Ref<GameObject> settings_ui;
  Ref<Camera_Manager> camera_manager;
  Ref<Data_Manager> data;
  Ref<GameObject> tck_canavs;  // the on-screen joystick and touchpad
  Ref<GameObject> save_dialog;
  Ref<Text> txt_save_error;  // in the save dialog: why the game was not saved

  void start() override;

  void show_save_diag();
  void save_yes();
  void save_no();
  void show_settings_ui();
  void change_ui();

  void visit_refs(RefVisitor& visit) override;

 private:
  void go_to_menu();
};

}  // namespace myrmex
