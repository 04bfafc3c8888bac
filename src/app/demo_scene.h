#pragma once
// The demo scene the window shows until the game scenes exist: a patch of hilly meadow with
// ants of three colours walking, biting, eating and lying dead around an apple, a spider, a
// wasp and a ladybug roaming, an anthill, a camera that the on-screen joystick, touchpad, keys
// and mouse move, and a panel with a button and a slider.

#include "engine/core/scene.h"

namespace myrmex::demo {

// Height of the meadow at (x, z); the front end builds the "terrain" mesh from it.
float terrain_height(float x, float z);
inline constexpr float kTerrainHalfSize = 120.f;

// Object names the window tests look for.
inline constexpr const char* kBiteButton = "Bite Button";
inline constexpr const char* kSpeedSlider = "Speed Slider";

void build(Scene& scene);

}  // namespace myrmex::demo
