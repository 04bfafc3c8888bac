#pragma once
// Game time of one scene. Physics runs at a fixed 50 steps per second; a frame runs as many
// steps as its elapsed time needs, at most max_fixed_steps (the rest is dropped so that a slow
// frame cannot snowball).

#include <cstdint>

namespace myrmex {

struct Time {
  static constexpr float kDefaultFixedStep = 0.02f;
  static constexpr float kDefaultFrameTime = 1.f / 60.f;
  // A wait ends, and a fixed step runs, when the time reaches its mark this close.
  static constexpr double kEpsilon = 1e-9;

  double time = 0.0;             // game seconds since the scene started
  float delta_time = 0.f;        // of this frame; the fixed step inside fixed updates
  float frame_delta_time = 0.f;  // of this frame, also inside fixed updates
  float fixed_delta_time = kDefaultFixedStep;
  int max_fixed_steps = 8;
  uint64_t frame_count = 0;
  uint64_t fixed_step_count = 0;
  double fixed_accumulator = 0.0;
  bool in_fixed_step = false;
};

}  // namespace myrmex
