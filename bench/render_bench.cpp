// Renderer costs under Mesa's software rasterizer (llvmpipe): 2,000 walking ant models on a
// 160 x 160 terrain grid at 1280x720, all in view. Built as myrmex_render_bench (it needs a
// display; run it under xvfb-run).
//  - Prepare: the drawer's own CPU work per frame: visibility and culling, level of detail,
//    interpolation, poses and instance batches.
//  - Submit: prepare plus the GL calls (uploads and one instanced draw per mesh). llvmpipe
//    transforms vertices and bins triangles inside those calls on this thread, so this is
//    mostly the software GPU's work; with a hardware driver they cost microseconds.
//  - Frame: submit plus swap and glFinish: the frames per second llvmpipe reaches, at quality
//    level 0 and at level 4 (with sun shadows, which draw every model a second time).
//  - Preset: whole frames of a 1000 x 1000 m terrain with its trees, bushes and grass and 2,000
//    ants, after the graphics settings' lowest (0) and highest (3) preset was applied: view
//    distance, plant distances and density, shadows.
//  - TerrainDetail: gathering the trees, bushes and grass around a camera walking over a
//    1000 x 1000 m terrain at the default drawing settings, from scratch every frame (the drawer
//    only does this when the camera has moved a few metres; it needs no window).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/rect_transform.h"
#include "presentation/camera_manager.h"
#include "presentation/performance_manager.h"
#include "render/gl_renderer.h"
#include "render/mesh_library.h"
#include "render/scene_drawer.h"
#include "render/terrain_detail.h"
#include "render/window.h"
#include "scenes/settings_screen.h"

namespace myrmex::render {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kAnts = 2000;

float hills(float x, float z) {
  return 1.5f * std::sin(x * 0.07f) * std::cos(z * 0.05f);
}

struct World {
  World() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    options.vsync = false;
    window = std::make_unique<Window>(options);
    renderer = std::make_unique<GlRenderer>();
    add_standard_meshes(*renderer);
    const MeshId ground = renderer->add_mesh(
        "terrain",
        make_terrain_grid(160, 160, {-80.f, -80.f}, {160.f, 160.f}, hills, terrain_colour));
    renderer->set_casts_shadows(ground, false);
    drawer = std::make_unique<SceneDrawer>(*renderer);

