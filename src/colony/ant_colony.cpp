/*
 * Keeps the colony's lists and positions for other components to read and change. Positions are
 * copied once at start, while the lists change through the small methods here or directly, since
 * the fields are public. The hash condenses part of that state into positions, list sizes and kill
 * counts.
 */
#include "colony/ant_colony.h"

#include <algorithm>

#include "engine/core/state_hash.h"
#include "engine/core/transform.h"

namespace myrmex {

namespace {

// Removes the first entry equal to `obj`; reports whether one was found.
bool remove_first(std::vector<Ref<GameObject>>& list, const Ref<GameObject>& obj) {
  auto it = std::find(list.begin(), list.end(), obj);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

void AntColony::start() {
  if (nest) nest_pos = nest->position();
  // An unset transform leaves the position at its default from the header. Later moves of the
  // transform are not followed.
  if (nest_entrance) nest_entrance_pos = nest_entrance->position();
}

void AntColony::remove_food_from_colony(const Ref<GameObject>& obj) {
  remove_first(food, obj);
  // The search stops at the first list that holds the item, so at most one kind list changes per
  // call.
  for (auto* kind_list : {&berry_list, &apple_list, &protein_list})
    if (remove_first(*kind_list, obj)) return;
}

void AntColony::update_dirt(const Ref<GameObject>& dirt) {
  dirt_pices.push_back(dirt);
}

// A new list rather than a cleared one: the old one may still be walked by a reader.
void AntColony::remove_dirt() {
  dirt_pices = std::vector<Ref<GameObject>>();
}

void AntColony::update_larva_list() {
  remove_dead(larva);
}

// Each field holding a Ref is passed on here, so a new one needs its own line.
void AntColony::visit_refs(RefVisitor& visit) {
  visit(nest);
  visit(nest_entrance);
  visit(ant_queen);
  visit(food_chamber);
  visit(larva_chamber);
  visit(protein_chamber);
  visit(puppae_chamber);
  visit(nest_info);
  visit(ants);
  visit(fouragier_ant);
  visit(nest_ant);
  visit(male_ant);
  visit(queen_ant);
  visit(killed_insects);
  visit(larva);
  visit(egg);
  visit(food);
  visit(protein_list);
  visit(apple_list);
  visit(berry_list);
  visit(dirt_pices);
  visit(spider_webs);
  visit(task_manager);
  visit(nest_wall);
  visit(data);
}

void AntColony::hash_state(StateHasher& hasher) const {
  hasher.add(nest_pos);
  hasher.add(nest_entrance_pos);
  // Only sizes are hashed, so swapping one item for another goes unnoticed here. The cast gives
  // the same width on each platform.
  for (const auto* list : {&food, &protein_list, &apple_list, &berry_list, &larva, &dirt_pices})
    hasher.add(static_cast<uint64_t>(list->size()));
  for (const auto* list : {&fouragier_ant, &nest_ant, &male_ant, &queen_ant})
    hasher.add(static_cast<uint64_t>(list->size()));
  for (int kills : killed_insect) hasher.add(kills);
}

}  // namespace myrmex
