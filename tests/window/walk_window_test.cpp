// A newcomer's walk in a real window: W held from the start, A and D pressed whenever the ant
// drifts off the tunnel's line, from the meadow into the queen's chamber at two window sizes.
// Pictures along the way are kept in the build's screens/ folder to be looked at.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "render/front_end.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "scenes/world_layout.h"
#include "window/test_window.h"

namespace myrmex::render {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct Walk {
  Walk(int width, int height) : width(width), height(height) {
    register_scenes(engine, {});
    front = std::make_unique<FrontEnd>(engine, myrmex::test::test_window_options(width, height));
    engine.load(1);
    for (int i = 0; i < 600; ++i) {
      frame();
      auto* builder = engine.scene()->find_component<WorldBuilder>();
      if (builder && builder->done()) break;
    }
  }
  Transform& body() { return engine.scene()->find("player")->transform(); }
  void frame() {
    front->pump_events();
    engine.frame(kFrame);
  }
  void key(SDL_Keycode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(front->window().sdl_window());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    SDL_PushEvent(&e);
  }
  void hold(int k, bool down) {
    if (held[k] != down) key(keys[k], down);
    held[k] = down;
  }
  void shoot(const std::string& stage) {
    RgbaImage image = front->capture(width, height, kFrame);
    const std::filesystem::path folder = MYRMEX_SCREENS_DIR;
    std::filesystem::create_directories(folder);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    write_png(folder / ("walk_" + size + "_" + stage + ".png"), image);
    colours.push_back(image.distinct_colours());
  }
  // Where the ant heads: the end of the stretch of the line it is nearest to.
  static Vec2 ahead_on(const std::vector<Vec3>& line, Vec2 p) {
    size_t best = 0;
    float best_d = 1e9f;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const Vec2 a(line[i].x, line[i].z), ab = Vec2(line[i + 1].x, line[i + 1].z) - a;
      const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
      if (const float d = glm::length(p - (a + ab * t)); d < best_d) {
        best_d = d;
        best = i;
      }
    }
    const size_t next = std::min(best + 1, line.size() - 1);
    return Vec2(line[next].x, line[next].z);
  }
  // Walks the line with W held, turning only when it points more than 15 degrees off; pictures
  // at the given stages (seconds into the walk). False when the end is not reached in time.
  bool walk(const std::vector<Vec3>& line, std::vector<std::pair<float, std::string>> stages) {
    for (int i = 0; i < 60 * 40; ++i) {
      const Vec3 p = body().position();
      if (!stages.empty() && i * kFrame >= stages.front().first) {
        shoot(stages.front().second);
        stages.erase(stages.begin());
      }
      if (glm::length(Vec2(p.x - line.back().x, p.z - line.back().z)) < 2.f) break;
      const Vec2 to = ahead_on(line, Vec2(p.x, p.z)) - Vec2(p.x, p.z);
      const Vec3 f = body().forward();
      float error = glm::degrees(std::atan2(to.x, to.y) - std::atan2(f.x, f.z));
      error -= 360.f * std::round(error / 360.f);
      hold(0, true);
      hold(1, error < -15.f);
      hold(2, error > 15.f);
      frame();
    }
    for (int k = 0; k < 3; ++k) hold(k, false);
    for (int i = 0; i < 30; ++i) frame();
    const Vec3 p = body().position();
    for (const auto& [when, stage] : stages) shoot(stage);
    return glm::length(Vec2(p.x - line.back().x, p.z - line.back().z)) < 2.5f;
  }

  int width, height;
  Engine engine;
  std::unique_ptr<FrontEnd> front;
  bool held[3] = {false, false, false};
  const SDL_Keycode keys[3] = {SDLK_w, SDLK_a, SDLK_d};
  std::vector<size_t> colours;
};

TEST(WalkWindow, ANewcomerWalksIntoTheQueensChamberAtTwoWindowSizes) {
  for (auto [width, height] : {std::pair{1280, 720}, std::pair{800, 600}}) {
    Walk w(width, height);
    for (int i = 0; i < 90; ++i) w.frame();  // the first ants are out
    std::vector<Vec3> line{w.body().position()};
    for (Vec3 p : layout::entrance_tunnel_path()) line.push_back(p);
    line.push_back(layout::kNestPoint);
    EXPECT_TRUE(w.walk(line, {{0.f, "0_meadow"},
                              {0.6f, "1_mouth"},
                              {1.2f, "2_tunnel"},
                              {1.8f, "3_bend"},
                              {40.f, "4_chamber"}}))
        << width << "x" << height;
    for (size_t c : w.colours) EXPECT_GT(c, 50u) << "a picture, not a blank screen";
  }
}

}  // namespace
}  // namespace myrmex::render
