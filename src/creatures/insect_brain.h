#pragma once
// Insect_Brain: the brain of a mantis, spider, scorpion, wasp, ladybug or enemy ant. An ant brain
// with the insects' own tick (a shorter state table, a simpler needs update), its own contacts
// (it attacks the ants and the player that come near) and its own death: a big insect becomes a
// body the colony carries home, an ant-sized one a single piece of protein. Ants fight only
// creatures that carry one.

#include "agents/ant_brain.h"
#include "creatures/insect_core.h"

namespace myrmex {

class Carrying_Object;

class Insect_Brain : public ComponentOf<Insect_Brain, Ant_Brain> {
 public:
  static constexpr float kBecomesCarriableAfter = 2.f;
  static constexpr int kPlacementTries = 11;
  static constexpr float kGoToArrival = 10.f;
  static constexpr float kWalkInNestArrival = 4.f;
  static constexpr float kLivingObjectArrival = 16.f;
  static constexpr float kEatToGrabTimer = 0.7f;
  static constexpr float kTrailMarkerSeconds = 5.f;

  Insect_Brain() = default;
  Insect_Brain(const Insect_Brain& other);

  void start() override;
  void tick() override;
  AntCore& core() override { return insect_core; }
  Random& draws() override;
  void update_params() override;
  void update_state(int st = 0) override;
  void Die() override;
  void on_trigger_enter(Collider& other) override;
  void on_collision_enter(Collision& /*collision*/) override {}
  void visit_refs(RefVisitor& visit) override;

  // The player picks it up alive, and lets it go.
  void is_taken();
  void relase_taken();

  Insect_Core insect_core;  // the brain's own motor, made at start
  Ref<Carrying_Object> carrying_object;
  Vec2 x_walk_range{-20.f, 20.f};  // wandering offsets around the home point
  Vec2 z_walk_range{-20.f, 20.f};
  Vec3 start_pos{0.f};  // home point, the centre of its wandering area
  float damge_faktor = 1.f;
  bool is_template = true;  // a dormant template; whoever makes a living copy clears it
  bool is_friendly = false;
  Ref<Image> img;  // icon of the protein piece an ant-sized one becomes
  bool is_ant = false;
  bool is_protein_direct = false;
  int insect_kind = 0;  // 0 mantis, 1 spider, 2 scorpion, 3 wasp, 4 ladybug, 5 enemy ant

 protected:
  bool returns_to_entrance_off_mesh() const override { return false; }

 private:
  void run_insect_state();
  void insect_trail_step();
  void insect_caste_timer_step();
  void become_protein();
  Routine become_carriable();
};

}  // namespace myrmex
