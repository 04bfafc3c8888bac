#pragma once
// AntColony: the colony's shared record. Where the nest, its entrance and the four special
// chambers are, which ants, brood and food items the colony owns, and how far foragers roam.
// It decides nothing and has no per-frame work; other components add to and remove from its
// lists. Lists hold weak references that may outlive their targets: readers skip dead entries.

#include <array>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace myrmex {

class Ant_Brain;
class Carrying_Object;
class Nest_Info;
class ColonyTaskManager;
class Data_Manager;

class AntColony final : public ComponentOf<AntColony> {
 public:
  // Insect kinds counted in killed_insect: 0 mantis, 1 spider, 2 scorpion, 3 wasp, 4 ladybug,
  // 5 enemy ant, 6 other.
  static constexpr size_t kInsectKinds = 7;
  static constexpr std::array<const char*, kInsectKinds> kInsectKindNames = {
      "mantis", "spider", "scorpion", "wasp", "ladybug", "enemy ant", "other"};

  float food_carbon = 0.f;
  float water_level = 0.f;
  float larva_food = 0.f;
  int number_of_ants = 0;
  float food_check_time = 5000.f;
  bool dynamic_caste_change = false;
  Ref<Transform> nest;
  Ref<Transform> nest_entrance;
  Ref<GameObject> ant_queen;
  Vec3 nest_pos{481.f, 113.f, 18.f};
  Vec3 nest_entrance_pos{481.f, 113.f, 18.f};
  Ref<Transform> food_chamber;
  Ref<Transform> larva_chamber;
  Ref<Transform> protein_chamber;
  Ref<Transform> puppae_chamber;
  Ref<Nest_Info> nest_info;
  std::vector<Ref<Ant_Brain>> ants;
  std::vector<Ref<Ant_Brain>> fouragier_ant;  // foragers, soldiers included
  std::vector<Ref<Ant_Brain>> nest_ant;
  std::vector<Ref<Ant_Brain>> male_ant;
  std::vector<Ref<Ant_Brain>> queen_ant;  // princesses
  std::vector<Ref<Carrying_Object>> killed_insects;
  std::vector<Vec3> nest_chambers;
  std::vector<Ref<GameObject>> larva;  // larvae and pupae
  std::vector<Ref<GameObject>> egg;
  std::vector<Ref<GameObject>> food;  // every stored food item
  std::vector<Ref<GameObject>> protein_list;
  std::vector<Ref<GameObject>> apple_list;
  std::vector<Ref<GameObject>> berry_list;
  std::vector<Ref<GameObject>> dirt_pices;
  std::vector<Ref<GameObject>> spider_webs;
  std::vector<glm::ivec2> do_list;
  Vec2 terrain_area_x{0.f, 1000.f};  // min and max x offset from nest_entrance_pos
  Vec2 terrain_area_z{0.f, 1000.f};  // min and max z offset
  Ref<ColonyTaskManager> task_manager;
  std::vector<Ref<GameObject>> nest_wall;
  std::array<int, kInsectKinds> killed_insect{};
  Ref<Data_Manager> data;

  // Copies the nest and entrance positions from their transforms (when set).
  void start() override;

  // Drops one entry equal to `obj` from `food`, then one from the first of berry, apple and
  // protein lists that holds it. A dead `obj` equals every dead entry, so it drops stale ones.
  void remove_food_from_colony(const Ref<GameObject>& obj);
  void update_dirt(const Ref<GameObject>& dirt);
  void remove_dirt();
  // Forgets larvae that no longer exist.
  void update_larva_list();

  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;
};

}  // namespace myrmex
