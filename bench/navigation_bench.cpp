// Navigation costs: the full build of a default-sized world (1000 × 1000 m of hills and a small
// nest), the cached start, and a crowd of agents walking in a nest-sized area.

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <thread>

#include "engine/navigation/nav_mesh.h"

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
void add_box(NavGeometry& g, Vec3 lo, Vec3 hi) {
  const Vec3 v[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z},
                     {lo.x, lo.y, hi.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
                     {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  const uint32_t idx[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                            2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 3, 0, 4, 3, 4, 7};
  g.add_mesh(v, idx, Mat4(1.f));
}

NavGeometry default_world() {
  NavGeometry g;
  g.heightfield = hills();
  for (int room = 0; room < 6; ++room) {
    const float x = 460.f + static_cast<float>(room) * 6.f;
    add_box(g, {x, 90.f, -14.f}, {x + 5.f, 90.2f, -9.f});         // floor
    add_box(g, {x, 90.2f, -14.f}, {x + 5.f, 91.f, -13.8f});       // back wall
    add_box(g, {x + 5.f, 90.f, -12.f}, {x + 6.f, 90.2f, -11.f});  // tunnel to the next room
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

}  // namespace
}  // namespace myrmex
