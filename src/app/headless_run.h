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
  int size = -1;               // index into Loader::kWorldSizes; -1: the scene's own counts
  bool sandbox = false;        // the new game's mode
  double report_every = 0.0;   // seconds between colony reports; 0: one at the end
  std::filesystem::path csv;   // the reports as CSV too; empty: none
  std::filesystem::path save;  // the world is written here at the end; empty: not saved
  std::filesystem::path load;  // a saved game to continue instead of a new one; empty: none
  double save_every = 0.0;     // also save every this many simulated seconds; 0: at the end only
};

// Runs the engine loop on a fixed frame time and prints frames, simulated seconds and the
// state hash (and, for a game scene, how its world loaded and colony reports at intervals).
// A saved game (`load`) is played on from the moment its load has finished, for `seconds` more.
// Returns the process exit code (2 for a CSV file that cannot be written, 1 for a saved game
// that cannot be read or a world that cannot be saved).
int run_headless(const HeadlessOptions& options);

}  // namespace myrmex
