#pragma once
// FrontEnd: the windowed game around an Engine. It owns the window and GL context, the 3D
// renderer, the widget drawer and the audio device (plugged in as the engine's audio backend
// while it lives), turns window events into Input and widget presses, and draws the engine's
// current scene to the window or to an offscreen image. While it lives it is the engine's
// FramePresenter: a long frame (a colony being populated) can show its widgets meanwhile.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "render/gl_renderer.h"
#include "render/image.h"
#include "render/offscreen.h"
#include "render/scene_drawer.h"
#include "render/sdl_audio.h"
#include "render/widget_drawer.h"
#include "render/window.h"

namespace myrmex::render {

struct FrontEndOptions {
  WindowOptions window;
  bool audio = true;
  // Where F12 writes a picture of the screen (empty: F12 does nothing).
  std::filesystem::path screenshot_folder;
};

class FrontEnd {
 public:
  FrontEnd(Engine& engine, const FrontEndOptions& options = {});  // throws WindowError
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // Handles the window's pending events: F11 or Alt+Enter toggles fullscreen, F3 the overlay,
  // F12 keeps a picture of the next frame, closing the window asks to quit. False once quitting was
  // asked (here or through Engine::quit).
  bool pump_events();
  // Draws the current scene and its widgets to the window and shows it; `dt` is the real time
  // since the last frame. With multisampling (as the quality level asks, changed at any time)
  // the frame is drawn into a multisampled target of the window's size and resolved onto it.
  FrameStats present(float dt);
  // The frame as present() draws it, left in the window's back buffer unshown, and that buffer's
  // pixels (top row first).
  FrameStats draw_to_window(float dt);
  RgbaImage read_window();
  // Samples per pixel of the last frame presented (0: drawn straight to the window).
  int window_samples() const { return window_target_ ? window_target_->samples() : 0; }
  // The same drawing into an offscreen image of width × height pixels, multisampled as the
  // quality level asks.
  RgbaImage capture(int width, int height, float dt);

  Window& window() { return window_; }
  GlRenderer& renderer() { return renderer_; }
  SceneDrawer& scene_drawer() { return drawer_; }
  bool has_audio() const { return audio_ != nullptr; }
  // F3 toggles the frame breakdown overlay; its lines come from the caller.
  bool overlay_shown() const { return overlay_shown_; }
  void set_overlay(std::vector<std::string> lines) { widgets_.set_overlay(std::move(lines)); }

 private:
  FrameStats draw_scene(int width, int height, float dt);
  // The widgets alone (a loading screen covers the world), shown at once.
  void present_widgets();
  int multisample_samples();

  Engine& engine_;
  Window window_;
  GlRenderer renderer_;
  SceneDrawer drawer_;
  WidgetDrawer widgets_;
  std::shared_ptr<SdlAudio> audio_;
  bool quit_ = false;
  bool overlay_shown_ = false;
  std::filesystem::path screenshot_folder_;
  bool screenshot_asked_ = false;
  int screenshots_ = 0;
  // The window's own buffer has no samples; frames that want them are drawn here.
  std::unique_ptr<OffscreenTarget> window_target_;
  int window_target_asked_ = 0;
};

}  // namespace myrmex::render
