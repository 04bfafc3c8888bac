#pragma once
// Pheromon: a pheromone marker. It points at an object (or a fixed spot) or along a direction,
// and removes its object when its life time has run out. Ants touch its trigger.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace myrmex {

class Pheromon final : public ComponentOf<Pheromon> {
 public:
  Ref<GameObject> targetObject;
  Vec3 pointer_static{0.f};     // wins over targetObject when not zero
  Vec3 pointer_direction{0.f};  // the dropper's forward direction
  float life_time = 60.f;
  std::string info;

  void update() override;

  Vec3 get_pointer_pos() const;
  Vec3 getPointerDirection() const { return pointer_direction; }
  const std::string& get_order_info() const { return info; }
  void set_pheromon_color() {}

  void visit_refs(RefVisitor& visit) override { visit(targetObject); }
  void hash_state(StateHasher& hasher) const override;
};

}  // namespace myrmex
