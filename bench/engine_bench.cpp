// Engine core costs: a frame of many trivial components, and template instantiation.

#include <benchmark/benchmark.h>

#include "engine/core/scene.h"

namespace myrmex {
namespace {

// Times whole frames of trivial components and bulk copying of an object tree. The frame case
// steps one populated scene again and again, while the instantiation case builds a new scene for
// each iteration and keeps its set-up and teardown off the clock.
struct Tick : ComponentOf<Tick> {
  float value = 0.f;
  void update() override { value += 1.f; }
};

struct Linked : ComponentOf<Linked> {
  Ref<GameObject> other;
  Ref<Linked> peer;
  void visit_refs(RefVisitor& visit) override {
    visit(other);
    visit(peer);
  }
};

void BM_FrameOf10kObjectsWith3Components(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < 10000; ++i) {
    GameObject& o = scene.create("o");
    for (int c = 0; c < 3; ++c) o.add_component<Tick>();
  }
  // One frame runs untimed, so work done once for new components stays out of the measurement.
  scene.frame(1.f / 60.f);
  for (auto _ : state) scene.frame(1.f / 60.f);
  state.counters["objects"] = 10000;
}
BENCHMARK(BM_FrameOf10kObjectsWith3Components)->Unit(benchmark::kMillisecond);

void BM_Instantiate10kTemplatesOf10Objects(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto owned = std::make_unique<Scene>();
    Scene& scene = *owned;
    GameObject& root = scene.create("template");
    root.set_active(false);
    Linked* previous = &root.add_component<Linked>();
    for (int i = 0; i < 9; ++i) {
      GameObject& part = scene.create("part", &root.transform());
      // Each part refers to the root and to the Linked before it, so the template holds references
      // between its own objects.
      Linked& l = part.add_component<Linked>();
      l.other = Ref<GameObject>(root);
      l.peer = Ref<Linked>(*previous);
      previous = &l;
    }
    state.ResumeTiming();
    for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(&scene.instantiate(root));
    state.PauseTiming();
    // The 10,000 copies are destroyed off the clock, and the next iteration starts with an empty
    // scene.
    owned.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Instantiate10kTemplatesOf10Objects)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace myrmex
