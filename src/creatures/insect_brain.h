#pragma once
// Insect_Brain: the brain of an insect, an ant brain with the insects' own rules. Ants fight
// only creatures that carry one; its overrides arrive with the insects.

#include "agents/ant_behaviour.h"
#include "agents/ant_brain.h"

namespace myrmex {

class Insect_Brain : public ComponentOf<Insect_Brain, Ant_Brain> {
 public:
  Insect_Brain() = default;

  bool is_template = true;  // a dormant template; whoever makes a living copy clears it
  Vec3 start_pos{0.f};      // home point, the centre of its wandering area
  Vec2 x_walk_range{0.f};   // wandering offsets around the home point (minimum, maximum)
  Vec2 z_walk_range{0.f};

  // The player has grabbed it alive, and let it go again: it stops living while held.
  void is_taken() {
    if (Ant_Behaviour* rules = ant_brain.get()) rules->is_taken();
  }
  void relase_taken() {
    if (Ant_Behaviour* rules = ant_brain.get()) rules->is_released();
  }
};

}  // namespace myrmex
