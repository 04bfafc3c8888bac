/*
 * Takes off the queen's wings by deactivating their object, hands a new place to `ant_brain`, and
 * adds `wing` to the references visited.
 */
#include "agents/ant_queen_brain.h"

#include "agents/ant_behaviour.h"
#include "engine/core/game_object.h"

namespace myrmex {

void Ant_Queen_Brain::remove_wings() {
  is_winged = false;
  if (wing) wing->set_active(false);
}

void Ant_Queen_Brain::call_for_new_queen_pos(Vec3 pos) {
  if (ant_brain) ant_brain->got_to_new_pos(pos);
}

void Ant_Queen_Brain::visit_refs(RefVisitor& visit) {
  Ant_Brain::visit_refs(visit);
  visit(wing);
}

}  // namespace myrmex
