#pragma once
// Colliders: the shapes an object has in the physics world. A collider is in the world while it
// is enabled and its object is active; moving, rotating or re-parenting the object moves it.
// Contacts reach every component of both objects through on_trigger_enter / on_collision_enter.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btCollisionShape;

namespace myrmex {

class GameObject;
class PhysicsWorld;
class RigidBody;
struct PhysicsWorldImpl;

// Axis-aligned box in world space.
struct Bounds {
  Vec3 min{0.f};
  Vec3 max{0.f};

  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  bool contains(Vec3 p) const;
  bool intersects(const Bounds& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
           min.z <= o.max.z && max.z >= o.min.z;
  }
  void encapsulate(Vec3 p);
  static Bounds from_center_extents(Vec3 center, Vec3 extents) {
    return {center - extents, center + extents};
  }
};

class Collider : public Component {
 public:
  Collider() = default;
  // Copies settings only; the copy joins the world on its own when enabled.
  Collider(const Collider& other) : Component(other), is_trigger(other.is_trigger) {}
  ~Collider() override;

  // A trigger reports on_trigger_enter and never pushes anything.
  bool is_trigger = false;

  // World-space bounds of the shape as the object stands now.
  Bounds bounds() const;
  // The rigid body that moves this collider (on the same object), if any.
  RigidBody* attached_rigidbody() const;
  // True while the collider takes part in the physics world.
  bool in_world() const { return slot_ >= 0; }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  // Engine side: the shape in local space (scaled by `scale`, the object's lossy scale), placed
  // at shape_origin() in the object's local frame.
  virtual std::unique_ptr<btCollisionShape> build_shape(Vec3 scale) const = 0;
  // The shape a dynamic rigid body simulates with (convex where build_shape is not).
  virtual std::unique_ptr<btCollisionShape> build_body_shape(Vec3 scale) const;
  virtual Vec3 shape_origin() const { return kVecZero; }
  // An upright shape keeps world axes whatever the object's rotation; its shape_origin() is an
  // offset from the object's position in world axes.
  virtual bool upright() const { return false; }
  // Bumped by anything that changes the shape (radius, mesh, heights).
  virtual uint64_t shape_revision() const { return shape_revision_; }
  // Whether a world point lies inside the solid shape (rays starting inside ignore the collider).
  virtual bool contains_point(Vec3 world_point) const;

 protected:
  // Bounds in the shape's own frame (scaled), around the shape origin.
  virtual Bounds local_bounds(Vec3 scale) const = 0;
  // Call after anything that changes the shape.
  void shape_changed();

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  PhysicsWorld* world_ = nullptr;
  int32_t slot_ = -1;
  uint64_t shape_revision_ = 1;
};

// What on_collision_enter receives: the other collider and where the two touched.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  Vec3 point{0.f};               // a contact point in world space
  Vec3 normal{0.f, 1.f, 0.f};  // contact normal, pointing from the other collider towards this one
  Vec3 relative_velocity{0.f};

  GameObject& game_object() const { return collider->game_object(); }
  RigidBody* rigidbody() const { return collider->attached_rigidbody(); }
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vec3 size, Vec3 center = kVecZero) : size_(size), center_(center) {}

  Vec3 size() const { return size_; }
  void set_size(Vec3 size);
  Vec3 center() const { return center_; }
  void set_center(Vec3 center);

  std::unique_ptr<btCollisionShape> build_shape(Vec3 scale) const override;
  Vec3 shape_origin() const override { return center_; }
  bool contains_point(Vec3 world_point) const override;

 protected:
  Bounds local_bounds(Vec3 scale) const override;

 private:
  Vec3 size_{1.f};
  Vec3 center_{0.f};
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, Vec3 center = kVecZero)
      : radius_(radius), center_(center) {}

  float radius() const { return radius_; }
  void set_radius(float radius);
  Vec3 center() const { return center_; }
  void set_center(Vec3 center);
  // Radius in world units (scaled by the object's largest scale axis).
  float world_radius() const;

  std::unique_ptr<btCollisionShape> build_shape(Vec3 scale) const override;
  Vec3 shape_origin() const override { return center_; }
  bool contains_point(Vec3 world_point) const override;

 protected:
  Bounds local_bounds(Vec3 scale) const override;

 private:
  float radius_ = 0.5f;
  Vec3 center_{0.f};
};

// Capsule along the local y axis; height includes both caps.
class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, Vec3 center = kVecZero)
      : radius_(radius), height_(height), center_(center) {}

  float radius() const { return radius_; }
  void set_radius(float radius);
  float height() const { return height_; }
  void set_height(float height);
  Vec3 center() const { return center_; }
  void set_center(Vec3 center);

  std::unique_ptr<btCollisionShape> build_shape(Vec3 scale) const override;
  Vec3 shape_origin() const override { return center_; }
  bool contains_point(Vec3 world_point) const override;

 protected:
  Bounds local_bounds(Vec3 scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  Vec3 center_{0.f};
};

// Triangles in the object's local space, 3 indices per triangle. A triangle's front face is the
// side that cross(b - a, c - a) points to; rays hit front faces only.
struct TriangleMesh {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;
};

// Static or code-moved triangle geometry (nest pieces). On a dynamic rigid body it collides as
// the convex hull of its vertices.
class MeshCollider : public ComponentOf<MeshCollider, Collider> {
 public:
  MeshCollider() = default;
  explicit MeshCollider(std::shared_ptr<const TriangleMesh> mesh) : mesh(std::move(mesh)) {}

  // Shared between copies; replace the pointer (not the contents) to change the shape, best
  // through set_mesh, which the world notices at the next step.
  std::shared_ptr<const TriangleMesh> mesh;
  void set_mesh(std::shared_ptr<const TriangleMesh> new_mesh) {
    mesh = std::move(new_mesh);
    shape_changed();
  }

  std::unique_ptr<btCollisionShape> build_shape(Vec3 scale) const override;
  std::unique_ptr<btCollisionShape> build_body_shape(Vec3 scale) const override;
  uint64_t shape_revision() const override;
  // Triangle geometry has no inside.
  bool contains_point(Vec3) const override { return false; }

 protected:
  Bounds local_bounds(Vec3 scale) const override;
};

}  // namespace myrmex
