#pragma once
// ColonyTaskManager: hands colony-wide jobs to single ants from a queue of task codes, one task
// every 0.1 s. Code 0 posts a guard at the nest entrance; code 1 books a stored food item lying
// outside the food chamber so that it is not picked for transport twice. At the start of a game
// it posts one guard per ten foragers.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace myrmex {

class AntColony;
class Ant_Brain;

class ColonyTaskManager final : public ComponentOf<ColonyTaskManager> {
 public:
  static constexpr int kPostGuard = 0;
  static constexpr int kBookFoodTransport = 1;
  static constexpr float kStartupWait = 4.f;
  static constexpr float kTaskInterval = 0.1f;
  static constexpr float kForagersPerGuard = 10.f;
  static constexpr float kGuardPatrolRange = 10.f;
  static constexpr float kOutsideChamber = 5.f;  // a food item this far from the chamber or more

  std::vector<int> internal_task_list;
  std::vector<Ref<GameObject>> guard_ants;
  Ref<AntColony> colony;
  std::vector<Ref<GameObject>> carrying_food;

  void start() override;

  // The task handlers, run by the loop for the queue's head.
  void post_guard();
  void book_food_transport();

  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;

 private:
  Routine start_up();
  Routine task_loop(float first_wait);
};

}  // namespace myrmex
