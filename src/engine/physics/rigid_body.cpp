/*
 * Connects a rigid body component to its scene's physics world. Enabling adds it; disabling,
 * destroying and the destructor remove it only while world_ is set. Velocities are kept here and
 * also handed to the world once the body has joined.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/physics/physics_world.h"

namespace myrmex {

// world_, slot_ and sleeping_ keep their defaults, so the copy never acts on the original's place
// in the world.
RigidBody::RigidBody(const RigidBody& other)
    : ComponentOf<RigidBody>(other),
      mass(other.mass),
      use_gravity(other.use_gravity),
      is_kinematic(other.is_kinematic),
      drag(other.drag),
      angular_drag(other.angular_drag),
      constraints(other.constraints),
      velocity_(other.velocity_),
      angular_velocity_(other.angular_velocity_) {}

RigidBody::~RigidBody() {
  if (world_) world_->remove(*this);
}

void RigidBody::on_enable() {
  scene().system<PhysicsWorld>().add(*this);
}

void RigidBody::on_disable() {
  if (world_) world_->remove(*this);
}

void RigidBody::on_destroy() {
  if (world_) world_->remove(*this);
}

void RigidBody::set_velocity(Vec3 velocity) {
  velocity_ = velocity;
  if (world_) world_->set_body_velocity(*this, velocity_, angular_velocity_);
}

void RigidBody::set_angular_velocity(Vec3 velocity) {
  angular_velocity_ = velocity;
  if (world_) world_->set_body_velocity(*this, velocity_, angular_velocity_);
}

void RigidBody::add_force(Vec3 force, ForceMode mode) {
  // Outside the world, only changes that need no time step apply: an impulse of 6 on mass 2 adds 3
  // to the velocity. Force and acceleration are dropped.
  if (world_) {
    world_->add_body_force(*this, force, static_cast<int>(mode));
  } else if (mode == ForceMode::velocity_change) {
    velocity_ += force;
  } else if (mode == ForceMode::impulse && mass > 0.f) {
    velocity_ += force / mass;
  }
}

void RigidBody::hash_state(StateHasher& hasher) const {
  hasher.add(velocity_);
  hasher.add(angular_velocity_);
  hasher.add(is_kinematic);
  hasher.add(use_gravity);
}

}  // namespace myrmex
