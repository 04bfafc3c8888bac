#include "app/headless_run.h"

#include <signal.h>
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/csv_file.h"
#include "colony/colony_report.h"
#include "engine/core/engine.h"
#include "persistence/game_info.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"

namespace myrmex {
namespace {

// Set by SIGINT or SIGTERM. A signal handler can only leave a flag, hence one for the file.
volatile std::sig_atomic_t stop_signal = 0;

void on_stop(int signal) {
  stop_signal = signal;
}

// Catches SIGINT and SIGTERM for the run, so that it can end with its report; puts the old
// handlers back after it.
class StopSignals {
 public:
  StopSignals() {
    stop_signal = 0;
    struct sigaction action {};
    action.sa_handler = &on_stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &old_int_);
    sigaction(SIGTERM, &action, &old_term_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  int signal() const { return stop_signal; }

 private:
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

}  // namespace

int run_headless(const HeadlessOptions& options) {
  const StopSignals stops;
  Engine engine(options.seed);
  int index = options.scene;
  if (index < 0) {
    index = 1000;
    engine.register_scene(index, [](Scene& scene) { scene.create("Main Camera"); });
  } else {
    SceneSetup setup;
    if (!options.data_folder.empty()) setup.navigation_cache = options.data_folder / "navcache";
    register_scenes(engine, setup);
  }
  if (!engine.load(index)) {
    std::fprintf(stderr, "myrmex: no scene %d\n", options.scene);
    return 2;
  }
  std::ofstream csv;
  if (!open_csv(options.csv, colony_report_csv_header(), csv)) return 2;
  const bool game = options.scene > 0;
  if (game && (options.size >= 0 || options.sandbox))
    choose_new_game(*engine.scene(), options.size, options.sandbox ? 1 : 0);
  auto report = [&](const Scene& scene) {
    const ColonyReport r = take_colony_report(scene);
    print_colony_report(std::cout, r);
    if (csv) csv << to_csv_row(r) << '\n';
  };
  const auto started = std::chrono::steady_clock::now();
  double load_seconds = -1.0;
  const auto frames = static_cast<uint64_t>(std::llround(options.seconds / options.frame_time));
  const auto frames_per_report =
      options.report_every > 0.0
          ? std::max<uint64_t>(
                1, static_cast<uint64_t>(std::llround(options.report_every / options.frame_time)))
          : 0;
  for (uint64_t i = 0; i < frames && !engine.quit_requested() && stops.signal() == 0; ++i) {
    engine.frame(options.frame_time);
    if (game && frames_per_report > 0 && (i + 1) % frames_per_report == 0 && i + 1 < frames)
      report(*engine.scene());
    if (load_seconds < 0.0) {
      auto* builder = engine.scene()->find_component<WorldBuilder>();
      if (!builder || builder->done())
        load_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
  }
  Scene& scene = *engine.scene();
  std::printf("frames: %" PRIu64 "\n", scene.time().frame_count);
  std::printf("simulated seconds: %.3f\n", scene.time().time);
  if (auto* builder = scene.find_component<WorldBuilder>()) {
    std::printf("world: species %d, %s in %.2f s (navigation %.2f s%s), %zu objects\n",
                builder->world().species, builder->done() ? "loaded" : "still loading",
                load_seconds, builder->navigation_seconds(),
                builder->navigation_from_cache() ? ", cached" : "", scene.object_count());
  }
  if (game) {
    std::fflush(stdout);
    report(scene);
    std::cout.flush();
  }
  std::printf("state hash: %016" PRIx64 "\n", scene.state_hash());
  std::fflush(stdout);
  if (!close_csv(options.csv, csv)) return 1;
  // Stopped early: the report is of the frames so far, and the exit code says which signal.
  if (const int signal = stops.signal(); signal != 0) {
    std::fprintf(stderr, "myrmex: stopped by %s after %.3f simulated seconds\n",
                 signal == SIGINT ? "SIGINT" : "SIGTERM", scene.time().time);
    return 128 + signal;
  }
  return 0;
}

}  // namespace myrmex
