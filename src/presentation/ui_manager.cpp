/*
 * Switches the game's screens by showing and hiding their root objects. No separate mode is
 * stored: whether player_ui is shown decides which way a switch goes, so code that hides or shows
 * it elsewhere changes what the next call does.
 */
#include "presentation/ui_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "persistence/data_manager.h"
#include "presentation/camera_manager.h"
#include "presentation/pause_menu.h"

namespace myrmex {

void UI_Manager::start() {
  set_shown(nest_ui, false);
  set_shown(settings_ui, false);
  set_shown(save_dialog, false);
}

void UI_Manager::show_save_diag() {
  // Clears the message of an earlier failed save, so the dialog does not reopen with it.
  if (Text* error = txt_save_error.get()) error->text.clear();
  set_shown(save_dialog, !shown(save_dialog));
}

void UI_Manager::save_yes() {
  // Without a data manager nothing is saved and the menu loads directly.
  if (Data_Manager* manager = data.get()) {
    // a game that was not written stays open: leaving now would lose it
    if (!manager->save_game()) {
      if (Text* error = txt_save_error.get()) error->text = "Not saved: " + manager->save_error;
      return;
    }
  }
  go_to_menu();
}

void UI_Manager::save_no() {
  go_to_menu();
}

void UI_Manager::go_to_menu() {
  if (Engine* engine = scene().engine()) engine->load(kMenuScene);
}

void UI_Manager::show_settings_ui() {
  // Read before the screens change, since the pause state below needs the old value too.
  const bool playing = shown(player_ui);
  set_shown(player_ui, !playing);
  set_shown(settings_ui, playing);
  // the game waits while the settings are open, and after them while the pause dialog is
  scene().set_paused(playing || Pause_Menu::holds(scene()));
}

void UI_Manager::change_ui() {
  const bool playing = shown(player_ui);
  set_shown(player_ui, !playing);
  set_shown(nest_ui, playing);
  // Called on the way into the nest view and on the way back.
  if (Camera_Manager* cameras = camera_manager.get()) cameras->set_nest_camera();
  set_shown(tck_canavs, !playing);
}

void UI_Manager::visit_refs(RefVisitor& visit) {
  visit(player_ui);
  visit(nest_ui);
  visit(settings_ui);
  visit(camera_manager);
  visit(data);
  visit(tck_canavs);
  visit(save_dialog);
  visit(txt_save_error);
}

}  // namespace myrmex
