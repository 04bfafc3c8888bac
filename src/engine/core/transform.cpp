/*
 * Keeps each node's pose relative to its parent and works out the world pose only when someone
 * reads it. Setters change local values and mark the node and its descendants dirty; a child's
 * read first brings its ancestors up to date, then caches its own world pose in its Family. So a
 * clean node never sits below a dirty one, and the marking relies on that. Matrices are rebuilt up
 * to the root on each call.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/state_hash.h"

namespace myrmex {

// Copies the local pose alone: parent, children and move log stay with the original.
Transform::Transform(const Transform& other)
    : ComponentOf<Transform>(other),
      local_position_(other.local_position_),
      local_rotation_(other.local_rotation_),
      local_scale_(other.local_scale_) {}

const std::vector<Transform*>& Transform::children() const {
  // One shared empty list serves nodes without a Family, so a leaf can still return a reference.
  static const std::vector<Transform*> none;
  return family_ ? family_->children : none;
}

void Transform::mark_dirty() {
  // Version and log come before the early return, so a node that is already dirty still records
  // its own move.
  ++version_;
  if (move_log_ && !move_logged_) {
    move_logged_ = true;
    move_log_->push_back(move_token_);
  }
  if (dirty_) return;  // descendants of a dirty node are dirty already
  dirty_ = true;
  if (family_)
    for (Transform* child : family_->children) child->mark_dirty();
}

void Transform::set_move_log(std::vector<int32_t>* log, int32_t token) {
  move_log_ = log;
  move_token_ = log ? token : -1;
  // The token is logged at once, so the flag starts set and later moves add no duplicate while it
  // stays set.
  move_logged_ = log != nullptr;
  if (log) log->push_back(token);
}

namespace {

// Translation * rotation * scale, written out: the same numbers as multiplying the three.
Mat4 local_matrix(Vec3 position, Quat rotation, Vec3 scale) {
  Mat4 m = glm::mat4_cast(rotation);
  // Scaling the columns applies scale before rotation.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.f);
  return m;
}

}  // namespace

void Transform::update_world() const {
  if (!dirty_) return;
  if (parent_) {
    parent_->update_world();
    Family& f = family();
    f.rotation = glm::normalize(parent_->rotation() * local_rotation_);
    // Scales multiply axis by axis, ignoring rotation: parent 2 and local 3 give 6.
    f.scale = parent_->lossy_scale() * local_scale_;
    f.position = Vec3(local_to_world()[3]);
  }
  dirty_ = false;
}

// A root's world pose is its local one: reading it leaves the node dirty, so that moving it
// again does not walk its children once more (they are dirty already). Only a child's read
// brings the root up to date.
Vec3 Transform::position() const {
  if (!parent_) return local_position_;
  update_world();
  return family_->position;
}
Quat Transform::rotation() const {
  if (!parent_) return local_rotation_;
  update_world();
  return family_->rotation;
}
Vec3 Transform::lossy_scale() const {
  if (!parent_) return local_scale_;
  update_world();
  return family_->scale;
}
Mat4 Transform::local_to_world() const {
  const Mat4 local = local_matrix(local_position_, local_rotation_, local_scale_);
  return parent_ ? parent_->local_to_world() * local : local;
}
Mat4 Transform::world_to_local() const {
  // Needs a nonzero scale on each axis up to the root, or there is no inverse.
  return glm::inverse(local_to_world());
}

Vec3 Transform::transform_point(Vec3 local) const {
  return Vec3(local_to_world() * Vec4(local, 1.f));
}
Vec3 Transform::child_position(Vec3 local) const {
  // the product a child's update_world takes
  return Vec3((local_to_world() * local_matrix(local, kQuatIdentity, Vec3(1.f)))[3]);
}
Quat Transform::child_rotation() const {
  return glm::normalize(rotation() * kQuatIdentity);
}
Vec3 Transform::inverse_transform_point(Vec3 world) const {
  return Vec3(world_to_local() * Vec4(world, 1.f));
}

void Transform::set_local_position(Vec3 p) {
  local_position_ = p;
  mark_dirty();
}
void Transform::set_local_rotation(Quat r) {
  local_rotation_ = glm::normalize(r);
  mark_dirty();
}
void Transform::set_local_scale(Vec3 s) {
  local_scale_ = s;
  mark_dirty();
}

void Transform::set_position(Vec3 p) {
  local_position_ = parent_ ? parent_->inverse_transform_point(p) : p;
  mark_dirty();
}

void Transform::set_rotation(Quat r) {
  r = glm::normalize(r);
  // Solves parent * local = r for the local rotation.
  local_rotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * r) : r;
  mark_dirty();
}

void Transform::set_position_and_rotation(Vec3 p, Quat r) {
  set_position(p);
  set_rotation(r);
}

void Transform::look_at(Vec3 target, Vec3 world_up) {
  Vec3 direction = target - position();
  // A target at the node's own position gives no direction, so the rotation stays.
  if (glm::length(direction) > 1e-6f) set_rotation(math::look_rotation(direction, world_up));
}

// Unlinks only: the local pose is untouched and nothing is marked dirty, which set_parent does
// afterwards.
void Transform::detach_from_parent() {
  if (!parent_) return;
  auto& siblings = parent_->family().children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::set_parent(Transform* parent, bool keep_world_pose) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->is_child_of(*this)) return;  // would make a cycle
  // Read before detaching, while the old parent still defines the world pose.
  Vec3 p = position();
  Quat r = rotation();
  Vec3 s = lossy_scale();
  detach_from_parent();
  parent_ = parent;
  if (parent_) parent_->family().children.push_back(this);
  if (keep_world_pose) {
    if (parent_) {
      local_position_ = parent_->inverse_transform_point(p);
      local_rotation_ = glm::normalize(glm::inverse(parent_->rotation()) * r);
      Vec3 ps = parent_->lossy_scale();
      // World scale 6 under a parent of 2 becomes local 3; a zero parent axis cannot be divided
      // by, so it takes the world value.
      local_scale_ = {ps.x != 0.f ? s.x / ps.x : s.x, ps.y != 0.f ? s.y / ps.y : s.y,
                      ps.z != 0.f ? s.z / ps.z : s.z};
    } else {
      local_position_ = p;
      local_rotation_ = r;
      local_scale_ = s;
    }
  }
  dirty_ = false;  // force propagation below
  mark_dirty();
  game_object().on_parent_changed();
}

// Walks one name per level, "a/b" being child a, then its child b. The first match wins without
// backtracking, and an empty path returns this node.
Transform* Transform::find(std::string_view path) const {
  const Transform* current = this;
  while (current && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : current->children()) {
      if (child->game_object().name == name) {
        next = child;
        break;
      }
    }
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// True at any depth, and for the node itself.
bool Transform::is_child_of(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::hash_state(StateHasher& hasher) const {
  hasher.add(position());
  hasher.add(rotation());
}

}  // namespace myrmex
