#pragma once
// The player's action buttons and panels made live, and the templates its actions place.

#include "engine/core/scene.h"

namespace myrmex {

struct GameWorld;
class Player_Brain;

// Needs the player's screen (its buttons and panels) and the templates.
void build_player_action_hud(Scene& scene, GameWorld& world, Player_Brain& brain);

}  // namespace myrmex
