#pragma once
// Ant_Behaviour: the rule set of an ant. It never moves the ant itself: each rule rewrites the
// brain's plan through the brain's queue operations, usually starting with `stop` or
// `reset_brain` so that the new plan replaces the old one. The brain calls `Idle` when its queue
// runs dry and `check_health_params` every needs interval; its contact handler calls the rules
// for food, insects, markers and dirt; orders from the player, the commander and the colony reach
// the rules through the brain's public operations.
//
// The queen and the insects override single rules; the slots that ants never trigger
// (walk_around_in_nest, See_other_Ant, recive_order, is_called_for_digging, see_player,
// guard_queen) and the ones that do nothing for ants (decide_to_change_caste, lay_egg) are empty.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace myrmex {

class Ant_Brain;
class Food_Source;
class Pheromon;
class Transform;

class Ant_Behaviour : public ComponentOf<Ant_Behaviour> {
 public:
  Ant_Behaviour() = default;
  // A copy is a new ant's rule set: it links to its own brain when that starts.
  Ant_Behaviour(const Ant_Behaviour& other) : ComponentOf(other) {}

  virtual void init_ant_brain(Ant_Brain* brain);
  virtual void Idle();
  virtual void walk_around_in_nest() {}
  virtual void decide_to_change_caste() {}
  virtual void See_food(Food_Source* food_souce);
  virtual void see_dirt_piece(GameObject* dirt_pice);
  virtual void See_other_Ant(GameObject* /*other*/) {}
  virtual void Detect_pheromon(Pheromon* pheromon);
  virtual void take_dirt_out(GameObject* dirt);
  virtual void Detect_enemy(GameObject* insect);
  virtual void Recive_Order_to_Partrol(float d, Vec3 pratolpos);
  virtual void recive_order(int /*order*/) {}
  virtual void is_called_for_digging(GameObject* /*obj*/) {}
  virtual void call_to_feed(GameObject* obj);
  virtual void call_to_feedqueen();
  virtual void call_to_transport_larva(GameObject* larva);
  virtual void call_to_transport_food(GameObject* food, Vec3 pos);
  virtual void feed_player(GameObject* player);
  virtual void see_player(GameObject* /*player*/) {}
  virtual void follow_player(GameObject* player);
  virtual void guard_queen() {}
  virtual void lay_egg() {}
  virtual void check_health_params();

  // `player` is the one who asked; the dig does not need it.
  void dig(GameObject* dirt_block, GameObject* player);
  // The insect held by the player stops living while held.
  void is_taken();
  void is_released();
  void got_to_new_pos(Vec3 pos);

  void visit_refs(RefVisitor& visit) override;

  Ref<Ant_Brain> a;
  bool first_timer = false;
  bool look_for_pheromon = false;  // walking along a trail, looking for its next marker
  Ref<GameObject> player_object;   // the player this ant follows

 protected:
  // Position of an optional transform, or `fallback` when it is not set.
  static Vec3 position_or(const Transform* place, Vec3 fallback);
  // Reserves `item`, fetches it and sets it down at `to`, then rests: a transport order.
  void carry(GameObject& item, float pick_up_distance, Vec3 to, float drop_distance);
  Vec3 nest_entrance() const;
};

}  // namespace myrmex
