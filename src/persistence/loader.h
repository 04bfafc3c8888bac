#pragma once
// Loader: populates a game scene shortly after it starts — a new world (foragers and nest ants by
// world size, the queen, the first fruits) or a saved game — and then hides the loading screen.
// It owns the templates of the colony's creatures and objects and the operations that create
// them one record at a time, which the save reader and the sandbox creator use too.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace myrmex {

class AntColony;
class Data_Manager;
class FoodSourceGenerator;
class Game_Info;

struct WorldSize {
  int foragers;
  int nest_ants;
};

// How far the Loader's start routine has got: the step it is on, n of N things in it (0 of 0 for
// a step not counted), and the routine's whole way as a fraction from 0 to 1.
struct LoadProgress {
  std::string step;
  int done = 0;
  int total = 0;
  float fraction = 0.f;
};

class Loader final : public ComponentOf<Loader> {
 public:
  static constexpr float kStartDelay = 1.3f;
  static constexpr float kMinAntSize = 0.7f;
  static constexpr float kMaxAntSize = 1.5f;
  static constexpr float kSoldierScale = 1.7f;
  static constexpr float kMinQueenSize = 1.5f;
  static constexpr float kMaxQueenSize = 3.2f;
  static constexpr float kDropHeight = 2.f;  // loose objects and brood appear this far above
  // The first ants of a new world stand this far apart, on the walkable ground round their
  // group's place, so that none starts inside another.
  static constexpr float kFirstAntSpacing = 1.f;
  // How far above or below a spiral point the ground it stands for may lie: the land round the
  // entrance rises and falls, the nest's floors lie one storey deep.
  static constexpr float kLandReach = 40.f;
  static constexpr float kNestFloorReach = 2.f;
  // Foragers and nest ants of a new world by Game_Info.size; 4 and 5 are the large colonies.
  static constexpr std::array<WorldSize, 6> kWorldSizes{
      {{8, 4}, {18, 6}, {40, 10}, {70, 30}, {700, 300}, {7000, 3000}}};

  Ref<AntColony> colony;
  Ref<Data_Manager> data;
  Ref<FoodSourceGenerator> food_generator;
  Ref<GameObject> pregab_ant;
  Ref<GameObject> pregab_queen;
  Ref<GameObject> template_male;
  Ref<GameObject> template_soldier;
  Ref<GameObject> larva_template;
  Ref<GameObject> egg_template;
  Ref<GameObject> prfeba_berry;
  Ref<GameObject> template_apple;
  Ref<GameObject> prefba_protein;
  Ref<GameObject> template_dirt;
  Ref<GameObject> nest_wall;
  Ref<GameObject> LoadScreen;
  Ref<Game_Info> info;
  int n_foruaier = 50;
  int n_nest = 50;
  int standad_caste = 0;
  bool is_loaded = false;  // the start routine has run
  // Why the saved game could not be loaded (empty: it was, or the world is new). The loading
  // screen then stays up, for the front end to say so and offer the way back.
  std::string load_error;
  // Called as the start routine goes on, also many times within the frame that populates the
  // world, so that a loading screen can show each ant or record as it comes.
  std::function<void()> on_progress;

  // The waiting part of the way moves with the scene's clock.
  LoadProgress progress() const;

  void start() override;

  void generate_ants(int N, int type, const GameObject* species, Vec3 pos, bool queen, bool solderi,
                     int gender, bool is_soldier);
  void generate_queens(int N, int type, const GameObject* species, Vec3 pos, bool queen);
  void generate_queens2(int N, int type, const GameObject* species, Vec3 pos, bool queen,
                        float food);
  // Brood and loose objects appear `raise` above `pos` and fall into place; a saved game puts
  // them back exactly where they were (0), or every load would lift them again.
  void generate_larvas(int N, Vec3 pos, float food, float growth, float raise = kDropHeight);
  void generate_eggs(int N, Vec3 pos, float raise = kDropHeight);
  GameObject* generate_apple(int N, Vec3 pos, float raise = kDropHeight);
  GameObject* generate_berry(int N, Vec3 pos, float raise = kDropHeight);
  GameObject* generate_protein(int N, Vec3 pos, float raise = kDropHeight);
  GameObject* generate_dirt(int N, Vec3 pos, Vec3 scale, float raise = kDropHeight);
  void generate_nest_wall(int N, Vec3 pos, Vec3 rot);
  GameObject* generate_nest(const std::string& name, bool is_active, Vec3 pos, Vec3 rot,
                            Vec3 rock_pos1, Vec3 rock_pos2, Vec3 start_pos1, Vec3 start_pos2);

  void visit_refs(RefVisitor& visit) override;

 private:
  // Of the routine's way, the first wait takes this part, the world's making the rest.
  static constexpr float kWaitShare = 0.2f;

  Routine load_game();
  void populate_new_world();
  // `work`: how much of the world's making is done, 0 to 1; negative while the routine waits.
  void report(const char* step, int done, int total, float work);
  // One loose object from `source` above `pos`, booked into `list` when given.
  GameObject* drop(const GameObject* source, Vec3 pos, float raise,
                   std::vector<Ref<GameObject>>* list);
  void generate_queen(int type, const GameObject* species, Vec3 pos, bool queen, const float* food);

  LoadProgress progress_;
  float work_ = -1.f;
  double started_at_ = -1.0;  // scene time the routine began; negative before
};

}  // namespace myrmex
