// How much faster than real time a living colony runs headless on one core: a new size-3 world
// (70 foragers, 30 nest ants and the queen with the real rules, navigation and physics), warmed
// up for a minute of game time, then advanced on the window's frame time (60 a second) or on
// the physics step (10 a second), which a headless run may as well use.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/frame_profile.h"
#include "persistence/game_info.h"
#include "scenes/scene_registry.h"
#include "scenes/species.h"

namespace myrmex {
namespace {

constexpr int kFramesPerSecond = 60;

std::unique_ptr<Engine> living_colony(int size, int frames_per_second) {
  auto engine = std::make_unique<Engine>(5);
  register_scenes(*engine, {});
  engine->load(scene_of_species(0));
  choose_new_game(*engine->scene(), size, 0);
  const float dt = 1.f / static_cast<float>(frames_per_second);
  for (int i = 0; i < 60 * frames_per_second; ++i) engine->frame(dt);
  return engine;
}

// Arguments: world size, frames per game second.
void BM_ColonyGameSecondsPerWallSecond(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(1));
  const float dt = 1.f / static_cast<float>(frames);
  // Google Benchmark calls this more than once per argument pair: keep each colony.
  static std::map<std::pair<int64_t, int64_t>, std::unique_ptr<Engine>> colonies;
  std::unique_ptr<Engine>& engine = colonies[{state.range(0), state.range(1)}];
  if (!engine) engine = living_colony(static_cast<int>(state.range(0)), frames);
  for (auto _ : state)
    for (int i = 0; i < frames; ++i) engine->frame(dt);
  // one game second per iteration: the rate is game seconds per wall second
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ColonyGameSecondsPerWallSecond)
    ->Args({3, 60})
    ->Args({3, 10})
    ->Unit(benchmark::kMillisecond);

// Where a game second of the same colony goes: wall milliseconds per game second of the five
// costliest component types and systems.
void BM_ColonyCostByKind(benchmark::State& state) {
  static std::unique_ptr<Engine> engine;
  if (!engine) engine = living_colony(static_cast<int>(state.range(0)), kFramesPerSecond);
  FrameProfile& profile = engine->scene()->profile();
  profile.clear();
  profile.enabled = true;
  for (auto _ : state)
    for (int i = 0; i < kFramesPerSecond; ++i) engine->frame(1.f / kFramesPerSecond);
  profile.enabled = false;
  std::vector<FrameProfile::Entry> entries = profile.entries();
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.seconds > b.seconds; });
  for (size_t i = 0; i < std::min<size_t>(5, entries.size()); ++i)
    state.counters[entries[i].name + "_ms"] =
        1000.0 * entries[i].seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ColonyCostByKind)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace myrmex
