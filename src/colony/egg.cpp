/*
 * Turns an egg into a larva after a random wait, posting the hatching message, creating the larva
 * at the egg's place and then destroying the egg.
 */
#include "colony/egg.h"

#include "colony/larva_brain.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "presentation/info.h"

namespace myrmex {

void Egg::Init() {
  start_routine(becoome_larva());
}

Routine Egg::becoome_larva() {
  co_await wait_seconds(scene().random().range(kMinHatchSeconds, kMaxHatchSeconds));
  // Checked after the wait, since both conditions may have changed while it ran.
  if (is_template || game_object().is_being_destroyed()) co_return;
  if (msg_system) msg_system->Add_new_Message(Info::kLarvaHatched);
  if (const GameObject* source = larva_template.get()) {
    GameObject& larva = scene().instantiate(*source, transform().position(), kQuatIdentity);
    // The flag is cleared so that the colony report counts this larva.
    if (auto* brain = larva.get_component<Larva_Brain>()) brain->is_template = false;
  }
  scene().destroy(game_object());
}

void Egg::visit_refs(RefVisitor& visit) {
  visit(larva_template);
  visit(msg_system);
}

void Egg::hash_state(StateHasher& hasher) const {
  hasher.add(is_template);
}

}  // namespace myrmex
