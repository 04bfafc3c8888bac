#pragma once
// NavMeshObstacle: a box, in its object's space, that agents do not cross while the component is
// enabled: the surface under it is cut away. It is placed where its object stands when it is
// enabled (or at refresh()); disabling or destroying it gives the surface back.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/navigation/nav_mesh.h"

namespace myrmex {

class NavMeshObstacle final : public ComponentOf<NavMeshObstacle> {
 public:
  Vec3 center{0.f};  // local space, scaled with the object
  Vec3 size{1.f};

  NavMeshObstacle() = default;
  explicit NavMeshObstacle(Vec3 box_size, Vec3 box_center = Vec3(0.f))
      : center(box_center), size(box_size) {}

  // Places the box again where the object now stands.
  void refresh();
  NavObstacle world_box() const;

  void on_enable() override;
  void on_disable() override;
};

}  // namespace myrmex
