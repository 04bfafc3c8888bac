#pragma once
// The window every window test draws into: no vsync, no sound, hidden unless asked.

#include "render/front_end.h"

namespace myrmex::test {

inline render::FrontEndOptions test_window_options(int width, int height, bool hidden = true) {
  render::FrontEndOptions options;
  options.window.width = width;
  options.window.height = height;
  options.window.hidden = hidden;
  options.window.vsync = false;
  options.audio = false;
  return options;
}

}  // namespace myrmex::test
