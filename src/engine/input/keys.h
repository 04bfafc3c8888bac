#pragma once
// Keyboard keys the game knows. The window maps its key codes onto these.

#include <cstdint>
#include <string_view>

namespace myrmex {

enum class Key : uint8_t {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  Delete,
  Up,
  Down,
  Left,
  Right,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  PageUp,
  PageDown,
  Home,
  End,
  Plus,
  Minus,
  Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// Lower-case names: "a", "0", "space", "return", "escape", "up", "left shift", "f1", ...
std::string_view key_name(Key key);
Key key_from_name(std::string_view name);  // Key::None when unknown

}  // namespace myrmex
