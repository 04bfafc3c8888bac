#pragma once
// The frame step the tests run at, the game's own 60 frames a second. A test that needs another
// says so with a step of its own.

namespace myrmex::test {

inline constexpr float kDt = 1.f / 60.f;

}  // namespace myrmex::test
