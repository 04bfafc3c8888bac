#pragma once
// What the window draws of the scene's own meshes (nest pieces, the hill), as triangles in the
// world: a test can ask whether a drawn face stands between the camera and what it should see.
// Faces are one-sided as drawn: only a face turned towards the eye hides what lies behind it.

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"

namespace myrmex::test {

class DrawnGeometry {
 public:
  // The meshes of the renderers `camera` draws from the scene's mesh library. They stand still,
  // so they are taken once.
  DrawnGeometry(Scene& scene, const Camera& camera) {
    const MeshLibrary& library = scene.service<MeshLibrary>();
    for (MeshRenderer* r : scene.find_components<MeshRenderer>()) {
      if (!r->is_active_and_enabled() || !camera.renders_layer(r->game_object().layer)) continue;
      const auto mesh = library.find(r->mesh);
      if (!mesh) continue;
      const Transform& t = r->transform();
      for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
        triangles_.push_back({t.transform_point(mesh->vertices[mesh->indices[i]]),
                              t.transform_point(mesh->vertices[mesh->indices[i + 1]]),
                              t.transform_point(mesh->vertices[mesh->indices[i + 2]])});
    }
  }
  size_t size() const { return triangles_.size(); }

  // A drawn face turned towards `eye` crosses the line from `eye` to `target`.
  bool hides(Vec3 eye, Vec3 target) const {
    const Vec3 lo = glm::min(eye, target), hi = glm::max(eye, target);
    const Vec3 d = target - eye;
    for (const auto& [a, b, c] : triangles_) {
      if (glm::any(glm::lessThan(glm::max(a, glm::max(b, c)), lo)) ||
          glm::any(glm::greaterThan(glm::min(a, glm::min(b, c)), hi)))
        continue;
      const Vec3 e1 = b - a, e2 = c - a;
      if (glm::dot(glm::cross(e1, e2), d) >= 0.f) continue;  // seen from behind: not drawn
      const Vec3 p = glm::cross(d, e2);
      const float det = glm::dot(e1, p);
      if (std::abs(det) < 1e-12f) continue;
      const Vec3 s = eye - a;
      const float u = glm::dot(s, p) / det;
      if (u < 0.f || u > 1.f) continue;
      const Vec3 q = glm::cross(s, e1);
      const float v = glm::dot(d, q) / det;
      if (v < 0.f || u + v > 1.f) continue;
      const float along = glm::dot(e2, q) / det;
      if (along > 0.f && along < 1.f) return true;
    }
    return false;
  }

 private:
  std::vector<std::array<Vec3, 3>> triangles_;
};

}  // namespace myrmex::test
