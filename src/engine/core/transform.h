#pragma once
// Transform: position, rotation and scale relative to a parent. A child's world position,
// rotation and scale are cached and recomputed lazily (a root's are its local ones); matrices
// are worked out when read, never kept: most transforms are roots whose matrix changes with
// every move. `version()` changes whenever the world pose may have changed since it was
// last read, so systems (physics, rendering) can tell what moved since they last looked.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace myrmex {

class Transform final : public ComponentOf<Transform> {
 public:
  Transform() = default;
  Transform(const Transform& other);

  Transform* parent() const { return parent_; }
  // Re-parents; with keep_world_pose the world position, rotation and scale are kept.
  void set_parent(Transform* parent, bool keep_world_pose = true);
  const std::vector<Transform*>& children() const;
  size_t child_count() const { return children().size(); }
  Transform* child(size_t index) const {
    return index < child_count() ? children()[index] : nullptr;
  }
  // Direct child by object name, or a path "a/b/c" of names.
  Transform* find(std::string_view path) const;
  Transform& root();
  bool is_child_of(const Transform& ancestor) const;

  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_position(Vec3 p);
  void set_local_rotation(Quat r);
  void set_local_scale(Vec3 s);
  Vec3 local_euler_angles() const { return math::to_euler(local_rotation_); }
  void set_local_euler_angles(Vec3 degrees) { set_local_rotation(math::from_euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  void set_position(Vec3 p);
  void set_rotation(Quat r);
  void set_position_and_rotation(Vec3 p, Quat r);
  Vec3 euler_angles() const { return math::to_euler(rotation()); }
  void set_euler_angles(Vec3 degrees) { set_rotation(math::from_euler(degrees)); }

  Vec3 forward() const { return rotation() * kVecForward; }
  Vec3 right() const { return rotation() * kVecRight; }
  Vec3 up() const { return rotation() * kVecUp; }
  // Turns so that forward points along `direction` (up kept as close to world up as possible).
  void set_forward(Vec3 direction) { set_rotation(math::look_rotation(direction, kVecUp)); }
  void look_at(Vec3 target, Vec3 world_up = kVecUp);
  void translate(Vec3 delta) { set_position(position() + delta); }
  void rotate(Vec3 euler_degrees) {
    set_local_rotation(local_rotation_ * math::from_euler(euler_degrees));
  }

  Mat4 local_to_world() const;
  Mat4 world_to_local() const;
  Vec3 transform_point(Vec3 local) const;
  // The world position and rotation of a child standing at `local`, not turned or scaled, to the
  // bit: a point on a body that is only ever read need not be an object.
  Vec3 child_position(Vec3 local) const;
  Quat child_rotation() const;
  Vec3 inverse_transform_point(Vec3 world) const;
  Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
  Vec3 inverse_transform_direction(Vec3 world) const { return glm::inverse(rotation()) * world; }

  uint64_t version() const { return version_; }

  // A system that keeps its own copy of world poses (physics) can have moves reported instead of
  // polling version(): the first change of the world pose after arming appends `token` to `log`,
  // once, until rearm_move_log(). Setting a log counts as a move. Null stops the reports.
  void set_move_log(std::vector<int32_t>* log, int32_t token);
  std::vector<int32_t>* move_log() const { return move_log_; }
  int32_t move_token() const { return move_token_; }
  void rearm_move_log() { move_logged_ = false; }

  void hash_state(StateHasher& hasher) const override;

 private:
  friend class Scene;
  void mark_dirty();
  void update_world() const;
  void detach_from_parent();

  // The flags first: they fill the space the component leaves at its end.
  bool move_logged_ = false;
  mutable bool dirty_ = true;
  Vec3 local_position_{0.f};
  Quat local_rotation_{kQuatIdentity};
  Vec3 local_scale_{1.f};
  Transform* parent_ = nullptr;
  uint64_t version_ = 1;
  std::vector<int32_t>* move_log_ = nullptr;
  int32_t move_token_ = -1;

  // What a transform in a hierarchy keeps: its children, and a child's world values, worked out
  // when read after a change. A root without children (every ant) needs none of it: its local
  // values are its world ones.
  struct Family {
    std::vector<Transform*> children;
    Vec3 position{0.f};
    Quat rotation{kQuatIdentity};
    Vec3 scale{1.f};
  };
  mutable std::unique_ptr<Family> family_;
  Family& family() const {
    if (!family_) family_ = std::make_unique<Family>();
    return *family_;
  }
};

}  // namespace myrmex
