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
#include <memory>

#include "app/csv_file.h"
#include "app/saved_game.h"
#include "colony/colony_report.h"
#include "engine/core/engine.h"
#include "engine/files/data_folder.h"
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

// Frames a run may take to build and load its world before it counts as stuck.
constexpr double kMostLoadSeconds = 600.0;

uint64_t frames_in(double seconds, float frame_time) {
  return static_cast<uint64_t>(std::llround(seconds / frame_time));
}

// Runs frames until the world has loaded; false when it never did or the run was stopped.
bool finish_load(Engine& engine, const HeadlessOptions& options, const StopSignals& stops) {
  const uint64_t most = frames_in(kMostLoadSeconds, options.frame_time);
  for (uint64_t i = 0; i < most && !engine.quit_requested() && stops.signal() == 0; ++i) {
    if (world_loaded(*engine.scene())) return true;
    engine.frame(options.frame_time);
  }
  return world_loaded(*engine.scene());
}

}  // namespace

int run_headless(const HeadlessOptions& options) {
  const StopSignals stops;
  Engine engine(options.seed);
  // the game's saves live there, and a start clears what killed saves left
  if (!options.data_folder.empty())
    engine.services().set(std::make_shared<DataFolder>(options.data_folder));
  int index = options.scene;
  const bool continued = !options.load.empty();
  if (continued) {
    const SavedGameScene saved = saved_game_scene(options.load);
    if (saved.scene < 0) {
      std::fprintf(stderr, "myrmex: cannot continue %s: %s\n", options.load.c_str(),
                   saved.error.c_str());
      return 1;
    }
    index = saved.scene;
  }
  if (index < 0) {
    index = 1000;
    engine.register_scene(index, [](Scene& scene) { scene.create("Main Camera"); });
  } else {
    SceneSetup setup;
    if (!options.data_folder.empty()) setup.navigation_cache = options.data_folder / "navcache";
    register_scenes(engine, setup);
  }
  if (!engine.load(index)) {
    if (continued) {
      std::fprintf(stderr, "myrmex: cannot continue %s: it was saved in scene %d, not a game\n",
                   options.load.c_str(), index);
      return 1;
    }
    std::fprintf(stderr, "myrmex: no scene %d\n", options.scene);
    return 2;
  }
  std::ofstream csv;
  if (!open_csv(options.csv, colony_report_csv_header(), csv)) return 2;
  const bool game = index > 0 && index < 1000;
  if (continued)
    choose_saved_game(*engine.scene(), options.load);
  else if (game && (options.size >= 0 || options.sandbox))
    choose_new_game(*engine.scene(), options.size, options.sandbox ? 1 : 0);
  auto report = [&](const Scene& scene) {
    const ColonyReport r = take_colony_report(scene);
    print_colony_report(std::cout, r);
    if (csv) csv << to_csv_row(r) << '\n';
  };
  const auto started = std::chrono::steady_clock::now();
  double load_seconds = -1.0;
  // A continued game is played from its loaded state on: what it was saved with comes first.
  if (continued) {
    const bool loaded = finish_load(engine, options, stops);
    if (const std::string failed = load_failure(*engine.scene()); !failed.empty()) {
      std::fprintf(stderr, "myrmex: cannot continue %s: %s\n", options.load.c_str(),
                   failed.c_str());
      return 1;
    }
    if (!loaded && stops.signal() == 0) {
      std::fprintf(stderr, "myrmex: cannot continue %s: its world did not load\n",
                   options.load.c_str());
      return 1;
    }
    load_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  const uint64_t frames = frames_in(options.seconds, options.frame_time);
  auto every = [&](double seconds) {
    return seconds > 0.0 ? std::max<uint64_t>(1, frames_in(seconds, options.frame_time)) : 0;
  };
  const uint64_t frames_per_report = every(options.report_every);
  const uint64_t frames_per_save = options.save.empty() ? 0 : every(options.save_every);
  bool saves_failed = false;
  auto save = [&] {
    if (const std::string failed = save_world(*engine.scene(), options.save); !failed.empty()) {
      std::fprintf(stderr, "myrmex: cannot save %s: %s\n", options.save.c_str(), failed.c_str());
      saves_failed = true;
    }
  };
  for (uint64_t i = 0; i < frames && !engine.quit_requested() && stops.signal() == 0; ++i) {
    engine.frame(options.frame_time);
    if (game && frames_per_report > 0 && (i + 1) % frames_per_report == 0 && i + 1 < frames)
      report(*engine.scene());
    // a save of a world still loading would hold half of it
    if (frames_per_save > 0 && (i + 1) % frames_per_save == 0 && i + 1 < frames &&
        world_loaded(*engine.scene()))
      save();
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
  if (!options.save.empty()) {
    if (!world_loaded(scene)) {
      std::fprintf(stderr, "myrmex: cannot save %s: the world has not finished loading\n",
                   options.save.c_str());
      return 1;
    }
    save();
    if (saves_failed) return 1;
    std::printf("saved %s\n", options.save.c_str());
    std::fflush(stdout);
  }
  // Stopped early: the report is of the frames so far, and the exit code says which signal.
  if (const int signal = stops.signal(); signal != 0) {
    std::fprintf(stderr, "myrmex: stopped by %s after %.3f simulated seconds\n",
                 signal == SIGINT ? "SIGINT" : "SIGTERM", scene.time().time);
    return 128 + signal;
  }
  return 0;
}

}  // namespace myrmex
