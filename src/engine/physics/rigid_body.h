#pragma once
// RigidBody: puts its object under simulation. Dynamic bodies are moved by the fixed step
// (gravity, contacts) and write their pose back to the transform; kinematic ones follow their
// transform and push dynamic bodies. The body collides with the solid colliders on its object.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace myrmex {

class PhysicsWorld;
struct PhysicsWorldImpl;

struct RigidBodyConstraints {
  bool freeze_position_x = false;
  bool freeze_position_y = false;
  bool freeze_position_z = false;
  bool freeze_rotation_x = false;
  bool freeze_rotation_y = false;
  bool freeze_rotation_z = false;
  bool operator==(const RigidBodyConstraints&) const = default;
};

enum class ForceMode { force, impulse, velocity_change, acceleration };

class RigidBody : public ComponentOf<RigidBody> {
 public:
  RigidBody() = default;
  // Copies settings and velocity; the copy makes its own simulation body.
  RigidBody(const RigidBody& other);
  ~RigidBody() override;

  // Plain settings, read by the world at every fixed step.
  float mass = 1.f;
  bool use_gravity = true;
  bool is_kinematic = false;
  float drag = 0.f;
  float angular_drag = 0.05f;
  RigidBodyConstraints constraints;

  Vec3 velocity() const { return velocity_; }
  void set_velocity(Vec3 velocity);
  Vec3 angular_velocity() const { return angular_velocity_; }
  void set_angular_velocity(Vec3 velocity);
  void add_force(Vec3 force, ForceMode mode = ForceMode::force);
  bool in_world() const { return slot_ >= 0; }
  // At rest for a while: the step leaves it alone until something moves it or near it.
  bool is_sleeping() const { return sleeping_; }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  void hash_state(StateHasher& hasher) const override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  Vec3 velocity_{0.f};
  Vec3 angular_velocity_{0.f};
  bool sleeping_ = false;
  PhysicsWorld* world_ = nullptr;
  int32_t slot_ = -1;
};

}  // namespace myrmex
