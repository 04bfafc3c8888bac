// The animation driver's cost per creature and frame: creatures told "walk" or "idle" while they
// move (the common case of wandering ants), and fighting ones whose one-shot pose resets; the
// last case leaves the driver out, so the difference is the driver's own share.

#include <benchmark/benchmark.h>

#include "engine/core/scene.h"
#include "engine/render/animator.h"
#include "player/animator_object.h"

namespace myrmex {
namespace {

// Moves its creature forward, as a motor would.
struct Stroll : ComponentOf<Stroll> {
  void update() override { transform().translate({0.f, 0.f, 4.f * scene().time().delta_time}); }
};

void BM_AnimationDriverPerCreature(benchmark::State& state) {
  const int creatures = static_cast<int>(state.range(0));
  const bool fighting = state.range(1) != 0;
  const bool driven = state.range(2) != 0;  // off: the baseline of the stroll and the controller
  Scene scene;
  for (int i = 0; i < creatures; ++i) {
    GameObject& o = scene.create("ant");
    o.transform().set_position({static_cast<float>(i % 100), 0.f, static_cast<float>(i / 100)});
    o.add_component<Animator>();
    if (driven)
      o.add_component<Animator_Object>().play(fighting ? "attack" : (i % 2 ? "walk" : "idle"));
    o.add_component<Stroll>();
  }
  for (int i = 0; i < 60; ++i) scene.frame(1.f / 60.f);  // reach a steady state of resets
  for (auto _ : state) scene.frame(1.f / 60.f);
  state.counters["routines"] = static_cast<double>(scene.running_routine_count());
  // seconds of frame time per creature (the stroll, the driver and the controller's clock)
  state.counters["per_creature"] = benchmark::Counter(
      static_cast<double>(creatures),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_creature"] =
      static_cast<double>(sizeof(Animator_Object) + sizeof(Animator));
}
BENCHMARK(BM_AnimationDriverPerCreature)
    ->Args({1000, 0, 1})
    ->Args({10000, 0, 1})
    ->Args({1000, 1, 1})
    ->Args({10000, 0, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace myrmex
