// Pheromone trails at colony scale in the real game world: 1,000 foragers walk to and fro along
// 40 trails between the entrance meadow and fruits, laying a marker every 4 s (each lives 60 s),
// with the markers of the last minute already lying along the trails (about 14,000 alive, some
// 240 laid and as many removed every second). The same foragers with their trail off give the
// cost without markers: the difference in whole frames is what the markers cost (contacts with
// the ants, countdown, creation and removal). Profiled frames give the physics world's and the
// countdown's own time inside real frames; the countdown is also measured alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "agents/ant_behaviour.h"
#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "engine/core/scene.h"
#include "engine/navigation/navigation_world.h"
#include "engine/terrain/terrain.h"
#include "player/pheromon.h"
#include "scenes/game_world.h"
#include "scenes/species.h"

namespace myrmex {
namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kForagers = 1000;
constexpr int kTrails = 40;
constexpr float kMarkerInterval = 4.f;
constexpr float kMarkerLife = 60.f;

struct Trail {
  Vec3 home, fruit;
  Ref<GameObject> fruit_object;
};

// Walks its trail back and forth with the trail on, as a forager carrying food home and going
// back for more; the queue operations stand in for the rules.
class TrailRules : public ComponentOf<TrailRules, Ant_Behaviour> {
 public:
  const Trail* trail = nullptr;
  bool homewards = true;
  void Idle() override {
    a->start_pheromon_creater(a->pheromon_time);
    a->go_to(homewards ? trail->home : trail->fruit, 10.f);
    a->stop_pheromon_creater();
    homewards = !homewards;
  }
};

struct TrailWorld {
  Scene scene;
  GameWorld world;
  std::vector<Trail> trails;
  std::vector<Ant_Brain*> brains;
  size_t seeded = 0;

  TrailWorld(int ant_count, bool lay_markers) {
    world = build_game_world(scene, {});
    scene.system<NavigationWorld>().build_from_scene();
    AntColony& colony = *world.colony->get_component<AntColony>();
    const Terrain& terrain = *world.terrain->get_component<Terrain>();
    auto on_ground = [&](Vec3 p) {
      p.y = terrain.position().y + terrain.sample_height(p);
      return p;
    };
    Random& random = scene.random();
    // trails fan out over the foraging meadow, away from the nest band
    const Vec3 entrance = colony.nest_entrance_pos;
    for (int i = 0; i < kTrails; ++i) {
      Trail t;
      t.home = on_ground(entrance + Vec3(random.range(-20.f, 20.f), 0.f, 25.f));
      t.fruit =
          on_ground(entrance + Vec3(random.range(-120.f, 120.f), 0.f, random.range(90.f, 150.f)));
      GameObject& fruit = scene.create("fruit");
      fruit.transform().set_position(t.fruit);
      t.fruit_object = Ref<GameObject>(fruit);
      trails.push_back(t);
    }
    GameObject& worker = *world.find_template(std::string(kSpecies[0].worker_name));
    scene.destroy(*worker.get_component<Ant_Behaviour>());
    worker.add_component<TrailRules>();
    if (!lay_markers) worker.get_component<Ant_Brain>()->pheromon = {};
    const GameObject& marker = *world.find_template("Pheromon_Target");
    scene.frame(kDt);
    for (int i = 0; i < ant_count; ++i) {
      Trail& t = trails[static_cast<size_t>(i % kTrails)];
      const float along = random.range(0.f, 1.f);
      GameObject& ant =
          scene.instantiate(worker, on_ground(glm::mix(t.home, t.fruit, along)), kQuatIdentity);
      auto& rules = *ant.get_component<TrailRules>();
      rules.trail = &t;
      rules.homewards = i % 2 == 0;
      Ant_Brain& brain = *ant.get_component<Ant_Brain>();
      brain.colony = &colony;
      brain.set_caste(0, 0);
      brain.current_destiantion_object = t.fruit_object;
      brain.is_updating = true;
      brains.push_back(&brain);
      if (!lay_markers) continue;
      // the markers this ant laid during the last minute, behind it on its trail
      const float spacing = 16.f / glm::distance(t.home, t.fruit);  // 4 s at 4 m/s
      const float phase = random.range(0.f, kMarkerInterval);
      for (int k = 0; k < static_cast<int>(kMarkerLife / kMarkerInterval); ++k) {
        // walking back in time: the way it came, turning at the trail's ends
        float at = along + (rules.homewards ? spacing : -spacing) * static_cast<float>(k);
        at = std::abs(at - 2.f * std::floor(at / 2.f + 0.5f));
        GameObject& m =
            scene.instantiate(marker, on_ground(glm::mix(t.home, t.fruit, at)), kQuatIdentity);
        auto& pheromon = *m.get_component<Pheromon>();
        pheromon.targetObject = t.fruit_object;
        pheromon.life_time = kMarkerLife - phase - kMarkerInterval * static_cast<float>(k);
        if (pheromon.life_time <= 0.f) pheromon.life_time += kMarkerLife;
        ++seeded;
      }
    }
    scene.frame(kDt);                                // starts: every brain makes its motor
    for (int i = 0; i < 120; ++i) scene.frame(kDt);  // every ant is on its way
  }

