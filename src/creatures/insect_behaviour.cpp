#include "creatures/insect_behaviour.h"

#include "agents/ant_brain.h"

namespace myrmex {

void Insect_Behaviour::Idle() {
  if (a) a->walk_around();
}

void Insect_Behaviour::walk_around_in_nest() {
  if (!a) return;
  a->go_to(a->pick_nest_chamber(0.f), 10.f);
  Idle();
}

void Insect_Behaviour::Detect_enemy(GameObject* other) {
  // only ants and the player reach here, and each is fought whatever the insect was doing
  if (!a || !other) return;
  a->stop();
  a->attack_enemy(other);
  a->Idle();
}

void Insect_Behaviour::check_health_params() {
  if (a && a->health_level <= kDyingHealth) a->Die();
}

}  // namespace myrmex
