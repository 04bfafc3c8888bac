// The quality level's multisampling reaches the window with the next frame, in the window made
// at start: the frame is drawn into a multisampled target of the window's size and resolved onto
// it, so the window shows what a screenshot at that level shows.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/render/quality.h"
#include "engine/render/render_settings.h"
#include "render/front_end.h"
#include "scenes/scene_registry.h"
#include "support/temp_folder.h"
#include "window/test_window.h"

namespace myrmex::render {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Pixels whose colour differs by more than blending's rounding (the window's buffer and an
// image's may round a translucent panel one step apart); alpha is not compared.
int differing_pixels(const RgbaImage& a, const RgbaImage& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
      bool differs = false;
      for (int shift : {24, 16, 8}) {
        const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
        differs = differs || d > 2 || d < -2;
      }
      n += differs;
    }
  return n;
}

TEST(WindowMultisampling, AQualityChangeTakesEffectAtTheNextFrame) {
  myrmex::test::TempFolder cache, data;
  Engine engine(3);
  register_scenes(engine, {cache.path(), 1, data.path()});
  FrontEnd front(engine, myrmex::test::test_window_options(kWidth, kHeight));
  SDL_Window* const window = front.window().sdl_window();
  engine.load(0);  // the menu: a model on its stage, edges against the backdrop
  QualitySettings& quality = engine.services().get<QualitySettings>();
  RgbaImage plain;
  for (const int level : {0, 5, 2, 0}) {
    SCOPED_TRACE(level);
    quality.set_level(level);
    engine.frame(0.f);
    front.draw_to_window(0.f);
    const RgbaImage shown = front.read_window();
    const bool multisampled = render_quality_of(level).multisample_samples > 0;
    EXPECT_EQ(front.window_samples() > 1, multisampled);
    EXPECT_EQ(front.window().sdl_window(), window) << "the same window throughout";
    EXPECT_EQ(differing_pixels(shown, front.capture(kWidth, kHeight, 0.f)), 0)
        << "the window shows what a screenshot at this level shows";
    if (level == 0 && plain.rgba.empty()) plain = shown;
    if (multisampled) {
      EXPECT_GT(differing_pixels(shown, plain), 100) << "smoothed edges";
    } else {
      EXPECT_EQ(differing_pixels(shown, plain), 0);
    }
  }
}

}  // namespace
}  // namespace myrmex::render
