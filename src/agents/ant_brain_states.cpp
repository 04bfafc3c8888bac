// The per-frame step of each state code.

#include <algorithm>

#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "colony/larva_brain.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "nest/dirt_block.h"
#include "player/animator_object.h"
#include "world/carrying_object.h"
#include "world/food_source.h"

namespace myrmex {

void Ant_Brain::face_forward() {
  core().update_roation(transform().forward());
}

// The target's height is replaced by the ant's own, so the direction is level and the ant turns
// without tilting. With no target the heading stays as it is.
void Ant_Brain::face(GameObject* other) {
  if (!other) return;
  Vec3 look = other->transform().position();
  look.y = transform().position().y;
  core().update_roation(look - transform().position());
}

void Ant_Brain::travel(Vec3 target, float min_dist, bool force_agent) {
  core().navigate_to_postion(target, min_dist, force_agent);
}

// With nothing to hold, the existing point is passed on as it is, so that no mandible point is
// made for an empty load.
void Ant_Brain::hold(GameObject* obj) {
  current_object_in_mandibula = obj;
  core().take_object(obj, obj ? &mandible() : mandidel_transform.get());
}

// The source is told of the bite before the piece is made. If it has no piece to give, the ant
// goes on with empty mandibles.
void Ant_Brain::take_piece() {
  GameObject* source_object = current_food_source.get();
  auto* source = source_object ? source_object->get_component<Food_Source>() : nullptr;
  if (!source) return;
  source->eat_piece();
  if (!source->food_piece) return;
  GameObject& piece =
      scene().instantiate(*source->food_piece, mandible_position(), transform().rotation());
  hold(&piece);
}

// Runs one step of one state. Advancing only changes `state`, so the next activity takes its first
// step on the following tick, and even the trail switches cost a frame each.
void Ant_Brain::run_state() {
  switch (state) {
    case kStop:
      run_stop();
      break;
    case kWait:
      run_wait();
      break;
    case kWalkAround:
      run_walk_around();
      break;
    case kGoToPoint:
      run_go_to_point();
      break;
    case kGoToObject:
      run_go_to_object();
      break;
    case kEat:
      run_eat();
      break;
    case kFight:
      run_fight();
      break;
    case kTakePiece:
      run_take_piece();
      break;
    case kPutDown:
      run_put_down();
      break;
    case kGoToNestPoint:
      run_go_to_nest_point();
      break;
    case kTrailOn:
      is_pheromon_set = true;
      advance();
      break;
    case kTrailOff:
      is_pheromon_set = false;
      advance();
      break;
    case kFeed:
      run_feed();
      break;
    case kPatrol:
      run_patrol();
      break;
    case kCarryWithGroup:
      run_carry_with_group();
      break;
    case kRecharge:
      run_recharge();
      break;
    case kSleep:
      run_sleep();
      break;
    case kTurnTo:
      run_turn_to();
      break;
    case kFeedAnt:
      run_feed_ant();
      break;
    case kDig:
      run_dig();
      break;
    case kLayEgg:
      run_lay_egg();
      break;
    case kPickUp:
      run_pick_up();
      break;
    case kPickUpNext:
      run_pick_up_next();
      break;
    case kDeliver:
      run_deliver();
      break;
    // Such a code does not advance either, so the ant stays in it until update_state is called
    // from elsewhere.
    default:
      break;
  }
}

void Ant_Brain::run_stop() {
  core().perfom_stop();
  advance();
}

void Ant_Brain::run_wait() {
  timer -= frame_time();
  if (timer > 0.f) return;
  core().perfom_stop();
  face_forward();
  advance();
  timer = idle_time;
}

void Ant_Brain::run_walk_around() {
  AntCore& c = core();
  // While is_looking is set on_trigger_enter ignores every contact, and follow_pheromon makes it
  // pass over markers. Clearing both lets a wandering ant react again.
  is_looking = false;
  follow_pheromon = false;
  // A forager's walk is steered by the motor, which reports its end through `walked`. A nest ant
  // goes from chamber to chamber, one for each run of this state. Other castes do nothing here and
  // do not advance.
  if (caste == 0) {
    c.perfom_walk();
    if (c.motion().walked) advance();
  } else if (caste == 1) {
    is_At = false;
    travel(current_destination, 4.f, false);
    if (c.motion().is_at_destiantion) {
      is_At = true;
      current_destination = pick_nest_chamber(0.f);
      advance();
    }
  }
}

void Ant_Brain::run_go_to_point() {
  // No point left, so the step ends at once. This happens when a plan made by Idle is a single
  // go_to: its code runs twice, but the first run has used up the point.
  if (destiantion_list.empty()) {
    naviagte_distance = 10.f;
    advance();
    return;
  }
  if (!navigate_dist_list.empty()) naviagte_distance = navigate_dist_list.front();
  travel(destiantion_list.front(), naviagte_distance, false);
  if (!core().motion().is_at_destiantion) return;
  naviagte_distance = 10.f;
  destiantion_list.erase(destiantion_list.begin());
  if (!navigate_dist_list.empty()) navigate_dist_list.erase(navigate_dist_list.begin());
  advance();
}

void Ant_Brain::run_go_to_object() {
  GameObject* target_object = current_destiantion_object.get();
  if (!target_object) {  // the followed or fed creature is gone
    advance();
    return;
  }
  Vec3 target = target_object->transform().position() + base_offset;
  // Following aims 3 units ahead of the leader and never advances, even on arrival; it lasts until
  // unfollow clears the flag, the target is gone or the plan is replaced.
  if (follow_loop) {
    target += 3.f * target_object->transform().forward();
    travel(target, minimal_distance_to_living_object, true);
    return;
  }
  travel(target, minimal_distance_to_living_object, false);
  if (!core().motion().is_at_destiantion) return;
  // Offset and distance go back to their defaults so that a later walk to an object does not
  // inherit this one's.
  base_offset = kVecZero;
  minimal_distance_to_living_object = 16.f;
  advance();
}

void Ant_Brain::run_eat() {
  eat_timer -= frame_time();
  core().perfom_eat();
  face(current_food_source.get());
  if (eat_timer > 0.f) return;
  core().perfom_stop();
  // The bite is entered directly, not through the queue, so it follows the meal without the plan
  // having to list it, and the queued codes stay untouched.
  state = kTakePiece;
  grab_object_timer = grab_object_time;
  eat_timer = eat_time;
}

void Ant_Brain::run_fight() {
  AntCore& c = core();
  c.perform_attack(current_enemy.get());
  test = c.motion().state_attack;
  if (!c.motion().enemy_is_defeted) return;
  advance();
  // Set after advance, so normal_speed also replaces a speed that a plan made during advance may
  // have chosen.
  set_velocity(normal_speed);
}

void Ant_Brain::run_take_piece() {
  core().perfom_grab();
  take_piece();
  advance();
}

void Ant_Brain::run_put_down() {
  core().perfom_grab();
  release_timer -= frame_time();
  if (release_timer > 0.f) return;
  core().release_object(current_object_in_mandibula.get());
  // Once this is empty, tick switches the collider on again and puts a made mandible point away.
  current_object_in_mandibula = {};
  release_timer = release_time;
  advance();
}

void Ant_Brain::run_go_to_nest_point() {
  travel(kNestPoint, 16.f, false);
  if (core().motion().is_at_destiantion) advance();
}

// Takes a single frame. The held food is not used up here; kDeliver is the state that destroys it.
void Ant_Brain::run_feed() {
  if (GameObject* larva = current_feed_target.get())
    if (auto* larva_brain = larva->get_component<Larva_Brain>()) larva_brain->get_feed(1.f);
  if (!current_object_in_mandibula) {  // someone else took or destroyed the food
    if (colony) colony->remove_food_from_colony(current_object_in_mandibula);
    current_object_in_mandibula = {};
  }
  advance();
}

void Ant_Brain::run_patrol() {
  // Small areas need a closer approach, or the ant would count as arrived almost everywhere in
  // them: range 5 gives a distance of 3, range 6 gives 4, and anything larger 6.
  travel(current_destination, current_range <= 6.f ? current_range - 2.f : 6.f, false);
  AntMotion& motion = core().motion();
  if (!motion.is_at_destiantion) return;
  current_destination = pick_dest_in_area(current_range, current_center_pos);
  // The patrol stays in its state, so update_state does not reset the walk; without these two
  // lines the old arrival would still stand for the new target.
  motion.is_at_destiantion = false;
  motion.state_naviagte = 0;
}

void Ant_Brain::run_carry_with_group() {
  Carrying_Object* carry = carryer.get();
  if (!carry || !carry->is_carring) {
    carryer = {};
    advance();
    return;
  }
  // The body moves the ant; it only faces back along the way the body goes.
  if (nav_agent) nav_agent->set_enabled(false);
  const Vec3 body = carry->transform().position();
  const NavMeshAgent* body_agent = carry->nav_agent.get();
  // The vector runs from the steering target to the body: with the body at x 10 and the target at
  // x 14 it is -4 along x, so the ant looks backwards as if pulling.
  core().update_roation(body - (body_agent ? body_agent->steering_target() : body));
  if (animator) animator->animate_string = "walk";
}

void Ant_Brain::run_recharge() {
  // Each need is capped at 1, and health gains 0.3 whatever the amount. charge(0.5, false) at
  // power 0.7 gives power 1 and leaves energy as it was.
  if (charge_enegy_level_too) enegy_level = std::min(1.f, enegy_level + amount);
  power_level = std::min(1.f, power_level + amount);
  health_level = std::min(1.f, health_level + 0.3f);
  advance();
}

void Ant_Brain::run_sleep() {
  is_looking = false;
  sleep_timer -= frame_time();
  core().perfom_stop();
  face_forward();
  if (sleep_timer > 0.f) return;
  core().perfom_stop();
  face_forward();
  // Reloaded for the next state that uses this timer without a new order. A plan from Idle that
  // begins with Sleep(10) therefore sleeps 10 s and then, on its second run, the default 4 s.
  sleep_timer = sleep_time;
  advance();
}

void Ant_Brain::run_turn_to() {
  if (!look_at_object) {
    sleep_timer = sleep_time;
    advance();
    return;
  }
  sleep_timer -= frame_time();
  face(look_at_object.get());
  if (animator) animator->animate_string = "idle";
  if (sleep_timer > 0.f) return;
  core().perfom_stop();
  sleep_timer = sleep_time;
  advance();
}

void Ant_Brain::run_feed_ant() {
  GameObject* other = current_destiantion_object.get();
  if (!other) {
    base_offset = kVecZero;
    minimal_distance_to_living_object = 16.f;
    sleep_timer = sleep_time;
    advance();
    return;
  }
  // The time runs during the walk too: with a duration of 5 s and a walk of 3 s, 2 s of feeding
  // are left, and a walk that takes longer ends the step without any. While follow_loop is set the
  // ant neither walks nor feeds here, it only waits.
  sleep_timer -= frame_time();
  if (!follow_loop) {
    if (core().motion().is_at_destiantion) {
      face(other);
      if (animator) animator->animate_string = "eat";
    } else {
      travel(other->transform().position() + base_offset, 1.f, false);
    }
  }
  if (sleep_timer > 0.f) return;
  base_offset = kVecZero;
  minimal_distance_to_living_object = 16.f;
  core().perfom_stop();
  sleep_timer = sleep_time;
  advance();
}

void Ant_Brain::run_dig() {
  sleep_timer -= frame_time();
  core().perfom_stop();
  if (nav_agent && nav_agent->is_on_nav_mesh()) nav_agent->set_is_stopped(true);
  if (animator) animator->animate_string = "attack";
  if (sleep_timer > 0.f) return;
  core().perfom_stop();
  GameObject* rock = grub_object.get();
  // If the block has gone in the meantime, nothing is dug or held and the plan simply goes on.
  if (DirtBlock* block = rock ? rock->get_component<DirtBlock>() : nullptr) {
    block->grub();
    if (block->dirt_pice) hold(&scene().instantiate(*block->dirt_pice));
  }
  sleep_timer = sleep_time;
  advance();
}

void Ant_Brain::run_lay_egg() {
  if (animator) animator->animate_string = "attack0";
  egg_timer -= frame_time();
  if (egg_timer > 0.f) return;
  // A male goes through the same act and pays the same energy, but no egg is made.
  if (!is_male) {
    const Transform* point = abdomen.get();
    core().lay_eeg(egg.get(),
                   point ? point->position() : transform().child_position(abdomen_offset),
                   point ? point->rotation() : transform().child_rotation());
  }
  // There is no floor here: energy 0.1 becomes -0.1 and stays there until update_params lifts it
  // back to zero.
  enegy_level -= 0.2f;
  advance();
}

void Ant_Brain::run_pick_up() {
  core().perfom_grab();
  grab_object_timer -= frame_time();
  if (grab_object_timer > 0.f) return;
  // The object was chosen when the step was queued and may be gone by now; in that case no
  // mandible point is made for it.
  GameObject* held = current_object_in_mandibula.get();
  core().take_object(held, held ? &mandible() : mandidel_transform.get());
  grab_object_timer = grab_object_time;
  advance();
}

void Ant_Brain::run_pick_up_next() {
  core().perfom_grab();
  grab_object_timer -= frame_time();
  if (grab_object_timer > 0.f) return;
  // Each run takes one entry, so every queued grab_food gets its own object, in the order given.
  if (!grab_object_list.empty()) {
    GameObject* next = grab_object_list.front().get();
    grab_object_list.erase(grab_object_list.begin());
    hold(next);
  }
  grab_object_timer = grab_object_time;
  advance();
}

void Ant_Brain::run_deliver() {
  core().perfom_grab();
  release_timer -= frame_time();
  if (release_timer > 0.f) return;
  if (GameObject* held = current_object_in_mandibula.get()) {
    if (colony) colony->remove_food_from_colony(held);
    core().release_object(held);
    // Releasing books food into the stock again; the item is used up, so unbook it.
    if (colony) colony->remove_food_from_colony(held);
    // Destroyed last, because the release and both unbookings still need the object.
    scene().destroy(*held);
  }
  current_object_in_mandibula = {};
  release_timer = release_time;
  advance();
}

}  // namespace myrmex
