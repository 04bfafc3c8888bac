// The round grid is filed afresh at every physics step from every moving ant: its cost per
// shape, for a colony spread over its land with a third of it crowded round the nest.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/physics/round_grid.h"

namespace myrmex {
namespace {

std::vector<RoundItem> colony_capsules(int count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> land(0.f, 400.f);
  std::normal_distribution<float> nest(0.f, 6.f);
  std::uniform_real_distribution<float> turn(-1.f, 1.f);
  std::vector<RoundItem> items;
  items.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const bool crowded = i % 3 == 0;
    const Vec3 center = crowded ? Vec3(200.f + nest(random), 0.2f, 200.f + nest(random))
                                : Vec3(land(random), 0.2f + 0.1f * turn(random), land(random));
    RoundItem item;
    item.center = center;
    item.half_axis = 0.15f * math::normalized(Vec3(turn(random), 0.2f, turn(random)));
    item.radius = 0.08f;
    item.serial = static_cast<uint32_t>(i + 1);
    item.slot = i;
    item.capsule = true;
    items.push_back(item);
  }
  return items;
}

void BM_RoundGridRebuild(benchmark::State& state) {
  const auto items = colony_capsules(static_cast<int>(state.range(0)));
  RoundGrid grid(static_cast<float>(state.range(1)));
  for (auto _ : state) {
    grid.clear();
    for (const RoundItem& item : items) grid.add(item);
    grid.build();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Arguments: shapes, cell side in metres (the physics world's is 1).
BENCHMARK(BM_RoundGridRebuild)->Args({10000, 1})->Args({30000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace myrmex
