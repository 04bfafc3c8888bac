// How the window opens on screens of several sizes: as asked where it fits with room for its
// frame, maximised within the usable area where it does not.

#include <gtest/gtest.h>

#include "render/window.h"

namespace myrmex::render {
namespace {

TEST(WindowPlacement, AWindowThatWouldFillOrOverhangTheScreenOpensMaximisedWithinIt) {
  const struct {
    int width, height, usable_width, usable_height;
    WindowPlacement expected;
  } cases[] = {
      {1280, 720, 1920, 1050, {1280, 720, false}},  // fits with room to spare
      {1280, 720, 1280, 720, {1280, 720, true}},    // exactly the screen: no room for a frame
      {1280, 720, 1280, 690, {1280, 690, true}},    // a panel takes 30 pixels
      {1280, 720, 1024, 740, {1024, 720, true}},    // too wide
      {1920, 1080, 1366, 738, {1366, 738, true}},
      {1280, 720, 0, 0, {1280, 720, false}},  // the screen is unknown
  };
  for (const auto& c : cases) {
    const WindowPlacement p = place_window(c.width, c.height, c.usable_width, c.usable_height);
    EXPECT_EQ(p.width, c.expected.width) << c.usable_width << "x" << c.usable_height;
    EXPECT_EQ(p.height, c.expected.height) << c.usable_width << "x" << c.usable_height;
    EXPECT_EQ(p.maximised, c.expected.maximised) << c.usable_width << "x" << c.usable_height;
  }
}

}  // namespace
}  // namespace myrmex::render
