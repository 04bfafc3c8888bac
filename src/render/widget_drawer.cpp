/*
 * Turns a scene's interface into ImGui draw commands each frame and passes window events to the
 * scene's UiSystem. Events update the remembered mouse position and button state, which drawing
 * later reads to tint hovered and pressed widgets. Drawing walks the UiSystem's list in order,
 * dispatches each graphic by its type and by the widget that owns it, then adds open dropdown
 * lists and the overlay on top. Widget rectangles have y pointing up while ImGui has it pointing
 * down, so the drawing helpers flip y with the height stored at the start of the draw. Sprite
 * textures are uploaded on first use and kept by name.
 */
#include "render/widget_drawer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/overlay_area.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace myrmex::render {

namespace {

constexpr float kPi = 3.14159265f;

// Channels are clamped before scaling, so values above 1 saturate instead of spilling into the
// neighbouring byte of the packed colour. 0.5 becomes 128.
ImU32 colour(Vec4 c) {
  auto byte = [](float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
  };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Moves the colour towards white and keeps its alpha: 0.5 lightened by 0.15 gives 0.575. The
// counterpart below scales towards black, so 0.5 darkened by 0.18 gives 0.41.
Vec4 lighten(Vec4 c, float amount) {
  return {glm::mix(Vec3(c), Vec3(1.f), amount), c.a};
}
Vec4 darken(Vec4 c, float amount) {
  return {Vec3(c) * (1.f - amount), c.a};
}

// Returns the first component of the type that is active and enabled, or null. A disabled widget
// is therefore treated as absent, and its graphic is drawn without the widget's extras.
template <class T>
T* component_on(const GameObject& object) {
  for (T* c : object.get_components<T>())
    if (c->is_active_and_enabled()) return c;
  return nullptr;
}

}  // namespace

// Tries the usual Linux locations in order and returns the first that exists; an empty string
// tells the constructor to fall back.
std::string WidgetDrawer::font_path() {
  for (const char* path :
       {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
    if (std::filesystem::exists(path)) return path;
  return {};
}

WidgetDrawer::WidgetDrawer(SDL_Window* window, void* gl_context) : window_(window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  // The game shows, hides and captures the cursor itself (mouse look); ImGui must leave it be.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  const std::string path = font_path();
  // The same face is loaded at three sizes, so text of very different heights can be drawn from
  // glyphs close to its real size.
  for (int i = 0; i < 3; ++i) {
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 2;
    fonts_[i] = path.empty() ? nullptr
                             : io.Fonts->AddFontFromFileTTF(path.c_str(), font_sizes_[i], &config);
  }
  // Fills all three slots with the built-in font, so font_for has a font to return whichever slot
  // it picks.
  if (!fonts_[0]) {
    log_warning("DejaVu Sans not found; using the built-in font");
    for (ImFont*& f : fonts_) f = io.Fonts->AddFontDefault();
  }
  ImGui_ImplSDL2_InitForOpenGL(window, gl_context);
  ImGui_ImplOpenGL3_Init("#version 330");
}

// The two backends go before the context, since they are attached to it and still need it while
// shutting down.
WidgetDrawer::~WidgetDrawer() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

// Scales window points to drawable pixels and flips y. In a 640×360 window with a 1280×720
// drawable, (100, 50) becomes (200, 620). A window of zero size uses a scale of 1 to avoid
// dividing by zero.
Vec2 WidgetDrawer::to_screen(float x, float y) const {
  int points_w = 0, points_h = 0, pixels_w = 0, pixels_h = 0;
  SDL_GetWindowSize(window_, &points_w, &points_h);
  SDL_GL_GetDrawableSize(window_, &pixels_w, &pixels_h);
  const float sx = points_w > 0 ? static_cast<float>(pixels_w) / static_cast<float>(points_w) : 1.f;
  const float sy = points_h > 0 ? static_cast<float>(pixels_h) / static_cast<float>(points_h) : 1.f;
  return {x * sx, static_cast<float>(pixels_h) - y * sy};
}

// Presses return the UiSystem's own answer, while mouse moves and releases are forwarded first and
// then answered by whether the pointer is over the interface. Finger events never touch the
// remembered pointer, so hover and press tints follow the mouse alone.
bool WidgetDrawer::handle_event(Scene& scene, const SDL_Event& event) {
  UiSystem* ui = &scene.system<UiSystem>();
  int pixels_w = 0, pixels_h = 0;
  SDL_GL_GetDrawableSize(window_, &pixels_w, &pixels_h);
  // SDL gives finger positions as fractions from the top left, so y is inverted before scaling:
  // 0.25 on a 720-pixel drawable becomes 540.
  auto finger = [&](const SDL_TouchFingerEvent& f) {
    return Vec2(f.x * static_cast<float>(pixels_w), static_cast<float>(pixels_h) * (1.f - f.y));
  };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report a touch as a mouse event. Those copies are skipped because the finger
      // cases below already handle the touch, and one tap would otherwise press twice.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        return false;
      pointer_ = to_screen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      pointer_down_ = true;
      return ui->pointer_down(Input::kMouseFingerId, pointer_);
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
      pointer_ = to_screen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      ui->pointer_move(Input::kMouseFingerId, pointer_);
      return ui->is_pointer_over_ui(pointer_);
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        return false;
      pointer_ = to_screen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      pointer_down_ = false;
      ui->pointer_up(Input::kMouseFingerId, pointer_);
      return ui->is_pointer_over_ui(pointer_);
    case SDL_FINGERDOWN:
      return ui->pointer_down(event.tfinger.fingerId, finger(event.tfinger));
    case SDL_FINGERMOTION:
      // The drag reaches the widgets but is reported as not landing on the interface, as is the
      // lifting of a finger, so a caller that filters on the result still sees both.
      ui->pointer_move(event.tfinger.fingerId, finger(event.tfinger));
      return false;
    case SDL_FINGERUP:
      ui->pointer_up(event.tfinger.fingerId, finger(event.tfinger));
      return false;
    case SDL_TEXTINPUT:
      if (!ui->focused_field()) return false;
      ui->type_text(event.text.text);
      return true;
    case SDL_KEYDOWN:
      // While a field has focus every key press counts as taken, even one that does nothing here,
      // so a caller that honours the result keeps typing apart from the game's controls. Printable
      // characters arrive separately as text events.
      if (InputField* field = ui->focused_field()) {
        // Backspace produces no text event in SDL, so it is sent through the typing path as a
        // control character.
        if (event.key.keysym.sym == SDLK_BACKSPACE) ui->type_text("\b");
        if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
          field->submit();
        return true;
      }
      return false;
    default:
      return false;
  }
}

// Picks the smallest loaded size that is at least 95% of the wanted one, which prefers shrinking
// glyphs to enlarging them. 18 pixels uses the 18 font, 19 needs 18.05 and so moves to 34, and
// anything beyond the largest is enlarged from 64. The sizes must stay in ascending order.
ImFont* WidgetDrawer::font_for(float pixels) const {
  for (int i = 0; i < 3; ++i)
    if (font_sizes_[i] >= pixels * 0.95f) return fonts_[i];
  return fonts_[2];
}

void WidgetDrawer::draw(Scene& scene, int width, int height) {
  // Must be set before any helper runs, since they all flip y with it.
  height_ = height;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // The target may be an offscreen image of another size than the window.
  ImGuiIO& io = ImGui::GetIO();
  // Has to sit between the SDL backend's new frame, which writes the window's size here, and
  // ImGui's own, which reads it.
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
  ImGui::NewFrame();
  // The foreground list needs no ImGui window. Commands paint in the order they are added, so the
  // order of the calls below is the stacking order.
  ImDrawList& list = *ImGui::GetForegroundDrawList();
  {
    UiSystem* ui = &scene.system<UiSystem>();
    // Expanded dropdowns are collected here and drawn after the loop; drawn in place, later
    // widgets would cover their options.
    std::vector<Dropdown*> open_lists;
    for (Graphic* g : ui->draw_list()) {
      Canvas* canvas = Canvas::root_of(g->game_object());
      const float scale = canvas ? canvas->scale_factor() : 1.f;
      // The dropdown check that follows compares the graphic with the dropdown's own, so an object
      // is queued through that graphic alone.
      draw_graphic(list, scene, *g, scale);
      if (auto* d = component_on<Dropdown>(g->game_object());
          d && d->is_expanded() && d->graphic() == g)
        open_lists.push_back(d);
    }
    // Open option lists cover everything else.
    for (Dropdown* d : open_lists) {
      Canvas* canvas = Canvas::root_of(d->game_object());
      draw_dropdown_list(list, *d, canvas ? canvas->scale_factor() : 1.f);
    }
  }
  if (!overlay_.empty()) draw_overlay(list, scene);
  ImGui::Render();
  // Rendering only finalises the draw lists; this call issues the GL commands, into whichever
  // framebuffer is bound.
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Measures all lines first, so the dark backing box fits the widest one, then draws them clipped
// to that box.
void WidgetDrawer::draw_overlay(ImDrawList& list, Scene& scene) {
  // In the screen's own overlay area when it has one, sized like its text; else at the top left.
  float size = 13.f;
  ImVec2 origin(8.f, 8.f);
  // Stands for "no limit" when the scene has no overlay area, so the box is then bounded by its
  // text alone.
  ImVec2 clip_max(static_cast<float>(1 << 20), static_cast<float>(1 << 20));
  if (const OverlayArea* area = scene.find_component<OverlayArea>()) {
    const Canvas* canvas = Canvas::root_of(area->game_object());
    const float scale = canvas ? canvas->scale_factor() : 1.f;
    size = std::max(8.f, static_cast<float>(area->font_size) * scale);
    const Rect r = RectTransform::screen_rect_of(area->game_object());
    const float top = static_cast<float>(height_);
    // The area's top edge is its largest y, which becomes the smallest y after the flip; the 4
    // pixels are padding inside the box.
    origin = ImVec2(r.min.x + 4.f, top - r.max().y + 4.f);
    clip_max = ImVec2(r.max().x, top - r.min.y);
  }
  ImFont* font = font_for(size);
  const float line = size * 1.2f;
  float widest = 0.f;
  for (const std::string& text : overlay_)
    widest = std::max(widest, font->CalcTextSizeA(size, FLT_MAX, 0.f, text.c_str()).x);
  // With the default size of 13 a line takes 15.6 pixels, so three lines starting at y = 8 give a
  // box from 4 to 58.8. Inside an area the right and bottom edges stop at its border, and text
  // past them is cut off.
  const ImVec2 box_min(origin.x - 4.f, origin.y - 4.f);
  const ImVec2 box_max(
      std::min(origin.x + widest + 4.f, clip_max.x),
      std::min(origin.y + line * static_cast<float>(overlay_.size()) + 4.f, clip_max.y));
  list.PushClipRect(box_min, box_max, true);
  list.AddRectFilled(box_min, box_max, IM_COL32(0, 0, 0, 170));
  for (size_t i = 0; i < overlay_.size(); ++i)
    list.AddText(font, size, ImVec2(origin.x, origin.y + line * static_cast<float>(i)),
                 IM_COL32(255, 255, 255, 255), overlay_[i].c_str());
  list.PopClipRect();
}

// Chooses the drawing routine for one graphic. A stick replaces its graphic entirely, text is
// drawn alone, and an image is drawn first with its slider, field or dropdown parts on top. Each
// widget is matched against its own graphic, so its extras are tied to that one. A graphic that is
// neither text nor image draws nothing.
void WidgetDrawer::draw_graphic(ImDrawList& list, Scene& scene, Graphic& g, float scale) {
  const GameObject& object = g.game_object();
  if (auto* stick = component_on<OnScreenStick>(object); stick && stick->graphic() == &g) {
    draw_stick(list, scene, *stick, scale);
    return;
  }
  if (auto* text = dynamic_cast<Text*>(&g)) {
    draw_text(list, *text, scale);
    return;
  }
  auto* image = dynamic_cast<Image*>(&g);
  if (!image) return;
  draw_image(list, scene, *image, scale);
  if (auto* slider = component_on<Slider>(object); slider && slider->graphic() == &g)
    draw_slider(list, *slider, scale);
  if (auto* field = component_on<InputField>(object); field && field->graphic() == &g)
    draw_input_field(list, *field, scale);
  if (auto* dropdown = component_on<Dropdown>(object); dropdown && dropdown->graphic() == &g) {
    // The arrow that says "this opens".
    const Rect r = g.screen_rect();
    const float s = std::min(r.size.y * 0.22f, 9.f * scale);
    const ImVec2 c(r.max().x - r.size.y * 0.5f, static_cast<float>(height_) - r.center().y);
    // Screen y grows downwards, so a flip of 1 puts the tip below the base and the arrow points
    // down; an open list turns it upwards.
    const float flip = dropdown->is_expanded() ? -1.f : 1.f;
    list.AddTriangleFilled(
        ImVec2(c.x - s, c.y - s * 0.5f * flip), ImVec2(c.x + s, c.y - s * 0.5f * flip),
        ImVec2(c.x, c.y + s * 0.6f * flip), colour(Vec4(0.15f, 0.15f, 0.15f, 0.9f)));
  }
}

// Finds or uploads the texture for a named sprite. The cache remembers the address of the uploaded
// image, and a different address under the same name triggers a new upload. Returns 0 for a
// missing or empty sprite, which makes draw_image fall back to a plain rectangle.
unsigned WidgetDrawer::sprite_texture(Scene& scene, const std::string& name) {
  auto sprite = scene.service<SpriteLibrary>().find(name);
  if (!sprite || sprite->width <= 0 || sprite->height <= 0) return 0;
  SpriteTexture& entry = sprite_textures_[name];
  if (entry.image != sprite.get() || !entry.texture) {
    // A replaced sprite reuses the existing texture name, and glTexImage2D below redefines its
    // storage, so the new image may have another size.
    GLuint id = entry.texture ? entry.texture.id() : 0;
    if (!id) {
      glGenTextures(1, &id);
      entry.texture = GlTexture(id);
    }
    glBindTexture(GL_TEXTURE_2D, id);
    // No mipmaps are uploaded, and GL's default minifying filter needs them; without this the
    // texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Reads width × height × 4 bytes, so the sprite's pixel data must hold at least that many.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, sprite->rgba.data());
    entry.image = sprite.get();
  }
  return entry.texture.id();
}

// Settles the tint first, then the shape: a radial fill, a circle or ring, a sprite, or a rounded
// rectangle. The tint applies to all of them, so any image serving as a button reacts to the
// pointer.
void WidgetDrawer::draw_image(ImDrawList& list, Scene& scene, const Image& image, float scale) {
  Vec4 c = image.color;
  // Buttons answer the pointer: lighter under it, darker while held, faded when disabled.
  if (auto* selectable = component_on<Selectable>(image.game_object());
      selectable && selectable->graphic() == &image) {
    const bool over = image.screen_rect().contains(pointer_);
    // Tested first, so a disabled widget ignores hover and press. Its colour moves 60% towards
    // grey, taking a channel of 1.0 to 0.73, and it loses 30% of its alpha.
    if (!selectable->is_interactable())
      c = Vec4(glm::mix(Vec3(c), Vec3(0.55f), 0.6f), c.a * 0.7f);
    else if (over && pointer_down_)
      c = darken(c, 0.18f);
    else if (over)
      c = lighten(c, 0.15f);
  }
  const Rect full = image.screen_rect();
  const float top = static_cast<float>(height_);
  // A rectangle's top left on screen combines its smallest x with its largest y. On a 720-pixel
  // target, y from 100 to 150 is drawn from 570 to 620.
  auto corner_min = [&](const Rect& r) { return ImVec2(r.min.x, top - r.max().y); };
  auto corner_max = [&](const Rect& r) { return ImVec2(r.max().x, top - r.min.y); };
  const ImU32 fill = colour(c);
  const float radius = std::min(full.size.x, full.size.y) * 0.5f;
  const ImVec2 centre(full.center().x, top - full.center().y);

  if (image.type == ImageType::Filled && image.fill_method == FillMethod::Radial360) {
    // Sweeps clockwise from the top (screen y points down here, so angles grow clockwise).
    const float sweep = image.fill_amount() * 2.f * kPi;
    // A full circle uses 48 slices and smaller sweeps proportionally fewer: a quarter gets 12. The
    // minimum of two keeps small fills drawable and the divisions below valid; at zero fill the
    // slices have no area.
    const int steps = std::max(2, static_cast<int>(sweep / (2.f * kPi) * 48.f));
    for (int i = 0; i < steps; ++i) {
      const float a0 = -kPi / 2.f + sweep * static_cast<float>(i) / static_cast<float>(steps);
      const float a1 = -kPi / 2.f + sweep * static_cast<float>(i + 1) / static_cast<float>(steps);
      list.AddTriangleFilled(
          centre, ImVec2(centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0)),
          ImVec2(centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1)), fill);
    }
    return;
  }
  const Rect shown = image.type == ImageType::Filled ? image.filled_rect(full) : full;
  // An empty fill, such as a bar at zero, ends here before any shape is drawn.
  if (shown.size.x <= 0.f || shown.size.y <= 0.f) return;
  // These two names are drawn as vector shapes and never looked up in the sprite library.
  if (image.sprite == "circle") {
    list.AddCircleFilled(centre, radius, fill, 40);
  } else if (image.sprite == "ring") {
    list.AddCircle(centre, radius - 2.f * scale, fill, 40, 3.f * scale);
  } else if (unsigned texture = image.sprite.empty() ? 0 : sprite_texture(scene, image.sprite)) {
    // the shown part of a filled image shows the same part of the sprite
    const Vec2 uv0 = (shown.min - full.min) / full.size, uv1 = (shown.max() - full.min) / full.size;
    // Texture v is flipped because the first uploaded row is the top of the picture. An image
    // filled over its bottom 30% covers 0 to 0.3 in rectangle space and so samples v from 0.7 to
    // 1, leaving the sprite unstretched.
    list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), corner_min(shown),
                  corner_max(shown), ImVec2(uv0.x, 1.f - uv1.y), ImVec2(uv1.x, 1.f - uv0.y), fill);
  } else {
    // Plain panels get softly rounded corners; thin bars stay crisp.
    const float rounding = std::min({6.f * scale, shown.size.x * 0.25f, shown.size.y * 0.25f});
    // The radius is at most a quarter of the shorter side: a bar 8 pixels tall gets 2 where a
    // large panel at scale 1 gets 6.
    list.AddRectFilled(corner_min(shown), corner_max(shown), fill, rounding);
  }
}

