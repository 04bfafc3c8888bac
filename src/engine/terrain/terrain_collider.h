#pragma once
// TerrainCollider: the heightfield of the Terrain on the same object, as a static collider.

#include "engine/physics/collider.h"

namespace myrmex {

class Terrain;

class TerrainCollider : public ComponentOf<TerrainCollider, Collider> {
 public:
  TerrainCollider() = default;

  std::unique_ptr<btCollisionShape> build_shape(Vec3 scale) const override;
  Vec3 shape_origin() const override;
  uint64_t shape_revision() const override;
  // A heightfield is a surface: nothing lies inside it.
  bool contains_point(Vec3) const override { return false; }

 protected:
  Bounds local_bounds(Vec3 scale) const override;

 private:
  Terrain* terrain() const;
};

}  // namespace myrmex
