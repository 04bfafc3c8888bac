/*
 * Uses the dialog's active flag as the record of being paused; pausing and resuming switch it
 * together with the scene's own pause.
 */
#include "presentation/pause_menu.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace myrmex {

void Pause_Menu::start() {
  if (dialog) dialog->set_active(false);
}

void Pause_Menu::update() {
  if (key == Key::None || !scene().service<Input>().get_key_down(key)) return;
  if (paused())
    resume();
  else
    pause();
}

bool Pause_Menu::paused() const {
  return dialog && dialog->active_self();
}

void Pause_Menu::pause() {
  if (dialog) dialog->set_active(true);
  scene().set_paused(true);
}

void Pause_Menu::resume() {
  if (dialog) dialog->set_active(false);
  scene().set_paused(false);
}

void Pause_Menu::quit() {
  // Resuming first closes the dialog and unpauses the scene even where there is no engine to stop.
  resume();
  if (Engine* engine = scene().engine()) engine->quit();
}

bool Pause_Menu::holds(const Scene& scene) {
  const Pause_Menu* menu = scene.find_component<Pause_Menu>();
  return menu && menu->paused();
}

}  // namespace myrmex
