/*
 * Turns what an ant meets and what it is told into steps for its brain. A rule checks that a brain
 * is linked, usually clears the old plan, then queues new steps in the order the ant should carry
 * them out. The rules affect one another through flags: look_for_pheromon and follow_pheromon let
 * a busy ant be diverted, caste_vgl steers Idle, and is_reservated keeps a claimed item from being
 * picked again out of the colony's food. A chamber that is not set is replaced by the nest
 * entrance.
 */
#include "agents/ant_behaviour.h"

#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "colony/larva_brain.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "player/pheromon.h"
#include "player/player_brain.h"
#include "world/food_source.h"
#include "world/grabable_object.h"

namespace myrmex {

namespace {
constexpr float kSleepChance = 0.9f;
constexpr float kTrailMarkerSpacing = 4.f;  // seconds between markers on a food trail
constexpr float kLookAheadAlongTrail = 5.f;
constexpr float kFeedPlayerDistance = 2.7f;
constexpr float kFeedPlayerSeconds = 10.f;
constexpr float kMarkerLife = 60.f;
constexpr float kRestAfterDelivery = 4.f;
// Feeding and charging fill energy to 1, so this is a hundredth of a full charge.
constexpr float kExhausted = 0.01f;
constexpr float kDying = 0.1f;
// A forager with less energy than this has nothing to give the player.
constexpr float kEnergyToShare = 0.3f;

Grabable_Object* grabbable(GameObject* obj) {
  return obj ? obj->get_component<Grabable_Object>() : nullptr;
}

// The first stored food item nobody has claimed yet; every item passed over is reported.
template <class Passed>
GameObject* first_free_food(AntColony& colony, Passed on_passed) {
  for (const Ref<GameObject>& entry : colony.food) {
    // An entry whose object is gone, or that has no Grabable_Object, counts as passed over just
    // like a claimed one. With two claimed items before a free third, on_passed runs twice and the
    // third is returned.
    Grabable_Object* item = grabbable(entry.get());
    if (item && !item->is_reservated) return entry.get();
    on_passed();
  }
  return nullptr;
}
}  // namespace

// Until a brain is linked here, the rules return at their first check and do nothing.
void Ant_Behaviour::init_ant_brain(Ant_Brain* brain) {
  a = brain;
}

void Ant_Behaviour::visit_refs(RefVisitor& visit) {
  visit(a);
  visit(player_object);
}

Vec3 Ant_Behaviour::position_or(const Transform* place, Vec3 fallback) {
  return place ? place->position() : fallback;
}

// Needs `a`, which the callers have checked. Without a colony the answer is the ant's own
// position, so a walk home ends where the ant already stands.
Vec3 Ant_Behaviour::nest_entrance() const {
  return a->colony ? a->colony->nest_entrance_pos : a->transform().position();
}

// The first call, or one made while caste_vgl differs from caste, only walks around and sets
// first_timer. Later calls with the two equal draw a number from 0 to 1: at 0.9 or less, inside
// the nest zone, the ant sleeps 30 to 60 seconds, otherwise it walks. The draw comes before the
// zone test, so it uses up a random number even outside the nest.
void Ant_Behaviour::Idle() {
  if (!a) return;
  Ant_Brain& b = *a;
  if (b.caste_vgl == b.caste && first_timer) {
    // Only a nest ant acting on its own gets here. Each repetition replaces the queue, so the
    // outcome is one sleep followed by walking around.
    if (scene().random().range(0.f, 1.f) <= kSleepChance &&
        in_nest_zone(b.transform().position())) {
      b.stop();
      b.Sleep(scene().random().range(30.f, 60.f));
      b.Idle();
      return;
    }
    b.walk_around();
    return;
  }
  b.walk_around();
  first_timer = true;
}

void Ant_Behaviour::See_food(Food_Source* food_souce) {
  if (!a || !food_souce) return;
  Ant_Brain& b = *a;
  // A busy ant passes food by unless it is on a trail, since finding food is what the trail is
  // for.
  if (b.is_busy() && !look_for_pheromon && !b.follow_pheromon) return;
  look_for_pheromon = false;
  GameObject& source = food_souce->game_object();
  b.stop();
  if (source.layer == 13) b.go_to(source.transform().position(), 4.f);  // prey: walk up first
  b.eat_take_food(&source);
  b.start_pheromon_creater(kTrailMarkerSpacing);
  b.current_destiantion_object = &source;  // the trail's markers point at the source
  AntColony* colony = b.colony.get();
  const Vec3 entrance = nest_entrance();
  const Transform* chamber =
      colony ? (food_souce->is_protein() ? colony->protein_chamber : colony->food_chamber).get()
             : nullptr;
  // Markers are started before this walk and stopped after it, so the trail covers the loaded way
  // from the source to the chamber and not the walk on to the entrance.
  b.go_to(position_or(chamber, entrance), 10.f);
  b.stop_pheromon_creater();
  b.release_mandibuale();
  b.go_to(entrance, 10.f);
  b.Idle();
}

void Ant_Behaviour::see_dirt_piece(GameObject* dirt_pice) {
  if (!a || !dirt_pice) return;
  Ant_Brain& b = *a;
  // Only an ant that is free or asleep picks up dirt it touches. Unlike take_dirt_out, no walk to
  // the piece is queued first.
  if (!b.is_free_or_sleeping()) return;
  b.caste_vgl = 10;
  b.reset_brain();
  b.stop();
  b.get_grabbale_object(dirt_pice);
  b.go_to(nest_entrance(), 10.f);
  b.release_mandibuale();
}

void Ant_Behaviour::Detect_pheromon(Pheromon* pheromon) {
  if (!a || !pheromon) return;
  Ant_Brain& b = *a;
  if (b.is_busy() && !look_for_pheromon) return;
  // A marker with a target sends the ant straight to the place it points at. follow_pheromon then
  // lets See_food interrupt that walk although the ant is busy.
  if (pheromon->targetObject) {
    b.follow_pheromon = true;
    b.stop();
    b.go_to(pheromon->get_pointer_pos(), 4.f);
    return;
  }
  const Vec3 direction = pheromon->getPointerDirection();
  // Returning before `stop` leaves the current plan whole when the marker gives no direction.
  if (direction == kVecZero) return;
  b.stop();
  b.naviagte_distance = 1.f;
  b.go_to(pheromon->transform().position(), 3.f);
  // The look-ahead starts from where the ant is now, not from the marker. With the ant at x = 0,
  // the marker at x = 3 and direction (1, 0, 0), it walks towards 3 and then on to 5.
  b.go_to(b.transform().position() + kLookAheadAlongTrail * direction, 1.f);
  look_for_pheromon = true;
  b.follow_pheromon = false;
}

void Ant_Behaviour::take_dirt_out(GameObject* dirt) {
  if (!a || !dirt) return;
  Ant_Brain& b = *a;
  b.caste_vgl = 10;
  b.reset_brain();
  b.stop();
  b.go_to(dirt->transform().position(), 10.f);
  b.get_grabbale_object(dirt);
  b.go_to(nest_entrance(), 10.f);
  b.release_mandibuale();
}

void Ant_Behaviour::Detect_enemy(GameObject* insect) {
  if (!a || !insect) return;
  Ant_Brain& b = *a;
  if (b.caste == 1) {  // a nest ant drops everything, whatever it carried is lost
    b.caste_vgl = 10;
    b.reset_brain();
    b.stop();
  }
  b.set_velocity(b.attack_speed);
  look_for_pheromon = false;
  b.follow_loop = false;
  // draws other ants to the fight
  if (b.core().is_made()) b.core().set_pheromon_to_enemy(b.pheromon2.get(), insect, kMarkerLife);
  b.stop();
  // The release is queued after `stop`, which would otherwise drop it, and before the attack.
  if (b.has_object_in_mandibula()) b.release_mandibuale();  // a forager puts its load down first
  b.attack_enemy(insect);
  b.Idle();
}

void Ant_Behaviour::Recive_Order_to_Partrol(float d, Vec3 pratolpos) {
  if (!a) return;
  Ant_Brain& b = *a;
  b.stop();
  b.go_to(pratolpos, 2.f);
  b.partrol(d, pratolpos);
  b.Idle();
}

void Ant_Behaviour::dig(GameObject* dirt_block, GameObject* /*player*/) {
  if (!a || !dirt_block) return;
  Ant_Brain& b = *a;
  b.caste_vgl = 10;
  b.reset_brain();
  b.stop();
  b.go_to(dirt_block->transform().position(), 5.f);
  b.grub(dirt_block, 3.f);
  b.go_to(nest_entrance(), 5.f);
  b.release_mandibuale();
  b.Idle();
  // With this flag off, Detect_pheromon ignores markers while the digger is busy.
  look_for_pheromon = false;
  b.is_looking = false;
}

void Ant_Behaviour::got_to_new_pos(Vec3 pos) {
  if (!a) return;
  a->reset_brain();
  a->go_to(pos, 5.f);
}

void Ant_Behaviour::call_to_feed(GameObject* obj) {
  if (!a) return;
  Ant_Brain& b = *a;
  AntColony* colony = b.colony.get();
  Larva_Brain* larva = obj ? obj->get_component<Larva_Brain>() : nullptr;
  GameObject* item = nullptr;
  if (colony)
    item = first_free_food(*colony, [&] {
      if (larva) larva->is_waiting_for_ant = false;
    });
  // Without a free item nothing is claimed and the old plan is not stopped; only the Idle at the
  // end is added.
  if (item) {
    // a copy of the scene's "Marker" rides on the ant while it feeds
    if (const GameObject* marker = scene().find("Marker")) {
      GameObject& shown = scene().instantiate(*marker, b.transform().position(), kQuatIdentity);
      shown.transform().set_parent(&b.transform());
    }
    b.caste_vgl = 10;
    b.reset_brain();
    b.stop();
    // Claimed before the walk begins, so the next ant called gets another item. The component is
    // there, because first_free_food returns only entries that have it.
    grabbable(item)->is_reservated = true;
    b.go_to(position_or(colony->protein_chamber.get(), nest_entrance()), 3.1f);
    b.grab_food(item);
    // The position is read now, so the walk leads to where the larva was when the call came.
    b.go_to(obj ? obj->transform().position() : b.transform().position(), 3.5f);
    b.feed(obj);
    b.release_mandibuale_and_remove();
    b.Sleep(kRestAfterDelivery);
  }
  b.Idle();
}

void Ant_Behaviour::call_to_feedqueen() {
  if (!a) return;
  Ant_Brain& b = *a;
  AntColony* colony = b.colony.get();
  GameObject* queen = colony ? colony->ant_queen.get() : nullptr;
  // Food is looked for only when there is a queen, so a found item also means that colony and
  // queen are set below.
  GameObject* item = queen ? first_free_food(*colony, [] {}) : nullptr;
  if (item) {
    b.caste_vgl = 10;
    b.reset_brain();
    b.stop();
    grabbable(item)->is_reservated = true;
    b.go_to(position_or(colony->food_chamber.get(), nest_entrance()), 3.1f);
    b.grab_food(item);
    b.go_to(queen->transform().position(), 3.5f);
    if (auto* queen_brain = queen->get_component<Ant_Brain>()) queen_brain->enegy_level = 1.f;
    b.release_mandibuale_and_remove();
    b.Sleep(kRestAfterDelivery);
  }
  b.Idle();
}

void Ant_Behaviour::call_to_transport_larva(GameObject* larva) {
  if (!a || !larva) return;
  const Transform* chamber = a->colony ? a->colony->larva_chamber.get() : nullptr;
  carry(*larva, 2.1f, position_or(chamber, nest_entrance()), 2.5f);
}

void Ant_Behaviour::call_to_transport_food(GameObject* food, Vec3 pos) {
  if (!a || !food) return;
  carry(*food, 3.1f, pos, 5.5f);
}

void Ant_Behaviour::carry(GameObject& item, float pick_up_distance, Vec3 to, float drop_distance) {
  Ant_Brain& b = *a;
  // 10 matches neither of the castes tested here, 0 and 1, so while it stands Idle does not take
  // its sleeping branch for an ant of those castes.
  b.caste_vgl = 10;
  b.reset_brain();
  b.stop();
  // The claim keeps call_to_feed and call_to_feedqueen from choosing this item while it is
  // carried. An item without the component is carried unclaimed.
  if (Grabable_Object* g = grabbable(&item)) g->is_reservated = true;
  b.go_to(item.transform().position(), pick_up_distance);
  b.grab_food(&item);
  b.go_to(to, drop_distance);
  b.release_mandibuale();
  b.Sleep(kRestAfterDelivery);
  b.Idle();
}

void Ant_Behaviour::feed_player(GameObject* player) {
  if (!a || !player) return;
  Ant_Brain& b = *a;
  b.caste_vgl = 10;
  b.reset_brain();
  b.follow_loop = false;
  // mouth to mouth, in front of the player
  b.feed_other_ant(player, 3.f, player->transform().forward() * kFeedPlayerDistance,
                   kFeedPlayerSeconds);
  if (b.enegy_level > kEnergyToShare)
    if (auto* fed = player->get_component<Player_Brain>()) fed->enegy_level = 1.f;
  b.Idle();
}

void Ant_Behaviour::follow_player(GameObject* player) {
  if (!a || !player) return;
  Ant_Brain& b = *a;
  player_object = player;
  b.set_velocity(b.follow_speed);
  b.caste_vgl = 10;
  b.reset_brain();
  b.stop();
  b.follow_loop = true;
  b.is_following_player = true;
  // Follows the object itself rather than a position read once, because the player keeps moving.
  b.go_to_living_object(player, 4.f);
  b.Idle();
}

void Ant_Behaviour::check_health_params() {
  if (!a) return;
  Ant_Brain& b = *a;
  // A busy ant is not counted as exhausted: at energy 0.005 it keeps its task, and a later check
  // that finds it free sends it to recharge.
  const bool exhausted = b.enegy_level <= kExhausted && !b.is_busy();
  if (b.caste == 0) {
    // Low health is tested before exhaustion and regardless of being busy, so a caste 0 ant dies
    // even in the middle of a task. Caste 1 has no such test here, and other castes get neither.
    if (b.health_level <= kDying) {
      b.Die();
      return;
    }
    if (!exhausted) return;
    b.stop();
    b.go_to(b.colony ? b.colony->nest_pos : nest_entrance(), 10.f);
    b.Sleep(5.f);
    b.charge(1.f, true);
    b.go_to(nest_entrance(), 10.f);
    b.Idle();
  } else if (b.caste == 1) {
    if (!exhausted) return;
    b.stop();
    const Transform* chamber = b.colony ? b.colony->food_chamber.get() : nullptr;
    b.go_to(position_or(chamber, nest_entrance()), 10.f);
    b.Sleep(scene().random().range(1.f, 5.f));
    b.charge(1.f, true);
    b.Idle();
  }
}

void Ant_Behaviour::is_taken() {
  if (!a) return;
  a->is_updating = false;
  a->is_took = true;
}

// Undoes is_taken by setting both flags outright; it does not restore what is_updating was before
// the ant was picked up.
void Ant_Behaviour::is_released() {
  if (!a) return;
  a->is_updating = true;
  a->is_took = false;
}

}  // namespace myrmex
