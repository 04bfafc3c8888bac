/*
 * Turns the player's first entry into a trigger sphere into N copies of a template, then removes
 * the spawner's own object. start() must have cached the sphere before the trigger fires, because
 * create_object() measures it to scatter the copies.
 */
#include "world/spawner.h"

#include "creatures/insect_brain.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/terrain/terrain.h"
#include "player/player_brain.h"

namespace myrmex {

void Spawner::start() {
  col = game_object().get_component<SphereCollider>();
}

void Spawner::on_trigger_enter(Collider& other) {
  if (fired_ || !other.game_object().get_component<Player_Brain>()) return;
  fired_ = true;
  create_object();
  scene().destroy(game_object());
}

Vec3 Spawner::ground_below() const {
  Vec3 at = transform().position();
  // sample_height() counts from the terrain's own origin, so the terrain's y is added to get a
  // world height.
  if (terrain) at.y = terrain->position().y + terrain->sample_height(at);
  return at;
}

void Spawner::create_object() {
  // With no template, or N at zero or below, nothing appears, yet the spawner is still used up and
  // destroyed.
  if (N <= 0 || !spawn_template) return;
  const Vec3 home = ground_below();
  // offsets reach twice the sphere's extent on each axis
  const Vec3 extents = col ? col->bounds().extents() : Vec3(0.f);
  Random& random = scene().random();
  for (int i = 0; i < N; ++i) {
    GameObject& copy = scene().instantiate(*spawn_template, home, kQuatIdentity);
    if (is_generator) {
      const float dx = random.range(-2.f * extents.x, 2.f * extents.z);
      const float dz = random.range(-2.f * extents.x, 2.f * extents.z);
      copy.transform().set_position({home.x + dx, home.y, home.z + dz});
    }
    if (auto* insect = copy.get_component<Insect_Brain>()) {
      // A copy inherits the template mark and must lose it; start_pos is the shared centre, even
      // for scattered insects.
      insect->is_template = false;
      insect->start_pos = home;
    }
  }
}

void Spawner::visit_refs(RefVisitor& visit) {
  visit(spawn_template);
  visit(terrain);
  visit(col);
}

}  // namespace myrmex
