#pragma once
// Small helpers that keep the level description readable.

#include <string>

#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"

namespace myrmex::build {

struct Placement {
  Vec3 position{0.f};
  Vec3 euler{0.f};  // degrees
  Vec3 scale{1.f};
};

// A new object; the placement is local to `parent` when one is given.
GameObject& object(Scene& scene, std::string name, Transform* parent = nullptr, Placement at = {},
                   int layer = 0, std::string tag = "Untagged");
// An empty child marking a place (a point, a dock, a chamber anchor).
GameObject& point(GameObject& parent, std::string name, Vec3 local_position,
                  Vec3 euler = {0.f, 0.f, 0.f}, std::string tag = "Untagged");
MeshRenderer& renderer(GameObject& object, std::string mesh, Vec4 color,
                       Vec3 bounds_extents = Vec3(0.5f), Vec3 bounds_center = Vec3(0.f));

}  // namespace myrmex::build
