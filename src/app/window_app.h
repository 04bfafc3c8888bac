#pragma once
// The windowed commands: play (open the window on the demo scene) and screenshot (render the
// scene offscreen after some frames and write a PNG).

#include <cstdint>
#include <string>

namespace myrmex {

struct PlayOptions {
  uint64_t seed = 1;
  bool fullscreen = false;
  int width = 1280;
  int height = 720;
  double seconds = 0.0;  // 0: until the window is closed
};

struct ScreenshotOptions {
  std::string out;
  int width = 1280;
  int height = 720;
  int frames = 30;
  uint64_t seed = 1;
  bool lineup = false;  // every model side by side instead of the demo meadow
};

// Both return the process exit code: 0 on success, 1 when the window or file fails.
int run_window(const PlayOptions& options);
int take_screenshot(const ScreenshotOptions& options);

}  // namespace myrmex
