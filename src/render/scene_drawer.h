#pragma once
// SceneDrawer: draws a scene as its live camera sees it. Every active, enabled renderer on a
// layer in the camera's culling mask and inside its frustum is batched by mesh name; models
// of skinned renderers are posed from their animators; the scene's environment and its first
// directional light set the sky, fog and light.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/render/render_settings.h"
#include "engine/terrain/terrain.h"
#include "render/creature_model.h"
#include "render/gl_renderer.h"
#include "render/model_animation.h"
#include "render/terrain_detail.h"

namespace myrmex {
class Renderer;
}

namespace myrmex::render {

class SceneDrawer {
 public:
  explicit SceneDrawer(GlRenderer& renderer) : renderer_(renderer) {}

  // Draws into the bound framebuffer (width × height pixels) and writes that size to the
  // scene's Screen. `dt` is the real time since the last draw (it eases the poses). Without a
  // live camera only the sky is drawn.
  FrameStats draw(Scene& scene, int width, int height, float dt);

  // The first half of draw(): the view, the lighting and the renderer's instance batches, without
  // any GL call (draw() then hands them to the GL renderer).
  struct PreparedView {
    CameraView camera;
    Lighting lighting;
    RenderSettings settings;  // what the scene's settings allow this frame
  };
  PreparedView prepare(Scene& scene, int width, int height, float dt);

  GlRenderer& renderer() { return renderer_; }
  // Models in view switch to coarser cuts sooner when their triangles would pass this.
  void set_triangle_budget(int64_t triangles) { triangle_budget_ = triangles; }
  static constexpr int64_t kDefaultTriangleBudget = 6'000'000;
  // A CPU rasteriser draws a few million triangles a second, not a few hundred million.
  static constexpr int64_t kSoftwareTriangleBudget = 1'500'000;

 private:
  // A mesh and its coarser cuts, finest first.
  struct MeshLevels {
    MeshId level[4] = {-1, -1, -1, -1};
    int count = 0;
  };
  Lighting lighting_of(Scene& scene) const;
  const MeshLevels* mesh_for(Scene& scene, const Renderer& renderer);
  // Registers geometry the scene made itself (terrains, nest pieces) under `name`.
  bool add_scene_mesh(Scene& scene, const Renderer& renderer, const std::string& name);
  const MeshLevels* mesh_for(const std::string& name);
  const Terrain* drawn_terrain(Scene& scene);
  // Trees, bushes and grass of the terrain around the camera.
  void submit_terrain_detail(const Terrain* terrain, const CameraView& view,
                             const RenderSettings& settings);

  GlRenderer& renderer_;
  std::unordered_map<std::string, MeshLevels> mesh_ids_;
  std::unordered_set<std::string> reported_unknown_;
  struct TrackedMotion {
    ModelMotion motion;
    uint64_t last_draw = 0;
  };
  std::unordered_map<uint64_t, TrackedMotion> motions_;
  uint64_t draws_ = 0;
  int64_t triangle_budget_ = kDefaultTriangleBudget;
  // Renderers in view this frame, with their cuts and size on screen.
  struct Seen {
    const Renderer* renderer;
    const MeshLevels* levels;
    float pixels;
  };
  std::vector<Seen> seen_;

  // The detail is gathered again only when the view or the ground changed enough.
  struct DetailCache {
    Ref<Terrain> terrain;
    const Terrain* gathered_for = nullptr;
    uint64_t revision = 0;
    DetailView view;
    bool valid = false;
    std::vector<DetailInstance> instances;
  };
  DetailCache detail_;
};

}  // namespace myrmex::render
