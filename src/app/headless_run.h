#pragma once

#include <cstdint>

namespace myrmex {

struct HeadlessOptions {
  double seconds = 10.0;
  uint64_t seed = 1;
  float frame_time = 1.f / 60.f;
};

// Runs the engine loop on a fixed frame time and prints frames, simulated seconds and the
// state hash. Returns the process exit code.
int run_headless(const HeadlessOptions& options);

}  // namespace myrmex
