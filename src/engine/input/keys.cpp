/*
 * Translates between Key values and their text names through one table, in both directions.
 */
#include "engine/input/keys.h"

#include <array>

namespace myrmex {

namespace {
// The position in the table is the numeric value of the Key, so the order must follow the enum; a
// name inserted or moved here alone would shift the keys after it.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "none",      "a",          "b",        "c",         "d",      "e",          "f",
    "g",         "h",          "i",        "j",         "k",      "l",          "m",
    "n",         "o",          "p",        "q",         "r",      "s",          "t",
    "u",         "v",          "w",        "x",         "y",      "z",          "0",
    "1",         "2",          "3",        "4",         "5",      "6",          "7",
    "8",         "9",          "space",    "return",    "escape", "tab",        "backspace",
    "delete",    "up",         "down",     "left",      "right",  "left shift", "right shift",
    "left ctrl", "right ctrl", "left alt", "right alt", "f1",     "f2",         "f3",
    "f4",        "f5",         "f6",       "f7",        "f8",     "f9",         "f10",
    "f11",       "f12",        "page up",  "page down", "home",   "end",        "+",
    "-"};
}  // namespace

std::string_view key_name(Key key) {
  auto index = static_cast<size_t>(key);
  // Values outside the table read as "none" instead of indexing past its end.
  return index < kNames.size() ? kNames[index] : kNames[0];
}

Key key_from_name(std::string_view name) {
  // Starts behind "none", which gives Key::None through the fallback anyway. Matching is exact, so
  // "A" is not found while "a" is.
  for (size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return Key::None;
}

}  // namespace myrmex
