/*
 * Polls one key per frame and clicks the Button beside it on the press; Key::None or no Button
 * does nothing.
 */
#include "presentation/key_shortcut.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"

namespace myrmex {

void Key_Shortcut::update() {
  if (key == Key::None || !scene().service<Input>().get_key_down(key)) return;
  if (Button* button = game_object().get_component<Button>()) button->click();
}

}  // namespace myrmex
