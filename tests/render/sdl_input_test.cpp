/*
 * Checks how raw SDL events turn into the state that game code reads from Input. Events are built
 * by hand and passed to feed_event along with the window size. The tests call begin_frame before
 * they read anything, so each one runs in the order feed, begin_frame, query. Every test owns a
 * fresh Input, which keeps held keys from leaking between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/sdl_input.h"

namespace myrmex::render {
namespace {

const Vec2 kWindow{800.f, 600.f};

// Value-initialises the event so that the fields a test doesn't set are zero. A repeat of 0 stands
// for a real press, and 1 for the autorepeat SDL sends while a key is held.
SDL_Event key_event(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

SDL_Event mouse_button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

TEST(SdlKeys, MapOntoGameKeys) {
  // The ends of the letter, digit and function-key ranges are listed to catch an off-by-one in a
  // range mapping. The keypad's Enter shares Key::Return, and a key without a counterpart yields
  // Key::None.
  const std::pair<SDL_Keycode, Key> cases[] = {{SDLK_a, Key::A},
                                               {SDLK_z, Key::Z},
                                               {SDLK_0, Key::Num0},
                                               {SDLK_9, Key::Num9},
                                               {SDLK_F1, Key::F1},
                                               {SDLK_F12, Key::F12},
                                               {SDLK_SPACE, Key::Space},
                                               {SDLK_KP_ENTER, Key::Return},
                                               {SDLK_LSHIFT, Key::LeftShift},
                                               {SDLK_UP, Key::Up},
                                               {SDLK_MINUS, Key::Minus},
                                               {SDLK_CAPSLOCK, Key::None}};
  for (const auto& [sdl, key] : cases) EXPECT_EQ(key_from_sdl(sdl), key) << SDL_GetKeyName(sdl);
}

TEST(SdlEvents, KeysReachInputButRepeatsDoNot) {
  Input input;
  feed_event(input, key_event(SDL_KEYDOWN, SDLK_SPACE), kWindow);
  input.begin_frame(1.f / 60.f);
  EXPECT_TRUE(input.get_key_down(Key::Space));
  EXPECT_TRUE(input.get_button("Jump"));
  feed_event(input, key_event(SDL_KEYDOWN, SDLK_SPACE, 1), kWindow);
  input.begin_frame(1.f / 60.f);
  EXPECT_FALSE(input.get_key_down(Key::Space));  // a held key is pressed once
  feed_event(input, key_event(SDL_KEYUP, SDLK_SPACE), kWindow);
  input.begin_frame(1.f / 60.f);
  // The release shows as key-up in the same frame in which get_key turns false.
  EXPECT_TRUE(input.get_key_up(Key::Space));
  EXPECT_FALSE(input.get_key(Key::Space));
}

TEST(SdlEvents, MouseIsFlippedToABottomLeftOriginAndScaledToPixels) {
  Input input;
  feed_event(input, mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 150), kWindow,
             Vec2(2.f));
  input.begin_frame(1.f / 60.f);
  // SDL counts y down from the top: x = 100 * 2 = 200 and y = (600 - 150) * 2 = 900.
  EXPECT_EQ(input.mouse_position(), Vec2(200.f, 900.f));
  // SDL numbers the right button 3, while Input calls it 1 and the left one 0.
  EXPECT_TRUE(input.get_mouse_button_down(1));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  // A flipped wheel reports its amounts with the opposite sign, so 2 has to arrive as -2.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  feed_event(input, wheel, kWindow);
  input.begin_frame(1.f / 60.f);
  EXPECT_EQ(input.mouse_scroll_delta(), Vec2(0.f, -2.f));
}

TEST(SdlEvents, FingersBecomeTouchesInScreenPixels) {
  Input input;
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.fingerId = 7;
  down.tfinger.x = 0.25f;
  down.tfinger.y = 0.25f;
  feed_event(input, down, kWindow);
  input.begin_frame(1.f / 60.f);
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.get_touch(0).finger_id, 7);
  // Finger coordinates are fractions of the window with y pointing down: 0.25 * 800 = 200 and (1 -
  // 0.25) * 600 = 450.
  EXPECT_EQ(input.get_touch(0).position, Vec2(200.f, 450.f));
  EXPECT_EQ(input.get_touch(0).phase, TouchPhase::Began);
}

TEST(SdlEvents, LosingFocusLetsGoOfEverything) {
  Input input;
  feed_event(input, key_event(SDL_KEYDOWN, SDLK_w), kWindow);
  feed_event(input, mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10), kWindow);
  input.begin_frame(1.f / 60.f);
  // Asserts that the key really is held first, or the check after the focus loss would prove
  // nothing.
  ASSERT_TRUE(input.get_key(Key::W));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  feed_event(input, focus, kWindow);
  input.begin_frame(1.f / 60.f);
  EXPECT_FALSE(input.get_key(Key::W));
  EXPECT_FALSE(input.get_mouse_button(0));
}

}  // namespace
}  // namespace myrmex::render
