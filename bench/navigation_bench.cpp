// Navigation costs: the full build of a default-sized world (1000 × 1000 m of hills and a small
// nest), the cached start, and a crowd of agents walking in a nest-sized area.

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <thread>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/collider.h"
#include "engine/terrain/terrain.h"

namespace myrmex {
namespace {

// Gentle hills like the game's terrain: a 1025² heightfield, about 1 m between samples.
std::shared_ptr<const NavHeightfield> hills() {
  auto hf = std::make_shared<NavHeightfield>();
  hf->resolution = 1025;
  hf->size = {1000.f, 0.f, 1000.f};
  hf->heights.resize(static_cast<size_t>(hf->resolution) * hf->resolution);
  for (int z = 0; z < hf->resolution; ++z)
    for (int x = 0; x < hf->resolution; ++x) {
      const float fx = static_cast<float>(x) * 1000.f / 1024.f;
      const float fz = static_cast<float>(z) * 1000.f / 1024.f;
      hf->heights[static_cast<size_t>(z) * hf->resolution + x] =
          100.f + 12.f * std::sin(fx / 70.f) * std::cos(fz / 90.f) +
          4.f * std::sin(fx / 23.f + fz / 31.f) + 1.5f * std::cos(fx / 9.f - fz / 13.f);
    }
  return hf;
}

// A boxy nest of floors and walls at the terrain's edge: a few metres of rooms and tunnels.
NavGeometry default_world() {
  NavGeometry g;
  g.heightfield = hills();
  for (int room = 0; room < 6; ++room) {
    const float x = 460.f + static_cast<float>(room) * 6.f;
    g.add_box({x, 90.f, -14.f}, {x + 5.f, 90.2f, -9.f});         // floor
    g.add_box({x, 90.2f, -14.f}, {x + 5.f, 91.f, -13.8f});       // back wall
    g.add_box({x + 5.f, 90.f, -12.f}, {x + 6.f, 90.2f, -11.f});  // tunnel to the next room
  }
  return g;
}

void BM_NavMeshFullBuild(benchmark::State& state) {
  NavGeometry world = default_world();
  NavBuildSettings settings;
  settings.threads = static_cast<int>(state.range(0));
  NavBuildReport report;
  for (auto _ : state) {
    NavMesh mesh;
    report = mesh.build(world, settings);
    benchmark::DoNotOptimize(mesh.tile_count());
  }
  state.counters["threads"] = report.threads;
  state.counters["tiles"] = report.tiles;
}
BENCHMARK(BM_NavMeshFullBuild)
    ->Arg(1)
    ->Arg(6)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A nest piece appearing: the tiles under it are rebuilt (what toggling its link costs).
void BM_NavPieceRebuild(benchmark::State& state) {
  NavMesh mesh;
  mesh.build(default_world(), {});
  NavGeometry piece;
  piece.add_box({470.f, 90.f, -9.f}, {474.f, 90.2f, -4.f});
  size_t tiles = 0;
  for (auto _ : state) {
    mesh.set_piece(1, piece);
    tiles = mesh.rebuild_dirty().size();
    mesh.remove_piece(1);
    state.PauseTiming();
    mesh.rebuild_dirty();
    state.ResumeTiming();
  }
  state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_NavPieceRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up with the cache written by an earlier run: read, checked and loaded.
void BM_NavMeshCachedStart(benchmark::State& state) {
  NavGeometry world = default_world();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "myrmex-nav-bench-cache";
  std::filesystem::remove_all(folder);
  {
    NavMesh first;
    first.build(world, {}, folder);
  }
  NavBuildReport report;
  for (auto _ : state) {
    NavMesh mesh;
    report = mesh.build(world, {}, folder);
    if (!report.from_cache) state.SkipWithError("the cache was not used");
  }
  state.counters["tiles"] = report.tiles;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_NavMeshCachedStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same start as the game makes it: gather the scene's terrain and nest, hash, load.
void BM_NavSceneCachedStart(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "myrmex-nav-bench-scene-cache";
  std::filesystem::remove_all(folder);
  Scene scene;
  GameObject& ground = scene.create("terrain");
  std::shared_ptr<const NavHeightfield> hf = hills();
  ground.add_component<Terrain>().set_heights(hf->resolution, hf->heights, {1000.f, 200.f, 1000.f});
  NavGeometry nest = default_world();
  nest.heightfield.reset();
  GameObject& nest_object = scene.create("nest");
  nest_object.tag = "environment";
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = nest.vertices;
  mesh->indices = nest.indices;
  nest_object.add_component<MeshCollider>(mesh);
  NavigationWorld& nav = scene.system<NavigationWorld>();
  nav.set_cache_folder(folder);
  nav.build_from_scene();
  NavBuildReport report;
  for (auto _ : state) {
    report = nav.build_from_scene();
    if (!report.from_cache) state.SkipWithError("the cache was not used");
  }
  state.counters["tiles"] = report.tiles;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_NavSceneCachedStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// Agents wandering in a nest-sized area (30 × 30 m of floor): one frame of the crowd, each agent
// re-issuing its destination as the ants do, and picking a new one on arrival.
struct Wanderer : ComponentOf<Wanderer> {
  NavMeshAgent* agent = nullptr;
  Vec3 target{0.f};
  float side = 30.f;
  void pick() {
    target = {scene().random().range(1.f, side - 1.f), 0.f,
              scene().random().range(1.f, side - 1.f)};
  }
  void update() override {
    if (math::distance(transform().position(), target) < 0.5f) pick();
    agent->set_destination(target);
  }
};

void BM_NavCrowdFrame(benchmark::State& state) {
  Scene scene(7);
  NavigationWorld& nav = scene.system<NavigationWorld>();
  const int count = static_cast<int>(state.range(0));
  // About one agent per square metre, whatever the count.
  const float scale = std::sqrt(static_cast<float>(count) / 1000.f);
  NavGeometry floor;
  floor.add_box({0.f, -0.2f, 0.f}, {30.f * scale, 0.f, 30.f * scale});
  for (int i = 0; i < 8; ++i)  // pillars to walk round
    floor.add_box(Vec3(3.f + 3.f * static_cast<float>(i), 0.f, 12.f) * scale,
                  Vec3(3.8f + 3.f * static_cast<float>(i), 1.f, 18.f) * scale);
  nav.build(floor);
  for (int i = 0; i < count; ++i) {
    GameObject& o = scene.create("ant");
    o.transform().set_position({scene.random().range(1.f, 30.f * scale - 1.f), 0.f,
                                scene.random().range(1.f, 30.f * scale - 1.f)});
    NavMeshAgentSettings s;
    s.radius = 0.15f;
    s.speed = 2.f;
    NavMeshAgent& agent = o.add_component<NavMeshAgent>(s);
    Wanderer& w = o.add_component<Wanderer>();
    w.agent = &agent;
    w.side = 30.f * scale;
    w.pick();
  }
  for (int i = 0; i < 60; ++i) scene.frame(1.f / 60.f);  // settle into motion
  for (auto _ : state) scene.frame(1.f / 60.f);
  int on_mesh = 0;
  float speed = 0.f;
  for (auto* a : scene.find_components<NavMeshAgent>()) {
    on_mesh += a->is_on_nav_mesh();
    speed += glm::length(a->velocity());
  }
  state.counters["agents_on_mesh"] = on_mesh;
  state.counters["mean_speed"] = speed / static_cast<float>(count);
}
BENCHMARK(BM_NavCrowdFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace myrmex
