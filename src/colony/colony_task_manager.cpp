/*
 * Works through a queue of task codes with one long-running routine. After a first wait the queue
 * is filled with guard posts, then a second routine takes one code per interval from the front and
 * calls its handler. The handlers choose an ant or item from the AntColony lists, and do nothing
 * when none fits.
 */
#include "colony/colony_task_manager.h"

#include <algorithm>

#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/core/transform.h"

namespace myrmex {

void ColonyTaskManager::start() {
  start_routine(start_up());
}

Routine ColonyTaskManager::start_up() {
  co_await wait_seconds(kStartupWait);
  if (colony) {
    // The cast rounds down: 25 foragers give 2 guards and 9 give none.
    const auto guards =
        static_cast<int>(static_cast<float>(colony->fouragier_ant.size()) / kForagersPerGuard);
    internal_task_list.insert(internal_task_list.end(), static_cast<size_t>(guards), kPostGuard);
  }
  // The loop waits the same 4 s again, so the first guard is posted about 8 s after start.
  start_routine(task_loop(kStartupWait));
}

Routine ColonyTaskManager::task_loop(float first_wait) {
  co_await wait_seconds(first_wait);
  for (;;) {
    if (!internal_task_list.empty()) {
      // An unknown code is dropped too: left at the head it would stop the queue for good.
      const int task = internal_task_list.front();
      // Removed before its handler runs, so a task that finds no ant is not tried again.
      internal_task_list.erase(internal_task_list.begin());
      if (task == kPostGuard) post_guard();
      if (task == kBookFoodTransport) book_food_transport();
    }
    co_await wait_seconds(kTaskInterval);
  }
}

void ColonyTaskManager::post_guard() {
  if (!colony) return;
  for (const Ref<Ant_Brain>& entry : colony->fouragier_ant) {
    Ant_Brain* ant = entry.get();
    if (!ant || ant->is_busy()) continue;
    // The ant is placed at the entrance directly instead of walking there.
    if (colony->nest_entrance) ant->transform().set_position(colony->nest_entrance->position());
    ant->call_for_partrol(kGuardPatrolRange, colony->nest_entrance_pos);
    guard_ants.emplace_back(&ant->game_object());
    return;
  }
}

void ColonyTaskManager::book_food_transport() {
  if (!colony || !colony->food_chamber) return;
  const Vec3 chamber = colony->food_chamber->position();
  GameObject* item = nullptr;
  for (const Ref<GameObject>& entry : colony->food) {
    GameObject* candidate = entry.get();
    if (!candidate) continue;
    // The comparison is strict, so an item exactly 5 units away still counts as outside.
    if (glm::distance(candidate->transform().position(), chamber) < kOutsideChamber) continue;
    if (std::find(carrying_food.begin(), carrying_food.end(), entry) != carrying_food.end())
      continue;
    item = candidate;
    break;
  }
  if (!item) return;
  const bool carrier_free =
      std::any_of(colony->nest_ant.begin(), colony->nest_ant.end(), [](const Ref<Ant_Brain>& e) {
        const Ant_Brain* ant = e.get();
        return ant && ant->is_free_or_sleeping();
      });
  // A free carrier is only required to exist; the booking does not record which ant it is.
  if (carrier_free) carrying_food.emplace_back(item);
}

void ColonyTaskManager::visit_refs(RefVisitor& visit) {
  visit(guard_ants);
  visit(colony);
  visit(carrying_food);
}

void ColonyTaskManager::hash_state(StateHasher& hasher) const {
  hasher.add(static_cast<uint64_t>(internal_task_list.size()));
  hasher.add(static_cast<uint64_t>(guard_ants.size()));
  hasher.add(static_cast<uint64_t>(carrying_food.size()));
}

}  // namespace myrmex
