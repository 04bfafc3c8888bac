/*
 * Opens an SDL window with an OpenGL 3.3 core context and wraps its size, buffer swap, fullscreen
 * switch and renderer name. The constructor does nearly all the work in a fixed order: start SDL
 * video, set the context attributes, choose size and flags, create window and context, then set
 * the swap interval. If a step up to the context fails, it throws a WindowError with nothing left
 * open. The other methods work on the window made there, and the renderer queries also need its
 * context to be current on the calling thread.
 */
#include "render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/log.h"

namespace myrmex::render {

namespace {

// Mesa's CPU rasterizers (and the like) of the current context.
bool software_renderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString gives null when no context is current; that counts as not software rendered.
  if (!name) return false;
  const std::string renderer(name);
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (renderer.find(cpu) != std::string::npos) return true;
  return false;
}

WindowError sdl_failure(const char* what) {
  return WindowError(std::string(what) + ": " + SDL_GetError());
}

}  // namespace

// Both sides must be strictly smaller than the usable area, because an equal side leaves no room
// for the frame. On a usable 1920×1040, 1280×720 opens as asked, while 1920×1080 becomes 1920×1040
// maximised. One tight side is enough: 1280×1040 keeps its size but is maximised.
WindowPlacement place_window(int width, int height, int usable_width, int usable_height) {
  if (usable_width <= 0 || usable_height <= 0) return {width, height, false};
  if (width < usable_width && height < usable_height) return {width, height, false};
  return {std::min(width, usable_width), std::min(height, usable_height), true};
}

Window::Window(const WindowOptions& options) : fullscreen_(options.fullscreen) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw sdl_failure("SDL video");
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // The asked size stands for hidden and fullscreen windows, and also when the query for the first
  // display's usable area fails.
  WindowPlacement place{options.width, options.height, false};
  SDL_Rect usable{};
  // a window as large as the screen would hang over its edges with its frame: maximise instead
  if (!options.hidden && !options.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0)
    place = place_window(options.width, options.height, usable.w, usable.h);
  if (place.maximised) flags |= SDL_WINDOW_MAXIMIZED;
  // No samples in the window's own buffer: the front end draws multisampled frames offscreen and
  // resolves them here, so that a new quality level needs no new window.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             place.width, place.height, flags);
  if (window_) context_ = SDL_GL_CreateContext(window_);
  // A constructor that throws never gets its destructor run, so whatever was opened so far is
  // undone here by hand.
  if (!window_ || !context_) {
    // Taken before the clean-up, since further SDL calls may replace the text SDL_GetError
    // returns.
    const WindowError error = sdl_failure("window with an OpenGL 3.3 context");
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw error;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // A hidden window is left without a minimum, so that offscreen work can use sizes below 800×600.
  if (!options.hidden) SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
  // Adaptive vsync where the driver has it, plain vsync otherwise.
  vsync_ = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  // Asked for explicitly, because the driver's default interval may not be 0.
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  log_info("window {}x{} on {}", width(), height(), gl_renderer());
}

Window::~Window() {
  // Reverse order of the constructor: the context is released before it is deleted, and goes
  // before its window. SDL counts subsystem starts, so this quit balances the constructor's one.
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::swap() {
  SDL_GL_SwapWindow(window_);
}

// The flag changes only when SDL accepts the switch, so after a failure toggle_fullscreen tries
// the same direction again.
void Window::set_fullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = fullscreen;
  else
    log_warning("fullscreen switch failed: {}", SDL_GetError());
}

bool Window::software_rendered() const {
  return software_renderer();
}

std::string Window::gl_renderer() const {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

}  // namespace myrmex::render
