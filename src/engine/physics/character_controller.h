#pragma once
// CharacterController: an upright capsule moved by code with collide-and-slide against solid
// colliders. The capsule keeps world axes whatever the object's rotation, so a character can
// turn onto walls without its collision shape tipping over. Which surfaces are ground follows
// `up`, so a character walking on a wall stands on it. It is a collider too: rays hit it and it
// enters triggers.

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"

namespace myrmex {

struct CollisionFlags {
  bool sides = false;
  bool above = false;
  bool below = false;
  bool none() const { return !sides && !above && !below; }
};

class CharacterController : public ComponentOf<CharacterController, Collider> {
 public:
  CharacterController() = default;

  float radius = 0.5f;
  float height = 2.f;        // including both caps
  Vec3 center{0.f};          // offset from the object's position, in world axes
  float slope_limit = 45.f;  // degrees; steeper surfaces are walls
  float skin_width = 0.02f;  // gap kept to surfaces
  float min_move_distance = 0.f;
  // Away from the ground: surfaces within `slope_limit` of it are ground. The part of a move
  // along -up that meets ground ends there instead of sliding down it, so a character pressed
  // onto a slope it can walk stands still on it.
  Vec3 up{0.f, 1.f, 0.f};
  // Solid colliders on these layers neither block nor push the controller.
  LayerMask passes_layers = layers::kNoLayers;

  // Moves by `displacement` (world metres), sliding along what it hits. Only solid colliders on
  // layers that collide with the object's layer block it. A move that repeats one of the last
  // two from the same spot, with nothing it could meet changed, is answered without sweeping.
  CollisionFlags move(Vec3 displacement);
  // Touched ground during the last move.
  bool is_grounded() const { return flags_.below; }
  CollisionFlags collision_flags() const { return flags_; }
  // Displacement of the last move divided by the frame's time step.
  Vec3 velocity() const { return velocity_; }

  std::unique_ptr<btCollisionShape> build_shape(Vec3 scale) const override;
  Vec3 shape_origin() const override { return center; }
  bool upright() const override { return true; }
  uint64_t shape_revision() const override;
  bool contains_point(Vec3 world_point) const override;

 protected:
  Bounds local_bounds(Vec3 scale) const override;

 private:
  CollisionFlags flags_;
  Vec3 velocity_{0.f};
};

}  // namespace myrmex
