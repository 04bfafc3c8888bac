/*
 * Turns the component's local box into a world-space one and hands it to the scene's
 * NavigationWorld, which is told again when the component is disabled.
 */
#include "engine/navigation/nav_mesh_obstacle.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation_world.h"

namespace myrmex {

NavObstacle NavMeshObstacle::world_box() const {
  const Transform& t = transform();
  // abs keeps a mirrored object's extents positive: size 2 at scale -3 gives a half extent of 3.
  const Vec3 scale = glm::abs(t.lossy_scale());
  return {t.transform_point(center), size * scale * 0.5f, t.rotation()};
}

void NavMeshObstacle::refresh() {
  if (is_active_and_enabled()) scene().system<NavigationWorld>().obstacle_placed(*this);
}

void NavMeshObstacle::on_enable() {
  scene().system<NavigationWorld>().obstacle_placed(*this);
}

void NavMeshObstacle::on_disable() {
  scene().system<NavigationWorld>().obstacle_removed(*this);
}

}  // namespace myrmex
