/*
 * Turns a camera's transform and lens settings into matrices, a culling frustum and conversions
 * between world, viewport, screen and rays. Points reach the screen through view and projection,
 * and come back by inverting the same product. The frustum is cached behind a key of its inputs,
 * while the matrices are rebuilt on each call. Enabling and disabling a camera updates the scene's
 * RenderWorld, which live and main read.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"

namespace myrmex {

Frustum Frustum::from_matrix(const Mat4& m) {
  // Rows of the clip matrix (glm is column-major: m[column][row]).
  auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  Frustum f;
  // A point is inside when -w <= x, y, z <= w in clip space, so each sum or difference of rows is
  // non-negative on the inner side.
  f.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
              row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  // Unit normals turn dot plus offset into a distance, which excludes_sphere compares with a
  // radius.
  for (Vec4& p : f.planes) p /= glm::length(Vec3(p));
  return f;
}

bool Frustum::contains(Vec3 point) const {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), point) + p.w < 0.f) return false;
  return true;
}

bool Frustum::intersects_box(Vec3 center, Vec3 extents) const {
  for (const Vec4& p : planes) {
    Vec3 n(p);
    // Half-width of the box along the normal: extents (2, 1, 1) against normal (1, 0, 0) reach 2.
    // The box fails only if its innermost corner is behind a plane.
    float reach = glm::dot(glm::abs(n), extents);
    if (glm::dot(n, center) + p.w + reach < 0.f) return false;
  }
  return true;
}

bool Frustum::excludes_sphere(Vec3 center, float radius) const {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), center) + p.w < -radius) return true;
  return false;
}

bool Camera::renders_layer(int layer) const {
  // Masking keeps the shift below 32, so layer 33 reads bit 1.
  return (culling_mask >> (layer & 31)) & 1u;
}

void Camera::set_layer_rendered(int layer, bool shown) {
  uint32_t bit = 1u << (layer & 31);
  culling_mask = shown ? (culling_mask | bit) : (culling_mask & ~bit);
}

Vec2 Camera::pixel_size() const {
  return scene().service<Screen>().size();
}
float Camera::aspect() const {
  return scene().service<Screen>().aspect();
}

Mat4 Camera::view_matrix() const {
  const Transform& t = transform();
  // Our cameras look along +z; OpenGL eye space looks along -z, hence the flip.
  Mat4 pose = glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
  // The pose leaves out scale, so scaling the camera's object does not distort the view. A point 5
  // m ahead ends at eye z = -5.
  return glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(pose);
}

Mat4 Camera::projection_matrix() const {
  return glm::perspective(glm::radians(field_of_view), aspect(), near_clip_plane, far_clip_plane);
}

const Frustum& Camera::frustum() const {
  // Each input of the matrix belongs in this key, or a change to it would return stale planes. The
  // default key's null transform forces the first build.
  FrustumKey key{&transform(),    transform().version(), field_of_view,
                 near_clip_plane, far_clip_plane,        aspect()};
  if (!(key == frustum_key_)) {
    frustum_ = Frustum::from_matrix(view_projection_matrix());
    frustum_key_ = key;
  }
  return frustum_;
}

Vec3 Camera::world_to_viewport_point(Vec3 world) const {
  Vec4 clip = view_projection_matrix() * Vec4(world, 1.f);
  // Points in the camera's own plane give w = 0; a tiny value avoids the division by zero.
  float w = clip.w != 0.f ? clip.w : 1e-6f;
  Vec2 ndc = Vec2(clip) / w;
  float distance = glm::dot(world - transform().position(), transform().forward());
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, distance};
}

Vec3 Camera::world_to_screen_point(Vec3 world) const {
  return viewport_to_screen_point(world_to_viewport_point(world));
}

Vec3 Camera::screen_to_viewport_point(Vec3 screen) const {
  Vec2 size = pixel_size();
  return {screen.x / size.x, screen.y / size.y, screen.z};
}

Vec3 Camera::viewport_to_screen_point(Vec3 viewport) const {
  Vec2 size = pixel_size();
  return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

Ray Camera::viewport_point_to_ray(Vec3 viewport) const {
  Mat4 inverse = glm::inverse(view_projection_matrix());
  Vec2 ndc(viewport.x * 2.f - 1.f, viewport.y * 2.f - 1.f);
  Vec4 near_point = inverse * Vec4(ndc, -1.f, 1.f);
  Vec4 far_point = inverse * Vec4(ndc, 1.f, 1.f);
  // The inverse yields homogeneous points, so w must be divided out before they are subtracted.
  Vec3 a = Vec3(near_point) / near_point.w;
  Vec3 b = Vec3(far_point) / far_point.w;
  return {a, glm::normalize(b - a)};
}

Ray Camera::screen_point_to_ray(Vec3 screen) const {
  return viewport_point_to_ray(screen_to_viewport_point(screen));
}

Vec3 Camera::screen_to_world_point(Vec3 screen) const {
  Ray ray = screen_point_to_ray(screen);
  // Distance along the ray that lies `screen.z` in front of the camera.
  Vec3 forward = transform().forward();
  float along = glm::dot(ray.direction, forward);
  float start = glm::dot(ray.origin - transform().position(), forward);
  // The ray begins on the near plane, already `start` metres ahead. With near 0.3, screen.z 10 and
  // a ray 60 degrees off forward, this goes (10 - 0.3) / 0.5 = 19.4 m along it.
  return ray.get_point(along != 0.f ? (screen.z - start) / along : 0.f);
}

Camera* Camera::live(Scene& scene) {
  RenderWorld* world = scene.find_system<RenderWorld>();
  return world ? world->live_camera() : nullptr;
}

Camera* Camera::main(Scene& scene) {
  if (RenderWorld* world = scene.find_system<RenderWorld>())
    for (Camera* c : world->cameras())
      if (c->game_object().compare_tag("MainCamera")) return c;
  return live(scene);
}

void Camera::on_enable() {
  scene().system<RenderWorld>().add(*this);
}
void Camera::on_disable() {
  if (auto* world = scene().find_system<RenderWorld>()) world->remove(*this);
}

}  // namespace myrmex
