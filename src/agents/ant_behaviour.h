#pragma once
// Ant_Behaviour: the rule set of an ant. It never moves the ant itself; it rewrites the brain's
// plan through the brain's queue operations. The rules arrive with the behaviour rules; until
// then every slot is present and does nothing, so the brain's own machinery runs unchanged.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace myrmex {

class Ant_Brain;

class Ant_Behaviour : public ComponentOf<Ant_Behaviour> {
 public:
  Ant_Behaviour() = default;
  Ant_Behaviour(const Ant_Behaviour& other) : ComponentOf(other) {}

  virtual void init_ant_brain(Ant_Brain* brain);
  virtual void Idle() {}
  virtual void walk_around_in_nest() {}
  virtual void decide_to_change_caste() {}
  virtual void See_food(GameObject* /*food_souce*/) {}
  virtual void see_dirt_piece(GameObject* /*dirt_pice*/) {}
  virtual void See_other_Ant(GameObject* /*other*/) {}
  virtual void Detect_pheromon(GameObject* /*pheromon*/) {}
  virtual void take_dirt_out(GameObject* /*dirt*/) {}
  virtual void Detect_enemy(GameObject* /*insect*/) {}
  virtual void Recive_Order_to_Partrol(float /*d*/, Vec3 /*pratolpos*/) {}
  virtual void recive_order(int /*order*/) {}
  virtual void is_called_for_digging(GameObject* /*obj*/) {}
  virtual void call_to_feed(GameObject* /*obj*/) {}
  virtual void call_to_feedqueen() {}
  virtual void call_to_transport_larva(GameObject* /*larva*/) {}
  virtual void call_to_transport_food(GameObject* /*food*/, Vec3 /*pos*/) {}
  virtual void feed_player(GameObject* /*player*/) {}
  virtual void see_player(GameObject* /*player*/) {}
  virtual void follow_player(GameObject* /*player*/) {}
  virtual void guard_queen() {}
  virtual void lay_egg() {}
  virtual void check_health_params() {}

  void visit_refs(RefVisitor& visit) override;

  Ref<Ant_Brain> a;
  bool first_timer = false;
  bool look_for_pheromon = false;
  Ref<GameObject> player_object;
};

}  // namespace myrmex
