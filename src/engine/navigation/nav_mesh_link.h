#pragma once
// NavMeshLink: marks a nest piece. While enabled, the mesh colliders of objects tagged
// "environment" in the piece's hierarchy are walkable, together with the piece's off-mesh
// connection if it has one. Toggling it (disable, then enable) rebuilds the tiles under the
// piece where it is now; disabling or destroying it removes the piece from the mesh.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace myrmex {

class NavMeshLink final : public ComponentOf<NavMeshLink> {
 public:
  // An optional connection between two points of the piece (local space), for a gap the
  // surface does not join.
  bool has_connection = false;
  Vec3 start_point{0.f};
  Vec3 end_point{0.f};
  float width = 0.3f;
  bool bidirectional = true;

  void on_enable() override;
  void on_disable() override;
};

}  // namespace myrmex
