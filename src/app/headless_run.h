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
  int size = -1;              // index into Loader::kWorldSizes; -1: the scene's own counts
  bool sandbox = false;       // the new game's mode
  double report_every = 0.0;  // seconds between colony reports; 0: one at the end
  std::filesystem::path csv;  // the reports as CSV too; empty: none
};

// Runs the engine loop on a fixed frame time and prints frames, simulated seconds and the
// state hash (and, for a game scene, how its world loaded and colony reports at intervals).
// Returns the process exit code (2 for a CSV file that cannot be written).
int run_headless(const HeadlessOptions& options);

}  // namespace myrmex
