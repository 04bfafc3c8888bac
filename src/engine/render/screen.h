#pragma once
// The drawable area in pixels (an engine service). The window writes it on every resize;
// headless runs keep the 1280x720 default so that screen maths matches the reference layout.
//
// Screen coordinates everywhere in the engine (mouse, touches, world_to_screen_point, widget
// rects) are pixels with the origin at the bottom-left corner and y pointing up.

#include "engine/core/math.h"

namespace myrmex {

struct Screen {
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  int width = kDefaultWidth;
  int height = kDefaultHeight;

  Vec2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
  float aspect() const {
    return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.f;
  }
};

}  // namespace myrmex
