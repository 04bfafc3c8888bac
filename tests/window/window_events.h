#pragma once
// The window's own key and mouse events, pushed as SDL delivers them from a person's hands.

#include <gtest/gtest.h>

#include <SDL.h>

namespace myrmex::test {

inline void push_key(Uint32 window, SDL_Keycode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = window;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = code;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// x, y in window pixels (origin top-left); `buttons` the ones held during the move.
inline void push_mouse_move(Uint32 window, int x, int y, Uint32 buttons = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = buttons;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

inline void push_mouse_button(Uint32 window, Uint8 button, bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = window;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

}  // namespace myrmex::test
