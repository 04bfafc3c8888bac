/*
 * Returns fallen pieces to their colony and pins settled ones in place. awake() caches the body
 * that the delayed freeze later changes, while the fall check runs on every fixed step.
 */
#include "world/grabable_object.h"

#include "colony/ant_colony.h"
#include "engine/core/state_hash.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/graphic.h"

namespace myrmex {

void Grabable_Object::awake() {
  body = Ref<RigidBody>(game_object().get_component<RigidBody>());
  col = Ref<MeshCollider>(game_object().get_component<MeshCollider>());
}

void Grabable_Object::fixed_update() {
  Vec3 at = transform().position();
  // A piece at y -150 and z 300 is rescued, while one at the same height and z 900 is left alone.
  if (at.y > kRescueBelowY || at.z > kRescueMaxZ || !colony) return;
  // the body may have been added after this component (a corpse gets both at once)
  RigidBody* rigid = body ? body.get() : game_object().get_component<RigidBody>();
  // Without this the piece would keep its falling speed after the move.
  if (rigid) rigid->set_velocity(kVecZero);
  // A colony without a food chamber receives the piece at its nest position instead.
  Vec3 chamber = colony->food_chamber ? colony->food_chamber->position() : colony->nest_pos;
  transform().set_position(chamber + Vec3(0.f, 2.f, 0.f));
}

void Grabable_Object::get_static_rigidboy() {
  start_routine(freeze_after_settling());
}

Routine Grabable_Object::freeze_after_settling() {
  co_await wait_seconds(4.0);
  is_static = false;
  // Tested after the wait, as the body may be missing; is_static is cleared either way.
  if (body) {
    body->is_kinematic = true;
    body->use_gravity = false;
  }
}

void Grabable_Object::visit_refs(RefVisitor& visit) {
  visit(icon);
  visit(colony);
  visit(body);
  visit(col);
}

void Grabable_Object::hash_state(StateHasher& hasher) const {
  hasher.add(is_reservated);
  hasher.add(enegy_amount);
}

}  // namespace myrmex
