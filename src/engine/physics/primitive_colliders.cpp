/*
 * Describes box, sphere and capsule colliders in three ways that must agree: a Bullet shape, local
 * bounds and a point test. Setters store the new value and then call shape_changed().
 * build_shape() and local_bounds() work from the scale passed in and leave out the centre offset,
 * while contains_point() reads the transform itself and accounts for the offset. A change to one
 * size formula has to be made in all three.
 */
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace myrmex {

namespace {
float largest(Vec3 v) {
  return std::max({v.x, v.y, v.z});
}

// The point in the shape's own frame (origin at shape_origin, scaled axes).
Vec3 to_shape_frame(const Collider& c, Vec3 world_point) {
  const Transform& t = c.transform();
  // An upright shape ignores the object's rotation, so only a translation is undone here.
  if (c.upright()) return world_point - (t.position() + c.shape_origin());
  // The inverse transform divides the scale out and the next line multiplies it back, giving
  // lengths in world units along the object's axes: a local 0.5 on an axis scaled by 4 becomes 2.
  Vec3 local = t.inverse_transform_point(world_point) - c.shape_origin();
  return local * glm::abs(t.lossy_scale());
}

// Height scale does not widen a capsule; the larger of the two sideways scales does, which keeps
// it round.
float capsule_radius(float radius, Vec3 scale) {
  return radius * std::max(scale.x, scale.z);
}
float capsule_half_segment(float radius, float height, Vec3 scale) {
  return std::max(0.f, height * scale.y * 0.5f - capsule_radius(radius, scale));
}
}  // namespace

// ---- box ----

void BoxCollider::set_size(Vec3 size) {
  size_ = size;
  shape_changed();
}
void BoxCollider::set_center(Vec3 center) {
  center_ = center;
  shape_changed();
}

std::unique_ptr<btCollisionShape> BoxCollider::build_shape(Vec3 scale) const {
  // Negative sizes count as positive, and the floor keeps a flat or empty box from having a zero
  // extent.
  Vec3 half = glm::max(glm::abs(size_) * scale * 0.5f, Vec3(1e-4f));
  auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
  // The margin sits inside the box; keep it small for thin boxes.
  shape->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
  return shape;
}

Bounds BoxCollider::local_bounds(Vec3 scale) const {
  return Bounds::from_center_extents(kVecZero, glm::abs(size_) * scale * 0.5f);
}

bool BoxCollider::contains_point(Vec3 world_point) const {
  Vec3 p = glm::abs(to_shape_frame(*this, world_point));
  Vec3 half = glm::abs(size_) * glm::abs(transform().lossy_scale()) * 0.5f;
  // Strict comparisons leave points on a face outside, so a box with a zero side contains nothing.
  return p.x < half.x && p.y < half.y && p.z < half.z;
}

// ---- sphere ----

void SphereCollider::set_radius(float radius) {
  radius_ = radius;
  shape_changed();
}
void SphereCollider::set_center(Vec3 center) {
  center_ = center;
  shape_changed();
}

// The largest axis scale wins, so the shape stays a sphere: radius 0.5 at scale (1, 3, 2) gives
// 1.5.
float SphereCollider::world_radius() const {
  return std::abs(radius_) * largest(glm::abs(transform().lossy_scale()));
}

std::unique_ptr<btCollisionShape> SphereCollider::build_shape(Vec3 scale) const {
  return std::make_unique<btSphereShape>(std::max(std::abs(radius_) * largest(scale), 1e-4f));
}

Bounds SphereCollider::local_bounds(Vec3 scale) const {
  return Bounds::from_center_extents(kVecZero, Vec3(std::abs(radius_) * largest(scale)));
}

bool SphereCollider::contains_point(Vec3 world_point) const {
  Vec3 offset = world_point - transform().transform_point(center_);
  float r = world_radius();
  return glm::dot(offset, offset) < r * r;
}

// ---- capsule ----

void CapsuleCollider::set_radius(float radius) {
  radius_ = radius;
  shape_changed();
}
void CapsuleCollider::set_height(float height) {
  height_ = height;
  shape_changed();
}
void CapsuleCollider::set_center(Vec3 center) {
  center_ = center;
  shape_changed();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::build_shape(Vec3 scale) const {
  float r = std::max(capsule_radius(std::abs(radius_), scale), 1e-4f);
  // Bullet takes the distance between the cap centres, not the total height.
  return std::make_unique<btCapsuleShape>(
      r, 2.f * capsule_half_segment(std::abs(radius_), height_, scale));
}

Bounds CapsuleCollider::local_bounds(Vec3 scale) const {
  float r = capsule_radius(std::abs(radius_), scale);
  float half = capsule_half_segment(std::abs(radius_), height_, scale);
  return Bounds::from_center_extents(kVecZero, Vec3(r, half + r, r));
}

bool CapsuleCollider::contains_point(Vec3 world_point) const {
  Vec3 scale = glm::abs(transform().lossy_scale());
  Vec3 p = to_shape_frame(*this, world_point);
  float half = capsule_half_segment(std::abs(radius_), height_, scale);
  float r = capsule_radius(std::abs(radius_), scale);
  // Nearest point on the middle segment: with half 0.5, a p.y of 0.8 leaves 0.3 to measure against
  // the radius.
  Vec3 closest(0.f, std::clamp(p.y, -half, half), 0.f);
  Vec3 d = p - closest;
  return glm::dot(d, d) < r * r;
}

}  // namespace myrmex
