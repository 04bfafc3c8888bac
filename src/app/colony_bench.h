#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace myrmex {

// Which meadow the colony lives on: with the insects the scene starts with, without them, or
// both in turn, printed side by side.
enum class BenchInsects { alive, none, both };

struct ColonyBenchOptions {
  int ants = 1000;
  double seconds = 20.0;  // measured simulated time, after the colony is placed
  double warmup = 5.0;    // simulated seconds run before measuring
  int scene = 1;
  uint64_t seed = 1;
  float frame_time = 1.f / 60.f;
  std::string csv;  // one row per measured frame
  std::filesystem::path data_folder;
  BenchInsects insects = BenchInsects::alive;
  int threads = -1;  // the engine's worker threads; -1: its default
};

// Builds a game scene, lets its Loader populate it with `ants` ants split like the world sizes
// (seven foragers to three nest ants), runs it headless on a fixed frame time and prints the
// cost per frame and per ant, the live object counts, peak memory and where the frame goes. With
// both meadows the CSV holds the frames of the one with insects, and the second run's memory
// figures read low (the first run's pages are still resident): compare their frames.
int run_colony_bench(const ColonyBenchOptions& options);

}  // namespace myrmex
