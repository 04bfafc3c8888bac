#pragma once
// Insect_Behaviour: an insect's rule set. Most of the ant's rules are off: an insect only wanders
// and attacks the ants and the player that come near it.

#include "agents/ant_behaviour.h"

namespace myrmex {

class Insect_Behaviour final : public ComponentOf<Insect_Behaviour, Ant_Behaviour> {
 public:
  // Health at or below this ends an insect at its needs interval (its tick ends it at 0).
  static constexpr float kDyingHealth = -0.1f;

  Insect_Behaviour() = default;
  Insect_Behaviour(const Insect_Behaviour& other) : ComponentOf(other) {}

  void Idle() override;
  void walk_around_in_nest() override;
  void decide_to_change_caste() override {}
  void See_food(Food_Source* /*food_souce*/) override {}
  void See_other_Ant(GameObject* /*other*/) override {}
  void Detect_pheromon(Pheromon* /*pheromon*/) override {}
  void Detect_enemy(GameObject* other) override;
  void recive_order(int /*order*/) override {}
  void call_to_feed(GameObject* /*obj*/) override {}
  void feed_player(GameObject* /*player*/) override {}
  void follow_player(GameObject* /*player*/) override {}
  void check_health_params() override;
};

}  // namespace myrmex
