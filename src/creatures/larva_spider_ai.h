#pragma once
// LarvaSpiderAI: a spider larva that toddles about a centre point on its own navigation agent. It
// stands still while the player holds it and takes the spot where it was put down as its new
// centre. A dormant larva template does nothing.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace myrmex {

class Animator_Object;
class NavMeshAgent;
class Grabable_Object;
class Larva_Brain;

class LarvaSpiderAI final : public ComponentOf<LarvaSpiderAI> {
 public:
  static constexpr float kWanderRange = 4.f;
  static constexpr float kArrival = 2.5f;
  static constexpr int kPlacementTries = 11;

  Ref<Animator_Object> animator;
  Vec3 center_pos{0.f};
  Ref<NavMeshAgent> navagent;
  Ref<Grabable_Object> grabbaleobj;
  Ref<Larva_Brain> larav;
  Vec3 current_Destiantion{0.f};
  bool is_carried = false;  // set by whoever holds it
  bool was_carried = false;

  void start() override;
  void update() override;
  Vec3 new_destination();

  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;

 private:
  void animate(const char* word);
};

}  // namespace myrmex
