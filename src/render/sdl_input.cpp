/*
 * Translates one SDL event at a time into calls on the engine's input state. Key codes and button
 * numbers are mapped to the engine's own, and those without a counterpart are dropped. Positions
 * from mouse and fingers go through one flip, so both end up in the same bottom-left pixel space.
 */
#include "render/sdl_input.h"

namespace myrmex::render {

// Letters, digits and function keys map by offset, so Key must keep A to Z, Num0 to Num9 and F1 to
// F12 in unbroken runs: SDLK_c lies 2 after SDLK_a and gives Key::A + 2. Codes are SDL keycodes,
// which follow the keyboard layout, not the physical position.
Key key_from_sdl(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z)
    return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Num0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_PLUS:
    // The unshifted key counts as plus too, so layouts with both signs on one key need no Shift.
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return Key::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return Key::Minus;
    default:
      return Key::None;
  }
}

namespace {

// SDL numbers the buttons left, middle, right; here the right one comes before the middle. -1
// tells the caller to ignore the button.
int mouse_button(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// Window points, top-left origin -> screen pixels, bottom-left origin.
struct Flip {
  Vec2 points;
  Vec2 scale;
  // In a window 600 points high with scale 2, the point (100, 50) becomes (200, 1100). The flip is
  // done in points, before scaling.
  Vec2 operator()(float x, float y) const { return {x * scale.x, (points.y - y) * scale.y}; }
  Vec2 finger(const SDL_TouchFingerEvent& f) const {
    return (*this)(f.x * points.x, f.y * points.y);
  }
};

}  // namespace

void feed_event(Input& input, const SDL_Event& event, Vec2 window_points, Vec2 pixel_scale) {
  const Flip flip{window_points, pixel_scale};
  switch (event.type) {
    case SDL_KEYDOWN:
      // A held key sends repeated key-downs; only the first counts as a press.
      if (event.key.repeat == 0)
        if (Key k = key_from_sdl(event.key.keysym.sym); k != Key::None) input.press_key(k);
      break;
    case SDL_KEYUP:
      if (Key k = key_from_sdl(event.key.keysym.sym); k != Key::None) input.release_key(k);
      break;
    case SDL_TEXTINPUT:
      input.type_text(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      // Touches arrive as finger events too; SDL's mouse copy of them is skipped.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      // A locked cursor has no useful position, so the relative motion is passed on. A difference
      // has no origin, so flipping y only changes its sign.
      if (input.cursor_locked)
        input.add_mouse_motion({static_cast<float>(event.motion.xrel) * pixel_scale.x,
                                -static_cast<float>(event.motion.yrel) * pixel_scale.y});
      else
        input.set_mouse_position(
            flip(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      const int button = mouse_button(event.button.button);
      if (button < 0) break;
      // The position is updated before the button, so a press or release is registered where it
      // happened, even without a motion event just before.
      input.set_mouse_position(
          flip(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      if (event.type == SDL_MOUSEBUTTONDOWN)
        input.press_mouse_button(button);
      else
        input.release_mouse_button(button);
      break;
    }
    case SDL_MOUSEWHEEL: {
      // With a flipped wheel SDL reports the opposite signs; the factor -1 turns them back.
      const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      input.scroll(
          {sign * static_cast<float>(event.wheel.x), sign * static_cast<float>(event.wheel.y)});
      break;
    }
    case SDL_FINGERDOWN:
      // The finger's id ties its later motion and release to this touch.
      input.begin_touch(event.tfinger.fingerId, flip.finger(event.tfinger));
      break;
    case SDL_FINGERMOTION:
      input.move_touch(event.tfinger.fingerId, flip.finger(event.tfinger));
      break;
    case SDL_FINGERUP:
      input.end_touch(event.tfinger.fingerId);
      break;
    case SDL_WINDOWEVENT:
      // Key and button releases may go to another window once focus is gone, which would leave
      // them held down here.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.release_all();
      break;
    default:
      break;
  }
}

}  // namespace myrmex::render
