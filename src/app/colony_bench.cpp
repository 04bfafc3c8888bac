#include "app/colony_bench.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "app/csv_file.h"
#include "app/frame_breakdown.h"
#include "creatures/insect_brain.h"
#include "engine/core/engine.h"
#include "engine/core/worker_pool.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/physics_world.h"
#include "persistence/loader.h"
#include "player/pheromon.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"

namespace myrmex {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Resident memory now, from /proc (the allocator's own view would miss the libraries' pools).
double resident_bytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double peak_resident_bytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
  return values[index];
}

// Runs frames until `done` holds or `limit` frames have passed; false when the limit was hit.
template <class Done>
bool run_until(Engine& engine, float dt, int limit, Done done) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    engine.frame(dt);
  }
  return done();
}

// Frame times split by whether the frame ran a fixed step.
struct FrameSplit {
  int stepped = 0, plain = 0;
  double stepped_ms = 0.0, plain_ms = 0.0;
  void add(bool stepping, double ms) {
    (stepping ? stepped : plain) += 1;
    (stepping ? stepped_ms : plain_ms) += ms;
  }
  double stepped_mean() const { return stepped > 0 ? stepped_ms / stepped : 0.0; }
  double plain_mean() const { return plain > 0 ? plain_ms / plain : 0.0; }
};

// The figures two meadows are compared by.
struct BenchFigures {
  double median = 0.0, mean = 0.0, p95 = 0.0;
  uint64_t hash = 0;
  int insects = 0;
};

// Takes the living insects off the meadow (the templates stay).
void remove_insects(Scene& scene) {
  for (Insect_Brain* insect : scene.find_components<Insect_Brain>(true))
    if (!insect->is_template) scene.destroy(insect->game_object());
}

int count_insects(const Scene& scene) {
  int n = 0;
  for (const Insect_Brain* insect : scene.find_components<Insect_Brain>())
    if (!insect->is_template && !insect->is_dead) ++n;
  return n;
}

