#pragma once
// Ant_Behaviour_Queen: the queen's rules. She sleeps, lays an egg in every needs interval her
// energy allows while she is not busy, and fights insects that reach her when she is free;
// food, markers and caste changes leave her cold.

#include "agents/ant_behaviour.h"

namespace myrmex {

class Ant_Behaviour_Queen final : public ComponentOf<Ant_Behaviour_Queen, Ant_Behaviour> {
 public:
  static constexpr float kIdleSleep = 10.f;
  static constexpr float kDeathHealth = -0.1f;
  static constexpr float kLayingSeconds = 1.f;

  void Idle() override;
  void See_food(Food_Source* /*food_souce*/) override {}
  void Detect_pheromon(Pheromon* /*pheromon*/) override {}
  void Detect_enemy(GameObject* insect) override;
  void lay_egg() override;
  void check_health_params() override;
};

}  // namespace myrmex
