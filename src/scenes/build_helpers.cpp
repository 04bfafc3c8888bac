/*
 * Creates scene objects in one call: object makes and places one, point builds on it for child
 * markers, and renderer attaches a mesh to an existing object.
 */
#include "scenes/build_helpers.h"

namespace myrmex::build {

GameObject& object(Scene& scene, std::string name, Transform* parent, Placement at, int layer,
                   std::string tag) {
  GameObject& o = scene.create(std::move(name), parent);
  o.layer = layer;
  o.tag = std::move(tag);
  Transform& t = o.transform();
  t.set_local_position(at.position);
  t.set_local_euler_angles(at.euler);
  t.set_local_scale(at.scale);
  return o;
}

// The child takes over the parent's layer and keeps unit scale, since the placement leaves scale
// at its default.
GameObject& point(GameObject& parent, std::string name, Vec3 local_position, Vec3 euler,
                  std::string tag) {
  return object(parent.scene(), std::move(name), &parent.transform(), {local_position, euler},
                parent.layer, std::move(tag));
}

// The extents are half sizes: a mesh 220 wide passes 110.
MeshRenderer& renderer(GameObject& o, std::string mesh, Vec4 color, Vec3 bounds_extents,
                       Vec3 bounds_center) {
  MeshRenderer& r = o.add_component<MeshRenderer>(std::move(mesh));
  r.color = color;
  r.bounds_extents = bounds_extents;
  r.bounds_center = bounds_center;
  return r;
}

}  // namespace myrmex::build
