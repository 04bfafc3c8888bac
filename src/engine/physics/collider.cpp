/*
 * Enters the collider in the physics world on enable and works out its world bounds from the live
 * transform. The world clears world_ on removal, so disable, destroy and the destructor may follow
 * one another and only the first removes anything. Shape edits build nothing here; they raise a
 * revision that the world compares with the one it last built.
 */
#include "engine/physics/collider.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace myrmex {

bool Bounds::contains(Vec3 p) const {
  return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
         p.z <= max.z;
}

void Bounds::encapsulate(Vec3 p) {
  min = glm::min(min, p);
  max = glm::max(max, p);
}

Collider::~Collider() {
  // The object's other components, its transform among them, may be gone already.
  if (world_) world_->remove(*this, false);
}

void Collider::on_enable() {
  scene().system<PhysicsWorld>().add(*this);
}

void Collider::on_disable() {
  if (world_) world_->remove(*this);
}

void Collider::on_destroy() {
  if (world_) world_->remove(*this);
}

RigidBody* Collider::attached_rigidbody() const {
  RigidBody* body = game_object().get_component<RigidBody>();
  return body && body->is_active_and_enabled() ? body : nullptr;
}

void Collider::shape_changed() {
  ++shape_revision_;
  if (world_) world_->changed(*this);
}

Bounds Collider::bounds() const {
  const Transform& t = transform();
  Bounds local = local_bounds(glm::abs(t.lossy_scale()));
  Vec3 origin;
  glm::mat3 rotation(1.f);
  if (upright()) {
    origin = t.position() + shape_origin();
  } else {
    origin = t.transform_point(shape_origin());
    rotation = glm::mat3_cast(t.rotation());
  }
  glm::mat3 magnitude;
  // Absolute matrix entries give the half size of the box around the turned box: half sizes (2, 1,
  // 1) turned 45 degrees about z reach 0.707 * 2 + 0.707 * 1 = 2.12 along x.
  for (int c = 0; c < 3; ++c) magnitude[c] = glm::abs(rotation[c]);
  Vec3 center = origin + rotation * local.center();
  Vec3 extents = magnitude * local.extents();
  return Bounds::from_center_extents(center, extents);
}

std::unique_ptr<btCollisionShape> Collider::build_body_shape(Vec3 scale) const {
  return build_shape(scale);
}

bool Collider::contains_point(Vec3 world_point) const {
  return bounds().contains(world_point);
}

}  // namespace myrmex
