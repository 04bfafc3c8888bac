#pragma once
// A player on a flat meadow, built as the game scene builds it but without the rest of the
// world: a character controller, Player_Movement, Player_Brain and one animated model.

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/character_controller.h"
#include "engine/render/animator.h"
#include "player/animator_object.h"
#include "player/player_brain.h"
#include "player/player_movement.h"
#include "support/physics_helpers.h"

namespace myrmex::test {

struct PlayerRig {
  static constexpr float kStep = 0.1f;  // the game scenes' physics step
  static constexpr float kGround = 10.f;

  explicit PlayerRig(Vec3 start = {500.f, kGround + 0.5f, 300.f}, bool with_ground = true) {
    scene.time().fixed_delta_time = kStep;
    if (with_ground) {
      make_terrain(scene, {0.f, 0.f, 0.f}, {1000.f, 50.f, 1000.f}, 101, kGround);
    }
    player.transform().set_position(start);
    controller.radius = 0.3f;
    controller.height = 0.9f;
    model.transform().set_parent(&player.transform(), false);
    model.transform().set_local_position({0.f, -0.45f, 0.f});
    driver.is_player = true;
    brain.animator_ant = Ref<Animator_Object>(driver);
  }

  // Frames of exactly one physics step each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) scene.frame(kStep);
  }
  Vec3 position() const { return player.transform().position(); }
  // The facing about the vertical, degrees.
  float heading() const {
    const Vec3 f = player.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }

  Scene scene;
  GameObject& player = scene.create("player");
  CharacterController& controller = player.add_component<CharacterController>();
  Player_Movement& mover = player.add_component<Player_Movement>();
  Player_Brain& brain = player.add_component<Player_Brain>();
  GameObject& model = scene.create("Worker_Model");
  Animator& model_controller = model.add_component<Animator>();
  Animator_Object& driver = model.add_component<Animator_Object>();
};

}  // namespace myrmex::test
