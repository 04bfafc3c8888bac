#pragma once
// The real first-species scene in a real window, worked by the window's own key and mouse events
// as a person works it, with pictures kept in the build's screens/ folder to be looked at.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "player/player_brain.h"
#include "render/front_end.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "window/game_window_rig.h"

namespace myrmex::render::test_session {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kFrame = 1.f / 60.f;

struct ActionWindow : myrmex::test::GameWindowRig {
  ActionWindow() : GameWindowRig(kWidth, kHeight) {
    for (int i = 0; i < 600; ++i) {
      frame();
      if (builder() && builder()->done()) break;
    }
    frames(150);  // the colony moves in
  }
  Scene& scene() { return *engine.scene(); }
  WorldBuilder* builder() { return scene().find_component<WorldBuilder>(); }
  GameObject& player() { return *scene().find("player"); }
  Player_Brain& brain() { return *player().get_component<Player_Brain>(); }
  // A left click at a screen point (origin bottom-left), the pointer moved there a frame before.
  void click(Vec2 screen) {
    const int x = static_cast<int>(screen.x), y = kHeight - static_cast<int>(screen.y);
    myrmex::test::push_mouse_move(window_id(), x, y);
    frame();
    for (bool down : {true, false}) {
      myrmex::test::push_mouse_button(window_id(), SDL_BUTTON_LEFT, down, x, y);
      frame();
    }
  }
  void shoot(const std::string& name) {
    RgbaImage image = front->capture(kWidth, kHeight, kFrame);
    const std::filesystem::path folder = MYRMEX_SCREENS_DIR;
    std::filesystem::create_directories(folder);
    write_png(folder / (name + ".png"), image);
  }
  // Steers by the arrow keys: left/right towards the target, up while facing it.
  bool walk_to(Vec3 target, float within, int max_frames = 60 * 30) {
    bool held[3] = {false, false, false};
    const SDL_Keycode keys[3] = {SDLK_UP, SDLK_LEFT, SDLK_RIGHT};
    auto hold = [&](int k, bool down) {
      if (held[k] != down) key(keys[k], down);
      held[k] = down;
    };
    for (int i = 0; i < max_frames; ++i) {
      const Vec3 p = player().transform().position();
      const Vec3 f = player().transform().forward();
      const Vec2 to(target.x - p.x, target.z - p.z);
      float error = glm::degrees(std::atan2(to.x, to.y) - std::atan2(f.x, f.z));
      error -= 360.f * std::round(error / 360.f);
      if (glm::length(to) < within && std::abs(error) < 10.f) {
        for (int k = 0; k < 3; ++k) hold(k, false);
        frames(3);
        return true;
      }
      hold(0, std::abs(error) < 35.f && glm::length(to) >= within);
      hold(1, error < -6.f);
      hold(2, error > 6.f);
      frame();
    }
    for (int k = 0; k < 3; ++k) hold(k, false);
    return false;
  }
};

}  // namespace myrmex::render::test_session
