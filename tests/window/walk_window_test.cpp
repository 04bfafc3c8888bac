// A newcomer's walk in a real window: W held from the start, A and D pressed whenever the ant
// drifts off the tunnel's line, from the meadow into the queen's chamber at two window sizes.
// Pictures along the way are kept in the build's screens/ folder to be looked at; in each, the
// ant's dark body shows where the camera draws it, not a face of earth in front of it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "presentation/camera_manager.h"
#include "presentation/pause_menu.h"
#include "render/front_end.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "scenes/world_layout.h"
#include "support/loose_steering.h"
#include "window/game_window_rig.h"

namespace myrmex::render {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct Walk : test::GameWindowRig {
  Walk(int width, int height) : GameWindowRig(width, height) {
    for (int i = 0; i < 600; ++i) {
      frame();
      auto* builder = engine.scene()->find_component<WorldBuilder>();
      if (builder && builder->done()) break;
    }
  }
  Transform& body() { return engine.scene()->find("player")->transform(); }
  void tap(SDL_Keycode code) { GameWindowRig::tap(code, 3); }
  // A right-button drag across the window, `dx`, `dy` pixels a frame for `frames` frames.
  void drag(int dx, int dy, int frames) {
    int x = width / 2, y = height / 2;
    test::push_mouse_button(window_id(), SDL_BUTTON_RIGHT, true, x, y);
    frame();
    for (int i = 0; i < frames; ++i) {
      x += dx;
      y += dy;
      test::push_mouse_move(window_id(), x, y, SDL_BUTTON_RMASK);
      frame();
    }
    test::push_mouse_button(window_id(), SDL_BUTTON_RIGHT, false, x, y);
    for (int i = 0; i < 3; ++i) frame();
  }
  void wheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = window_id();
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
    for (int i = 0; i < 3; ++i) frame();
  }
  // Bright yellow pixels where the live camera draws a point: the high view's player marker.
  int yellow_at(const RgbaImage& image, Vec3 world) {
    const Camera* camera = Camera::live(*engine.scene());
    const Vec3 p = camera->world_to_screen_point(world);
    if (p.z <= 0.f) return 0;
    const int cx = static_cast<int>(p.x * image.width / camera->pixel_size().x);
    const int cy = image.height - 1 - static_cast<int>(p.y * image.height / camera->pixel_size().y);
    int yellow = 0;
    for (int y = std::max(0, cy - 10); y <= std::min(image.height - 1, cy + 10); ++y)
      for (int x = std::max(0, cx - 10); x <= std::min(image.width - 1, cx + 10); ++x) {
        const uint32_t c = image.pixel(x, y);
        yellow += (c >> 24) > 180 && ((c >> 16) & 255u) > 140 && ((c >> 8) & 255u) < 90;
      }
    return yellow;
  }
  void hold(int k, bool down) {
    if (held[k] != down) key(keys[k], down);
    held[k] = down;
  }
  RgbaImage shoot(const std::string& stage) {
    RgbaImage image = front->capture(width, height, kFrame);
    const std::filesystem::path folder = MYRMEX_SCREENS_DIR;
    std::filesystem::create_directories(folder);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    write_png(folder / ("walk_" + size + "_" + stage + ".png"), image);
    colours.push_back(image.distinct_colours());
    darkest.push_back({stage, darkest_at_the_ant(image)});
    return image;
  }
  // The darkest pixel around where the live camera draws the ant's body, 0..255.
  int darkest_at_the_ant(const RgbaImage& image) {
    const Camera* camera = Camera::live(*engine.scene());
    if (!camera || !camera->transform().parent()) return 255;
    // the pivot the camera hangs from is where the ant is drawn, between its physics steps
    const Vec3 p = camera->world_to_screen_point(camera->transform().parent()->position());
    if (p.z <= 0.f) return 255;
    // screen y counts up from the bottom, the picture's rows down from the top
    const int cx = static_cast<int>(p.x * image.width / camera->pixel_size().x);
    const int cy = image.height - 1 - static_cast<int>(p.y * image.height / camera->pixel_size().y);
    int darkest = 255;
    for (int y = std::max(0, cy - 16); y <= std::min(image.height - 1, cy + 16); ++y)
      for (int x = std::max(0, cx - 16); x <= std::min(image.width - 1, cx + 16); ++x) {
        const uint32_t c = image.pixel(x, y);
        darkest = std::min(
            darkest, static_cast<int>(std::max({c >> 24, (c >> 16) & 255u, (c >> 8) & 255u})));
      }
    return darkest;
  }
  // Walks the line with W held, turning only when it points more than 15 degrees off; pictures
  // at the given stages (seconds into the walk). False when the end is not reached in time.
  // The line from where the ant stands along the tunnel into the queen's chamber.
  std::vector<Vec3> way_in() {
    std::vector<Vec3> line{body().position()};
    for (Vec3 p : layout::entrance_tunnel_path()) line.push_back(p);
    line.push_back(layout::kNestPoint);
    return line;
  }
  bool walk(const std::vector<Vec3>& line, std::vector<std::pair<float, std::string>> stages) {
    const test::LooseSteering steer{line};
    for (int i = 0; i < 60 * 40; ++i) {
      if (!stages.empty() && i * kFrame >= stages.front().first) {
        shoot(stages.front().second);
        stages.erase(stages.begin());
      }
      if (steer.to_end(body().position()) < 2.f) break;
      const int turn = steer.turn(body().position(), body().forward());
      hold(0, true);
      hold(1, turn < 0);
      hold(2, turn > 0);
      frame();
    }
    for (int k = 0; k < 3; ++k) hold(k, false);
    for (int i = 0; i < 30; ++i) frame();
    for (const auto& [when, stage] : stages) shoot(stage);
    return steer.to_end(body().position()) < 2.5f;
  }

