/*
 * Connects an Engine to a desktop window: it installs its services, turns SDL events into engine
 * input and draws the current scene. In a frame, pump_events() first writes the window size into
 * Screen and hands out events, then present() draws through draw_to_window() and swaps. Window
 * frames and offscreen captures share draw_scene(), so both show the same world and widgets. The
 * services hold a callback and an audio backend belonging to this object, so the engine must
 * outlive it.
 */
#include "render/front_end.h"

#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/graphics_device.h"
#include "engine/render/quality.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"
#include "render/mesh_library.h"
#include "render/offscreen.h"
#include "render/sdl_input.h"

namespace myrmex::render {

FrontEnd::FrontEnd(Engine& engine, const FrontEndOptions& options)
    : engine_(engine),
      window_(options.window),
      drawer_(renderer_),
      widgets_(window_.sdl_window(), window_.gl_context()),
      audio_(options.audio ? SdlAudio::open() : nullptr),
      screenshot_folder_(options.screenshot_folder) {
  // Members initialise in declaration order, so the window's GL context already exists when meshes
  // are added here.
  add_standard_meshes(renderer_, engine.services().get<QualitySettings>().level());
  if (window_.software_rendered())
    drawer_.set_triangle_budget(SceneDrawer::kSoftwareTriangleBudget);
  if (audio_) engine_.services().get<AudioOutput>().set_backend(audio_);
  engine_.services().get<GraphicsDevice>().api = GraphicsApi::OpenGLCore;
  engine_.services().get<FramePresenter>().draw = [this] { present_widgets(); };
}

// Undoes what the constructor installed. The presenter callback captures this, so it must be
// cleared before the members it draws with are destroyed.
FrontEnd::~FrontEnd() {
  engine_.services().get<FramePresenter>().draw = {};
  if (audio_) engine_.services().get<AudioOutput>().set_backend(nullptr);
  engine_.services().get<GraphicsDevice>().api = GraphicsApi::None;
}

bool FrontEnd::pump_events() {
  Input& input = engine_.services().get<Input>();
  // Widgets lay out against the screen size; events must meet the layout that will be drawn.
  Screen& screen = engine_.services().get<Screen>();
  screen.width = window_.width();
  screen.height = window_.height();
  int points_w = 0, points_h = 0;
  SDL_GetWindowSize(window_.sdl_window(), &points_w, &points_h);
  const Vec2 window_points(static_cast<float>(points_w), static_cast<float>(points_h));
  // SDL reports the window size in points while drawing uses pixels: 2560 pixels across 1280
  // points gives a scale of 2. The floor of 1 avoids dividing by zero when a side is reported as
  // 0.
  const Vec2 pixel_scale(static_cast<float>(window_.width()) / std::max(window_points.x, 1.f),
                         static_cast<float>(window_.height()) / std::max(window_points.y, 1.f));
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      // Only sets a flag, so the rest of the queue is still drained; the result is returned at the
      // end.
      quit_ = true;
      continue;
    }
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
        (event.key.keysym.sym == SDLK_F11 ||
         (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)))) {
      window_.toggle_fullscreen();
      continue;
    }
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F3) {
      overlay_shown_ = !overlay_shown_;
      if (!overlay_shown_) widgets_.set_overlay({});
      continue;
    }
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F12) {
      // Without a folder the flag stays false, so present() never makes the extra capture.
      screenshot_asked_ = !screenshot_folder_.empty();
      continue;
    }
    Scene* scene = engine_.scene();
    const bool on_widgets = scene && widgets_.handle_event(*scene, event);
    // Typing into a text field is not also a game key.
    const bool typing = on_widgets && (event.type == SDL_TEXTINPUT || event.type == SDL_KEYDOWN);
    // Only key presses and text taken by a widget are held back. Key releases and mouse events
    // still reach Input, so a key held before typing began is also seen going up.
    if (!typing) feed_event(input, event, window_points, pixel_scale);
  }
  // Mouse look asks for a captured, hidden cursor.
  SDL_SetRelativeMouseMode(input.cursor_locked ? SDL_TRUE : SDL_FALSE);
  SDL_ShowCursor(input.cursor_visible && !input.cursor_locked ? SDL_ENABLE : SDL_DISABLE);
  return !quit_ && !engine_.quit_requested();
}

int FrontEnd::multisample_samples() {
  return render_quality_of(engine_.services().get<QualitySettings>().level()).multisample_samples;
}

FrameStats FrontEnd::draw_scene(int width, int height, float dt) {
  Scene* scene = engine_.scene();
  // With no scene the target is still cleared to black, so no stale picture is shown, and the
  // stats are default ones.
  if (!scene) {
    glViewport(0, 0, width, height);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return {};
  }
  const FrameStats stats = drawer_.draw(*scene, width, height, dt);
  widgets_.draw(*scene, width, height);
  return stats;
}

FrameStats FrontEnd::present(float dt) {
  if (screenshot_asked_) {
    // Cleared before writing, so a failed write is not tried again on every frame.
    screenshot_asked_ = false;
    std::error_code error;
    std::filesystem::create_directories(screenshot_folder_, error);
    const auto path = screenshot_folder_ / ("myrmex-" + std::to_string(++screenshots_) + ".png");
    // Draws the scene an extra time, with dt 0 so that the real frame below alone carries the
    // elapsed time.
    if (write_png(path, capture(window_.width(), window_.height(), 0.f)))
      log_info("screenshot {}", path.string());
  }
  const FrameStats stats = draw_to_window(dt);
  window_.swap();
  return stats;
}

FrameStats FrontEnd::draw_to_window(float dt) {
  const int width = window_.width(), height = window_.height();
  const int samples = multisample_samples();
  if (samples == 0) {
    window_target_.reset();
  } else if (!window_target_ || window_target_->width() != width ||
             window_target_->height() != height || window_target_asked_ != samples) {
    // a new quality level or window size takes effect with this very frame
    window_target_.reset();
    window_target_ = std::make_unique<OffscreenTarget>(width, height, samples);
    // Keeps the count asked for, since samples() may report another one; comparing with that could
    // rebuild the target every frame.
    window_target_asked_ = samples;
    log_info("drawing the window with {}x multisampling", window_target_->samples());
  }
  if (window_target_) {
    glEnable(GL_MULTISAMPLE);
    window_target_->bind();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  const FrameStats stats = draw_scene(width, height, dt);
  if (window_target_) window_target_->resolve_to_window();
  return stats;
}

// Call it after draw_to_window() and before a swap, as the back buffer's contents are undefined
// after swapping.
RgbaImage FrontEnd::read_window() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  return read_framebuffer(window_.width(), window_.height());
}

// Runs from inside a long frame through FramePresenter. It pumps events without polling them, so
// they stay queued for the next pump_events().
void FrontEnd::present_widgets() {
  // the desktop must not take the window for a hung one while a long frame runs
  SDL_PumpEvents();
  const int width = window_.width(), height = window_.height();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (Scene* scene = engine_.scene()) widgets_.draw(*scene, width, height);
  window_.swap();
}

// The target lives only for this call, so its pixels are read before it is destroyed. It leaves
// window_target_ alone, and any size can be asked for.
RgbaImage FrontEnd::capture(int width, int height, float dt) {
  OffscreenTarget target(width, height, multisample_samples());
  target.bind();
  draw_scene(width, height, dt);
  return target.read();
}

}  // namespace myrmex::render
