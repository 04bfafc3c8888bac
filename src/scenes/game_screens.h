#pragma once
// The game scene's screens besides the player's and the settings (the settings' own): the nest
// view's screen and the save-and-leave dialog, switched with them by the scene's UI_Manager.

#include "engine/core/scene.h"

namespace myrmex {

class Camera_Manager;
class UI_Manager;
struct GameWorld;

// The object holding the scene's UI_Manager; the player's screen wires its buttons to it.
UI_Manager& add_ui_manager(Scene& scene);
// The nest view's screen and the save dialog (needs the player's screen and the save component).
void build_game_screens(Scene& scene, GameWorld& world, Camera_Manager& cameras,
                        UI_Manager& screens);

}  // namespace myrmex
