// Per-frame costs of the headless presentation side: every ant asks whether it is visible,
// and the window hit-tests a pointer against the widget tree.

#include <benchmark/benchmark.h>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace myrmex {
namespace {

// Only the is_visible() calls are timed. The scene, its one camera and the ants, spread at random
// over 1000 x 1000, are built once before the loop.
void BM_IsVisibleFor2000Ants(benchmark::State& state) {
  Scene scene;
  GameObject& eye = scene.create("camera");
  eye.transform().set_position({500, 30, 400});
  eye.transform().set_rotation(math::from_euler({20, 0, 0}));
  eye.add_component<Camera>().far_clip_plane = 200.f;
  std::vector<Renderer*> ants;
  for (int i = 0; i < 2000; ++i) {
    GameObject& ant = scene.create("ant");
    ant.transform().set_position(
        {scene.random().range(0.f, 1000.f), 0.f, scene.random().range(0.f, 1000.f)});
    ants.push_back(&ant.add_component<SkinnedMeshRenderer>("ant"));
  }
  int visible = 0;
  for (auto _ : state) {
    // Starting from zero in each iteration makes the counter the result of one pass, not a running
    // total.
    visible = 0;
    for (Renderer* r : ants) visible += r->is_visible();
    benchmark::DoNotOptimize(visible);
  }
  state.counters["visible"] = visible;
  // The invariant rate gives ants per second and kInvert turns it into seconds per ant: a pass of
  // 20 microseconds over 2000 ants yields 10 ns.
  state.counters["per_ant_ns"] = benchmark::Counter(
      static_cast<double>(ants.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IsVisibleFor2000Ants)->Unit(benchmark::kMicrosecond);

void BM_HitTestAgainst200Widgets(benchmark::State& state) {
  Scene scene;
  GameObject& root = scene.create("canvas");
  root.add_component<Canvas>();
  // Each of the 20 panels holds 9 buttons, so 20 x (1 + 9) gives the 200 widgets below the canvas.
  for (int panel = 0; panel < 20; ++panel) {
    GameObject& p = scene.create("panel", &root.transform());
    // Panels 50 wide at a pitch of 60 leave gaps of 10 between neighbours.
    p.add_component<RectTransform>(Vec2(0.f), Vec2(60.f * panel + 40.f, 360.f), Vec2(50.f, 700.f));
    p.add_component<Image>();
    for (int b = 0; b < 9; ++b) {
      GameObject& o = scene.create("button", &p.transform());
      o.add_component<RectTransform>(Vec2(0.f), Vec2(25.f, 70.f * b + 40.f), Vec2(40.f, 60.f));
      o.add_component<Image>();
      o.add_component<Button>();
    }
  }
  UiSystem& ui = scene.system<UiSystem>();
  int hits = 0;
  for (auto _ : state) {
    hits += ui.hit_test({645.f, 320.f}).widget != nullptr;
    benchmark::DoNotOptimize(hits);
  }
  // hits adds up over all iterations, so it is reduced to 0 or 1 here.
  state.counters["hit"] = hits > 0;
}
BENCHMARK(BM_HitTestAgainst200Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace myrmex
