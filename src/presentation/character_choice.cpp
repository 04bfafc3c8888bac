/*
 * Polls the character keys each frame and hands a press to the player's brain, then redraws the
 * panel's marks from the character the brain reports. The marks hold no state of their own, so a
 * change made by other means shows up too.
 */
#include "presentation/character_choice.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "player/player_brain.h"

namespace myrmex {

void Character_Choice::update() {
  Player_Brain* brain = player.get();
  if (!brain) return;
  const Input& input = scene().service<Input>();
  for (int i = 0; i < kCharacters; ++i) {
    const Key key = keys[static_cast<size_t>(i)];
    // Key::None leaves a slot without a key.
    if (key == Key::None || !input.get_key_down(key)) continue;
    // with the panel open the key is its button, which also shuts it
    const GameObject* panel = brain->chracter_change_panel.get();
    if (panel && panel->active_self())
      brain->change_charcter2(i);
    else
      brain->set_player_character(i);
  }
  refresh();
}

void Character_Choice::refresh() {
  const Player_Brain* brain = player.get();
  if (!brain) return;
  const int playing = brain->current_chracter;
  for (int i = 0; i < kCharacters; ++i)
    if (Image* b = buttons[static_cast<size_t>(i)].get())
      b->color = i == playing ? chosen_colour : other_colour;
  // A code outside 0 to 3 empties the label, and the loop above then leaves every button it finds
  // in other_colour.
  if (Text* t = current.get())
    t->text = playing >= 0 && playing < kCharacters
                  ? "Playing: " + names[static_cast<size_t>(playing)]
                  : std::string();
}

void Character_Choice::visit_refs(RefVisitor& visit) {
  visit(player);
  for (Ref<Image>& b : buttons) visit(b);
  visit(current);
}

}  // namespace myrmex
