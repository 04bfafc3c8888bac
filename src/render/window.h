#pragma once
// The game window: SDL2 video with an OpenGL 3.3 core context (through libepoxy), resizable,
// with vsync and a fullscreen toggle. Destroying it closes the context, the window and SDL's
// video (and anything else this window started).

#include <stdexcept>
#include <string>

struct SDL_Window;

namespace myrmex::render {

struct WindowOptions {
  std::string title = "Myrmex";
  int width = 1280;
  int height = 720;
  bool hidden = false;  // offscreen work (screenshots) needs a context but no visible window
  bool vsync = true;
  bool fullscreen = false;
};

// The smallest window the game's screen is laid out for.
inline constexpr int kMinWindowWidth = 800;
inline constexpr int kMinWindowHeight = 600;

// How a window of the asked size opens on a screen whose usable area (without panels) is
// `usable_width` × `usable_height`: as asked when it fits with room for a frame, else maximised
// at no more than the usable area. A usable area of 0 (unknown) keeps the asked size.
struct WindowPlacement {
  int width = 0;
  int height = 0;
  bool maximised = false;
};
WindowPlacement place_window(int width, int height, int usable_width, int usable_height);

class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Window {
 public:
  explicit Window(const WindowOptions& options = {});  // throws WindowError
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drawable size in pixels (may differ from the window size on high-density screens).
  int width() const;
  int height() const;
  void swap();
  void set_fullscreen(bool fullscreen);
  void toggle_fullscreen() { set_fullscreen(!fullscreen_); }
  bool fullscreen() const { return fullscreen_; }
  bool vsync() const { return vsync_; }
  SDL_Window* sdl_window() const { return window_; }
  void* gl_context() const { return context_; }
  std::string gl_renderer() const;
  // Drawn by the CPU (Mesa's llvmpipe and the like): triangles and pixels are dear.
  bool software_rendered() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool vsync_ = false;
};

}  // namespace myrmex::render
