#pragma once
// A game session in the real first-species scene, driven by keys and the mouse as a player
// drives it: steering by what the player's position and heading show, not along a set path.

#include <glm/glm.hpp>

#include <cmath>
#include <functional>

#include "colony/ant_colony.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "nest/nest_info.h"
#include "persistence/game_info.h"
#include "player/player_brain.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "support/loose_steering.h"
#include "support/temp_folder.h"

namespace myrmex::test {

constexpr float kSessionFrame = 1.f / 60.f;

// A new game of the smallest colony in the first species' scene, played through its input: the
// world stands and is populated when the session is made.
struct SceneSession {
  SceneSession() : engine(11) {
    register_scenes(engine, {cache.path(), 1});
    EXPECT_TRUE(engine.load(1));
    engine.frame(kSessionFrame);
    choose_new_game(scene(), 0, 0);  // the smallest colony
    for (int i = 0; i < 600 && !(builder() && builder()->done()); ++i) engine.frame(kSessionFrame);
    seconds(2.f);  // the loader populates the world 1.3 s after it stands
  }
  Scene& scene() { return *engine.scene(); }
  WorldBuilder* builder() { return scene().find_component<WorldBuilder>(); }
  GameWorld& world() { return builder()->world(); }
  GameObject& player() { return *world().player; }
  Player_Brain& brain() { return *player().get_component<Player_Brain>(); }
  AntColony& colony() { return *world().colony->get_component<AntColony>(); }
  Nest_Info& nest() { return *world().nest->get_component<Nest_Info>(); }
  Input& input() { return scene().service<Input>(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine.frame(kSessionFrame);
      if (after_frame) after_frame();
    }
  }
  // Called after every frame the session plays, to watch what a player would see meanwhile.
  std::function<void()> after_frame;
  void seconds(float s) { frames(static_cast<int>(s / kSessionFrame + 0.5f)); }
  void tap(Key key) {
    input().press_key(key);
    frames(1);
    input().release_key(key);
    frames(1);
  }

  // Steers by the keys alone: A/D turn towards the point, W walks while facing it.
  float heading() {
    const Vec3 f = player().transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  void hold(Key key, bool down) {
    if (down && !input().get_key(key)) input().press_key(key);
    if (!down && input().get_key(key)) input().release_key(key);
  }
  bool walk_to(Vec3 target, float within, float timeout = 30.f) {
    for (int frame = 0; frame < static_cast<int>(timeout / kSessionFrame); ++frame) {
      const Vec3 p = player().transform().position();
      const Vec2 to(target.x - p.x, target.z - p.z);
      if (glm::length(to) < within) {
        for (Key k : {Key::W, Key::A, Key::D}) hold(k, false);
        frames(2);
        return true;
      }
      float error = glm::degrees(std::atan2(to.x, to.y)) - heading();
      error -= 360.f * std::round(error / 360.f);
      hold(Key::D, error > 6.f);
      hold(Key::A, error < -6.f);
      hold(Key::W, std::abs(error) < 35.f);
      frames(1);
    }
    for (Key k : {Key::W, Key::A, Key::D}) hold(k, false);
    return false;
  }
  // W held along the line, A/D by a loose hand; true once within `within` of its end.
  bool walk_loosely(const LooseSteering& steer, float within = 2.f, float timeout = 40.f) {
    bool arrived = false;
    for (int frame = 0; frame < static_cast<int>(timeout / kSessionFrame); ++frame) {
      const Transform& t = player().transform();
      if (steer.to_end(t.position()) < within) {
        arrived = true;
        break;
      }
      const int turn = steer.turn(t.position(), t.forward());
      hold(Key::W, true);
      hold(Key::A, turn < 0);
      hold(Key::D, turn > 0);
      frames(1);
    }
    for (Key k : {Key::W, Key::A, Key::D}) hold(k, false);
    frames(2);
    return arrived;
  }
  // Turns on the spot until the player faces the point.
  void face(Vec3 target) {
    for (int frame = 0; frame < 240; ++frame) {
      const Vec3 p = player().transform().position();
      float error = glm::degrees(std::atan2(target.x - p.x, target.z - p.z)) - heading();
      error -= 360.f * std::round(error / 360.f);
      if (std::abs(error) < 5.f) break;
      hold(Key::D, error > 0.f);
      hold(Key::A, error < 0.f);
      frames(1);
    }
    hold(Key::A, false);
    hold(Key::D, false);
    frames(2);
  }
  // A left click on a world point, through the camera the player looks through.
  bool click_at(Vec3 world_point) {
    const Camera* camera = Camera::live(scene());
    if (!camera) return false;
    const Vec3 p = camera->world_to_screen_point(world_point);
    if (p.z <= 0.f) return false;
    input().set_mouse_position({p.x, p.y});
    frames(1);
    input().press_mouse_button(0);
    frames(1);
    input().release_mouse_button(0);
    frames(1);
    return true;
  }

  test::TempFolder cache;
  Engine engine;
};

}  // namespace myrmex::test