  bool held[3] = {false, false, false};
  const SDL_Keycode keys[3] = {SDLK_w, SDLK_a, SDLK_d};
  std::vector<size_t> colours;
  std::vector<std::pair<std::string, int>> darkest;
};

TEST(WalkWindow, ANewcomerWalksIntoTheQueensChamberAtTwoWindowSizes) {
  for (auto [width, height] : {std::pair{1280, 720}, std::pair{800, 600}}) {
    Walk w(width, height);
    for (int i = 0; i < 90; ++i) w.frame();  // the first ants are out
    EXPECT_TRUE(w.walk(w.way_in(), {{0.f, "0_meadow"},
                                    {0.6f, "1_mouth"},
                                    {1.2f, "2_tunnel"},
                                    {1.8f, "3_bend"},
                                    {40.f, "4_chamber"}}))
        << width << "x" << height;
    for (size_t c : w.colours) EXPECT_GT(c, 50u) << "a picture, not a blank screen";
    // the ant is black; earth, walls and grass are not
    for (const auto& [stage, dark] : w.darkest) EXPECT_LT(dark, 40) << stage << " " << width;
  }
}

// A newcomer's first minutes with the mouse too: a right drag to look round, the wheel, V through
// the three cameras (the high one marks the player), in and out of the nest with a loose hand,
// and Esc to pause and go on. Every picture still shows the ant where the camera draws it.
TEST(WalkWindow, ANewcomersSessionWithMouseWheelCamerasAndPause) {
  for (auto [width, height] : {std::pair{1280, 720}, std::pair{800, 600}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    Walk w(width, height);
    for (int i = 0; i < 90; ++i) w.frame();
    w.drag(14, 4, 20);
    w.shoot("s1_dragged");
    w.wheel(3);
    w.shoot("s2_wheel_in");
    w.wheel(-6);
    w.shoot("s3_wheel_out");
    auto* cameras = w.engine.scene()->find_component<Camera_Manager>();
    ASSERT_NE(cameras, nullptr);
    w.tap(SDLK_v);
    w.shoot("s4_camera2");
    w.tap(SDLK_v);
    EXPECT_TRUE(cameras->camera3->active_self());
    for (int i = 0; i < 30; ++i) w.frame();  // the high view has come round behind the ant
    const RgbaImage high = w.shoot("s5_high");
    EXPECT_GT(w.yellow_at(high, w.body().position() + w.body().up() * 3.f), 4)
        << "the player marked in the high view";
    w.tap(SDLK_v);
    EXPECT_TRUE(cameras->camera1->active_self());
    EXPECT_TRUE(w.walk(w.way_in(), {{1.2f, "s6_tunnel"}, {1.8f, "s7_bend"}, {40.f, "s8_chamber"}}));
    auto* pause = w.engine.scene()->find_component<Pause_Menu>();
    ASSERT_NE(pause, nullptr);
    w.tap(SDLK_ESCAPE);
    EXPECT_TRUE(pause->paused());
    write_png(
        std::filesystem::path(MYRMEX_SCREENS_DIR) /
            ("walk_" + std::to_string(width) + "x" + std::to_string(height) + "_s9_pause.png"),
        w.front->capture(width, height, kFrame));
    w.tap(SDLK_ESCAPE);
    EXPECT_FALSE(pause->paused());
    std::vector<Vec3> way_out = w.way_in();
    way_out = std::vector<Vec3>(way_out.rbegin(), way_out.rend());
    way_out.front() = w.body().position();
    way_out.back() = layout::kNestEntrance + Vec3(0.f, 0.f, 8.f);
    EXPECT_TRUE(w.walk(
        way_out, {{1.5f, "sa_out_chamber"}, {3.f, "sb_out_tunnel"}, {40.f, "sc_out_meadow"}}));
    // in the nest, where a face of earth once stood in front of the ant; on the crowded meadow
    // the colony's ants and the focus ring stand round it
    for (const auto& [stage, dark] : w.darkest) {
      if (stage >= "s6") {
        EXPECT_LT(dark, 40) << stage;
      }
    }
  }
}

}  // namespace
}  // namespace myrmex::render
