#pragma once
// Insect_Core: an insect's motor. It wanders around the insect's home point instead of the nest
// entrance, and its attack drains its enemy's health for as long as it stands within reach
// instead of striking blows.

#include "agents/ant_core.h"

namespace myrmex {

class Insect_Brain;

class Insect_Core final : public AntCore {
 public:
  static constexpr float kAntDrainPerSecond = 0.2f;
  static constexpr float kPlayerDrainPerSecond = 0.05f;
  static constexpr float kGiveUpDistance = 150.f;

  Insect_Core() = default;

  void update_area_boundary_params() override;
  void perform_attack(GameObject* enemy) override;

 private:
  Insect_Brain* insect() const;
  void end_attack();
  // Walks the agent towards `enemy` and plays `word`.
  void chase(const GameObject& enemy, const char* word);
};

}  // namespace myrmex
