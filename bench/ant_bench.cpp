// Per-ant cost of wandering foragers in the real game world: the brain and motor step alone,
// and whole frames (brain, motor, animation driver, physics contacts). Memory per ant is the
// heap growth of placing the ants, divided by their number: right after their first frame, and
// again once they have all walked for a second.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "agents/ant_behaviour.h"
#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "engine/core/scene.h"
#include "engine/navigation/navigation_world.h"
#include "engine/terrain/terrain.h"
#include "scenes/game_world.h"
#include "scenes/species.h"

namespace myrmex {
namespace {

// Every empty queue walks around again: the foragers' plan while they find nothing.
class WanderRules : public ComponentOf<WanderRules, Ant_Behaviour> {
 public:
  void Idle() override { a->walk_around(); }
};

constexpr float kDt = 1.f / 60.f;

struct AntWorld {
  Scene scene;
  GameWorld world;
  std::vector<Ant_Brain*> brains;
  size_t bytes_per_ant = 0;
  size_t bytes_per_walking_ant = 0;  // the same, once every ant has walked a second

  explicit AntWorld(int count) {
    world = build_game_world(scene, {});
    scene.system<NavigationWorld>().build_from_scene();
    AntColony& colony = *world.colony->get_component<AntColony>();
    GameObject& worker = *world.find_template(std::string(kSpecies[0].worker_name));
    scene.destroy(*worker.get_component<Ant_Behaviour>());
    worker.add_component<WanderRules>();
    scene.frame(kDt);
    const size_t before = mallinfo2().uordblks;
    const Terrain& terrain = *world.terrain->get_component<Terrain>();
    Random& random = scene.random();
    for (int i = 0; i < count; ++i) {
      // spread over the foraging area, as wandering foragers are after a while
      Vec3 at = colony.nest_entrance_pos +
                Vec3(random.range(colony.terrain_area_x.x, colony.terrain_area_x.y), 0.f,
                     random.range(colony.terrain_area_z.x, colony.terrain_area_z.y));
      at.y = terrain.position().y + terrain.sample_height(at);
      GameObject& ant = scene.instantiate(worker, at, kQuatIdentity);
      Ant_Brain& brain = *ant.get_component<Ant_Brain>();
      brain.colony = &colony;
      brain.set_caste(0, 0);
      brain.is_updating = true;
      brains.push_back(&brain);
    }
    scene.frame(kDt);  // starts: every brain makes its motor
    bytes_per_ant = (mallinfo2().uordblks - before) / static_cast<size_t>(count);
    for (int i = 0; i < 60; ++i) scene.frame(kDt);  // every ant is on its way
    bytes_per_walking_ant = (mallinfo2().uordblks - before) / static_cast<size_t>(count);
  }
};

AntWorld& world_of(int count) {
  static std::unique_ptr<AntWorld> cached;
  if (!cached || static_cast<int>(cached->brains.size()) != count)
    cached = std::make_unique<AntWorld>(count);
  return *cached;
}

void BM_AntBrainAndMotor(benchmark::State& state) {
  AntWorld& w = world_of(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (Ant_Brain* brain : w.brains) brain->tick();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["time_per_ant"] =
      benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_ant"] = static_cast<double>(w.bytes_per_ant);
  state.counters["bytes_per_walking_ant"] = static_cast<double>(w.bytes_per_walking_ant);
}
BENCHMARK(BM_AntBrainAndMotor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AntWorldFrame(benchmark::State& state) {
  AntWorld& w = world_of(static_cast<int>(state.range(0)));
  for (auto _ : state) w.scene.frame(kDt);
  state.counters["time_per_ant"] =
      benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_ant"] = static_cast<double>(w.bytes_per_ant);
}
BENCHMARK(BM_AntWorldFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace myrmex
