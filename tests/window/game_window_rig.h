#pragma once
// A game scene in a real window, fed the window's own key events a frame at a time: the part
// every window session shares. Each session adds how it waits, steers and takes pictures.

#include <SDL.h>

#include <memory>

#include "engine/core/engine.h"
#include "render/front_end.h"
#include "scenes/scene_registry.h"
#include "window/test_window.h"
#include "window/window_events.h"

namespace myrmex::test {

struct GameWindowRig {
  static constexpr float kFrame = 1.f / 60.f;

  GameWindowRig(int width, int height) : width(width), height(height) {
    register_scenes(engine, {});
    front = std::make_unique<render::FrontEnd>(engine, test_window_options(width, height));
    engine.load(1);
  }
  void frame() {
    front->pump_events();
    engine.frame(kFrame);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  Uint32 window_id() { return SDL_GetWindowID(front->window().sdl_window()); }
  void key(SDL_Keycode code, bool down) { push_key(window_id(), code, down); }
  // Down for a frame, then up and `settle` frames for what it did.
  void tap(SDL_Keycode code, int settle = 1) {
    key(code, true);
    frame();
    key(code, false);
    frames(settle);
  }

  int width, height;
  Engine engine;
  std::unique_ptr<render::FrontEnd> front;
};

}  // namespace myrmex::test
