/*
 * Moves an upright capsule through the physics world, keeping the resulting contact flags and
 * velocity, and describes that capsule to the collider interface. Shape, bounds and point test
 * share one half-length formula and the same minimum radius, so they agree on its size.
 */
#include "engine/physics/character_controller.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <bit>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace myrmex {

namespace {
// Radius 0.5 and height 2 give 0.5; a height below twice the radius gives 0, which leaves a
// sphere.
float half_segment(float radius, float height) {
  return std::max(0.f, height * 0.5f - radius);
}
}  // namespace

CollisionFlags CharacterController::move(Vec3 displacement) {
  if (!in_world()) return flags_ = {};
  Vec3 before = transform().position();
  flags_ = scene().system<PhysicsWorld>().move_controller(*this, displacement);
  float dt = scene().time().delta_time;
  // Measured from the distance really covered, so a blocked move yields less than was asked for.
  velocity_ = dt > 0.f ? (transform().position() - before) / dt : kVecZero;
  return flags_;
}

// The controller ignores the object's scale: its size is given in metres.
std::unique_ptr<btCollisionShape> CharacterController::build_shape(Vec3 /*scale*/) const {
  float r = std::max(radius, 1e-3f);
  return std::make_unique<btCapsuleShape>(r, 2.f * half_segment(r, height));
}

uint64_t CharacterController::shape_revision() const {
  // Radius and height fill separate halves, so swapping their values still changes the revision.
  uint64_t r = std::bit_cast<uint32_t>(radius);
  uint64_t h = std::bit_cast<uint32_t>(height);
  return Collider::shape_revision() ^ (r << 32 | h);
}

Bounds CharacterController::local_bounds(Vec3 scale) const {
  (void)scale;  // the capsule keeps its size in metres
  float r = std::max(radius, 1e-3f);
  return Bounds::from_center_extents(kVecZero, Vec3(r, half_segment(r, height) + r, r));
}

bool CharacterController::contains_point(Vec3 world_point) const {
  Vec3 p = world_point - (transform().position() + center);
  float r = std::max(radius, 1e-3f);
  float half = half_segment(r, height);
  // Measures from the nearest point of the middle segment: with half 0.5, a height of 0.8 leaves
  // 0.3.
  Vec3 d = p - Vec3(0.f, std::clamp(p.y, -half, half), 0.f);
  return glm::dot(d, d) < r * r;
}

}  // namespace myrmex
