#pragma once
// The game scene's graphics and sound settings: the effect sounds under one parent, the
// Performance_manager over the terrain and the player cameras, and the settings screen.

#include <functional>

#include "engine/core/scene.h"

namespace myrmex {

struct GameWorld;
class Camera_Manager;
class Performance_manager;

struct GameSettings {
  Ref<Performance_manager> manager;
  Ref<GameObject> sound;   // parent of the effect sounds, in the manager's volume order
  Ref<GameObject> screen;  // the settings screen (a canvas of its own), hidden at start
};

// `effects` are the objects whose AudioSource the sound toggle switches, in order; they move
// under the sound parent and start at the manager's "on" volumes. The screen's Back button runs
// `back` when given (the screens' switch), else it hides the screen.
GameSettings build_game_settings(Scene& scene, GameWorld& world, Camera_Manager& cameras,
                                 std::initializer_list<GameObject*> effects,
                                 std::function<void()> back = {});

}  // namespace myrmex
