/*
 * Turns bites into a smaller size and scale, and retires the source once nothing is left. start()
 * fixes the shrink step, eat_piece() applies it, and update() handles the removal.
 */
#include "world/food_source.h"

#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/core/transform.h"
#include "world/food_source_generator.h"
#include "world/grabable_object.h"

namespace myrmex {

void Food_Source::start() {
  // Taken once, so each bite removes an equal amount: a scale of 2 with reduce_size 0.05 gives
  // steps of 0.1.
  reduce_scale = transform().local_scale().x * reduce_size;
}

bool Food_Source::is_protein() const {
  const Grabable_Object* piece =
      food_piece ? food_piece->get_component<Grabable_Object>() : nullptr;
  return piece && piece->piece_name == Grabable_Object::kInsectProtein;
}

void Food_Source::eat_piece() {
  size -= reduce_size;
  Vec3 scale = transform().local_scale();
  // a dead insect shrinks evenly; a fruit gets thinner, not lower
  scale.x -= reduce_scale;
  scale.z -= reduce_scale;
  if (is_protein()) scale.y -= reduce_scale;
  transform().set_local_scale(scale);
}

void Food_Source::update() {
  if (size > 0.f) return;
  // a source without generator (carried prey) just disappears
  if (FoodSourceGenerator* gen = food_soruce_gen.get())
    gen->generate_new_food_source(transform().position());
  // Destroyed last, since the generator needs this object's position to place the replacement far
  // from it.
  scene().destroy(game_object());
}

void Food_Source::visit_refs(RefVisitor& visit) {
  visit(food_piece);
  visit(food_soruce_gen);
}

void Food_Source::hash_state(StateHasher& hasher) const {
  hasher.add(size);
  hasher.add(type);
}

}  // namespace myrmex
