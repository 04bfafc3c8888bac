/*
 * Counts a timer down by the frame time and, once it runs out, copies the player's energy or
 * health into the image's fill and restarts the interval.
 */
#include "player/health_bar.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "player/player_brain.h"

namespace myrmex {

void Health_Bar::start() {
  bar = game_object().get_component<Image>();
  health_timer = health_time;
}

void Health_Bar::update() {
  health_timer -= scene().time().delta_time;
  if (health_timer > 0.f) return;
  if (bar && player) bar->set_fill_amount(level == 0 ? player->enegy_level : player->health_level);
  health_timer = health_time;
}

}  // namespace myrmex
