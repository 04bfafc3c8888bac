#pragma once

#include <cstdint>
#include <filesystem>

namespace myrmex {

struct HeadlessOptions {
  double seconds = 10.0;
  uint64_t seed = 1;
  float frame_time = 1.f / 60.f;
  int scene = -1;  // -1: an empty scene
  std::filesystem::path data_folder;
};

// Runs the engine loop on a fixed frame time and prints frames, simulated seconds and the
// state hash (and, for a game scene, how its world loaded). Returns the process exit code.
int run_headless(const HeadlessOptions& options);

}  // namespace myrmex
