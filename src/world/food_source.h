#pragma once
// Food_Source: a fruit or a dead prey that eaters bite pieces off. Each piece lowers `size`
// and shrinks the object; a used-up source asks its generator for a replacement far away and
// removes itself.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace myrmex {

class FoodSourceGenerator;

class Food_Source final : public ComponentOf<Food_Source> {
 public:
  Ref<GameObject> food_piece;  // template of the piece an eater takes away
  float size = 1.f;
  float reduce_size = 0.05f;
  float reduce_scale = 0.f;  // set at start from the local scale
  int type = 0;              // 0 orange, 1 apple
  std::string name = "Apple";
  Ref<FoodSourceGenerator> food_soruce_gen;

  void start() override;
  void update() override;
  void eat_piece();
  // Whether the piece template is insect protein (a dead prey rather than a fruit).
  bool is_protein() const;

  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;
};

}  // namespace myrmex
