// Stand-in until the terrain and mesh colliders land: no scene geometry yet.
#include "engine/navigation/scene_geometry.h"

namespace myrmex::nav {

NavGeometry gather_environment(const Scene&, const std::vector<const GameObject*>&) {
  return {};
}
NavGeometry gather_piece(const NavMeshLink&) {
  return {};
}

}  // namespace myrmex::nav
