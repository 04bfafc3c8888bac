#include "engine/render/mesh_renderer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"

namespace myrmex {

void Renderer::world_bounds(Vec3& center, Vec3& extents) const {
  const Mat4& m = transform().local_to_world();
  center = Vec3(m * Vec4(bounds_center, 1.f));
  // The box of a rotated, scaled box: each world axis gathers |M| times the local extents.
  glm::mat3 axes(m);
  for (int c = 0; c < 3; ++c) axes[c] = glm::abs(axes[c]);
  extents = axes * bounds_extents;
}

bool Renderer::is_visible_from(const Camera& camera) const {
  return is_visible_in(camera, camera.frustum());
}

bool Renderer::is_visible_in(const Camera& camera, const Frustum& frustum) const {
  if (!is_active_and_enabled() || !camera.renders_layer(game_object().layer)) return false;
  const Transform& t = transform();
  if (!t.parent()) {
    // Most of a crowd is far out of view. A sphere holding the world box (whatever the
    // rotation, that box reaches at most sqrt(3) times the scaled extents) turns those away
    // without the world matrix, and turns away nothing the box test would keep.
    const Vec3 scale = glm::abs(t.local_scale());
    const float reach =
        glm::length(scale * bounds_center) + std::sqrt(3.f) * glm::length(scale * bounds_extents);
    if (frustum.excludes_sphere(t.local_position(), reach * 1.001f + 1e-4f)) return false;
  }
  Vec3 center, extents;
  world_bounds(center, extents);
  return frustum.intersects_box(center, extents);
}

bool Renderer::is_visible() const {
  Camera* camera = Camera::live(scene());
  return camera && is_visible_from(*camera);
}

void Renderer::on_enable() {
  scene().system<RenderWorld>().add(*this);
}
void Renderer::on_disable() {
  if (auto* world = scene().find_system<RenderWorld>()) world->remove(*this);
}

Animator* SkinnedMeshRenderer::animator() const {
  return game_object().get_component_in_parent<Animator>();
}

}  // namespace myrmex
