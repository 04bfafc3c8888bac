/*
 * Checks keyboard, mouse, touch and virtual stick state by stepping a real scene frame by frame. A
 * test feeds events into the scene's Input, calls frames() to let them take effect, then reads
 * axes, buttons, touches or recorded callbacks. The number of frames between two steps matters
 * throughout, because smoothed axes move a little per frame while edges, motion and ended touches
 * last for just one. The fixture builds a new scene for every test, so nothing held down in one
 * leaks into the next. Key names are checked apart, without a scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "support/probe.h"
#include "support/time_step.h"

namespace myrmex {
namespace {

using test::kDt;

// Input as game code sees it: events fed between frames, read during the next frame.
struct InputFixture : ::testing::Test {
  // Declared before the reference below: members are initialized in this order, and input is
  // looked up in the scene.
  Scene scene;
  Input& input = scene.service<Input>();

  void frames(int n) {
    for (int i = 0; i < n; ++i) scene.frame(kDt);
  }
};

TEST_F(InputFixture, KeyboardAxisGlidesToFullAndBack) {
  input.press_key(Key::D);
  EXPECT_FLOAT_EQ(input.get_axis_raw("Horizontal"), 1.f) << "raw follows the keys at once";
  frames(10);  // 1/6 s at 3 units per second
  EXPECT_NEAR(input.get_axis("Horizontal"), 0.5f, 1e-4f);
  // After 19 frames the axis stands at 19 x 0.05 = 0.95, so the 20th must be the one that reaches
  // 1. The two checks together pin the rate.
  frames(9);
  EXPECT_LT(input.get_axis("Horizontal"), 1.f);
  frames(1);  // 1/3 s held: full deflection
  EXPECT_FLOAT_EQ(input.get_axis("Horizontal"), 1.f);
  frames(30);
  EXPECT_FLOAT_EQ(input.get_axis("Horizontal"), 1.f) << "stays at full, never beyond";

  input.release_key(Key::D);
  frames(1);
  EXPECT_NEAR(input.get_axis("Horizontal"), 1.f - 3.f * kDt, 1e-4f) << "glides back, no snap";
  // The 0.95 left after the first frame takes these 19 to run out at 0.05 a frame, and the glide
  // has to stop at zero, not step past it.
  frames(19);
  EXPECT_FLOAT_EQ(input.get_axis("Horizontal"), 0.f);
  EXPECT_FLOAT_EQ(input.get_axis("Vertical"), 0.f);
}

TEST_F(InputFixture, KeyboardAxisSnapsThroughZeroWhenReversed) {
  input.press_key(Key::Up);
  frames(30);
  ASSERT_FLOAT_EQ(input.get_axis("Vertical"), 1.f);
  // The held direction flips between two frames. Gliding down from 1 would read 0.95 next; the
  // expected -0.05 shows that the axis drops to zero first and then takes one step the other way.
  input.release_key(Key::Up);
  input.press_key(Key::S);
  frames(1);
  EXPECT_NEAR(input.get_axis("Vertical"), -3.f * kDt, 1e-4f);
  input.press_key(Key::W);  // both ways at once cancel out
  frames(30);
  EXPECT_FLOAT_EQ(input.get_axis("Vertical"), 0.f);
}

TEST_F(InputFixture, PressAndReleaseEdgesLastOneFrame) {
  input.press_key(Key::Space);
  EXPECT_FALSE(input.get_key_down(Key::Space)) << "published with the next frame";
  frames(1);
  EXPECT_TRUE(input.get_key(Key::Space));
  EXPECT_TRUE(input.get_key_down(Key::Space));
  EXPECT_TRUE(input.get_button("Jump"));
  EXPECT_TRUE(input.get_button_down("Jump"));
  frames(1);
  EXPECT_TRUE(input.get_button("Jump"));
  EXPECT_FALSE(input.get_button_down("Jump"));
  input.release_key(Key::Space);
  frames(1);
  EXPECT_FALSE(input.get_button("Jump"));
  EXPECT_TRUE(input.get_button_up("Jump"));
  frames(1);
  EXPECT_FALSE(input.get_button_up("Jump"));

  // A tap shorter than a frame still shows both edges once.
  input.press_key(Key::E);
  input.release_key(Key::E);
  frames(1);
  EXPECT_TRUE(input.get_key_down(Key::E));
  EXPECT_TRUE(input.get_key_up(Key::E));
  EXPECT_FALSE(input.get_key(Key::E));
  EXPECT_FALSE(input.get_button("no such button"));
}

TEST_F(InputFixture, MouseMotionWheelAndButtons) {
  // Places the cursor and spends a frame on it, so that the motion measured next is just the step
  // from (100, 100) to (130, 90).
  input.set_mouse_position({100, 100});
  frames(1);
  input.set_mouse_position({130, 90});
  input.scroll({0, 1});
  input.press_mouse_button(1);
  frames(1);
  EXPECT_EQ(input.mouse_position(), Vec2(130, 90));
  // Mouse axes are the motion scaled by 0.1: 30 gives 3, -10 gives -1 and, further down, -5 gives
  // -0.5.
  EXPECT_FLOAT_EQ(input.get_axis("Mouse X"), 3.f);
  EXPECT_FLOAT_EQ(input.get_axis("Mouse Y"), -1.f);
  EXPECT_GT(input.get_axis("Mouse ScrollWheel"), 0.f);
  EXPECT_TRUE(input.get_mouse_button_down(1));
  EXPECT_TRUE(input.get_button("Fire2"));
  frames(1);
  EXPECT_FLOAT_EQ(input.get_axis("Mouse X"), 0.f) << "motion counts for one frame";
  EXPECT_FLOAT_EQ(input.get_axis("Mouse ScrollWheel"), 0.f);
  EXPECT_TRUE(input.get_mouse_button(1));
  EXPECT_FALSE(input.get_mouse_button_down(1));
  input.add_mouse_motion({-5, 0});  // a locked cursor moves without changing position
  frames(1);
  EXPECT_FLOAT_EQ(input.get_axis("Mouse X"), -0.5f);
  EXPECT_EQ(input.mouse_position(), Vec2(130, 90));
  EXPECT_FALSE(input.get_mouse_button(7)) << "unknown buttons read as up";
}

TEST_F(InputFixture, TouchPhasesOverFrames) {
  input.begin_touch(7, {10, 10});
  frames(1);
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.get_touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.get_touch(0).finger_id, 7);
  frames(1);
  EXPECT_EQ(input.get_touch(0).phase, TouchPhase::Stationary);
  input.move_touch(7, {14, 10});
  // Two moves within one frame merge into one report: the last position wins and the delta spans
  // the whole frame, from (10, 10) to (15, 8).
  input.move_touch(7, {15, 8});
  frames(1);
  EXPECT_EQ(input.get_touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.get_touch(0).position, Vec2(15, 8));
  EXPECT_EQ(input.get_touch(0).delta_position, Vec2(5, -2));
  input.begin_touch(8, {500, 300});
  // The ended finger stays listed for one frame, ahead of the newcomer, so that its end can be
  // seen. The next frame drops it and finger 8 moves up to index 0.
  input.end_touch(7);
  frames(1);
  ASSERT_EQ(input.touch_count(), 2);
  EXPECT_EQ(input.get_touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.get_touch(1).phase, TouchPhase::Began);
  frames(1);
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.get_touch(0).finger_id, 8);

  // A touch begun and ended between two frames is seen as begun, then as ended.
  input.end_touch(8);
  input.begin_touch(9, {1, 1});
  input.end_touch(9);
  // Finger 8 ends at index 0 while finger 9 begins at index 1. The end of finger 9, though already
  // fed, is held back a frame so that its phases arrive one at a time.
  frames(1);
  ASSERT_EQ(input.touch_count(), 2);
  EXPECT_EQ(input.get_touch(1).phase, TouchPhase::Began);
  frames(1);
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.get_touch(0).phase, TouchPhase::Ended);
  frames(1);
  EXPECT_EQ(input.touch_count(), 0);
}

TEST_F(InputFixture, MouseEmulatesOneTouch) {
  input.set_mouse_position({200, 100});
  input.press_mouse_button(0);
  frames(1);
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.get_touch(0).finger_id, Input::kMouseFingerId);
  EXPECT_EQ(input.get_touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.get_touch(0).position, Vec2(200, 100));
  input.set_mouse_position({210, 100});
  frames(1);
  EXPECT_EQ(input.get_touch(0).phase, TouchPhase::Moved);
  input.release_mouse_button(0);
  frames(1);
  EXPECT_EQ(input.get_touch(0).phase, TouchPhase::Ended);
  frames(1);
  EXPECT_EQ(input.touch_count(), 0);

  input.press_mouse_button(1);  // only the left button emulates a touch
  frames(1);
  EXPECT_EQ(input.touch_count(), 0);
  input.release_mouse_button(1);

  input.begin_touch(3, {5, 5});  // with a real finger down the mouse stays a mouse
  input.press_mouse_button(0);
  frames(1);
  EXPECT_EQ(input.touch_count(), 1);
  input.release_mouse_button(0);
  input.end_touch(3);

  input.mouse_emulates_touch = false;
  // The first frame shows finger 3 as ended and the second removes it, so the press below meets no
  // finger and the zero count is due to the switch alone.
  frames(2);
  input.press_mouse_button(0);
  frames(1);
  EXPECT_EQ(input.touch_count(), 0);
  EXPECT_TRUE(input.get_mouse_button_down(0));
}

struct StickCall {
  Vec2 axes;
  TouchPhase phase;
  // Compares both fields exactly; the comparison of whole call lists in the next test relies on
  // it.
  bool operator==(const StickCall&) const = default;
};

TEST_F(InputFixture, JoystickBindAndUnbind) {
  VirtualStick& stick = input.joystick();
  EXPECT_EQ(&stick, &input.stick("Joystick"));
  std::vector<StickCall> calls;
  BindingId id = stick.bind([&](float x, float y, TouchPhase phase) {
    calls.push_back({{x, y}, phase});
  });
  frames(1);
  EXPECT_TRUE(calls.empty()) << "an untouched stick reports nothing";

  stick.set_axes({0.5f, 0.f});
  EXPECT_FLOAT_EQ(stick.x(), 0.5f);
  // One set_axes() over two frames: the first reports Began, the second Stationary with the same
  // axes, since a joystick keeps its deflection until it is set again or released.
  frames(2);
  // (3, 4) has length 5, so the clamp gives (3/5, 4/5) = (0.6, 0.8) and keeps the direction.
  stick.set_axes({3.f, 4.f});  // beyond the rim: clamped into the unit circle
  frames(1);
  stick.release();
  // The second frame after the release must add nothing: the expected list ends with a single
  // Ended.
  frames(2);
  const std::vector<StickCall> expected = {{{0.5f, 0.f}, TouchPhase::Began},
                                           {{0.5f, 0.f}, TouchPhase::Stationary},
                                           {{0.6f, 0.8f}, TouchPhase::Moved},
                                           {{0.f, 0.f}, TouchPhase::Ended}};
  EXPECT_EQ(calls, expected);
  EXPECT_FALSE(stick.is_held());
  EXPECT_EQ(stick.axes(), Vec2(0.f));

  EXPECT_TRUE(stick.is_bound(id));
  stick.unbind(id);
  EXPECT_FALSE(stick.is_bound(id));
  calls.clear();
  stick.set_axes({0.f, 1.f});
  frames(1);
  EXPECT_TRUE(calls.empty()) << "unbound callbacks are not called";
  EXPECT_FLOAT_EQ(stick.vertical(), 1.f) << "the axes still read";
}

TEST_F(InputFixture, StickCallbackOfADestroyedOwnerIsDropped) {
  test::Journal journal;
  GameObject& owner = scene.create("owner");
  auto& probe = owner.add_component<test::Probe>(&journal, "owner");
  int calls = 0;
  BindingId id = input.joystick().bind(probe, [&](float, float, TouchPhase) { ++calls; });
  input.joystick().set_axes({0.f, 1.f});
  frames(1);
  EXPECT_EQ(calls, 1);
  // Because destruction waits for the frame's end, the callback still runs once more, from 1 to 2.
  // The stick stays held afterwards, so a binding that outlived its owner would bring the count to
  // 5.
  scene.destroy(owner);  // gone at the end of this frame
  frames(1);
  EXPECT_EQ(calls, 2);
  frames(3);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(input.joystick().is_bound(id));
}

TEST_F(InputFixture, TouchpadReadsEachFramesDrag) {
  VirtualStick& pad = input.touchpad();
  // Unlike the joystick, which keeps its axes while held, the touchpad reports a drag for one
  // frame and then reads 0, though it still counts as held.
  pad.set_axes({-0.4f, 0.f});
  frames(1);
  EXPECT_FLOAT_EQ(pad.horizontal(), -0.4f);
  frames(1);
  EXPECT_FLOAT_EQ(pad.horizontal(), 0.f) << "a held but still finger gives no turn";
  EXPECT_TRUE(pad.is_held());
}

TEST_F(InputFixture, ReleaseAllLetsGoOfEverything) {
  input.press_key(Key::W);
  // The button goes down before the finger. With the finger first, as in the mouse test above, no
  // touch would be emulated and the count below would be 1.
  input.press_mouse_button(0);
  input.begin_touch(1, {3, 3});
  input.joystick().set_axes({1, 0});
  frames(1);
  input.release_all();
  frames(1);
  EXPECT_FALSE(input.get_key(Key::W));
  EXPECT_TRUE(input.get_key_up(Key::W));
  EXPECT_FALSE(input.get_mouse_button(0));
  ASSERT_EQ(input.touch_count(), 2);
  EXPECT_EQ(input.get_touch(0).phase, TouchPhase::Ended) << "the mouse touch";
  EXPECT_EQ(input.get_touch(1).phase, TouchPhase::Canceled) << "the finger";
  EXPECT_FALSE(input.joystick().is_held());
}

TEST(KeyNames, RoundTrip) {
  // Needs the key values to run from 1 to kKeyCount - 1 without gaps. Two keys sharing a name
  // would fail here, because a name can lead back to only one of them.
  for (int k = 1; k < kKeyCount; ++k) {
    Key key = static_cast<Key>(k);
    EXPECT_EQ(key_from_name(key_name(key)), key) << key_name(key);
  }
  EXPECT_EQ(key_from_name("no such key"), Key::None);
}

}  // namespace
}  // namespace myrmex
