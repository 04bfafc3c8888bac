/*
 * Gives the ant motor an insect's wandering area and its way of fighting. The brain calls
 * perform_attack() on every tick of an attack state; state_attack is 0 until the chase has begun
 * and 1 while it lasts. end_attack() resets it and raises enemy_is_defeted, the flag the brain
 * waits for before moving on.
 */
#include "creatures/insect_core.h"

#include "creatures/insect_brain.h"
#include "engine/core/scene.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "player/animator_object.h"
#include "player/player_brain.h"

namespace myrmex {

Insect_Brain* Insect_Core::insect() const {
  return dynamic_cast<Insect_Brain*>(ant_brain.get());
}

// Copies the values, so a later change to the brain's home point or ranges takes effect only after
// another call. Miny and Maxy hold the z range.
void Insect_Core::update_area_boundary_params() {
  const Insect_Brain* brain = insect();
  if (!brain) return;
  nest_pos = brain->start_pos;
  Minx = brain->x_walk_range.x;
  Maxx = brain->x_walk_range.y;
  Miny = brain->z_walk_range.x;
  Maxy = brain->z_walk_range.y;
}

void Insect_Core::end_attack() {
  motion().enemy_is_defeted = true;
  motion().state_attack = 0;
}

void Insect_Core::chase(const GameObject& enemy, const char* word) {
  if (NavMeshAgent* agent = nav_agent.get()) {
    agent->set_enabled(true);
    // Undoes the stop made within reach, so an enemy that steps away is followed again.
    agent->set_is_stopped(false);
    if (agent->is_on_nav_mesh()) agent->set_destination(enemy.transform().position());
  }
  animate(word);
}

void Insect_Core::perform_attack(GameObject* enemy) {
  Insect_Brain* brain = insect();
  Ant_Brain* ant = enemy ? enemy->get_component<Ant_Brain>() : nullptr;
  Player_Brain* player = enemy ? enemy->get_component<Player_Brain>() : nullptr;
  // Gone, or dead already (its body is no enemy any more): the fight is over.
  if (!brain || (!ant && !player) || (ant && ant->is_dead)) {
    end_attack();
    return;
  }
  if (motion().state_attack == 0) {
    motion().enemy_is_defeted = false;
    chase(*enemy, "attack");
    motion().state_attack = 1;
  } else {
    const float d = math::distance(body().position(), enemy->transform().position());
    if (d <= brain->min_attack_dist) {
      if (NavMeshAgent* agent = nav_agent.get(); agent && agent->is_on_nav_mesh())
        agent->set_is_stopped(true);
      motion().is_at_destiantion = true;
      animate("attack");
      const float dt = frame_time();
      if (ant) {
        // With damge_faktor 1 an ant loses 1.0 health in 5 seconds, at any frame rate. The player
        // loses the same in 20 seconds, and the factor does not count there.
        ant->health_level -= kAntDrainPerSecond * brain->damge_faktor * dt;
        if (ant->health_level <= 0.f) {
          end_attack();
          ant->Die();
        }
      } else {
        player->health_level -= kPlayerDrainPerSecond * dt;
      }
    } else if (d >= kGiveUpDistance) {
      end_attack();
    } else {
      chase(*enemy, "walk");
    }
  }
  if (const NavMeshAgent* agent = nav_agent.get())
    update_roation(agent->steering_target() - body().position());
}

}  // namespace myrmex
