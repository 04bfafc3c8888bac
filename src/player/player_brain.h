#pragma once
// Player_Brain: the player's insect — its characters, needs, death and respawn. Other parts of
// the game recognise the player by this component and read or refill its energy.

#include "engine/core/component.h"

namespace myrmex {

class Player_Brain : public ComponentOf<Player_Brain> {
 public:
  float enegy_level = 1.f;
  float health_level = 1.f;
};

}  // namespace myrmex
