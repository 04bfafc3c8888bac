/*
 * Moves a spider larva between random points around a centre, one update at a time. start() fixes
 * the centre and the first destination; update() then walks there, rests for one update on arrival
 * and picks the next. Being carried suspends this, and the first update after release moves the
 * centre to where the larva now is.
 */
#include "creatures/larva_spider_ai.h"

#include "colony/larva_brain.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "player/animator_object.h"
#include "world/grabable_object.h"

namespace myrmex {

void LarvaSpiderAI::start() {
  GameObject& self = game_object();
  navagent = self.get_component<NavMeshAgent>();
  grabbaleobj = self.get_component<Grabable_Object>();
  larav = self.get_component<Larva_Brain>();
  center_pos = transform().position();
  animate("idle");
  if (NavMeshAgent* agent = navagent.get())
    for (int i = 0; i < kPlacementTries && !agent->is_on_nav_mesh(); ++i) {
      agent->set_enabled(false);
      agent->set_enabled(true);
    }
  current_Destiantion = new_destination();
}

// Takes two draws from the scene's own stream, x before z, so an extra call shifts what later
// users of that stream get. A centre at x 10 gives points from 6 to 14.
Vec3 LarvaSpiderAI::new_destination() {
  Random& random = scene().random();
  const float x = center_pos.x + random.range(-kWanderRange, kWanderRange);
  const float z = center_pos.z + random.range(-kWanderRange, kWanderRange);
  return {x, center_pos.y, z};
}

void LarvaSpiderAI::animate(const char* word) {
  if (animator) animator->animate_string = word;
}

void LarvaSpiderAI::update() {
  if (larav && larav->is_template) return;
  NavMeshAgent* agent = navagent.get();
  if (is_carried) {
    if (agent) {
      if (agent->is_on_nav_mesh()) agent->set_is_stopped(true);
      // Switched off so that the agent does not steer the larva while it is held.
      agent->set_enabled(false);
    }
    was_carried = true;
    animate("idle");
    return;
  }
  if (agent) agent->set_enabled(true);
  // True only on the first update after release; keeping the old destination would send the larva
  // back towards where it was picked up.
  if (was_carried) {
    center_pos = transform().position();
    current_Destiantion = new_destination();
    was_carried = false;
  }
  if (math::distance(transform().position(), current_Destiantion) <= kArrival) {
    current_Destiantion = new_destination();
    if (agent && agent->is_on_nav_mesh()) agent->set_is_stopped(true);
    animate("idle");
    return;
  }
  if (agent && agent->is_on_nav_mesh()) {
    agent->set_is_stopped(false);
    agent->set_destination(current_Destiantion);
  }
  animate("walk");
}

void LarvaSpiderAI::visit_refs(RefVisitor& visit) {
  visit(animator);
  visit(navagent);
  visit(grabbaleobj);
  visit(larav);
}

void LarvaSpiderAI::hash_state(StateHasher& hasher) const {
  hasher.add(current_Destiantion);
  hasher.add(is_carried);
}

}  // namespace myrmex