int bench_colony(const ColonyBenchOptions& options, bool insects, BenchFigures& figures) {
  // a bad CSV path fails before the minutes of populating and warming up
  std::ofstream csv;
  if (!open_csv(options.csv, "frame,simulated_seconds,ms", csv)) return 2;
  Engine engine(options.seed);
  if (options.threads >= 0) engine.services().set(std::make_shared<WorkerPool>(options.threads));
  SceneSetup setup;
  if (!options.data_folder.empty()) setup.navigation_cache = options.data_folder / "navcache";
  register_scenes(engine, setup);
  if (!engine.load(options.scene)) {
    std::fprintf(stderr, "myrmex: no scene %d\n", options.scene);
    return 2;
  }
  const float dt = options.frame_time;
  const int frames_per_second = static_cast<int>(std::lround(1.0 / dt));
  Scene* scene = nullptr;
  auto world_built = [&] {
    scene = engine.scene();
    auto* builder = scene ? scene->find_component<WorldBuilder>() : nullptr;
    return builder && builder->done() && scene->find_component<Loader>();
  };
  if (!run_until(engine, dt, 60 * frames_per_second, world_built)) {
    std::fprintf(stderr, "myrmex: scene %d has no world with a loader\n", options.scene);
    return 1;
  }
  if (!insects) remove_insects(*scene);
  // Split like the world sizes: seven foragers to three nest ants.
  Loader& loader = *scene->find_component<Loader>();
  loader.n_foruaier = static_cast<int>(std::lround(options.ants * 0.7));
  loader.n_nest = options.ants - loader.n_foruaier;
  const double rss_before = resident_bytes();
  const auto placing = Clock::now();
  if (!run_until(engine, dt, 10 * frames_per_second, [&] { return loader.is_loaded; })) {
    std::fprintf(stderr, "myrmex: the loader did not populate the world\n");
    return 1;
  }
  const double place_seconds = seconds_since(placing);
  const auto first_frame = Clock::now();
  engine.frame(dt);  // the new ants start: each brain makes its motor
  const double start_seconds = seconds_since(first_frame);
  // Printed at once: a huge colony's frames may take long.
  std::printf("placing: %.2f s, %.2f us per ant; their first frame %.2f s\n", place_seconds,
              place_seconds * 1e6 / std::max(1, options.ants), start_seconds);
  std::fflush(stdout);
  const double rss_after = resident_bytes();

  const auto warmup_frames = static_cast<int>(std::lround(options.warmup / dt));
  for (int i = 0; i < warmup_frames; ++i) engine.frame(dt);

  const auto frames = std::max<int>(1, static_cast<int>(std::lround(options.seconds / dt)));
  std::vector<double> frame_ms;
  frame_ms.reserve(static_cast<size_t>(frames));
  // The frames that carry a fixed step (physics) against the rest: what the 95th percentile
  // shows when they are fewer than one in twenty.
  FrameSplit split;
  const auto started = Clock::now();
  for (int i = 0; i < frames; ++i) {
    const uint64_t steps_before = scene->time().fixed_step_count;
    const auto frame_start = Clock::now();
    engine.frame(dt);
    frame_ms.push_back(seconds_since(frame_start) * 1000.0);
    split.add(scene->time().fixed_step_count != steps_before, frame_ms.back());
    if (csv) csv << i << ',' << scene->time().time << ',' << frame_ms.back() << '\n';
  }
  const double wall = seconds_since(started);
  // The same seed gives the same colony: a change meant to be only faster keeps this hash.
  const uint64_t measured_hash = scene->state_hash();

  // Where the frame goes: a shorter profiled run after the measured one (timing every hook
  // costs a little, so it does not count in the figures above).
  FrameProfile& profile = scene->profile();
  profile.clear();
  profile.enabled = true;
  const int profiled_frames = std::min(frames, 3 * frames_per_second);
  const auto profiled_start = Clock::now();
  for (int i = 0; i < profiled_frames; ++i) engine.frame(dt);
  const double profiled_wall = seconds_since(profiled_start);
  profile.enabled = false;

  const double median = percentile(frame_ms, 0.5);
  const double p95 = percentile(frame_ms, 0.95);
  const int ants = std::max(1, options.ants);
  figures = {median, wall * 1000.0 / frames, p95, measured_hash, count_insects(*scene)};
  std::printf("colony bench: scene %d, %d ants (%d foragers, %d nest ants), dt %.4f s\n",
              options.scene, options.ants, loader.n_foruaier, loader.n_nest, dt);
  std::printf("insects alive at the end: %d%s\n", figures.insects,
              insects ? "" : " (the meadow's own were taken off)");
  std::printf("frames: %d measured after %.1f s of warm-up, wall %.2f s\n", frames, options.warmup,
              wall);
  std::printf("worker threads: %d\n", engine.services().get<WorkerPool>().workers());
  // The crowd steps every other frame at 60 a second: the mean shows what the median hides.
  const double mean = wall * 1000.0 / frames;
  std::printf("ms per frame: median %.3f, mean %.3f, 95th percentile %.3f\n", median, mean, p95);
  std::printf("us per ant per frame: %.3f (median), %.3f (mean)\n", median * 1000.0 / ants,
              mean * 1000.0 / ants);
  std::printf("frames with a fixed step: %d, mean %.3f ms; without: %d, mean %.3f ms\n",
              split.stepped, split.stepped_mean(), split.plain, split.plain_mean());
  std::printf("live pheromone markers: %zu\n", scene->find_components<Pheromon>().size());
  std::printf("live physics objects: %zu colliders, %zu bodies\n",
              scene->system<PhysicsWorld>().collider_count(),
              scene->system<PhysicsWorld>().body_count());
  std::printf("navigation agents in use: %zu\n", scene->system<NavigationWorld>().agent_count());
  std::printf("memory: peak resident %.1f MB, %.2f KB per ant placed\n",
              peak_resident_bytes() / 1e6, (rss_after - rss_before) / 1024.0 / ants);
  std::printf("state hash after the measured frames: %016" PRIx64 "\n", measured_hash);
  std::printf("frame breakdown over %d profiled frames (%.3f ms per frame with profiling):\n",
              profiled_frames, profiled_wall * 1000.0 / profiled_frames);
  const auto shares = frame_breakdown(profile);
  double total = 0.0;
  for (const FrameShare& share : shares) total += share.seconds;
  for (const FrameShare& share : shares)
    std::printf("  %-26s %8.3f ms  %5.1f %%\n", share.part.c_str(),
                share.seconds * 1000.0 / profiled_frames,
                total > 0.0 ? 100.0 * share.seconds / total : 0.0);
  return close_csv(options.csv, csv) ? 0 : 1;
}

}  // namespace

int run_colony_bench(const ColonyBenchOptions& options) {
  BenchFigures alive, none;
  if (options.insects != BenchInsects::both)
    return bench_colony(options, options.insects == BenchInsects::alive, alive);
  std::printf("--- with the meadow's insects\n");
  if (const int rc = bench_colony(options, true, alive); rc != 0) return rc;
  ColonyBenchOptions bare = options;
  bare.csv.clear();
  std::printf("--- without insects\n");
  if (const int rc = bench_colony(bare, false, none); rc != 0) return rc;
  auto change = [](double with, double without) {
    return without > 0.0 ? 100.0 * (with - without) / without : 0.0;
  };
  std::printf("insects alive vs none (%d vs %d insects), ms per frame:\n", alive.insects,
              none.insects);
  std::printf("  median %.3f vs %.3f (%+.1f %%)\n", alive.median, none.median,
              change(alive.median, none.median));
  std::printf("  mean   %.3f vs %.3f (%+.1f %%)\n", alive.mean, none.mean,
              change(alive.mean, none.mean));
  std::printf("  p95    %.3f vs %.3f (%+.1f %%)\n", alive.p95, none.p95,
              change(alive.p95, none.p95));
  return 0;
}

}  // namespace myrmex
