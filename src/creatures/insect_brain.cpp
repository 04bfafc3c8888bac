/*
 * Runs one insect from placement to death as a sequence of numbered states. start() gathers the
 * components and readies the motor; from then on a living insect's tick runs the current state,
 * then the trail, caste and needs timers, and last the health check. A finished state calls
 * advance(), and update_state() takes the next number from state_list, or lets Idle() plan when
 * the list is empty. The rules in ant_brain decide what to do, while insect_core moves and fights
 * and answers through the flags in motion(). Die() ends the states and timers by clearing
 * is_updating.
 */
#include "creatures/insect_brain.h"

#include "agents/ant_behaviour.h"
#include "colony/ant_colony.h"
#include "colony/larva_brain.h"
#include "creatures/creature_draws.h"
#include "creatures/insect_core.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "player/animator_object.h"
#include "player/player_brain.h"
#include "world/carrying_object.h"
#include "world/food_source.h"
#include "world/grabable_object.h"

namespace myrmex {

// insect_core and carrying_object are not copied, because start() sets both up for the new object.
// is_template is copied, so a copy of a template stays dormant until the flag is cleared. A new
// field has to join this list, or copies get its default.
Insect_Brain::Insect_Brain(const Insect_Brain& o)
    : ComponentOf(o),
      x_walk_range(o.x_walk_range),
      z_walk_range(o.z_walk_range),
      start_pos(o.start_pos),
      damge_faktor(o.damge_faktor),
      is_template(o.is_template),
      is_friendly(o.is_friendly),
      img(o.img),
      is_ant(o.is_ant),
      is_protein_direct(o.is_protein_direct),
      insect_kind(o.insect_kind) {}

// A Ref added to this class belongs here as well; otherwise a copied hierarchy would keep pointing
// at the source's object.
void Insect_Brain::visit_refs(RefVisitor& visit) {
  Ant_Brain::visit_refs(visit);
  visit(carrying_object);
  visit(img);
}

Random& Insect_Brain::draws() {
  return creature_draws(scene());
}

void Insect_Brain::start() {
  GameObject& self = game_object();
  // an ant-sized body is picked up by its box once it is dead
  if (is_protein_direct)
    if (auto* box = self.get_component<BoxCollider>()) box->set_enabled(false);
  nav_agent = self.get_component<NavMeshAgent>();
  collider = self.get_component<CapsuleCollider>();
  carrying_object = self.get_component<Carrying_Object>();
  if (!animator) animator = self.get_component<Animator_Object>();
  insect_core.init(nav_agent, animator, terrain, Ref<GameObject>(&self), colony, render_obj);
  // Comes after init, because the motor reads the home point and ranges through its own link back
  // to this brain.
  insect_core.update_area_boundary_params();
  ant_brain = self.get_component<Ant_Behaviour>();
  if (ant_brain) ant_brain->init_ant_brain(this);
  // Unlike an ant, one that stays off the mesh stays where it is.
  if (NavMeshAgent* agent = nav_agent.get())
    for (int i = 0; i < kPlacementTries && !agent->is_on_nav_mesh(); ++i) {
      // Switching the agent off and on gives it another chance to land on the mesh; the loop ends
      // at the first success or after 11 tries.
      agent->set_enabled(false);
      agent->set_enabled(true);
    }
  pheromon_timer = pheromon_time;
  release_timer = release_time;
  grab_object_timer = grab_object_time;
  cast_change_timer = cast_change_time;
  eat_timer = eat_time;
  update_params_timer = 0.f;  // the first needs update comes with the first tick
}

void Insect_Brain::tick() {
  if (is_template || !insect_core.is_made()) return;
  if (!is_updating) {
    // An insect that is not updating is either held, and stands idle, or dead, and keeps the death
    // pose.
    if (animator) animator->animate_string = is_took ? "idle" : "die";
    return;
  }
  run_insect_state();
  insect_trail_step();
  insect_caste_timer_step();
  update_params();
  // Catches health drained between two needs updates. If update_params() has just ended the
  // insect, is_dead turns this second call into a no-op.
  if (health_level <= 0.f) Die();
}

// States 11 and 12 switch the trail on and off. The timer stands still while it is off: stopped
// with 2 seconds left, the next trail sets its first marker 2 seconds in, and later ones follow
// every 5 seconds.
void Insect_Brain::insect_trail_step() {
  if (!is_pheromon_set) return;
  pheromon_timer -= frame_time();
  if (pheromon_timer > 0.f) return;
  insect_core.set_pheromon(pheromon.get(), transform().position(), current_destiantion_object.get(),
                           60.f);
  pheromon_timer = kTrailMarkerSeconds;
}

void Insect_Brain::insect_caste_timer_step() {
  cast_change_timer -= frame_time();
  if (cast_change_timer > 0.f) return;
  if (ant_brain) ant_brain->decide_to_change_caste();
  // Drawn even when the rule set ignores caste changes, so the creatures' stream advances either
  // way.
  cast_change_timer = static_cast<float>(draws().range(300, 350));
}

// Lowers the needs once per interval, not per frame, and does not clamp them at zero. The rule set
// checks health only here, so its own limit can take up to one interval to act.
void Insect_Brain::update_params() {
  update_params_timer -= frame_time();
  if (update_params_timer > 0.f) return;
  water_level -= 0.1f;
  enegy_level -= enegy_loss_per_intervall;
  power_level -= power_loss_per_intervall;
  if (ant_brain) ant_brain->check_health_params();
  update_params_timer = update_params_time;
}

void Insect_Brain::update_state(int /*st*/) {
  if (!state_list.empty()) {
    state = state_list.front();
    state_list.erase(state_list.begin());
  } else {
    Idle();  // an insect keeps its caste comparison value
    state = state_list.empty() ? 0 : state_list.front();
  }
  // Arrival and navigation progress belong to the state just left; the next one has to start as
  // not yet arrived.
  insect_core.motion().is_at_destiantion = false;
  insect_core.motion().state_naviagte = 0;
}

void Insect_Brain::run_insect_state() {
  AntCore& core = insect_core;
  const float dt = frame_time();
  switch (state) {
    case -1:
      core.perfom_stop();
      advance();
      break;
    case 0:
      timer -= dt;
      if (timer <= 0.f) {
        core.perfom_stop();
        advance();
      }
      break;
    case 1:
      if (caste == 0) {
        core.perfom_walk();
        if (core.motion().walked) advance();
      } else if (caste == 1) {
        travel(current_destination, kWalkInNestArrival, false);
        if (core.motion().is_at_destiantion) {
          // Chosen before advancing, so the next walk in the nest already has a chamber to head
          // for.
          current_destination = pick_nest_chamber(0.f);
          advance();
        }
      }
      break;
    case 2:
      if (destiantion_list.empty()) {
        advance();
        break;
      }
      travel(destiantion_list.front(), kGoToArrival, false);
      if (core.motion().is_at_destiantion) {
        destiantion_list.erase(destiantion_list.begin());
        // The two lists are consumed in step, but the distance list may be shorter, hence its own
        // check.
        if (!navigate_dist_list.empty()) navigate_dist_list.erase(navigate_dist_list.begin());
        advance();
      }
      break;
    case 3: {
      GameObject* target = current_destiantion_object.get();
      if (!target) {
        advance();
        break;
      }
      travel(target->transform().position(), kLivingObjectArrival, false);
      // With follow_loop set, reaching the target does not end the state, so the insect keeps
      // following it as it moves.
      if (core.motion().is_at_destiantion && !follow_loop) advance();
      break;
    }
    case 4:
      timer -= dt;
      core.perfom_eat();
      if (timer <= 0.f) {
        core.perfom_stop();
        // Goes straight to the grab without consulting state_list, so whatever is queued waits
        // until the piece has been taken.
        state = 7;
        timer = kEatToGrabTimer;
      }
      break;
    case 5:
    case 6:
      core.perform_attack(state == 5 ? current_enemy.get() : current_destiantion_object.get());
      // The motor also raises this flag when the target is gone or out of range, so the state ends
      // without a kill too.
      if (core.motion().enemy_is_defeted) advance();
      break;
    case 7:
      core.perfom_grab();
      take_piece();
      advance();
      break;
    case 8:
      core.perfom_grab();
      release_timer -= dt;
      if (release_timer <= 0.f) {
        core.release_object(current_object_in_mandibula.get());
        current_object_in_mandibula = {};
        advance();
      }
      break;
    case 9:
      travel(kNestPoint, kLivingObjectArrival, false);
      if (core.motion().is_at_destiantion) advance();
      break;
    case 10:
      sleep_timer -= dt;
      if (sleep_timer <= 0.f) {
        core.perfom_stop();
        advance();
      }
      break;
    case 11:
      is_pheromon_set = true;
      advance();
      break;
    case 12:
      is_pheromon_set = false;
      advance();
      break;
    case 13:
      if (GameObject* larva = current_feed_target.get())
        if (auto* larva_brain = larva->get_component<Larva_Brain>()) larva_brain->get_feed(1.f);
      advance();
      break;
    default:  // 14 and above: nothing for an insect
      break;
  }
}

void Insect_Brain::Die() {
  // Death can be reported by the tick, the needs check or an enemy's attack; without this guard
  // one insect could be counted as several kills.
  if (is_dead) return;
  is_dead = true;
  is_updating = false;
  if (animator) animator->animate_string = "die";
  if (AntColony* c = colony.get())
    if (insect_kind >= 0 && insect_kind < static_cast<int>(c->killed_insect.size()))
      ++c->killed_insect[static_cast<size_t>(insect_kind)];
  if (!is_ant) {
    // The routine belongs to this component, so the brain must stay on the body: destroying it or
    // deactivating the object within the 2 seconds would cancel the change.
    start_routine(become_carriable());
    return;
  }
  if (is_protein_direct) become_protein();
  // an ant-sized one without protein of its own just lies where it died
}

Routine Insect_Brain::become_carriable() {
  co_await wait_seconds(kBecomesCarriableAfter);
  if (Carrying_Object* carry = carrying_object.get()) carry->became_food_source();
}

void Insect_Brain::become_protein() {
  GameObject& self = game_object();
  if (carrying_object) scene().destroy(*carrying_object);
  if (nav_agent) scene().destroy(*nav_agent);
  // a piece like any other now, which lands on the ground that living insects pass through
  self.layer = layers::kDefault;
  RigidBody* body = self.get_component<RigidBody>();
  if (!body) body = &self.add_component<RigidBody>();
  body->use_gravity = true;  // it falls freely
  body->is_kinematic = false;
  auto& protein = self.add_component<Grabable_Object>();
  // start() switched this box off for the living insect; the piece needs it to be picked up.
  if (auto* box = self.get_component<BoxCollider>()) box->set_enabled(true);
  protein.piece_name = Grabable_Object::kInsectProtein;
  protein.is_food = true;
  protein.type = "default";
  protein.protein_amout = 1.f;
  protein.enegy_amount = 5.f;
  protein.icon = img;
  protein.kind = 0.f;
  protein.is_reservated = false;
  protein.mandibeloffset = 0.f;
  // Only the brain goes, and the object lives on as the piece. This stays last because the lines
  // above still read the brain's fields, such as img.
  scene().destroy(*this);
}

void Insect_Brain::on_trigger_enter(Collider& other_collider) {
  if (is_template || is_friendly || !ant_brain) return;
  GameObject& other = other_collider.game_object();
  if (other.is_being_destroyed() || other.get_component<Food_Source>()) return;
  const Ant_Brain* ant = other.get_component<Ant_Brain>();
  // An insect's brain is an Ant_Brain too, so the cast keeps insects from attacking each other.
  // Detect_enemy() itself rejects only null, which leaves the choice of enemies to this method.
  const bool is_an_ant = ant && !dynamic_cast<const Insect_Brain*>(ant);
  if (is_an_ant || other.get_component<Player_Brain>()) ant_brain->Detect_enemy(&other);
}

void Insect_Brain::is_taken() {
  if (ant_brain) ant_brain->is_taken();
}

void Insect_Brain::relase_taken() {
  if (ant_brain) ant_brain->is_released();
}

}  // namespace myrmex
