#pragma once
// Ant_Queen_Brain: the colony's queen. She runs the ordinary brain with her own rule set
// (Ant_Behaviour_Queen); she stays where she is when she cannot reach the navigation mesh and
// loses her wings when the colony takes her in.

#include "agents/ant_brain.h"

namespace myrmex {

class Ant_Queen_Brain final : public ComponentOf<Ant_Queen_Brain, Ant_Brain> {
 public:
  Ref<GameObject> wing;
  bool is_winged = false;

  void remove_wings();
  // The nest editor moved her place: drop the plan and walk there.
  void call_for_new_queen_pos(Vec3 pos);

  void visit_refs(RefVisitor& visit) override;

 protected:
  bool returns_to_entrance_off_mesh() const override { return false; }
};

}  // namespace myrmex
