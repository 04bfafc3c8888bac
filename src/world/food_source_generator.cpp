/*
 * Creates fruits from two templates and keeps a ref to each one made. First placement, loading and
 * replacement all go through place(), which instantiates, tilts and records the fruit. Random
 * spots draw from the scene's shared generator, so adding or reordering draws here changes the
 * later ones too.
 */
#include "world/food_source_generator.h"

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/terrain/terrain.h"
#include "world/food_source.h"

namespace myrmex {

// Type 1 picks the apple, and any other value the orange. Without a template nothing is made or
// recorded and the result is null, so callers must check it.
GameObject* FoodSourceGenerator::place(Vec3 pos, int i) {
  const Ref<GameObject>& tmpl = i == 1 ? apple_template : orange_template;
  if (!tmpl) return nullptr;
  GameObject& fruit = scene().instantiate(*tmpl, pos, kQuatIdentity);
  // the fruit leans with the slope
  fruit.transform().set_rotation(math::from_to_rotation(kVecUp, GetTerrainNormal(pos)));
  food_sources.emplace_back(&fruit);
  return &fruit;
}

GameObject* FoodSourceGenerator::load_food_source(Vec3 pos, int i) {
  return place(pos, i);
}

GameObject* FoodSourceGenerator::load_food_source(Vec3 pos, int i, float size, Vec3 scale) {
  GameObject* fruit = place(pos, i);
  if (!fruit) return nullptr;
  fruit->transform().set_local_scale(scale);
  if (auto* source = fruit->get_component<Food_Source>()) {
    source->size = size;
    source->type = i;
  }
  return fruit;
}

GameObject* FoodSourceGenerator::generate_new_food_source(Vec3 old_pos) {
  Random& random = scene().random();
  // Starting at old_pos makes the distance 0, so at least one spot is drawn. Spots are redrawn
  // until one is far enough: from (100, 100), the spot (250, 200) is about 180 away on the plane
  // and is rejected at equal height. The ranges must hold a spot beyond the limit, or the loop
  // never ends.
  Vec3 candidate = old_pos;
  while (glm::distance(old_pos, candidate) <= kMinReplacementDistance) {
    candidate.x = random.range(x_range.first, x_range.second);
    candidate.z = random.range(z_range.first, z_range.second);
    candidate.y = terrain ? terrain->sample_height(Vec3(candidate.x, 0.f, candidate.z)) : 0.f;
  }
  // one fruit in three is an orange
  const int type = random.range(0, 3) == 1 ? 0 : 1;
  GameObject* fruit = place(candidate, type);
  if (fruit)
    if (auto* source = fruit->get_component<Food_Source>()) source->type = type;
  return fruit;
}

void FoodSourceGenerator::generate_for_first_time() {
  if (first_one) load_food_source(first_one->position(), 0);
  if (second_one) load_food_source(second_one->position(), 1);
  // The zero vector keeps these six away from the world origin, not from each other.
  for (int i = 0; i < 6; ++i) generate_new_food_source(kVecZero);
}

Vec3 FoodSourceGenerator::GetTerrainNormal(Vec3 pos) const {
  if (!terrain) return kVecUp;
  const Vec3 origin = terrain->position();
  const Vec3 size = terrain->size();
  // The normal is looked up by fraction of the terrain: 250 along a side of 1000 gives 0.25.
  return terrain->interpolated_normal((pos.x - origin.x) / size.x, (pos.z - origin.z) / size.z);
}

void FoodSourceGenerator::visit_refs(RefVisitor& visit) {
  visit(terrain);
  for (auto& s : food_sources) visit(s);
  visit(apple_template);
  visit(orange_template);
  visit(first_one);
  visit(second_one);
}

}  // namespace myrmex
