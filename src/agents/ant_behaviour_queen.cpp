/*
 * Replaces the ant's rules with the queen's: check_health_params triggers laying, and laying and
 * fighting both clear her plan and end in Idle, which sleeps or walks depending on caste.
 */
#include "agents/ant_behaviour_queen.h"

#include "agents/ant_brain.h"
#include "engine/core/game_object.h"
#include "world/food_source.h"

namespace myrmex {

void Ant_Behaviour_Queen::Idle() {
  if (!a) return;
  if (a->caste == 1)
    a->Sleep(kIdleSleep);
  else
    a->walk_around();
}

void Ant_Behaviour_Queen::Detect_enemy(GameObject* insect) {
  if (!a || !insect || a->is_busy()) return;
  a->stop();
  a->attack_enemy(insect);
  if (insect->get_component<Food_Source>()) {
    a->eat_take_food(insect);
    a->go_to_nest();
    a->go_to_nest_chamber(0);
  }
  a->Idle();
}

void Ant_Behaviour_Queen::lay_egg() {
  if (!a) return;
  a->stop();
  a->lay_egg(kLayingSeconds, 1.f);
  a->Idle();
}

void Ant_Behaviour_Queen::check_health_params() {
  if (!a) return;
  // The limit is -0.1, so she survives at a health of exactly 0.
  if (a->health_level <= kDeathHealth) {
    a->Die();
    return;
  }
  if (a->enegy_level > 0.f && !a->is_busy()) lay_egg();
}

}  // namespace myrmex
