#pragma once
// Feeds SDL events into the engine's Input service: keys, text, mouse (y flipped so the origin
// is the bottom-left corner), wheel, touches (SDL's 0..1 finger coordinates scaled to the
// window) and focus loss (everything is let go).

#include <SDL.h>

#include "engine/input/input.h"

namespace myrmex::render {

// Key::None for keys the game does not know.
Key key_from_sdl(SDL_Keycode key);

// `window_points` is the window size in SDL's mouse units; `pixel_scale` turns those into
// drawable pixels (1 except on high-density screens).
void feed_event(Input& input, const SDL_Event& event, Vec2 window_points,
                Vec2 pixel_scale = Vec2(1.f));

}  // namespace myrmex::render
