#pragma once
// A line-up of every creature and object template on the meadow in front of the nest, with a
// camera looking at it: for screenshots and for eyeballing the models side by side.

#include "scenes/game_world.h"

namespace myrmex {

// Copies every template (but the nest pieces) into rows; returns the camera object.
GameObject& build_template_lineup(Scene& scene, const GameWorld& world);

// Makes the camera named `name` the only live one ("nest" stands for the nest camera).
// False when the world has no such camera.
bool use_camera(GameWorld& world, const std::string& name);

}  // namespace myrmex
