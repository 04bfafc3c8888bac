/*
 * Turns the panel's button clicks into orders for the ant the player is focused on. Every handler
 * looks the ant up again at the click, so the orders follow the current focus, and without a
 * focused ant none is given.
 */
#include "command/ant_panel.h"

#include "agents/ant_brain.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "player/player_brain.h"

namespace myrmex {

Ant_Brain* Ant_Panel::focused_ant() const {
  const Player_Brain* brain = player.get();
  GameObject* focus = brain ? brain->focused_object.get() : nullptr;
  return focus ? focus->get_component<Ant_Brain>() : nullptr;
}

GameObject* Ant_Panel::player_object() const {
  return player ? &player->game_object() : nullptr;
}

void Ant_Panel::toggle_panel() {
  if (intertact_panel) intertact_panel->set_active(!intertact_panel->active_self());
}

void Ant_Panel::follow_me_button_clicked() {
  Ant_Brain* ant = focused_ant();
  if (!ant) return;
  // The label is set to the opposite of the order just given, since it names the next click's
  // action.
  if (ant->is_following_player) {
    ant->unfollow(player_object());
    if (txt_follow) txt_follow->text = "follow";
  } else {
    ant->is_called_to_follow_player(player_object());
    if (txt_follow) txt_follow->text = "unfollow";
  }
}

void Ant_Panel::tophyllaxis_button_clicked() {
  toggle_panel();
  if (Ant_Brain* ant = focused_ant()) ant->is_called_to_feed_player(player_object());
}

void Ant_Panel::feedqueen_button_clicked() {
  toggle_panel();
  if (Ant_Brain* ant = focused_ant()) ant->feed_queen();
}

void Ant_Panel::partol_button_clicked(const Slider* slider) {
  Ant_Brain* ant = focused_ant();
  if (!ant) return;
  // In state 15 the click stops the ant; otherwise it patrols around its present position, with
  // range 0 if there is no slider.
  if (ant->state == 15)
    ant->stop();
  else
    ant->call_for_partrol(slider ? slider->value() : 0.f, ant->transform().position());
  if (player) player->deactivate_InteractPanel();
}

}  // namespace myrmex
