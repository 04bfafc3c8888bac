#pragma once
// PhysicsWorld: the scene's collision world and simulation (one per scene, scene.system<>()).
// Each fixed step: colliders whose transforms moved are brought up to date, dynamic bodies are
// simulated and written back to their transforms, and pairs that started touching in this step
// are reported to every enabled component of both objects, in a fixed order.
//
// Which pairs report: on_trigger_enter when either collider is a trigger and at least one side
// moves (code moved it since it joined, it has a rigid body, or it is a character controller);
// colliders that have never moved do not report each other. on_collision_enter when a dynamic
// rigid body touches a solid collider or another body. Both only for layers that the collision
// matrix lets meet, and never between colliders of one object.
//
// Dynamic bodies are stopped by solid colliders that stand still, by character controllers and by
// other bodies; a collider that code keeps moving (an ant) neither stops nor pushes them.
//
// Queries see colliders as of the last fixed step, plus every collider added since and every
// character controller move; call sync_transforms() to make them see code moves right away.
// Moves are seen at the next step. So are new colliders' settings and shape changes made through
// setters; a later change of is_trigger or of the object's layer is seen within eight steps (at
// once after sync_transforms()).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene_system.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"

namespace myrmex {

class RigidBody;
class CharacterController;

enum class QueryTriggers { ignore, collide };

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.f};
  Vec3 normal{0.f};
  float distance = 0.f;

  GameObject& game_object() const { return collider->game_object(); }
  Transform& transform() const { return collider->transform(); }
  RigidBody* rigidbody() const { return collider->attached_rigidbody(); }
};

struct PhysicsWorldImpl;

class PhysicsWorld final : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  // Nearest hit along the ray, if any. Colliders that contain the origin are not hit.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance = kInfinity,
                                    LayerMask mask = layers::kDefaultRaycastLayers,
                                    QueryTriggers triggers = QueryTriggers::ignore);
  // The nearest hit that is not `own`: a body probing the ground beneath itself sees the ground,
  // not itself.
  std::optional<RaycastHit> raycast_ignoring(const Collider& own, Vec3 origin, Vec3 direction,
                                             float max_distance,
                                             LayerMask mask = layers::kDefaultRaycastLayers,
                                             QueryTriggers triggers = QueryTriggers::ignore);
  // Every hit along the ray, nearest first (one per collider).
  std::vector<RaycastHit> raycast_all(Vec3 origin, Vec3 direction, float max_distance = kInfinity,
                                      LayerMask mask = layers::kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::ignore);
  // Nearest hit on the segment from `from` to `to`.
  std::optional<RaycastHit> linecast(Vec3 from, Vec3 to,
                                     LayerMask mask = layers::kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::ignore);
  // Colliders touching an axis-aligned box, in a fixed order.
  std::vector<Collider*> overlap_box(Vec3 center, Vec3 half_extents,
                                     LayerMask mask = layers::kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::collide);
  std::vector<Collider*> overlap_sphere(Vec3 center, float radius,
                                        LayerMask mask = layers::kAllLayers,
                                        QueryTriggers triggers = QueryTriggers::collide);

  Vec3 gravity() const { return gravity_; }
  void set_gravity(Vec3 gravity);
  LayerCollisionMatrix& collision_matrix() { return matrix_; }
  const LayerCollisionMatrix& collision_matrix() const { return matrix_; }
  void ignore_layer_collision(int a, int b, bool ignore = true);

  // Brings every moved collider and kinematic body up to date with its transform.
  void sync_transforms();
  size_t collider_count() const;
  size_t body_count() const;

  void fixed_step(float dt) override;
  void hash_state(StateHasher& hasher) const override;

  static constexpr float kInfinity = 1e30f;

  // Engine side: components join and leave through these.
  void add(Collider& collider);
  // Without transform_alive the collider's transform is not touched (it may be gone already).
  void remove(Collider& collider, bool transform_alive = true);
  void add(RigidBody& body);
  void remove(RigidBody& body);
  // A character controller's move against the world.
  CollisionFlags move_controller(CharacterController& controller, Vec3 displacement);
  // A collider's settings changed: read them at the next step rather than in turn.
  void changed(Collider& collider);
  void set_body_velocity(RigidBody& body, Vec3 linear, Vec3 angular);
  void add_body_force(RigidBody& body, Vec3 force, int mode);

 private:
  std::unique_ptr<PhysicsWorldImpl> impl_;
  Vec3 gravity_{0.f, -9.81f, 0.f};
  LayerCollisionMatrix matrix_;
};

}  // namespace myrmex
