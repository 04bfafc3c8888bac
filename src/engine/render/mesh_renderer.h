#pragma once
// Renderers draw a procedural mesh or model ("box", "sphere", "capsule", "cylinder", "cone",
// "plane", "terrain", "ant", ...) at their object's pose, tinted by `color`. The window draws every
// active, enabled renderer on a layer the live camera renders; headless runs compute the same
// visibility so game code behaves identically.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace myrmex {

class Camera;
struct Frustum;
class Animator;

class Renderer : public Component {
 public:
  Renderer() = default;
  explicit Renderer(std::string mesh_kind) : mesh(std::move(mesh_kind)) {}
  Renderer(const Renderer& other)
      : Component(other),
        mesh(other.mesh),
        color(other.color),
        bounds_center(other.bounds_center),
        bounds_extents(other.bounds_extents) {}

  std::string mesh = "box";
  Vec4 color{1.f, 1.f, 1.f, 1.f};
  // Box around the mesh in the object's local space (before scale); the unit shapes fit in
  // the default, a model sets its own.
  Vec3 bounds_center{0.f};
  Vec3 bounds_extents{0.5f};

  // Drawn by the live camera: active and enabled, on a layer in its culling mask, and with its
  // bounds at least partly inside its frustum.
  bool is_visible() const;
  bool is_visible_from(const Camera& camera) const;
  // The same with the camera's frustum at hand, for a caller asking about many renderers.
  bool is_visible_in(const Camera& camera, const Frustum& frustum) const;
  // World-space axis-aligned box around the bounds (centre, half extents).
  void world_bounds(Vec3& center, Vec3& extents) const;

  void on_enable() override;
  void on_disable() override;

 private:
  friend class RenderWorld;
  size_t registry_slot_ = SIZE_MAX;
};

class MeshRenderer final : public ComponentOf<MeshRenderer, Renderer> {
 public:
  using ComponentOf::ComponentOf;
};

// A renderer whose model is posed from the nearest Animator on its object or a parent.
class SkinnedMeshRenderer final : public ComponentOf<SkinnedMeshRenderer, Renderer> {
 public:
  using ComponentOf::ComponentOf;
  Animator* animator() const;
};

}  // namespace myrmex