// Works in two passes: the text is first split into lines, because the block's height must be
// known before it can be aligned vertically, and then each line is measured and aligned on its
// own.
void WidgetDrawer::draw_text(ImDrawList& list, const Text& text, float scale) {
  if (text.text.empty()) return;
  const float size = text.pixel_size(scale);
  ImFont* font = font_for(size);
  const Rect r = text.screen_rect();
  const float top = static_cast<float>(height_);
  // The wrapping width is at least one font size, even for a very narrow rectangle.
  const float wrap = std::max(r.size.x, size);

  // Break into lines that fit the rectangle's width (explicit newlines break too).
  std::vector<std::string_view> lines;
  const std::string& s = text.text;
  const char* begin = s.data();
  const char* end = s.data() + s.size();
  // The wrapping call expects a scale relative to the font's loaded size: text of 17 pixels from
  // the 34 font gives 0.5.
  const float font_scale = size / font->FontSize;
  while (begin < end) {
    const char* newline = std::find(begin, end, '\n');
    const char* line_end = font->CalcWordWrapPositionA(font_scale, begin, newline, wrap);
    // Forces progress when not even one character fits, since the loop would otherwise never end.
    // At a newline the line stays empty and the newline is skipped below, so "a\n\nb" yields three
    // lines with a blank one between.
    if (line_end == begin) line_end = std::min(newline, begin + 1);
    // The views point into the component's own string, so it must not change before the drawing
    // loop finishes.
    lines.emplace_back(begin, static_cast<size_t>(line_end - begin));
    begin = line_end;
    while (begin < end && *begin == ' ') ++begin;
    if (begin < end && *begin == '\n') ++begin;
  }
  const float line_height = size * 1.15f;
  const float block = line_height * static_cast<float>(lines.size());
  // Relies on the alignment values running row by row, three to a row: 5 is column 2 and row 1,
  // the middle right.
  const int column = static_cast<int>(text.alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(text.alignment) / 3;     // upper, middle, lower
  float y = top - r.max().y;                                // top edge in drawing space
  // Text taller than its rectangle makes this offset negative, so centred text spills equally
  // above and below, and bottom-aligned text spills upwards.
  if (row == 1) y += (r.size.y - block) * 0.5f;
  if (row == 2) y += r.size.y - block;
  // A dark halo keeps light text readable over the bright sky and grass.
  const bool light = (text.color.r + text.color.g + text.color.b) > 1.6f;
  // The halo's opacity follows the text's, so both fade together. It is drawn only when the
  // channels add up to more than 1.6: a grey of 0.6 qualifies, one of 0.5 does not.
  const ImU32 halo = colour(Vec4(0.f, 0.f, 0.f, 0.45f * text.color.a));
  const ImU32 ink = colour(text.color);
  for (std::string_view line : lines) {
    const ImVec2 extent =
        font->CalcTextSizeA(size, FLT_MAX, 0.f, line.data(), line.data() + line.size());
    float x = r.min.x;
    if (column == 1) x += (r.size.x - extent.x) * 0.5f;
    if (column == 2) x += r.size.x - extent.x;
    const float offset = std::max(1.f, size * 0.06f);
    if (light)
      list.AddText(font, size, ImVec2(x + offset, y + offset), halo, line.data(),
                   line.data() + line.size());
    list.AddText(font, size, ImVec2(x, y), ink, line.data(), line.data() + line.size());
    y += line_height;
  }
}

// Lays the track, its filled part and the knob over the background image, using the slider
// object's rectangle. The filled part ends at the knob's centre, so the knob hides the seam.
void WidgetDrawer::draw_slider(ImDrawList& list, const Slider& slider, float scale) {
  const Rect r = RectTransform::screen_rect_of(slider.game_object());
  const float top = static_cast<float>(height_);
  const float t = slider.normalized_value();
  const float cy = top - r.center().y;
  const float track = std::max(3.f, r.size.y * 0.28f);
  const float x = r.min.x + r.size.x * t;
  const bool live = slider.is_interactable();
  const Vec4 accent = live ? Vec4(0.96f, 0.66f, 0.22f, 1.f) : Vec4(0.6f, 0.6f, 0.6f, 1.f);
  list.AddRectFilled(ImVec2(r.min.x, cy - track * 0.5f), ImVec2(r.max().x, cy + track * 0.5f),
                     colour(Vec4(0.f, 0.f, 0.f, 0.35f)), track * 0.5f);
  list.AddRectFilled(ImVec2(r.min.x, cy - track * 0.5f), ImVec2(x, cy + track * 0.5f),
                     colour(accent), track * 0.5f);
  // Half the height, capped at 14 scaled pixels but never below 6: at scale 1, a height of 40
  // gives 14 and a height of 8 gives 6.
  const float knob = std::max(6.f, std::min(r.size.y * 0.5f, 14.f * scale));
  list.AddCircleFilled(ImVec2(x, cy + knob * 0.12f), knob, colour(Vec4(0.f, 0.f, 0.f, 0.3f)), 28);
  list.AddCircleFilled(ImVec2(x, cy), knob, colour(Vec4(0.98f, 0.97f, 0.94f, 1.f)), 28);
  list.AddCircle(ImVec2(x, cy), knob, colour(darken(accent, 0.2f)), 28,
                 std::max(1.5f, 2.f * scale));
}

// Draws the expanded options opaque over whatever lies beneath, each in the rectangle the dropdown
// reports for it.
void WidgetDrawer::draw_dropdown_list(ImDrawList& list, const Dropdown& dropdown, float scale) {
  const float top = static_cast<float>(height_);
  const Image* image = dropdown.image();
  const Vec4 base = image ? image->color : Vec4(0.95f, 0.95f, 0.95f, 1.f);
  const int count = static_cast<int>(dropdown.options().size());
  // Must come before the rectangles below, since an empty list would ask for option -1.
  if (count == 0) return;
  const Rect first = dropdown.option_screen_rect(0);
  const Rect last = dropdown.option_screen_rect(count - 1);
  // One shadow spans from the top of the first option to the bottom of the last, shifted right and
  // down, and is drawn first so the rows cover most of it.
  list.AddRectFilled(ImVec2(last.min.x + 3.f * scale, top - first.max().y + 4.f * scale),
                     ImVec2(first.max().x + 3.f * scale, top - last.min.y + 4.f * scale),
                     colour(Vec4(0.f, 0.f, 0.f, 0.3f)), 4.f * scale);
  for (int i = 0; i < count; ++i) {
    const Rect r = dropdown.option_screen_rect(i);
    Vec4 c = Vec4(Vec3(base), 1.f);
    if (i == dropdown.value()) c = darken(c, 0.12f);
    // Comes after the darkening of the chosen option, so the row under the pointer shows the
    // highlight even when it is the current value.
    if (r.contains(pointer_)) c = Vec4(0.98f, 0.78f, 0.45f, 1.f);
    list.AddRectFilled(ImVec2(r.min.x, top - r.max().y), ImVec2(r.max().x, top - r.min.y),
                       colour(c));
    const float size = std::clamp(r.size.y * 0.5f, 8.f, 40.f * scale);
    ImFont* font = font_for(size);
    const std::string& label = dropdown.options()[static_cast<size_t>(i)].text;
    list.AddText(font, size, ImVec2(r.min.x + 10.f * scale, top - r.center().y - size * 0.55f),
                 colour(Vec4(0.1f, 0.1f, 0.1f, 1.f)), label.c_str());
  }
}

// Adds the placeholder or typed text, and while focused a border and caret, over the field's
// image.
void WidgetDrawer::draw_input_field(ImDrawList& list, const InputField& field, float scale) {
  const Rect r = RectTransform::screen_rect_of(field.game_object());
  const float top = static_cast<float>(height_);
  const float size = std::clamp(r.size.y * 0.5f, 8.f, 40.f * scale);
  ImFont* font = font_for(size);
  const float x = r.min.x + 10.f * scale;
  const float y = top - r.center().y - size * 0.55f;
  // The mirrored Text shows the typed text; the placeholder stands in while it is empty.
  const bool mirrored = field.text_component.get() != nullptr;
  // With a mirrored Text the typed characters are drawn by that component, so drawing them here
  // too would double them.
  if (field.text().empty() && !field.placeholder.empty())
    list.AddText(font, size, ImVec2(x, y), colour(Vec4(0.45f, 0.45f, 0.45f, 0.9f)),
                 field.placeholder.c_str());
  else if (!mirrored)
    list.AddText(font, size, ImVec2(x, y), colour(Vec4(0.08f, 0.08f, 0.08f, 1.f)),
                 field.text().c_str());
  if (field.is_focused()) {
    list.AddRect(ImVec2(r.min.x, top - r.max().y), ImVec2(r.max().x, top - r.min.y),
                 colour(Vec4(0.96f, 0.66f, 0.22f, 1.f)), 4.f * scale, 0, 2.f * scale);
    // A blinking caret after the text.
    if (static_cast<int>(ImGui::GetTime() * 2.0) % 2 == 0) {
      // The caret is placed by measuring the field's own text; an empty field has width 0, so the
      // caret stands at the start.
      const float w = font->CalcTextSizeA(size, FLT_MAX, 0.f, field.text().c_str()).x;
      list.AddLine(ImVec2(x + w + 2.f, y), ImVec2(x + w + 2.f, y + size * 1.1f),
                   colour(Vec4(0.1f, 0.1f, 0.1f, 1.f)), std::max(1.f, 1.5f * scale));
    }
  }
}

// Draws the stick from the live state of the input device it names. When no such device exists it
// still appears, as a joystick at rest.
void WidgetDrawer::draw_stick(ImDrawList& list, Scene& scene, const OnScreenStick& stick,
                              float scale) {
  const Rect r = RectTransform::screen_rect_of(stick.game_object());
  const float top = static_cast<float>(height_);
  const ImVec2 centre(r.center().x, top - r.center().y);
  const Graphic* g = stick.graphic();
  // The stick's own graphic is not painted; its alpha only sets how strong the parts below are.
  const float alpha = g ? g->color.a : 0.6f;
  VirtualStick* device = scene.service<Input>().find_stick(stick.device);
  const Vec2 axes = device ? device->axes() : Vec2(0.f);
  const bool held = device && device->is_held();
  if (!device || device->kind() == StickKind::Joystick) {
    const float radius = std::min(r.size.x, r.size.y) * 0.5f;
    list.AddCircleFilled(centre, radius, colour(Vec4(0.05f, 0.05f, 0.05f, 0.28f * alpha)), 48);
    list.AddCircle(centre, radius - 1.5f * scale, colour(Vec4(1.f, 1.f, 1.f, 0.55f * alpha)), 48,
                   3.f * scale);
    // The thumb follows the deflection (screen y points down here).
    const ImVec2 thumb(centre.x + axes.x * radius, centre.y - axes.y * radius);
    // Full deflection puts the thumb's centre on the rim: with a radius of 50 it moves 50 pixels,
    // and its own 21 reach outside the circle.
    const float thumb_radius = radius * 0.42f;
    list.AddCircleFilled(thumb, thumb_radius,
                         colour(Vec4(1.f, 1.f, 1.f, (held ? 0.85f : 0.6f) * alpha)), 36);
    list.AddCircle(thumb, thumb_radius, colour(Vec4(0.2f, 0.2f, 0.2f, 0.4f * alpha)), 36,
                   2.f * scale);
  } else {
    const ImVec2 a(r.min.x, top - r.max().y), b(r.max().x, top - r.min.y);
    // Other stick kinds appear as a rounded touch pad filling the whole rectangle, with no thumb;
    // holding it only deepens the fill.
    list.AddRectFilled(a, b, colour(Vec4(0.05f, 0.05f, 0.05f, (held ? 0.3f : 0.18f) * alpha)),
                       14.f * scale);
    list.AddRect(a, b, colour(Vec4(1.f, 1.f, 1.f, 0.45f * alpha)), 14.f * scale, 0, 2.f * scale);
    // A few dots say "drag here" without words.
    for (int i = -1; i <= 1; ++i)
      list.AddCircleFilled(ImVec2(centre.x + static_cast<float>(i) * 14.f * scale, centre.y),
                           3.f * scale, colour(Vec4(1.f, 1.f, 1.f, 0.5f * alpha)), 12);
  }
}

}  // namespace myrmex::render
