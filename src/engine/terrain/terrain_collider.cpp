/*
 * Builds a Bullet heightfield from the Terrain on the same object, with the origin, bounds and
 * revision that belong to it. Shape, origin and bounds all use the same lowest and highest samples
 * and must stay in step, or the surface would shift vertically. Without a Terrain the shape is
 * empty.
 */
#include "engine/terrain/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/terrain/terrain.h"

namespace myrmex {

namespace {

std::pair<float, float> height_range(const std::vector<float>& heights) {
  // Needs at least one sample, which Terrain ensures: it starts with four and rejects resolutions
  // below 2.
  auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  return {*lo, *hi};
}

// A separate base, listed first, because bases are constructed in order: the samples must be in
// place before Bullet's constructor takes their address.
struct HeightCopy {
  explicit HeightCopy(std::vector<float> h) : heights(std::move(h)) {}
  std::vector<float> heights;
};

// Bullet reads the samples in place, so the shape keeps its own copy.
class OwnedHeightfield : private HeightCopy, public btHeightfieldTerrainShape {
 public:
  OwnedHeightfield(int resolution, std::vector<float> samples, float lo, float hi)
      : HeightCopy(std::move(samples)),
        btHeightfieldTerrainShape(resolution, resolution, heights.data(), lo, hi, 1, false) {}
};

}  // namespace

Terrain* TerrainCollider::terrain() const {
  return game_object().get_component<Terrain>();
}

std::unique_ptr<btCollisionShape> TerrainCollider::build_shape(Vec3 /*scale*/) const {
  const Terrain* t = terrain();
  if (!t) return std::make_unique<btEmptyShape>();
  auto [lo, hi] = height_range(t->heights());
  auto shape = std::make_unique<OwnedHeightfield>(t->resolution(), t->heights(), lo, hi);
  float cells = static_cast<float>(t->resolution() - 1);
  // Bullet spaces samples one unit apart, so 1000 m at resolution 101 scales by 10. Heights are
  // already in metres and stay unscaled.
  shape->setLocalScaling(btVector3(t->size().x / cells, 1.f, t->size().z / cells));
  shape->buildAccelerator();
  return shape;
}

// Bullet centres a heightfield on the middle of its bounds.
Vec3 TerrainCollider::shape_origin() const {
  const Terrain* t = terrain();
  if (!t) return kVecZero;
  auto [lo, hi] = height_range(t->heights());
  // Heights from 2 to 10 put the centre at y = 6, and local_bounds then reaches 4 either way.
  return {t->size().x * 0.5f, (lo + hi) * 0.5f, t->size().z * 0.5f};
}

uint64_t TerrainCollider::shape_revision() const {
  const Terrain* t = terrain();
  return Collider::shape_revision() + (t ? t->revision() << 1 : 0);
}

Bounds TerrainCollider::local_bounds(Vec3 /*scale*/) const {
  const Terrain* t = terrain();
  if (!t) return {};
  auto [lo, hi] = height_range(t->heights());
  return Bounds::from_center_extents(kVecZero,
                                     {t->size().x * 0.5f, (hi - lo) * 0.5f, t->size().z * 0.5f});
}

}  // namespace myrmex
