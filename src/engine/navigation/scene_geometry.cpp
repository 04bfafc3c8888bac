/*
 * Gathers world-space collider triangles, at most one terrain heightfield and a link's connection
 * for building navigation meshes. One entry point takes the scene minus the given pieces, the
 * other takes a single piece's hierarchy. Both pass their objects through the same collider
 * filter, so a mesh is accepted by the same rules on either path.
 */
#include "engine/navigation/scene_geometry.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/navigation/nav_mesh_link.h"
#include "engine/physics/collider.h"
#include "engine/terrain/terrain.h"

namespace myrmex::nav {
namespace {

constexpr std::string_view kEnvironmentTag = "environment";

// Solid, enabled mesh colliders of one object, placed in the world as the object stands.
void add_mesh_colliders(NavGeometry& out, const GameObject& object) {
  for (const MeshCollider* collider : object.get_components<MeshCollider>()) {
    if (!collider->enabled() || collider->is_trigger || !collider->mesh) continue;
    out.add_mesh(collider->mesh->vertices, collider->mesh->indices,
                 object.transform().local_to_world());
  }
}

// Environment objects of an active hierarchy.
void add_environment_below(NavGeometry& out, const GameObject& object) {
  // An inactive object ends the descent with its whole subtree, while an untagged one only adds
  // nothing itself, so tagged objects below it are still found.
  if (!object.active_in_hierarchy()) return;
  if (object.compare_tag(kEnvironmentTag)) add_mesh_colliders(out, object);
  for (const Transform* child : object.transform().children())
    add_environment_below(out, child->game_object());
}

}  // namespace

NavGeometry gather_environment(const Scene& scene, const std::vector<const GameObject*>& pieces) {
  NavGeometry g;
  if (const Terrain* terrain = scene.find_component<Terrain>()) {
    auto hf = std::make_shared<NavHeightfield>();
    hf->resolution = terrain->resolution();
    hf->heights = terrain->heights();
    hf->origin = terrain->position();
    hf->size = terrain->size();
    // An invalid heightfield is dropped and the pointer stays unset; the colliders are gathered
    // regardless.
    if (hf->valid()) g.heightfield = std::move(hf);
  }
  for (const GameObject* object : scene.find_all_with_tag(kEnvironmentTag)) {
    // With no pieces this is false for every object, so all tagged objects are kept.
    const bool in_piece = std::any_of(pieces.begin(), pieces.end(), [&](const GameObject* piece) {
      return object->transform().is_child_of(piece->transform());
    });
    if (!in_piece) add_mesh_colliders(g, *object);
  }
  return g;
}

NavGeometry gather_piece(const NavMeshLink& link) {
  NavGeometry g;
  add_environment_below(g, link.game_object());
  if (link.has_connection) {
    // Both ends are stored local to the link and converted here; the width is passed on unchanged.
    const Transform& t = link.transform();
    g.connections.push_back({t.transform_point(link.start_point), t.transform_point(link.end_point),
                             link.width, link.bidirectional});
  }
  return g;
}

}  // namespace myrmex::nav