    GameObject& camera = scene.create("Camera");
    camera.transform().set_position({0.f, 28.f, -38.f});
    camera.transform().look_at({0.f, 0.f, 6.f});
    camera.add_component<Camera>().far_clip_plane = 200.f;
    scene.create("Sun").add_component<Light>();
    GameObject& terrain = scene.create("Terrain");
    terrain.add_component<MeshRenderer>("terrain").bounds_extents = Vec3(80.f, 5.f, 80.f);
    Random& random = scene.random();
    for (int i = 0; i < kAnts; ++i) {
      GameObject& ant = scene.create("Ant");
      const float x = random.range(-30.f, 30.f), z = random.range(-15.f, 30.f);
      ant.transform().set_position_and_rotation({x, hills(x, z), z},
                                                math::angle_axis(random.range(0.f, 360.f), kVecUp));
      auto& animator = ant.add_component<Animator>();
      animator.set_bool("walk", true);
      animator.set_float("Speed", random.range(0.6f, 1.2f));
      auto& body = ant.add_component<SkinnedMeshRenderer>("ant");
      body.color = Vec4(0.55f, 0.18f, 0.08f, 1.f);
      body.bounds_center = Vec3(0.f, 0.3f, 0.f);
      body.bounds_extents = Vec3(0.5f, 0.35f, 0.75f);
    }
    scene.frame(1.f / 60.f);
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<SceneDrawer> drawer;
  Scene scene;
};

World& world() {
  static World w;
  return w;
}

void BM_RenderPrepare_2000Ants(benchmark::State& state) {
  World& w = world();
  size_t instances = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.scene.frame(1.f / 60.f);
    state.ResumeTiming();
    w.drawer->prepare(w.scene, kWidth, kHeight, 1.f / 60.f);
    state.PauseTiming();
    instances = w.renderer->batch(w.renderer->find("ant@3")).size();
    w.renderer->discard_batches();
    state.ResumeTiming();
  }
  state.counters["far_cut_ants"] = static_cast<double>(instances);
}
BENCHMARK(BM_RenderPrepare_2000Ants)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RenderSubmit_2000Ants(benchmark::State& state) {
  World& w = world();
  FrameStats stats;
  for (auto _ : state) {
    state.PauseTiming();
    w.scene.frame(1.f / 60.f);
    state.ResumeTiming();
    stats = w.drawer->draw(w.scene, kWidth, kHeight, 1.f / 60.f);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["instances"] = stats.instances;
  state.counters["draw_calls"] = stats.draw_calls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
}
BENCHMARK(BM_RenderSubmit_2000Ants)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RenderFrameLlvmpipe_2000Ants(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.scene.frame(1.f / 60.f);
    w.drawer->draw(w.scene, kWidth, kHeight, 1.f / 60.f);
    w.window->swap();
    glFinish();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFrameLlvmpipe_2000Ants)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

void BM_RenderFrameLlvmpipe_2000AntsWithShadows(benchmark::State& state) {
  World& w = world();
  w.scene.service<QualitySettings>().set_level(4);
  for (auto _ : state) {
    w.scene.frame(1.f / 60.f);
    w.drawer->draw(w.scene, kWidth, kHeight, 1.f / 60.f);
    w.window->swap();
    glFinish();
  }
  w.scene.service<QualitySettings>().set_level(0);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFrameLlvmpipe_2000AntsWithShadows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
// The game's ground seen from a player camera a few metres up, with the settings manager over
// the terrain and that camera.
struct PresetWorld {
  PresetWorld() : drawer(*world().renderer) {
    GameObject& ground = scene.create("Terrain");
    Terrain& terrain = ground.add_component<Terrain>();
    constexpr int kResolution = 257;
    std::vector<float> heights;
    for (int z = 0; z < kResolution; ++z)
      for (int x = 0; x < kResolution; ++x)
        heights.push_back(8.f * hills(static_cast<float>(x) * 3.9f, static_cast<float>(z) * 3.9f));
    terrain.set_heights(kResolution, std::move(heights), Vec3(1000.f, 600.f, 1000.f));
    auto& look = ground.add_component<MeshRenderer>("terrain");
    look.bounds_center = Vec3(500.f, 0.f, 500.f);
    look.bounds_extents = Vec3(500.f, 50.f, 500.f);

    GameObject& pivot = scene.create("Camera1");
    pivot.transform().set_position(
        {500.f, terrain.sample_height({500.f, 0.f, 380.f}) + 4.f, 380.f});
    pivot.transform().look_at({500.f, 0.f, 440.f});
    pivot.add_component<Camera>();
    scene.create("Sun").add_component<Light>();
    // only its cameras are read: it stays off, so it does not switch this camera away
    auto& cameras = scene.create("Camera_Manager").add_component<Camera_Manager>();
    cameras.set_enabled(false);
    cameras.camera1 = cameras.camera2 = Ref<GameObject>(pivot);
    manager = &scene.create("Performance_manager").add_component<Performance_manager>();
    manager->terrain = Ref<Terrain>(terrain);
    manager->Camera_Manager = Ref<Camera_Manager>(cameras);
    // the presets reach the world through the settings screen's sliders, as a player's do
    GameObject& canvas = scene.create("Canvas");
    canvas.add_component<Canvas>();
    build_settings_screen(scene, canvas.transform(), *manager);
    Random& random = scene.random();
    for (int i = 0; i < kAnts; ++i) {
      GameObject& ant = scene.create("Ant");
      const float x = random.range(470.f, 530.f), z = random.range(385.f, 440.f);
      ant.transform().set_position_and_rotation({x, terrain.sample_height({x, 0.f, z}), z},
                                                math::angle_axis(random.range(0.f, 360.f), kVecUp));
      auto& animator = ant.add_component<Animator>();
      animator.set_bool("walk", true);
      auto& body = ant.add_component<SkinnedMeshRenderer>("ant");
      body.color = Vec4(0.55f, 0.18f, 0.08f, 1.f);
      body.bounds_center = Vec3(0.f, 0.3f, 0.f);
      body.bounds_extents = Vec3(0.5f, 0.35f, 0.75f);
    }
    scene.frame(1.f / 60.f);
  }

  Scene scene;
  SceneDrawer drawer;
  Performance_manager* manager = nullptr;
};

void BM_RenderFramePreset_2000Ants(benchmark::State& state) {
  static PresetWorld w;
  const int mode = static_cast<int>(state.range(0));
  if (mode == 0)
    w.manager->quality_low();
  else
    w.manager->quality_ultra();
  w.manager->set_settings();
  FrameStats stats;
  for (auto _ : state) {
    w.scene.frame(1.f / 60.f);
    stats = w.drawer.draw(w.scene, kWidth, kHeight, 1.f / 60.f);
    world().window->swap();
    glFinish();
  }
  state.counters["instances"] = stats.instances;
  state.counters["triangles"] = static_cast<double>(stats.triangles + stats.shadow_triangles);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFramePreset_2000Ants)
    ->Arg(0)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

void BM_TerrainDetail_Gather(benchmark::State& state) {
  Scene scene;
  Terrain& terrain = scene.create("Terrain").add_component<Terrain>();
  constexpr int kResolution = 257;
  std::vector<float> heights;
  for (int z = 0; z < kResolution; ++z)
    for (int x = 0; x < kResolution; ++x)
      heights.push_back(8.f * hills(static_cast<float>(x) * 3.9f, static_cast<float>(z) * 3.9f));
  terrain.set_heights(kResolution, std::move(heights), Vec3(1000.f, 600.f, 1000.f));
  std::vector<DetailInstance> detail;
  float walked = 0.f;
  size_t trees = 0, grass = 0;
  for (auto _ : state) {
    walked += 3.f;
    const Vec3 eye(500.f + std::fmod(walked, 300.f), 20.f, 400.f);
    detail.clear();
    gather_terrain_detail(terrain, detail_view_of(terrain, eye, Vec3(0.6f, -0.3f, 0.74f)), detail);
    trees = grass = 0;
    for (const DetailInstance& d : detail) (d.kind == DetailKind::Grass ? grass : trees)++;
  }
  state.counters["trees_and_bushes"] = static_cast<double>(trees);
  state.counters["grass"] = static_cast<double>(grass);
}
BENCHMARK(BM_TerrainDetail_Gather)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace myrmex::render
