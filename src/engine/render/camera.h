#pragma once
// Camera: looks along its transform's forward (+z) with y up. A camera is active while its
// object is active and the component enabled. Several may be active; the *live* camera is the
// one drawn to the screen: the active camera with the greatest depth, and among equal depths the
// one activated last. Renderer visibility is judged against the live camera.

#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ray.h"

namespace myrmex {

// Six inward-facing planes (xyz = normal, w = offset): left, right, bottom, top, near, far.
struct Frustum {
  std::array<Vec4, 6> planes{};

  static Frustum from_matrix(const Mat4& view_projection);
  bool contains(Vec3 point) const;
  // True when the axis-aligned box (centre, half extents) is at least partly inside.
  bool intersects_box(Vec3 center, Vec3 extents) const;
  // True when the sphere lies wholly outside one of the planes.
  bool excludes_sphere(Vec3 center, float radius) const;
};

class Camera final : public ComponentOf<Camera> {
 public:
  static constexpr uint32_t kEverything = 0xFFFFFFFFu;

  float field_of_view = 60.f;  // vertical, degrees
  float near_clip_plane = 0.3f;
  float far_clip_plane = 1000.f;
  uint32_t culling_mask = kEverything;  // bit n (1 << n) shows layer n
  float depth = 0.f;                    // the deepest active camera is the live one
  Vec4 background_color{0.45f, 0.62f, 0.85f, 1.f};
  // Trees and bushes near the line from the camera down to this point are left out of the
  // picture, so that a view from above keeps what it follows clear of canopies. 0: all drawn.
  Vec3 plants_clear_to{0.f};
  float plants_clear_radius = 0.f;

  bool is_active() const { return is_active_and_enabled(); }
  // Bit `layer` (taken modulo 32) of the culling mask.
  bool renders_layer(int layer) const;
  void set_layer_rendered(int layer, bool shown);

  // Pixel size and aspect of the screen the camera draws to.
  Vec2 pixel_size() const;
  float aspect() const;

  Mat4 view_matrix() const;        // world -> eye (OpenGL eye space: looks down -z)
  Mat4 projection_matrix() const;  // eye -> clip, depth -1..1
  Mat4 view_projection_matrix() const { return projection_matrix() * view_matrix(); }
  const Frustum& frustum() const;  // cached until the camera or the screen changes

  // Screen point: x, y in pixels (origin bottom-left), z = distance in front of the camera in
  // metres (negative behind it).
  Vec3 world_to_screen_point(Vec3 world) const;
  // Viewport point: x, y in 0..1 over the screen, z as above.
  Vec3 world_to_viewport_point(Vec3 world) const;
  Vec3 screen_to_viewport_point(Vec3 screen) const;
  Vec3 viewport_to_screen_point(Vec3 viewport) const;
  // The world point at screen (x, y) lying z metres in front of the camera.
  Vec3 screen_to_world_point(Vec3 screen) const;
  // Ray from the near plane through a screen point (z ignored).
  Ray screen_point_to_ray(Vec3 screen) const;
  Ray screen_point_to_ray(Vec2 screen) const { return screen_point_to_ray(Vec3(screen, 0.f)); }
  Ray viewport_point_to_ray(Vec3 viewport) const;

  // The camera currently drawn to the screen in `scene`, or null when none is active.
  static Camera* live(Scene& scene);
  // The active camera tagged "MainCamera", else the live camera.
  static Camera* main(Scene& scene);

  void on_enable() override;
  void on_disable() override;

 private:
  friend class RenderWorld;
  uint64_t activation_ = 0;  // order of activation, for choosing the live camera
  struct FrustumKey {
    const Transform* transform = nullptr;  // a copied camera must not reuse the original's
    uint64_t transform_version = 0;
    float fov = 0.f, near = 0.f, far = 0.f, aspect = 0.f;
    bool operator==(const FrustumKey&) const = default;
  };
  mutable FrustumKey frustum_key_{};
  mutable Frustum frustum_{};
};

}  // namespace myrmex
