/*
 * Passes a link's enabling and disabling on to the scene's NavigationWorld, which adds or removes
 * its piece.
 */
#include "engine/navigation/nav_mesh_link.h"

#include "engine/core/scene.h"
#include "engine/navigation/navigation_world.h"

namespace myrmex {

void NavMeshLink::on_enable() {
  scene().system<NavigationWorld>().link_enabled(*this);
}

void NavMeshLink::on_disable() {
  scene().system<NavigationWorld>().link_disabled(*this);
}

}  // namespace myrmex
