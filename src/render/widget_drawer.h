#pragma once
// WidgetDrawer: draws a scene's widget trees with Dear ImGui's draw lists over the 3D view and
// routes the window's pointer events to the scene's UiSystem (which hit-tests and presses the
// widgets). Layout comes from the widgets' screen rectangles, already scaled from the 1280×720
// reference frame to the screen; text uses DejaVu Sans.

#include <map>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/math.h"
#include "render/gl_objects.h"

struct ImFont;
struct ImDrawList;

namespace myrmex {
class Scene;
class Graphic;
class Image;
class Text;
class Slider;
class Dropdown;
class InputField;
class OnScreenStick;
class UiSystem;
}  // namespace myrmex

namespace myrmex::render {

class WidgetDrawer {
 public:
  // Needs the window's GL context current.
  WidgetDrawer(SDL_Window* window, void* gl_context);
  ~WidgetDrawer();
  WidgetDrawer(const WidgetDrawer&) = delete;
  WidgetDrawer& operator=(const WidgetDrawer&) = delete;

  // Pointer, text and editing keys for the widgets of `scene`; returns true when the event
  // landed on the interface. Coordinates are converted with the window and drawable sizes.
  bool handle_event(Scene& scene, const SDL_Event& event);
  // Draws every shown widget of `scene` into the bound framebuffer of width × height pixels.
  void draw(Scene& scene, int width, int height);
  // Lines drawn over everything (empty: none), e.g. the frame breakdown: inside the scene's
  // OverlayArea when it has one, else at the top left.
  void set_overlay(std::vector<std::string> lines) { overlay_ = std::move(lines); }

  static std::string font_path();

 private:
  Vec2 to_screen(float x, float y) const;  // window points (top-left origin) -> screen pixels
  ImFont* font_for(float pixels) const;
  void draw_graphic(ImDrawList& list, Scene& scene, Graphic& graphic, float scale);
  void draw_overlay(ImDrawList& list, Scene& scene);
  void draw_image(ImDrawList& list, Scene& scene, const Image& image, float scale);
  // The GL texture of a sprite the scene made (0 when it has none by that name).
  unsigned sprite_texture(Scene& scene, const std::string& name);
  void draw_text(ImDrawList& list, const Text& text, float scale);
  void draw_slider(ImDrawList& list, const Slider& slider, float scale);
  void draw_dropdown_list(ImDrawList& list, const Dropdown& dropdown, float scale);
  void draw_input_field(ImDrawList& list, const InputField& field, float scale);
  void draw_stick(ImDrawList& list, Scene& scene, const OnScreenStick& stick, float scale);

  SDL_Window* window_;
  int height_ = 720;  // of the current draw, for flipping y
  std::vector<std::string> overlay_;
  Vec2 pointer_{-1.f};
  bool pointer_down_ = false;
  ImFont* fonts_[3] = {};
  struct SpriteTexture {
    const void* image = nullptr;  // the SpriteImage uploaded, to notice replacements
    GlTexture texture;
  };
  std::map<std::string, SpriteTexture, std::less<>> sprite_textures_;
  float font_sizes_[3] = {18.f, 34.f, 64.f};
};

}  // namespace myrmex::render
