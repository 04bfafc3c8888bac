#include "agents/ant_behaviour.h"

#include "agents/ant_brain.h"
#include "engine/core/game_object.h"

namespace myrmex {

void Ant_Behaviour::init_ant_brain(Ant_Brain* brain) {
  a = brain;
}

void Ant_Behaviour::visit_refs(RefVisitor& visit) {
  visit(a);
  visit(player_object);
}

}  // namespace myrmex
