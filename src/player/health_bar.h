#pragma once
// Health_Bar: one bar of the player's screen showing the energy (level 0) or the health (any
// other level), refreshed twice a second.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace myrmex {

class Image;
class Player_Brain;

class Health_Bar final : public ComponentOf<Health_Bar> {
 public:
  Ref<Player_Brain> player;
  Ref<Image> bar;
  float health_time = 0.5f;
  float health_timer = 0.5f;
  int level = 0;

  void start() override;
  void update() override;

  void visit_refs(RefVisitor& visit) override {
    visit(player);
    visit(bar);
  }
};

}  // namespace myrmex