  size_t live_markers() const { return scene.find_components<Pheromon>().size(); }
};

// One world of each kind, built once: building takes longer than measuring.
TrailWorld& world_of(bool markers) {
  static std::unique_ptr<TrailWorld> with, without;
  std::unique_ptr<TrailWorld>& cached = markers ? with : without;
  if (!cached) cached = std::make_unique<TrailWorld>(kForagers, markers);
  return *cached;
}

void marker_counters(benchmark::State& state, TrailWorld& w) {
  const double live = static_cast<double>(w.live_markers());
  state.counters["live_markers"] = live;
  // at steady state as many are laid as expire
  state.counters["laid_per_second"] = live / kMarkerLife;
  state.counters["objects"] = static_cast<double>(w.scene.object_count());
}

// Whole frames of the foragers on their trails; with markers: laying them among the markers of
// the last minute. The difference between the two is the markers' share of a frame.
void BM_TrailFrame(benchmark::State& state) {
  TrailWorld& w = world_of(state.range(0) != 0);
  for (auto _ : state) w.scene.frame(kDt);
  marker_counters(state, w);
}
BENCHMARK(BM_TrailFrame)
    ->ArgName("markers")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// Whole frames with the scene's profile on: the time the physics world (the ants' contacts
// with the markers, and everything else it does) and the markers' countdown take inside real
// frames, per frame.
void BM_TrailFrameProfiled(benchmark::State& state) {
  TrailWorld& w = world_of(state.range(0) != 0);
  FrameProfile& profile = w.scene.profile();
  profile.clear();
  profile.enabled = true;
  for (auto _ : state) w.scene.frame(kDt);
  profile.enabled = false;
  const double frames = static_cast<double>(state.iterations());
  for (const FrameProfile::Entry& e : profile.entries())
    if (e.name == "PhysicsWorld" || e.name == "PheromonUpkeep")
      state.counters[e.name + "_ms"] = e.seconds * 1e3 / frames;
  marker_counters(state, w);
}
BENCHMARK(BM_TrailFrameProfiled)
    ->ArgName("markers")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// The countdown of every live marker (a zero time step, so none expires while measuring).
void BM_MarkerUpkeep(benchmark::State& state) {
  TrailWorld& w = world_of(true);
  PheromonUpkeep& upkeep = w.scene.system<PheromonUpkeep>();
  for (auto _ : state) upkeep.update(0.f);
  state.counters["per_marker"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(upkeep.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  marker_counters(state, w);
}
BENCHMARK(BM_MarkerUpkeep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace myrmex
