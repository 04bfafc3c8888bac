/*
 * Pushes a rock along its dig direction in steps and tells its chamber when it has gone far
 * enough. Start, end and current place are all measured as projections on gub_direction, so a
 * start taken with one direction does not fit another. Either grub() moves the rock first and
 * throws dirt after; the player's one has the colony drop its old dirt in between, so that the new
 * dirt is booked on its own.
 */
#include "nest/dirt_block.h"

#include <cmath>

#include "colony/ant_colony.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/rigid_body.h"
#include "nest/chamber.h"

namespace myrmex {

void DirtBlock::start() {
  // A start held from a save wins over the place where the rock stands now, which may be part-way
  // along.
  if (!start_held_) start_vector = transform().position();
  start_pos = glm::dot(gub_direction, start_vector);
  if (auto* obstacle = game_object().get_component<NavMeshObstacle>()) obstacle->set_enabled(true);
}

void DirtBlock::set_grub_direction(const Transform& chamber_trafo) {
  switch (grub_dir) {
    case 0:
      gub_direction = -chamber_trafo.forward();
      break;
    case 1:
      gub_direction = chamber_trafo.right();
      break;
    case 2:
      gub_direction = -chamber_trafo.right();
      break;
    default:
      break;
  }
}

void DirtBlock::calculate_start_pos(Vec3 pos) {
  invoke_after(1.f, [this, pos] {
    start_vector = pos;
    start_pos = glm::dot(gub_direction, pos);
  });
}

void DirtBlock::hold_saved_start(Vec3 pos) {
  start_vector = pos;
  start_pos = glm::dot(gub_direction, pos);
  start_held_ = true;
}

// For a direction of length 1 this lies 1 m short of the end point. With direction (0, 0, -1) and
// an end at z = -11 it is 11 - 1 = 10; a rock started at z = 0 then has a path of 10.
float DirtBlock::end_value() const {
  const Vec3 end = end_pos ? end_pos->position() : transform().position();
  return glm::dot(gub_direction, end - gub_direction);
}

float DirtBlock::progress() const {
  const float span = end_value() - start_pos;
  if (span == 0.f) return 0.f;
  return (glm::dot(gub_direction, transform().position()) - start_pos) / span;
}

float DirtBlock::get_build_process() const {
  return std::nearbyint(100.f * progress());  // the default rounding: halves to even
}

void DirtBlock::dig_step() {
  const float e = end_value();
  // The step is a share of the whole path, not of what is left: with a fixed end_pos, a path of 10
  // gives 1 m every time.
  transform().set_position(transform().position() + gub_direction * (e - start_pos) * kStepShare);
  const float c = glm::dot(gub_direction, transform().position());
  const float q = progress();
  log_info("{}", get_build_process());
  // Ten equal steps add up to the whole path only within rounding: a rock that shows 60 % (or
  // 100 %) is done, whatever the last bits of its position.
  const float slack = kRoundingSlack * std::abs(e - start_pos);
  const bool done = percentage_measure ? q >= kDoneShare - kRoundingSlack : c >= e - slack;
  if (!done) return;
  // Only the direct parent is asked; a rock with no Chamber there stays in place.
  Transform* parent = transform().parent();
  if (Chamber* chamber = parent ? parent->game_object().get_component<Chamber>() : nullptr)
    chamber->remove_wall(game_object());
}

void DirtBlock::grub() {
  dig_step();
  generate_dirt_blocks(kDirtPerStep);
}

void DirtBlock::grub(AntColony& colony) {
  dig_step();
  colony1 = colony;
  if (colony1) colony1->remove_dirt();
  generate_dirt_blocks(kDirtPerStep);
}

void DirtBlock::generate_dirt_blocks(int N) {
  if (!dirt_pice) return;
  Scene& s = scene();
  for (int i = 0; i < N; ++i) {
    GameObject& piece = s.instantiate(*dirt_pice);
    // One draw from the scene's random source per piece, so N affects what later draws give.
    const float factor = s.random().range(0.1f, 0.5f);
    piece.transform().set_local_scale(piece.transform().local_scale() * factor);
    piece.transform().set_position(transform().position() - kDirtBehind * transform().forward());
    if (auto* body = piece.get_component<RigidBody>()) {
      body->is_kinematic = false;
      body->use_gravity = true;
    }
    if (colony1) colony1->update_dirt(Ref<GameObject>(piece));
  }
}

void DirtBlock::visit_refs(RefVisitor& visit) {
  visit(end_pos);
  visit(dirt_pice);
  visit(colony1);
}

void DirtBlock::hash_state(StateHasher& hasher) const {
  hasher.add(gub_direction);
  hasher.add(start_pos);
  hasher.add(start_vector);
  hasher.add(static_cast<bool>(colony1));
}

}  // namespace myrmex
