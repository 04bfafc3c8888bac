/*
 * Drives the interface through the calls a player's actions end in: click, choose, and pointer and
 * text events on the UiSystem. UiFixture gives each test a fresh scene with one canvas, and its
 * helpers hang widgets on that canvas at positions that equal screen points while the screen is
 * 1280 by 720. A pointer test presses, may move, and releases with the same pointer id, since the
 * system keeps track of a press between calls. Widgets report through action lists, and the tests
 * record into local variables what those ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "support/probe.h"

namespace myrmex {
namespace {

// A canvas and helpers to hang widgets on it, laid out in the 1280x720 reference frame.
struct UiFixture : ::testing::Test {
  Scene scene;
  GameObject* canvas_object = nullptr;
  Canvas* canvas = nullptr;

  // Runs before each test, so no test sees widgets or sort orders left by another.
  void SetUp() override {
    canvas_object = &scene.create("canvas");
    canvas = &canvas_object->add_component<Canvas>();
  }
  // Without a parent the widget hangs on the canvas. With one, the centre is counted from the
  // parent's bottom-left corner, not the screen's.
  GameObject& widget(const std::string& name, Vec2 centre, Vec2 size,
                     GameObject* parent = nullptr) {
    GameObject& o = scene.create(name, &(parent ? parent : canvas_object)->transform());
    o.add_component<RectTransform>(Vec2(0.f), centre, size);  // anchored at the bottom-left
    return o;
  }
  Button& button(const std::string& name, Vec2 centre, Vec2 size = {200, 60},
                 GameObject* parent = nullptr) {
    GameObject& o = widget(name, centre, size, parent);
    // The image gives the button an area that a press can land on; hit tests report it as the
    // graphic.
    o.add_component<Image>();
    return o.add_component<Button>();
  }
  UiSystem& ui() { return scene.system<UiSystem>(); }
};

// A click has to be refused for each reason that would keep a player from pressing: the button's
// own state, its object's, or that of the canvas above it. The return value tells whether the
// click went through.
TEST_F(UiFixture, ClickRunsActionsOnlyWhenAPlayerCouldPress) {
  Button& b = button("ok", {640, 360});
  std::vector<int> ran;
  b.on_click.add([&] { ran.push_back(1); });
  b.on_click.add([&] { ran.push_back(2); });
  EXPECT_TRUE(b.click());
  EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "every action, in the order added";

  struct Case {
    const char* what;
    // Each case undoes its own block, so the next one starts from a working button and fails for
    // its own reason alone.
    std::function<void()> block, unblock;
  };
  const Case cases[] = {
      {"not interactable", [&] { b.interactable = false; }, [&] { b.interactable = true; }},
      {"button disabled", [&] { b.set_enabled(false); }, [&] { b.set_enabled(true); }},
      {"object hidden", [&] { b.game_object().set_active(false); },
       [&] { b.game_object().set_active(true); }},
      {"screen disabled", [&] { canvas->set_enabled(false); }, [&] { canvas->set_enabled(true); }},
      {"screen hidden", [&] { canvas_object->set_active(false); },
       [&] { canvas_object->set_active(true); }},
  };
  for (const Case& c : cases) {
    ran.clear();
    c.block();
    EXPECT_FALSE(b.click()) << c.what;
    EXPECT_TRUE(ran.empty()) << c.what;
    c.unblock();
    EXPECT_TRUE(b.click()) << c.what;
    // The actions outlive the block: both run again once it is lifted.
    EXPECT_EQ(ran.size(), 2u) << c.what;
  }
}

TEST_F(UiFixture, ReplacedClickActions) {
  Button& b = button("entry", {640, 360});
  std::vector<std::string> ran;
  b.on_click.add([&] { ran.push_back("scene"); });
  ActionId extra = b.on_click.add([&] { ran.push_back("extra"); });
  // The id stands for that one action, so the one added before it stays.
  b.on_click.remove(extra);
  b.click();
  EXPECT_EQ(ran, (std::vector<std::string>{"scene"}));

  // set drops the whole list and puts one action in its place, unlike add.
  b.on_click.set([&] { ran.push_back("select"); });
  ran.clear();
  b.click();
  EXPECT_EQ(ran, (std::vector<std::string>{"select"})) << "the old actions are gone";
  EXPECT_EQ(b.on_click.size(), 1u);

  // An action that replaces the list while running: the actions it removed do not run.
  b.on_click.clear();
  b.on_click.add([&] {
    ran.push_back("first");
    b.on_click.set([&] { ran.push_back("replacement"); });
  });
  b.on_click.add([&] { ran.push_back("second"); });
  ran.clear();
  // The first click runs "first", which swaps the list, so "second" is skipped and the new action
  // waits. The second click then runs the replacement alone.
  b.click();
  b.click();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "replacement"}));
}

TEST_F(UiFixture, ActionsOfADestroyedOwnerAreSkipped) {
  Button& b = button("build", {640, 360});
  test::Journal journal;
  GameObject& panel = scene.create("panel");
  auto& owner = panel.add_component<test::Probe>(&journal, "panel");
  int runs = 0;
  // Passing an owner ties the action to that component's life. That matters for a lambda that uses
  // its owner, which must not run once the owner is gone.
  b.on_click.add(owner, [&] { ++runs; });
  b.click();
  scene.destroy(panel);
  // A frame passes between the destroy call and the click, so the test does not ask for the action
  // to be gone within the same frame.
  scene.frame(1.f / 60.f);
  b.click();
  EXPECT_EQ(runs, 1);
  // The dead action is taken out of the list, not merely passed over.
  EXPECT_TRUE(b.on_click.empty());
}

TEST_F(UiFixture, SliderWholeNumbersAndChangeActions) {
  // Centred at 640 and 400 wide, the track runs from x = 440 to x = 840.
  GameObject& track = widget("slider", {640, 100}, {400, 20});
  track.add_component<Image>();
  Slider& s = track.add_component<Slider>();
  s.set_max_value(10.f);
  std::vector<float> changes;
  s.on_value_changed.add([&](float v) { changes.push_back(v); });

  s.set_value(2.5f);
  EXPECT_FLOAT_EQ(s.value(), 2.5f) << "fractions kept without whole numbers";
  // Rounding the present value is itself a change, so it runs the actions too; the 2 in the list
  // below comes from here.
  s.set_whole_numbers(true);
  EXPECT_FLOAT_EQ(s.value(), 2.f) << "switching to whole numbers rounds (halves to even)";
  struct Case {
    float set, expected;
  };
  // 3.5 lies halfway and goes to the even 4. The last two rows fall outside the range of 0 to 10
  // and end at its limits.
  const Case cases[] = {{3.5f, 4.f}, {6.4f, 6.f}, {6.6f, 7.f}, {-3.f, 0.f}, {12.f, 10.f}};
  for (const Case& c : cases) {
    s.set_value(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.expected) << c.set;
  }
  // Seven changes: the first 2.5, the rounding to 2 and one for each row.
  EXPECT_EQ(changes, (std::vector<float>{2.5f, 2.f, 4.f, 6.f, 7.f, 0.f, 10.f}));
  changes.clear();
  s.set_value(10.2f);  // still 10: no change, no action
  EXPECT_TRUE(changes.empty());
  s.set_max_value(5.f);  // a lower maximum pulls the value down
  EXPECT_FLOAT_EQ(s.value(), 5.f);
  // The value does move to 1, but no action runs, so the list holds just the 5 from the lowered
  // maximum.
  s.set_value_without_notify(1.f);
  EXPECT_EQ(changes, (std::vector<float>{5.f}));

  // Dragging across the slider sets the value by position (400 wide from x = 440).
  ui().pointer_down(1, {540, 100});
  EXPECT_FLOAT_EQ(s.value(), 1.f);  // a quarter of 0..5 = 1.25, rounded
  ui().pointer_move(1, {840, 100});
  EXPECT_FLOAT_EQ(s.value(), 5.f);
  // The pointer is now far off the track, yet the drag goes on and the value stays at the maximum
  // until release.
  ui().pointer_move(1, {2000, 100});
  EXPECT_FLOAT_EQ(s.value(), 5.f);
  ui().pointer_up(1, {2000, 100});
}

TEST_F(UiFixture, DropdownOptionsReplaced) {
  GameObject& o = widget("lifetime", {640, 400}, {300, 40});
  Text& caption = scene.create("label", &o.transform()).add_component<Text>();
  Dropdown& d = o.add_component<Dropdown>();
  // The caption is a separate text object; the dropdown writes the chosen option's text into it
  // through this reference.
  d.caption_text = Ref<Text>(caption);
  std::vector<int> changes;
  d.on_value_changed.add([&](int v) { changes.push_back(v); });

  d.add_options({"No Waypoint", "Waypoint_1", "Waypoint_2"});
  EXPECT_EQ(caption.text, "No Waypoint");
  EXPECT_TRUE(d.choose(2));
  EXPECT_EQ(d.value(), 2);
  EXPECT_EQ(caption.text, "Waypoint_2");

  // Clearing empties the options and the caption but keeps the chosen index, which is why a list
  // rebuilt below shows "Waypoint_2" again without a new choice.
  d.clear_options();
  EXPECT_TRUE(d.options().empty());
  EXPECT_EQ(d.caption(), "");
  d.add_options({"No Waypoint", "Waypoint_1", "Waypoint_2", "Waypoint_3"});
  ASSERT_EQ(d.options().size(), 4u);
  EXPECT_EQ(d.options()[3].text, "Waypoint_3");
  EXPECT_EQ(d.value(), 2) << "the chosen index survives a rebuilt list";
  EXPECT_EQ(caption.text, "Waypoint_2");

  EXPECT_FALSE(d.choose(4)) << "no such option";
  // An index past the end is treated in two ways: choose refuses it and returns false, while
  // set_value moves it to the last option, here 3.
  d.set_value(9);
  EXPECT_EQ(d.value(), 3) << "clamped to the last option";
  d.set_value(3);
  // Neither the rebuilt list, the refused choice nor setting 3 a second time has run an action.
  EXPECT_EQ(changes, (std::vector<int>{2, 3})) << "actions only on a change";
  d.interactable = false;
  // choose stands for a player's pick, so it fails on a dropdown that cannot be used.
  EXPECT_FALSE(d.choose(0));
  EXPECT_EQ(d.value(), 3);
}

TEST_F(UiFixture, DropdownPickedThroughPointer) {
  Dropdown& d = widget("mode", {640, 400}, {300, 40}).add_component<Dropdown>();
  d.game_object().add_component<Image>();
  d.set_options({"normal", "sandbox"});
  // The list opens after a full press and release on the box, not by a call on the dropdown.
  ui().pointer_down(1, {640, 400});
  ui().pointer_up(1, {640, 400});
  ASSERT_TRUE(d.is_expanded());
  Vec2 second = d.option_screen_rect(1).center();  // below the box
  // The box is 40 high around y = 400, so its lower edge is at 380, and y grows upwards.
  EXPECT_LT(second.y, 380.f);
  ui().pointer_down(1, second);
  ui().pointer_up(1, second);
  EXPECT_EQ(d.value(), 1);
  EXPECT_FALSE(d.is_expanded());

  auto tap = [&](Vec2 p) {
    ui().pointer_down(1, p);
    ui().pointer_up(1, p);
  };
  tap({640, 400});
  tap({640, 400});
  EXPECT_FALSE(d.is_expanded()) << "a second tap on the box closes the list";
  tap({640, 400});
  // This point is outside both the box and its list; the tap must close the list without changing
  // the choice.
  tap({100, 650});
  EXPECT_FALSE(d.is_expanded()) << "a tap elsewhere closes it";
  EXPECT_EQ(d.value(), 1);
}

TEST_F(UiFixture, HitTestingPicksTopmostInteractableWidget) {
  GameObject& panel = widget("panel", {640, 360}, {800, 500});  // from (240, 110) to (1040, 610)
  panel.add_component<Image>();
  // Placed from the panel's corner: centred at (600, 360) and (700, 360) on the screen.
  Button& lower = button("lower", {360, 250}, {200, 60}, &panel);
  Button& upper = button("upper", {460, 250}, {200, 60}, &panel);  // later sibling: on top
  Text& label = scene.create("label", &upper.transform()).add_component<Text>("Go");

  // On the screen lower covers x from 500 to 700 and upper from 600 to 800. So 650 lies on both,
  // 520 on lower alone and 780 on upper alone.
  EXPECT_EQ(ui().hit_test({650, 360}).widget, &upper) << "the overlap goes to the later sibling";
  EXPECT_EQ(ui().hit_test({520, 360}).widget, &lower);
  EXPECT_EQ(ui().hit_test({780, 360}).widget, &upper) << "through its label";
  (void)label;

  // Inside the panel but beside both buttons: there is a graphic to stop the press, yet no widget
  // to receive it.
  UiHit on_panel = ui().hit_test({300, 200});
  EXPECT_EQ(on_panel.widget, nullptr);
  EXPECT_NE(on_panel.graphic, nullptr) << "the panel catches the press";
  EXPECT_FALSE(ui().is_pointer_over_ui({100, 50}));

  // A widget that cannot be used still covers what lies under it. The press must not fall through
  // to lower, in contrast to the hidden button further down.
  upper.interactable = false;
  UiHit blocked = ui().hit_test({650, 360});
  EXPECT_EQ(blocked.widget, nullptr) << "a greyed-out button swallows the press";
  EXPECT_EQ(&blocked.graphic->game_object(), &upper.game_object());
  upper.interactable = true;

  upper.game_object().set_active(false);
  EXPECT_EQ(ui().hit_test({650, 360}).widget, &lower) << "hidden widgets are skipped";
  upper.game_object().set_active(true);

  // A canvas with a higher sort order lies over this one, whatever the creation order.
  GameObject& dialog_canvas = scene.create("dialog");
  dialog_canvas.add_component<Canvas>().sort_order = 5;
  GameObject& dialog_button = scene.create("yes", &dialog_canvas.transform());
  // The button covers 625 to 675 in x, so it lies over the same point that upper won before.
  dialog_button.add_component<RectTransform>(Vec2(0.f), Vec2(650, 360), Vec2(50, 50));
  dialog_button.add_component<Image>();
  Button& yes = dialog_button.add_component<Button>();
  EXPECT_EQ(ui().hit_test({650, 360}).widget, &yes);
  // The comparison is by the present sort orders, 10 against 5, so a change made after creation
  // counts at once.
  canvas->sort_order = 10;
  EXPECT_EQ(ui().hit_test({650, 360}).widget, &upper);
  // An order of 20 would put the dialog back on top; it loses because its canvas is disabled.
  dialog_canvas.get_component<Canvas>()->sort_order = 20;
  dialog_canvas.get_component<Canvas>()->set_enabled(false);
  EXPECT_EQ(ui().hit_test({650, 360}).widget, &upper) << "a disabled screen is not hit";
}

TEST_F(UiFixture, PointerClickNeedsPressAndReleaseOnTheButton) {
  Button& b = button("ok", {640, 360});
  int clicks = 0;
  b.on_click.add([&] { ++clicks; });
  // pointer_down returns true when the interface takes the press; the press beside the button
  // further down gives false.
  EXPECT_TRUE(ui().pointer_down(Input::kMouseFingerId, {640, 360}));
  // The release is 10 and 5 units away from the press but still on the button, so small movement
  // does not spoil a click.
  ui().pointer_up(Input::kMouseFingerId, {650, 365});
  EXPECT_EQ(clicks, 1);
  ui().pointer_down(Input::kMouseFingerId, {640, 360});
  ui().pointer_up(Input::kMouseFingerId, {1000, 600});  // dragged off before letting go
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ui().pointer_down(2, {1000, 600})) << "a press beside the interface";
  // Letting go over the button is not enough when the press began elsewhere.
  ui().pointer_up(2, {640, 360});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, LayoutScalesTheReferenceFrameToTheScreen) {
  GameObject& panel = scene.create("panel", &canvas_object->transform());
  // Stretched with an inset of 20, the panel covers (20, 20) to (1260, 700) in the reference
  // frame.
  panel.add_component<RectTransform>(RectTransform::stretched(20.f));
  GameObject& corner = scene.create("corner", &panel.transform());
  // Anchor and pivot are both the top-right corner, so the offset of -10 moves the widget's own
  // top-right corner inwards.
  auto& rt = corner.add_component<RectTransform>(Vec2(1.f, 1.f), Vec2(-10, -10), Vec2(100, 50),
                                                 Vec2(1.f, 1.f));

  Rect r = rt.rect();  // top-right corner of the inset panel, 10 further in
  // Works out to (1150, 640): each side loses the inset, the offset and the widget's size.
  EXPECT_EQ(r.min, Vec2(1280 - 20 - 10 - 100, 720 - 20 - 10 - 50));
  EXPECT_EQ(r.size, Vec2(100, 50));

  // Twice the reference size both ways gives a factor of 2. rect stays in reference units, whereas
  // screen_rect is in screen pixels.
  scene.service<Screen>() = Screen{2560, 1440};
  EXPECT_FLOAT_EQ(canvas->scale_factor(), 2.f);
  Rect s = rt.screen_rect();
  EXPECT_EQ(s.min, 2.f * r.min);
  EXPECT_EQ(s.size, Vec2(200, 100));

  // Placing a label at a screen point (a marker's position) and reading it back.
  rt.set_screen_position({1000, 700});
  // The position goes through the scale factor of 2 and back, so it is compared with a small
  // tolerance.
  EXPECT_NEAR(rt.screen_position().x, 1000.f, 1e-3f);
  EXPECT_NEAR(rt.screen_position().y, 700.f, 1e-3f);

  scene.service<Screen>() = Screen{1280, 1440};  // taller than wide: a blend of both ratios
  // The width ratio is 1 and the height ratio is 2; their even blend is the geometric mean, about
  // 1.414, not the average of 1.5.
  EXPECT_NEAR(canvas->scale_factor(), std::sqrt(2.f), 1e-5f);
}

TEST_F(UiFixture, ImageFillAmount) {
  Image& bar = widget("bar", {640, 100}, {200, 20}).add_component<Image>();
  bar.type = ImageType::Filled;
  // Amounts above 1 are held at 1.
  bar.set_fill_amount(1.7f);
  EXPECT_FLOAT_EQ(bar.fill_amount(), 1.f);
  bar.set_fill_amount(0.25f);
  Rect full{{540, 90}, {200, 20}};
  // A quarter of 200 is 50 wide, and the height is untouched. With origin 0 the filled part starts
  // at the left edge, 540.
  EXPECT_EQ(bar.filled_rect(full).size, Vec2(50, 20));
  EXPECT_EQ(bar.filled_rect(full).min, Vec2(540, 90));
  bar.fill_origin = 1;
  // The same 50 now end at the right edge: 540 + 200 - 50 = 690.
  EXPECT_EQ(bar.filled_rect(full).min, Vec2(690, 90)) << "fills from the right";
}

TEST_F(UiFixture, TextFieldTypingAndEndEdit) {
  GameObject& o = widget("name", {640, 300}, {300, 40});
  o.add_component<Image>();
  InputField& field = o.add_component<InputField>();
  Text& shown = scene.create("text", &o.transform()).add_component<Text>();
  // The field keeps the text, and this separate object shows it; both are checked after typing.
  field.text_component = Ref<Text>(shown);
  field.character_limit = 6;
  std::vector<std::string> ended;
  field.on_end_edit.add([&](const std::string& t) { ended.push_back(t); });

  ui().type_text("ignored");  // nothing focused yet
  EXPECT_EQ(field.text(), "");
  ui().pointer_down(1, {640, 300});
  ui().pointer_up(1, {640, 300});
  ASSERT_EQ(ui().focused_field(), &field);
  // Eight characters against a limit of six: the first six stay and the rest are dropped.
  ui().type_text("colony!!");
  EXPECT_EQ(field.text(), "colony") << "cut to the limit";
  // Each \b removes the last character, so "colony" becomes "colo", and "ur" then fits the limit
  // exactly.
  ui().type_text("\b\bur");
  EXPECT_EQ(field.text(), "colour");
  EXPECT_EQ(shown.text, "colour");
  ui().pointer_down(1, {100, 100});  // pressing elsewhere ends the edit
  EXPECT_EQ(ui().focused_field(), nullptr);
  // The action ran once, with the finished text, and not for the keystrokes before it.
  EXPECT_EQ(ended, (std::vector<std::string>{"colour"}));
}

TEST_F(UiFixture, OnScreenJoystickDrivesTheInputStick) {
  GameObject& o = widget("joystick", {200, 200}, {200, 200});
  o.add_component<Image>();
  o.add_component<OnScreenStick>("Joystick");
  VirtualStick& stick = scene.service<Input>().joystick();
  // The pad is 200 wide around (200, 200), so its radius is 100 and a press 50 to the right gives
  // 0.5.
  ui().pointer_down(4, {250, 200});
  EXPECT_EQ(stick.axes(), Vec2(0.5f, 0.f));
  // 300 above the centre is three radii; the deflection is held at length 1.
  ui().pointer_move(4, {200, 500});  // far above: full deflection up
  EXPECT_EQ(stick.axes(), Vec2(0.f, 1.f));
  ui().pointer_up(4, {200, 500});
  EXPECT_FALSE(stick.is_held());
  EXPECT_EQ(stick.axes(), Vec2(0.f));

  ui().pointer_down(4, {200, 250});
  // No pointer_up follows, so hiding the object must itself let go of the stick, or the input
  // would stay deflected.
  o.set_active(false);  // the joystick screen closes under the finger
  EXPECT_FALSE(stick.is_held());
}

}  // namespace
}  // namespace myrmex
