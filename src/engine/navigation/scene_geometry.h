#pragma once
// Private to the navigation layer: turns scene objects into navigation geometry.

#include <vector>

#include "engine/navigation/nav_geometry.h"

namespace myrmex {

class Scene;
class GameObject;
class NavMeshLink;

namespace nav {

// The Terrain and the mesh colliders of active objects tagged "environment", leaving out the
// hierarchies of `pieces` (they are built on their own).
NavGeometry gather_environment(const Scene& scene, const std::vector<const GameObject*>& pieces);
// The environment mesh colliders in the link's hierarchy and its connection, in world space.
NavGeometry gather_piece(const NavMeshLink& link);

}  // namespace nav
}  // namespace myrmex
