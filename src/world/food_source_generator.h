#pragma once
// FoodSourceGenerator: places the fruits of a new world, rebuilds saved ones and replaces a
// used-up fruit with a new one far away, so the world never runs out of fruit.

#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace myrmex {

class Terrain;

class FoodSourceGenerator final : public ComponentOf<FoodSourceGenerator> {
 public:
  // A replacement lies farther than this from the fruit it replaces.
  static constexpr float kMinReplacementDistance = 200.f;

  Ref<Terrain> terrain;
  std::vector<Ref<GameObject>> food_sources;  // every source made, gone ones included
  Ref<GameObject> apple_template;             // type 1
  Ref<GameObject> orange_template;            // type 0
  std::pair<float, float> x_range{30.f, 900.f};
  std::pair<float, float> z_range{30.f, 900.f};
  Ref<Transform> first_one, second_one;

  void generate_for_first_time();
  GameObject* load_food_source(Vec3 pos, int i);
  GameObject* load_food_source(Vec3 pos, int i, float size, Vec3 scale);
  GameObject* generate_new_food_source(Vec3 old_pos);
  Vec3 GetTerrainNormal(Vec3 pos) const;

  void visit_refs(RefVisitor& visit) override;

 private:
  GameObject* place(Vec3 pos, int i);
};

}  // namespace myrmex
