// Window tests: they open a real (hidden) window with a GL context, so they need a display;
// scripts/test runs them under Xvfb with Mesa's software renderer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <stb_image.h>

#include "app/demo_scene.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality.h"
#include "engine/render/screen.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "render/creature_model.h"
#include "render/front_end.h"
#include "render/mesh_library.h"
#include "support/temp_folder.h"
#include "window/test_window.h"

namespace myrmex::render {
namespace {

// Drives the real front end through a GL window and judges it from outside, by pixels, exit codes,
// renderer batches and widget state. A fixture builds one scene, and its frame step delivers
// queued SDL events, advances the engine and returns an offscreen picture. Input tests queue
// events first and read counters or axes after that step. Drawing tests either sample the picture
// or call prepare and inspect the batches it filled, then discard them. The command tests run the
// built program as a child process instead. The size is half of the 1280×720 reference layout, so
// widget offsets halve exactly.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

// An engine with one scene and a hidden window of kWidth × kHeight drawing it.
struct WindowFixture {
  // The front end is attached before load(0), so it already exists when the build function runs.
  // Several tests look up objects before their first frame, so the scene must be built by the time
  // this constructor returns. Build functions often capture a Panel by reference, and such a panel
  // has to be declared before the fixture so that it outlives it.
  explicit WindowFixture(std::function<void(Scene&)> build, bool hidden = true) {
    engine.register_scene(0, std::move(build));
    front = std::make_unique<FrontEnd>(engine,
                                       myrmex::test::test_window_options(kWidth, kHeight, hidden));
    engine.load(0);
  }
  Scene& scene() { return *engine.scene(); }
  // One frame as the play loop runs it, drawn offscreen.
  RgbaImage frame() {
    // Events are pumped ahead of the engine step, so input pushed before this call takes effect in
    // the picture it returns.
    front->pump_events();
    engine.frame(1.f / 60.f);
    return front->capture(kWidth, kHeight, 1.f / 60.f);
  }
  // Pushes SDL mouse events at a screen point (pixels, bottom-left origin) as the window system
  // would deliver them.
  void push_mouse(Uint32 type, Vec2 screen) {
    SDL_Event e{};
    e.type = type;
    // SDL counts y down from the top. The panel's button centre at (320, 230) is therefore sent as
    // (320, 130).
    const int x = static_cast<int>(screen.x), y = kHeight - static_cast<int>(screen.y);
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(front->window().sdl_window());
      e.motion.x = x;
      e.motion.y = y;
      // SDL motion events carry the buttons held during the move, so the fixture remembers the
      // last press or release and a drag looks like one.
      e.motion.state = pressed ? SDL_BUTTON_LMASK : 0;
    } else {
      e.button.windowID = SDL_GetWindowID(front->window().sdl_window());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      pressed = type == SDL_MOUSEBUTTONDOWN;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // A finger on the touch screen: SDL reports it in 0..1 of the window, top-left origin.
  void push_finger(Uint32 type, Vec2 screen) {
    SDL_Event e{};
    e.type = type;
    // The touch and finger ids stay the same for down, motion and up, which is what makes separate
    // events one continuous finger.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 42;
    e.tfinger.x = screen.x / kWidth;
    // The y axis is flipped as for the mouse, but normalised: (320, 230) becomes (0.5, 0.361).
    e.tfinger.y = 1.f - screen.y / kHeight;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // Press and release arrive in the same pump, so this also requires that a click shorter than a
  // frame is not lost.
  void click(Vec2 screen) {
    push_mouse(SDL_MOUSEMOTION, screen);
    push_mouse(SDL_MOUSEBUTTONDOWN, screen);
    push_mouse(SDL_MOUSEBUTTONUP, screen);
    frame();
  }
  // Leaves the button held at `to`, so callers can read a widget while it is still being dragged;
  // they must push SDL_MOUSEBUTTONUP themselves before starting another gesture.
  void drag(Vec2 from, Vec2 to) {
    push_mouse(SDL_MOUSEMOTION, from);
    push_mouse(SDL_MOUSEBUTTONDOWN, from);
    frame();
    // Moves at 0.25, 0.5, 0.75 and 1. These steps are exact in binary, so the last one lands on
    // `to` without rounding past the loop's limit.
    for (float t = 0.25f; t <= 1.f; t += 0.25f) {
      push_mouse(SDL_MOUSEMOTION, glm::mix(from, to, t));
      frame();
    }
  }

  // The front end is built on this engine. Members are destroyed in reverse order, so declaring
  // the engine first keeps it alive until the front end has gone.
  Engine engine;
  std::unique_ptr<FrontEnd> front;
  bool pressed = false;
};

// Takes a point with a bottom-left origin and returns its colour as 0..1 per channel. In a 360-row
// picture y = 0 is row 359 and y = 359 is row 0, so y must stay below the picture's height. The
// pixel is packed with red in the top byte and alpha in the lowest.
Vec3 rgb_at(const RgbaImage& image, Vec2 screen) {
  const uint32_t p =
      image.pixel(static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y));
  return Vec3(static_cast<float>((p >> 24) & 0xFF), static_cast<float>((p >> 16) & 0xFF),
              static_cast<float>((p >> 8) & 0xFF)) /
         255.f;
}

// --- the screenshot command -----------------------------------------------------------------

int run_myrmex(const std::string& arguments) {
  // A shell splits the command, so paths given in `arguments` must contain no spaces. The
  // program's output is thrown away; callers judge the exit code alone.
  const std::string command = std::string(MYRMEX_EXECUTABLE) + " " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // A run that did not exit normally gives -1, which matches none of the codes the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ScreenshotCommand, WritesAPictureOfTheScene) {
  test::TempFolder folder;
  const auto out = folder.path() / "shot.png";
  ASSERT_EQ(run_myrmex("screenshot --out " + out.string() + " --width 320 --height 180 --frames 3"),
            0);
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes stb_image expand any file to RGBA, so the buffer holds w * h * 4
  // bytes whatever the PNG stores.
  unsigned char* pixels = stbi_load(out.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(pixels, nullptr) << "not a readable PNG";
  // The vector copies the pixels, so stb's buffer can be freed at once.
  RgbaImage image{w, h, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(pixels);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 180);
  // Sky, meadow, ants and the panel: far from one flat colour.
  EXPECT_GT(image.distinct_colours(), 500);
  // Sky along the top edge, grass across the lower part.
  auto mean = [&image](int from_row, int to_row) {
    // Rows are counted from the top and the range is half open. rgb_at flips y, so the row is
    // flipped here first: in a 180-row picture row 0 is passed as y = 179 and comes back as row 0.
    Vec3 sum(0.f);
    for (int y = from_row; y < to_row; ++y)
      for (int x = 0; x < image.width; ++x) sum += rgb_at(image, Vec2(x, image.height - 1 - y));
    return sum / static_cast<float>((to_row - from_row) * image.width);
  };
  // The six topmost rows and the lowest 50 of 180. Averaging whole bands keeps a few ants or a
  // panel from deciding the result.
  const Vec3 top = mean(0, 6), bottom = mean(130, 180);
  EXPECT_GT(top.b, top.g);
  EXPECT_GT(bottom.g, bottom.b);
}

// A window under 800x600 has no room for the player's screen: play refuses it before any window
// opens. Without a scene, and with scene 0, play opens on the menu.
TEST(PlayCommand, OpensTheMenuAndRefusesWindowsTooSmallForTheScreen) {
  test::TempFolder folder;
  // A data folder inside the temporary one keeps the player's real saves out of the run; the count
  // of 0 saved games below depends on that.
  const std::string data = " --data-dir " + (folder.path() / "data").string();
  // Each size misses the minimum by a single pixel in one dimension, so both limits are checked
  // separately. Exit code 2 is also what a missing --out gives.
  for (const char* refused : {"play --width 799 --height 600", "play --width 1280 --height 599"})
    EXPECT_EQ(run_myrmex(std::string(refused) + " --seconds 1" + data), 2) << refused;
  EXPECT_EQ(run_myrmex("play --width 800 --height 600 --seconds 0.5 --demo" + data), 0)
      << "the smallest window opens";
  for (const char* menu : {"play", "play --scene 0"}) {
    // Both runs share the data folder, so the log is removed first; otherwise the second run could
    // pass on the line written by the first.
    std::filesystem::remove(folder.path() / "data" / "myrmex.log");
    EXPECT_EQ(run_myrmex(std::string(menu) + " --seconds 0.5" + data), 0) << menu;
    std::ifstream log(folder.path() / "data" / "myrmex.log");
    // Reads the whole log. If the program wrote none, the stream yields an empty string and the
    // search below fails as it should.
    const std::string lines((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(lines.find("the menu lists 0 saved games"), std::string::npos) << menu << lines;
  }
}

TEST(ScreenshotCommand, FailsCleanlyWhenTheFileCannotBeWritten) {
  test::TempFolder folder;
  // The parent folder is never created, so the arguments are valid and only the writing can fail.
  // That separates exit code 1 here from the 2 for bad arguments below.
  const auto out = folder.path() / "missing" / "shot.png";
  EXPECT_EQ(run_myrmex("screenshot --out " + out.string() + " --width 64 --height 64 --frames 1"),
            1);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(run_myrmex("screenshot --width 64"), 2);  // --out is required
}

// --- widgets: drawn where they are, pressed by the mouse ---------------------------------------

struct Panel {
  // The counters live outside the scene because the button actions write to them by reference, and
  // the tests read them directly.
  int clicks = 0;
  int disabled_clicks = 0;
};

// Lays out four widgets that do not overlap. At half scale the button covers x 245..395 and y
// 200..260, and the disabled one covers x 470..570 at the same height, so a click meant for one
// cannot reach the other.
void build_panel(Scene& scene, Panel& panel) {
  GameObject& canvas = scene.create("Canvas");
  canvas.add_component<Canvas>();
  auto add = [&](const char* name, RectTransform rect, Vec4 colour) -> GameObject& {
    GameObject& o = scene.create(name, &canvas.transform());
    o.add_component<RectTransform>(rect);
    o.add_component<Image>(colour);
    return o;
  };
  // Reference layout 1280×720; the window is half that size.
  GameObject& button = add("Button", RectTransform({0.5f, 0.5f}, {0.f, 100.f}, {300.f, 120.f}),
                           {0.9f, 0.1f, 0.1f, 1.f});
  button.add_component<Button>().on_click.add([&panel] { ++panel.clicks; });
  GameObject& off = add("Disabled", RectTransform({0.5f, 0.5f}, {400.f, 100.f}, {200.f, 120.f}),
                        {0.1f, 0.1f, 0.9f, 1.f});
  auto& disabled = off.add_component<Button>();
  // The action is still attached, so a count above 0 would show that a button which is not
  // interactable ran it.
  disabled.interactable = false;
  disabled.on_click.add([&panel] { ++panel.disabled_clicks; });
  GameObject& slider = add("Slider", RectTransform({0.5f, 0.5f}, {0.f, -100.f}, {600.f, 40.f}),
                           {1.f, 1.f, 1.f, 0.f});
  // The maximum of 10 turns a fraction of the track into an easily read value: three quarters
  // along is 7.5.
  slider.add_component<Slider>().set_max_value(10.f);
  GameObject& stick =
      add("Joystick", RectTransform({0.f, 0.f}, {150.f, 150.f}, {200.f, 200.f}), Vec4(1.f));
  stick.add_component<OnScreenStick>(std::string(Input::kJoystick));
}

// Call it after a frame, once the screen has taken the window's size, or the centre would belong
// to another layout. The named object must exist, since the result of find is dereferenced.
Vec2 centre_of(Scene& scene, const char* name) {
  return RectTransform::screen_rect_of(*scene.find(name)).center();
}

TEST(WidgetWindow, AMouseClickOnADrawnButtonRunsItsAction) {
  Panel panel;
  WindowFixture f([&panel](Scene& s) { build_panel(s, panel); });
  const RgbaImage before = f.frame();
  const Vec2 button = centre_of(f.scene(), "Button");
  EXPECT_EQ(button, Vec2(kWidth / 2.f, kHeight / 2.f + 50.f));  // half the reference layout
  const Vec3 drawn = rgb_at(before, button);
  EXPECT_GT(drawn.r, 0.7f);  // the red button is on screen where the click will land
  EXPECT_LT(drawn.g, 0.3f);

  f.click(button);
  EXPECT_EQ(panel.clicks, 1);
  // The button reaches only 30 pixels above its centre, so 80 is well clear of it. The count
  // staying at 1 also shows that the earlier click is not repeated.
  f.click(button + Vec2(0.f, 80.f));  // above the button: nothing
  EXPECT_EQ(panel.clicks, 1);
  f.click(centre_of(f.scene(), "Disabled"));
  EXPECT_EQ(panel.disabled_clicks, 0);
}

TEST(WidgetWindow, PressingAndReleasingOffTheButtonIsNoClick) {
  Panel panel;
  WindowFixture f([&panel](Scene& s) { build_panel(s, panel); });
  f.frame();
  const Vec2 button = centre_of(f.scene(), "Button");
  // The press lands on the button but the release comes 120 pixels higher, all within one frame. A
  // click needs both ends on the button, so the count must stay 0.
  f.push_mouse(SDL_MOUSEBUTTONDOWN, button);
  f.push_mouse(SDL_MOUSEMOTION, button + Vec2(0.f, 120.f));
  f.push_mouse(SDL_MOUSEBUTTONUP, button + Vec2(0.f, 120.f));
  f.frame();
  EXPECT_EQ(panel.clicks, 0);
}

TEST(WidgetWindow, DraggingMovesTheSliderAndTheJoystick) {
  Panel panel;
  WindowFixture f([&panel](Scene& s) { build_panel(s, panel); });
  f.frame();
  const Rect slider = RectTransform::screen_rect_of(*f.scene().find("Slider"));
  // The track is 300 pixels wide and starts at x = 170. The drag ends at x = 395, which is 225 /
  // 300 = 0.75 of the way, or 7.5 out of 10.
  f.drag(slider.center() - Vec2(slider.size.x * 0.5f, 0.f),
         slider.center() + Vec2(slider.size.x * 0.25f, 0.f));
  EXPECT_NEAR(f.scene().find("Slider")->get_component<Slider>()->value(), 7.5f, 0.1f);
  // Ends the slider's drag, because drag() leaves the button down. It also clears `pressed`, so
  // the move that opens the next drag carries no held button.
  f.push_mouse(SDL_MOUSEBUTTONUP, slider.center());

  const Rect stick = RectTransform::screen_rect_of(*f.scene().find("Joystick"));
  // The stick is 100 pixels across, so a quarter of its size is 25 pixels, half of its 50-pixel
  // radius, hence 0.5 on x. The axes are read while the button is still held, as a released stick
  // returns to rest.
  f.drag(stick.center(), stick.center() + Vec2(stick.size.x * 0.25f, 0.f));
  const Vec2 axes = f.engine.services().get<Input>().joystick().axes();
  EXPECT_NEAR(axes.x, 0.5f, 0.05f);
  EXPECT_NEAR(axes.y, 0.f, 0.05f);
}

TEST(WidgetWindow, AFingerDrivesTheJoystickAndTapsButtons) {
  Panel panel;
  WindowFixture f([&panel](Scene& s) { build_panel(s, panel); });
  f.frame();
  const Rect stick = RectTransform::screen_rect_of(*f.scene().find("Joystick"));
  f.push_finger(SDL_FINGERDOWN, stick.center());
  // Half the stick's size is its full radius, so the upward axis reaches 1.
  f.push_finger(SDL_FINGERMOTION, stick.center() + Vec2(0.f, stick.size.y * 0.5f));
  f.frame();
  Input& input = f.engine.services().get<Input>();
  EXPECT_NEAR(input.joystick().y(), 1.f, 0.05f);
  EXPECT_TRUE(input.joystick().is_held());
  ASSERT_EQ(input.touch_count(), 1);  // the game sees the touch as well
  f.push_finger(SDL_FINGERUP, stick.center());
  f.frame();
  f.frame();
  EXPECT_FALSE(input.joystick().is_held());
  EXPECT_EQ(input.joystick().axes(), Vec2(0.f));

  const Vec2 button = centre_of(f.scene(), "Button");
  f.push_finger(SDL_FINGERDOWN, button);
  f.push_finger(SDL_FINGERUP, button);
  f.frame();
  // Exactly one: a tap that ran the action twice would fail here too.
  EXPECT_EQ(panel.clicks, 1);
}

TEST(WidgetWindow, TheDemoBiteButtonCountsBites) {
  WindowFixture f(demo::build);
  f.frame();
  f.click(centre_of(f.scene(), demo::kBiteButton));
  f.click(centre_of(f.scene(), demo::kBiteButton));
  bool counted = false;
  // The label is found by its words, not by an object name, so changing the demo's wording breaks
  // this test. Exactly 2 shows that neither click was lost or doubled.
  for (Text* t : f.scene().find_components<Text>()) counted |= t->text == "Bites: 2";
  EXPECT_TRUE(counted);
}

// --- the 3D view: the live camera's view of the renderers it may see ---------------------------

// A camera at the origin looking along +z and a red box 6 m ahead, 2 m to the right.
void build_view(Scene& scene) {
  GameObject& camera = scene.create("Camera");
  camera.add_component<Camera>().far_clip_plane = 100.f;
  GameObject& sun = scene.create("Sun");
  // The light travels mostly along +z, the way the camera looks, so the face of the box turned to
  // the camera is lit and its red can be recognised.
  sun.transform().set_rotation(math::look_rotation({0.2f, -0.6f, 1.f}));
  sun.add_component<Light>();
  GameObject& box = scene.create("Box");
  // The layer that the test later hides from the camera by number; the two must agree.
  box.layer = 3;
  box.transform().set_position({2.f, 0.f, 6.f});
  box.add_component<MeshRenderer>("box").color = {0.9f, 0.05f, 0.05f, 1.f};
}

// Shading may dim the box's 0.9 red to a little over a third and it still counts, while the limits
// on green and blue keep out grey, white and sky.
bool red(Vec3 c) {
  return c.r > 0.35f && c.g < 0.2f && c.b < 0.2f;
}

TEST(SceneWindow, DrawsWhatTheLiveCameraMaySee) {
  WindowFixture f(build_view);
  GameObject& box = *f.scene().find("Box");
  Camera& camera = *f.scene().find("Camera")->get_component<Camera>();
  f.frame();  // the window's size is now the screen's
  const Vec3 projected = camera.world_to_screen_point(box.transform().position());
  const Vec2 at(projected.x, projected.y);
  // +x is to the right on screen, as the camera's own screen maths says.
  ASSERT_GT(at.x, kWidth / 2.f);
  EXPECT_TRUE(red(rgb_at(f.frame(), at)));
  EXPECT_FALSE(red(rgb_at(f.frame(), Vec2(kWidth - at.x, at.y))));  // nothing mirrored on the left

  // Each way of hiding the box is undone before the next is tried, so every missing box has a
  // single cause. The point was projected earlier and stays valid because neither the camera nor
  // the box moves.
  camera.set_layer_rendered(3, false);
  EXPECT_FALSE(red(rgb_at(f.frame(), at)));
  camera.set_layer_rendered(3, true);
  box.get_component<MeshRenderer>()->set_enabled(false);
  EXPECT_FALSE(red(rgb_at(f.frame(), at)));
  box.get_component<MeshRenderer>()->set_enabled(true);
  camera.set_enabled(false);  // no live camera: sky only
  EXPECT_FALSE(red(rgb_at(f.frame(), at)));
}

// A box floating over a wide plane, the sun low on the right: its shadow falls to the left.
void build_shadow_view(Scene& scene) {
  GameObject& camera = scene.create("Camera");
  camera.transform().set_position({0.f, 8.f, -8.f});
  camera.transform().look_at({0.f, 0.f, 0.f});
  camera.add_component<Camera>().far_clip_plane = 200.f;
  GameObject& sun = scene.create("Sun");
  // The light falls at 45 degrees towards -x, so a point at height h throws its shadow h to the
  // left. With a unit box mesh scaled to 2, the box spans x -1..1 and y 0.5..2.5, and its shadow
  // covers x -3.5..0.5 on the ground.
  sun.transform().set_rotation(math::look_rotation({-1.f, -1.f, 0.f}));
  sun.add_component<Light>();
  GameObject& ground = scene.create("Ground");
  ground.transform().set_local_scale({40.f, 1.f, 40.f});
  ground.add_component<MeshRenderer>("plane").color = Vec4(0.8f);
  GameObject& box = scene.create("Box");
  box.transform().set_position({0.f, 1.5f, 0.f});
  box.transform().set_local_scale(Vec3(2.f));
  box.add_component<MeshRenderer>("box");
}

TEST(SceneWindow, TheSunCastsShadowsFromQualityLevelTwo) {
  WindowFixture f(build_shadow_view);
  f.frame();
  Camera& camera = *f.scene().find("Camera")->get_component<Camera>();
  // Ground left of the box (in its shadow) and open ground as far to the right.
  auto brightness = [](Vec3 c) { return c.r + c.g + c.b; };
  // x = -2.5 is inside that shadow and x = 2.5 is outside it. The two points mirror each other
  // about the camera's axis, so without shadows they should look alike.
  const Vec2 shaded_at(camera.world_to_screen_point({-2.5f, 0.f, 0.f}));
  const Vec2 open_at(camera.world_to_screen_point({2.5f, 0.f, 0.f}));

  // Level 0 is the control: with no shadow the two points match, which shows that the difference
  // at level 3 comes from the shadow and not from the shading.
  f.engine.services().get<QualitySettings>().set_level(0);
  const RgbaImage flat = f.frame();
  EXPECT_NEAR(brightness(rgb_at(flat, shaded_at)), brightness(rgb_at(flat, open_at)), 0.1f);
  f.engine.services().get<QualitySettings>().set_level(3);
  const RgbaImage shaded = f.frame();
  EXPECT_LT(brightness(rgb_at(shaded, shaded_at)), 0.75f * brightness(rgb_at(shaded, open_at)));
}

TEST(SceneWindow, FarModelsUseCoarserCuts) {
  WindowFixture f([](Scene& scene) {
    scene.create("Camera").add_component<Camera>().far_clip_plane = 500.f;
    // One ant close to the camera and one far off, both straight ahead so that neither falls
    // outside the view.
    for (float z : {1.5f, 150.f}) {
      GameObject& ant = scene.create("Ant");
      ant.transform().set_position({0.f, 0.f, z});
      ant.add_component<Animator>();
      auto& body = ant.add_component<SkinnedMeshRenderer>("ant");
      body.bounds_extents = Vec3(0.5f, 0.35f, 0.75f);
    }
  });
  f.frame();
  GlRenderer& renderer = f.front->renderer();
  // prepare sorts the scene into batches by mesh without drawing them, so the choice of cut can be
  // read from the batch sizes. The near ant must be in "ant" and the far one in "ant@3".
  f.front->scene_drawer().prepare(f.scene(), kWidth, kHeight, 1.f / 60.f);
  EXPECT_EQ(renderer.batch(renderer.find("ant")).size(), 1u);
  EXPECT_EQ(renderer.batch(renderer.find("ant@3")).size(), 1u);
  renderer.discard_batches();
}

// Ants standing close in front of the camera, near enough for their finest cuts; a low sun.
void build_ant_crowd(Scene& scene, int ants) {
  scene.create("Camera").add_component<Camera>().far_clip_plane = 500.f;
  GameObject& sun = scene.create("Sun");
  sun.transform().set_rotation(math::look_rotation({-1.f, -1.f, 0.3f}));
  sun.add_component<Light>();
  // Rows of eight, half a metre apart and centred on the camera: x runs from -1.75 to 1.75 and
  // each new row stands 0.5 m deeper. With 40 ants the last, i = 39, is at x = 1.75, z = 4.
  for (int i = 0; i < ants; ++i) {
    GameObject& ant = scene.create("Ant");
    ant.transform().set_position(
        {0.5f * static_cast<float>(i % 8) - 1.75f, -0.5f, 2.f + 0.5f * static_cast<float>(i / 8)});
    ant.add_component<Animator>();
    ant.add_component<SkinnedMeshRenderer>("ant").bounds_extents = Vec3(0.5f, 0.35f, 0.75f);
  }
}

// The ant cut each batched ant was given, finest first, and the triangles they make together.
struct AntCuts {
  // Indexed by level, so entry 0 counts the ants drawn with the finest cut.
  std::vector<size_t> ants_at_level;
  int64_t triangles = 0;
};
// Prepares one frame without drawing and reads back which cut each ant got. Level 0 is the plain
// name "ant"; the others add the suffix and their number. The batches are discarded at the end so
// that the next prepare or draw does not begin with these instances still in them.
AntCuts prepared_ant_cuts(FrontEnd& front, Scene& scene) {
  GlRenderer& renderer = front.renderer();
  front.scene_drawer().prepare(scene, kWidth, kHeight, 1.f / 60.f);
  AntCuts cuts;
  for (int level = 0; level < kAntDetailLevels; ++level) {
    const MeshId mesh = renderer.find(
        level == 0 ? "ant" : "ant" + std::string(kDetailSuffix) + std::to_string(level));
    cuts.ants_at_level.push_back(renderer.batch(mesh).size());
    cuts.triangles +=
        static_cast<int64_t>(renderer.batch(mesh).size()) * renderer.triangle_count(mesh);
  }
  renderer.discard_batches();
  return cuts;
}

TEST(SceneWindow, ACrowdOverTheTriangleBudgetTakesCoarserCutsToKeepWithinIt) {
  WindowFixture f([](Scene& scene) { build_ant_crowd(scene, 40); });
  f.frame();
  const AntCuts free = prepared_ant_cuts(*f.front, f.scene());
  ASSERT_EQ(free.ants_at_level.back(), 0u) << "near ants need no coarsest cut";
  // A quarter of what the crowd takes when left alone, so the budget stays meaningful even if the
  // ant's model changes.
  f.front->scene_drawer().set_triangle_budget(free.triangles / 4);
  const AntCuts budgeted = prepared_ant_cuts(*f.front, f.scene());
  EXPECT_LE(budgeted.triangles, free.triangles / 4);
  // Counting the ants over all levels rules out meeting the budget by leaving some of them out.
  size_t drawn = 0;
  for (size_t n : budgeted.ants_at_level) drawn += n;
  EXPECT_EQ(drawn, 40u) << "every ant is still drawn";
  // A budget the crowd fits changes nothing.
  f.front->scene_drawer().set_triangle_budget(free.triangles);
  // The budget equals the crowd's own total, so this also fixes the limit as inclusive.
  EXPECT_EQ(prepared_ant_cuts(*f.front, f.scene()).ants_at_level, free.ants_at_level);
}

TEST(SceneWindow, AModelCastsTheShadowOfItsNextCoarserCut) {
  WindowFixture f([](Scene& scene) { build_ant_crowd(scene, 1); });
  // Shadows are off at level 0 and on at this level; without them there would be no shadow
  // triangles to compare.
  f.engine.services().get<QualitySettings>().set_level(3);
  f.frame();
  const AntCuts cuts = prepared_ant_cuts(*f.front, f.scene());
  // Finds the level that holds the single ant. If none did, the search would end at
  // kAntDetailLevels and the assertion below would stop the test.
  const auto level =
      static_cast<int>(std::find(cuts.ants_at_level.begin(), cuts.ants_at_level.end(), 1u) -
                       cuts.ants_at_level.begin());
  ASSERT_LT(level + 1, kAntDetailLevels) << "the ant stands near enough for a finer cut";
  const FrameStats stats = f.front->scene_drawer().draw(f.scene(), kWidth, kHeight, 1.f / 60.f);
  GlRenderer& renderer = f.front->renderer();
  // The visible triangles match the prepared count exactly, so shadow triangles have to be counted
  // apart from them.
  EXPECT_EQ(stats.triangles, cuts.triangles);
  EXPECT_EQ(stats.shadow_triangles,
            renderer.triangle_count(
                renderer.find("ant" + std::string(kDetailSuffix) + std::to_string(level + 1))));
}

TEST(WindowLifetime, ResizingReachesTheScreenLayout) {
  Panel panel;
  WindowFixture f([&panel](Scene& s) { build_panel(s, panel); }, /*hidden=*/false);
  f.frame();
  SDL_SetWindowSize(f.front->window().sdl_window(), 1120, 630);
  // The window system answers the request through events.
  for (int i = 0; i < 50 && f.front->window().width() != 1120; ++i) {
    SDL_Delay(10);
    f.front->pump_events();
  }
  f.front->pump_events();
  f.engine.frame(1.f / 60.f);
  // Uses present because the fixture's frame() captures at kWidth × kHeight, whatever the window's
  // new size.
  f.front->present(1.f / 60.f);
  const Screen& screen = f.engine.services().get<Screen>();
  EXPECT_EQ(screen.width, 1120);
  EXPECT_EQ(screen.height, 630);
  // The button keeps its place in the reference layout, scaled by 0.875, and a click there
  // still lands on it.
  const Vec2 button = centre_of(f.scene(), "Button");
  // 1120 / 1280 and 630 / 720 are both 0.875, so the offset of 100 becomes 87.5 above the centre
  // at (560, 315).
  EXPECT_EQ(button, Vec2(560.f, 315.f + 87.5f));
  // Built by hand because push_mouse flips y with kHeight; here the window is 630 high, so y = 402
  // is sent as 228.
  SDL_Event e{};
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(button.x);
    e.button.y = 630 - static_cast<int>(button.y);
    SDL_PushEvent(&e);
  }
  // No engine step follows, so the count below requires the button's action to run while the
  // events are being pumped.
  f.front->pump_events();
  EXPECT_EQ(panel.clicks, 1);
}

TEST(SceneWindow, EveryModelTheScenesNameIsRegistered) {
  // The scene is empty and no frame runs, so the names must be registered by the time the front
  // end is constructed. find gives a negative id for an unknown name.
  WindowFixture f([](Scene&) {});
  const GlRenderer& renderer = f.front->renderer();
  for (const char* name :
       {"ant",          "ant_soldier", "ant_queen",  "ant_male",    "spider",      "spider_soldier",
        "spider_queen", "spider_male", "mantis",     "scorpion",    "wasp",        "ladybug",
        "tick",         "wings",       "egg",        "larva",       "pupa",        "apple_piece",
        "berry",        "protein",     "dirt",       "apple",       "orange",      "rock",
        "wall",         "marker",      "focus_ring", "feed_marker", "build_point", kTreeMesh,
        kBushMesh,      kGrassMesh})
    EXPECT_GE(renderer.find(name), 0) << name;
  // Creatures have a coarser cut for the distance.
  EXPECT_GE(renderer.find(std::string("spider") + kDetailSuffix + "1"), 0);
}

// A wall the scene made itself, 4 m square at z = 0, its front facing -z, drawn red.
void build_wall_view(Scene& scene, float camera_z) {
  auto wall = std::make_shared<MeshGeometry>();
  wall->vertices = {{-2.f, -2.f, 0.f}, {-2.f, 2.f, 0.f}, {2.f, 2.f, 0.f}, {2.f, -2.f, 0.f}};
  // Seen from -z the corners run clockwise: bottom left, top left, top right, bottom right. That
  // winding makes -z the front, and reversing the indices would turn the wall round.
  wall->indices = {0, 1, 2, 0, 2, 3};
  scene.service<MeshLibrary>().add("test/wall", wall);
  GameObject& o = scene.create("Wall");
  auto& r = o.add_component<MeshRenderer>("test/wall");
  r.color = {1.f, 0.f, 0.f, 1.f};
  // Half the wall's size on x and y, with a little depth so that the flat mesh does not have empty
  // bounds.
  r.bounds_extents = {2.f, 2.f, 0.1f};
  GameObject& camera = scene.create("Camera");
  camera.transform().set_position({0.f, 0.f, camera_z});
  camera.transform().look_at({0.f, 0.f, 0.f});
  camera.add_component<Camera>();
}

// Compares channels by ratio because this scene has no light and the wall may look dim: (120, 30,
// 30) passes. The floor of 40 keeps nearly black pixels such as (30, 10, 10) from counting as red.
bool reddish(uint32_t rgba) {
  const int r = static_cast<int>(rgba >> 24), g = static_cast<int>((rgba >> 16) & 0xff),
            b = static_cast<int>((rgba >> 8) & 0xff);
  return r > 2 * g && r > 2 * b && r > 40;
}

TEST(SceneWindow, SceneMadeMeshesAreDrawnFromTheirFrontOnly) {
  {
    // Each fixture has its own scope, so the first window and its GL context are gone before the
    // second opens. Only the sign of the camera's z differs between the two.
    WindowFixture f([](Scene& s) { build_wall_view(s, -5.f); });
    const RgbaImage image = f.frame();
    EXPECT_TRUE(reddish(image.pixel(kWidth / 2, kHeight / 2))) << "seen from its front";
  }
  {
    WindowFixture f([](Scene& s) { build_wall_view(s, 5.f); });
    const RgbaImage image = f.frame();
    EXPECT_FALSE(reddish(image.pixel(kWidth / 2, kHeight / 2))) << "seen from behind: see-through";
  }
}

TEST(SceneWindow, TheTerrainGrowsPlantsAroundTheCamera) {
  WindowFixture f([](Scene& scene) {
    GameObject& camera = scene.create("Camera");
    // The middle of a flat terrain of 1000 × 1000 m, so there is ground in every direction and no
    // edge comes within the 300 m far clip.
    camera.transform().set_position({500.f, 2.f, 500.f});
    camera.transform().look_at({500.f, 0.f, 560.f});
    camera.add_component<Camera>().far_clip_plane = 300.f;
    scene.create("Terrain").add_component<Terrain>().set_heights(2, std::vector<float>(4, 0.f),
                                                                 Vec3(1000.f, 10.f, 1000.f));
  });
  GlRenderer& renderer = f.front->renderer();
  // Prepares the same scene anew on each call without stepping the engine, so a changed terrain
  // setting must be picked up by prepare itself.
  auto batches = [&] {
    f.front->scene_drawer().prepare(f.scene(), kWidth, kHeight, 1.f / 60.f);
    const size_t trees = renderer.batch(renderer.find(kTreeMesh)).size();
    const size_t grass = renderer.batch(renderer.find(kGrassMesh)).size();
    renderer.discard_batches();
    return std::pair(trees, grass);
  };
  f.frame();
  const auto [trees, grass] = batches();
  EXPECT_GT(trees, 0u);
  EXPECT_GT(grass, 0u);
  // Turning the settings down takes effect on the next frame.
  Terrain& terrain = *f.scene().find_components<Terrain>().front();
  terrain.draw_trees = false;
  terrain.detail_object_density = 0.f;
  const auto [no_trees, no_grass] = batches();
  EXPECT_EQ(no_trees, 0u);
  EXPECT_EQ(no_grass, 0u);
}

TEST(SceneWindow, TheDrawnFrameFollowsTheDrawingSettings) {
  WindowFixture f([](Scene& scene) {
    GameObject& camera = scene.create("Camera");
    camera.transform().set_position({500.f, 2.f, 500.f});
    camera.transform().look_at({500.f, 0.f, 560.f});
    camera.add_component<Camera>().far_clip_plane = 300.f;
    GameObject& ground = scene.create("Terrain");
    ground.add_component<Terrain>().set_heights(2, std::vector<float>(4, 0.f),
                                                Vec3(1000.f, 10.f, 1000.f));
    auto& look = ground.add_component<MeshRenderer>("terrain");
    // The mesh starts at the terrain's corner, so its bounds are centred at 500 with extents of
    // 500 to cover 0..1000 on x and z.
    look.bounds_center = Vec3(500.f, 0.f, 500.f);
    look.bounds_extents = Vec3(500.f, 5.f, 500.f);
  });
  GlRenderer& renderer = f.front->renderer();
  Camera& camera = *f.scene().find_components<Camera>().front();
  Terrain& terrain = *f.scene().find_components<Terrain>().front();
  const Vec3 eye = camera.transform().position();
  // The farthest grass tuft drawn (along the ground), and the shadows the frame asks for.
  auto prepare = [&] {
    const auto prepared = f.front->scene_drawer().prepare(f.scene(), kWidth, kHeight, 1.f / 60.f);
    float farthest = 0.f;
    // Column 3 of the model matrix holds the tuft's position. Height is left out, so the eye being
    // 2 m above the ground does not lengthen the distance.
    for (const Instance& grass : renderer.batch(renderer.find(kGrassMesh)))
      farthest = std::max(
          farthest, glm::distance(Vec2(grass.model[3].x, grass.model[3].z), Vec2(eye.x, eye.z)));
    renderer.discard_batches();
    return std::pair(farthest, prepared.lighting.shadow_distance);
  };
  f.frame();
  f.scene().service<QualitySettings>().set_level(0);
  auto [farthest, shadows] = prepare();
  EXPECT_GT(farthest, 40.f) << "the terrain's own grass distance, 80 m";
  EXPECT_FLOAT_EQ(shadows, 0.f);
  // A far clip shorter than both the grass distance and the level's shadow distance, so each of
  // them has to be cut to 30.
  camera.far_clip_plane = 30.f;
  f.scene().service<QualitySettings>().set_level(5);
  std::tie(farthest, shadows) = prepare();
  EXPECT_GT(farthest, 0.f);
  EXPECT_LE(farthest, 30.f) << "no grass beyond the far clip";
  EXPECT_FLOAT_EQ(shadows, 30.f) << "level 5's 70 m, cut at the far clip";

  // Beyond the billboard distance trees take their coarsest cut.
  camera.far_clip_plane = 300.f;
  // Inside the 300 m far clip, so this setting and not the clip decides where the trees end.
  terrain.tree_distance = 150.f;
  auto tree_cuts = [&](float billboard) {
    terrain.tree_billboard_distance = billboard;
    f.front->scene_drawer().prepare(f.scene(), kWidth, kHeight, 1.f / 60.f);
    // The starting values show an empty batch: with no coarsest tree the first stays at 1e9, which
    // a later check relies on, and with no finest tree the second stays at 0.
    std::pair<float, float> nearest_coarsest{1e9f, 0.f};  // and the farthest finest
    for (const Instance& tree : renderer.batch(renderer.find(std::string(kTreeMesh) + "@2")))
      nearest_coarsest.first =
          std::min(nearest_coarsest.first,
                   glm::distance(Vec2(tree.model[3].x, tree.model[3].z), Vec2(eye.x, eye.z)));
    for (const Instance& tree : renderer.batch(renderer.find(kTreeMesh)))
      nearest_coarsest.second =
          std::max(nearest_coarsest.second,
                   glm::distance(Vec2(tree.model[3].x, tree.model[3].z), Vec2(eye.x, eye.z)));
    const size_t middle = renderer.batch(renderer.find(std::string(kTreeMesh) + "@1")).size();
    renderer.discard_batches();
    return std::tuple(nearest_coarsest.first, nearest_coarsest.second, middle);
  };
  // A billboard distance of 25 m is shorter than the finest cut's 45 m, so trees go straight from
  // finest to coarsest and the middle batch stays empty.
  const auto [coarse_from, fine_to, middle] = tree_cuts(25.f);
  EXPECT_GE(coarse_from, 25.f);
  EXPECT_LT(coarse_from, 150.f) << "the far trees are there, at their coarsest";
  EXPECT_LE(fine_to, 25.f);
  EXPECT_EQ(middle, 0u);
  // With the billboard distance equal to the tree distance, no tree is far enough for the coarsest
  // cut, and the middle one fills the range from 45 m to 150 m.
  const auto [far_coarse_from, far_fine_to, far_middle] = tree_cuts(150.f);
  EXPECT_GT(far_middle, 0u) << "between the finest cut's 45 m and the billboard distance";
  EXPECT_EQ(far_coarse_from, 1e9f) << "no tree beyond the tree distance";
  EXPECT_LE(far_fine_to, 45.f);

  // Two draws of an unchanged scene except for the heightmap flag, so the instance count may
  // differ only by the terrain's own mesh.
  const int with_heightmap =
      f.front->scene_drawer().draw(f.scene(), kWidth, kHeight, 1.f / 60.f).instances;
  terrain.draw_heightmap = false;
  const int without =
      f.front->scene_drawer().draw(f.scene(), kWidth, kHeight, 1.f / 60.f).instances;
  EXPECT_EQ(without, with_heightmap - 1) << "a terrain mesh stands in for the heightmap";
}

TEST(WindowLifetime, ClosesCleanlyAndOpensAgain) {
  // The window is destroyed at the end of each pass, so the second pass shows that closing it
  // released what a new window and GL context need.
  for (int i = 0; i < 2; ++i) {
    WindowOptions options;
    options.hidden = true;
    options.width = 200;
    options.height = 100;
    Window window(options);
    EXPECT_EQ(window.width(), 200);
    EXPECT_EQ(window.gl_renderer().find('?'), std::string::npos);  // the driver answered
  }
}

}  // namespace
}  // namespace myrmex::render

namespace myrmex::render {
namespace {

// SDL's dummy audio driver (set for this binary) consumes sound at the real rate, as a device
// would.
TEST(AudioDevice, PlaysTheSoundsMadeAtStart) {
  // open gives null when there is no usable device, so the test stops here before using it.
  std::shared_ptr<SdlAudio> audio = SdlAudio::open();
  ASSERT_NE(audio, nullptr);
  // A looping sound runs beside the one-shot, to show that one voice ending or being stopped is
  // told apart from the other.
  const VoiceId loop = audio->play(AudioClips::kAmbient, 0.5f, true);
  const VoiceId bite = audio->play(AudioClips::kBite, 1.f, false);
  EXPECT_TRUE(audio->is_playing(bite));
  // The one-shot ends by itself after its length (plus the device's buffer); the loop goes on.
  for (int i = 0; i < 200 && audio->is_playing(bite); ++i) SDL_Delay(10);
  EXPECT_FALSE(audio->is_playing(bite));
  EXPECT_TRUE(audio->is_playing(loop));
  audio->stop(loop);
  EXPECT_FALSE(audio->is_playing(loop));
  // An unknown name starts nothing and returns 0, so 0 must not be used as the id of a playing
  // voice.
  EXPECT_EQ(audio->play("no such clip", 1.f, false), 0u);
}

}  // namespace
}  // namespace myrmex::render
