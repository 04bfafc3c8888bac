// A game scene in a real window, played through the window's own events: keys walk the player
// from the meadow into the queen's chamber, a mouse click and a key work the character panel,
// and pictures of the screen are kept (in the build's screens/ folder) to be looked at.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/rect_transform.h"
#include "persistence/loader.h"
#include "player/player_brain.h"
#include "player/player_movement.h"
#include "presentation/camera_follow.h"
#include "presentation/camera_manager.h"
#include "render/front_end.h"
#include "render/terrain_detail.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "scenes/world_layout.h"
#include "window/game_window_rig.h"

namespace myrmex::render {
namespace {

// the smallest window the game opens, widened to 16:9
constexpr int kWidth = 1068;
constexpr int kHeight = 600;
constexpr float kFrame = 1.f / 60.f;

struct GameWindow : myrmex::test::GameWindowRig {
  GameWindow() : GameWindowRig(kWidth, kHeight) {
    // until the world stands and the loader has made the colony (the loading screen goes then)
    for (int i = 0; i < 900; ++i) {
      frame();
      auto* builder = engine.scene()->find_component<WorldBuilder>();
      auto* loader = engine.scene()->find_component<Loader>();
      if (builder && builder->done() && loader && loader->is_loaded) break;
    }
    frames(30);
  }
  Scene& scene() { return *engine.scene(); }
  GameObject& player() { return *scene().find("player"); }
  void click(Vec2 screen) {
    const int x = static_cast<int>(screen.x), y = kHeight - static_cast<int>(screen.y);
    myrmex::test::push_mouse_move(window_id(), x, y);
    for (bool down : {true, false})
      myrmex::test::push_mouse_button(window_id(), SDL_BUTTON_LEFT, down, x, y);
    frame();
  }
  void mouse(Uint32 type, Vec2 screen, Uint8 button = SDL_BUTTON_LEFT) {
    const int x = static_cast<int>(screen.x), y = kHeight - static_cast<int>(screen.y);
    if (type == SDL_MOUSEMOTION) {
      myrmex::test::push_mouse_move(window_id(), x, y, buttons);
      return;
    }
    const bool down = type == SDL_MOUSEBUTTONDOWN;
    myrmex::test::push_mouse_button(window_id(), button, down, x, y);
    const Uint32 mask = SDL_BUTTON(button);
    buttons = down ? buttons | mask : buttons & ~mask;
  }
  // Where a screen object lies, in window pixels.
  Rect rect_of(const std::string& name) {
    GameObject* o = scene().find(name);
    return o ? RectTransform::screen_rect_of(*o) : Rect{};
  }
  RgbaImage shoot(const std::string& name) {
    RgbaImage image = front->capture(kWidth, kHeight, kFrame);
    const std::filesystem::path folder = MYRMEX_SCREENS_DIR;
    std::filesystem::create_directories(folder);
    write_png(folder / (name + ".png"), image);
    return image;
  }

  // Steers by the keys: left/right arrows towards the target, up arrow while facing it.
  bool walk_to(Vec3 target) {
    bool held[3] = {false, false, false};
    const SDL_Keycode keys[3] = {SDLK_UP, SDLK_LEFT, SDLK_RIGHT};
    auto hold = [&](int k, bool down) {
      if (held[k] != down) key(keys[k], down);
      held[k] = down;
    };
    for (int i = 0; i < 60 * 30; ++i) {
      const Vec3 p = player().transform().position();
      const Vec3 f = player().transform().forward();
      const Vec2 to(target.x - p.x, target.z - p.z);
      if (glm::length(to) < 1.2f) {
        for (int k = 0; k < 3; ++k) hold(k, false);
        frame();
        return true;
      }
      float error = glm::degrees(std::atan2(to.x, to.y) - std::atan2(f.x, f.z));
      error -= 360.f * std::round(error / 360.f);
      hold(0, std::abs(error) < 35.f);
      hold(1, error < -6.f);
      hold(2, error > 6.f);
      frame();
    }
    return false;
  }

  Uint32 buttons = 0;
};

Vec3 rgb(const RgbaImage& image, Vec2 screen) {
  const uint32_t p =
      image.pixel(static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y));
  return Vec3(static_cast<float>((p >> 24) & 0xFF), static_cast<float>((p >> 16) & 0xFF),
              static_cast<float>((p >> 8) & 0xFF)) /
         255.f;
}

TEST(PlayerWindow, KeysWalkThePlayerIntoTheNestUnderItsScreen) {
  GameWindow w;
  ASSERT_NE(w.scene().find("player"), nullptr);
  Player_Brain& brain = *w.player().get_component<Player_Brain>();

  // on the meadow: the bars full, the open sky, the sun at full strength
  const RgbaImage surface = w.shoot("hud_surface");
  const Rect energy = w.rect_of("Energy_Bar");
  const Vec3 bar = rgb(surface, energy.min + energy.size * Vec2(0.8f, 0.5f));
  EXPECT_GT(bar.r, 0.8f);
  EXPECT_GT(bar.g, 0.55f);
  EXPECT_LT(bar.b, 0.35f) << "the energy bar's yellow";
  const Rect mandibles = w.rect_of("Mandible_Button");
  EXPECT_GT(mandibles.size.x, 90.f) << "a button a finger or a mouse finds";
  EXPECT_TRUE(w.scene().system<Environment>().sky == Sky::standard());

  // the arrow keys walk it along its facing, into the nest
  const Vec3 start = w.player().transform().position();
  std::vector<Vec3> way = layout::entrance_tunnel_path();
  way.push_back(layout::kNestPoint);
  for (const Vec3& p : way) ASSERT_TRUE(w.walk_to(p)) << "stuck before z " << p.z;
  const Vec3 inside = w.player().transform().position();
  EXPECT_LT(inside.z, -8.f);
  EXPECT_NEAR(inside.y, layout::kNestFloor + 0.45f, 0.3f);
  EXPECT_GT(glm::length(inside - start), 25.f);
  w.frames(20);  // the camera settles in the chamber

  const RgbaImage nest = w.shoot("hud_nest");
  EXPECT_TRUE(w.scene().system<Environment>().sky == Sky::alternative());
  const Camera* live = Camera::live(w.scene());
  ASSERT_NE(live, nullptr);
  EXPECT_FALSE(live->renders_layer(11)) << "no terrain over the chamber";
  for (Light* light : w.scene().find_components<Light>()) EXPECT_FLOAT_EQ(light->intensity, 0.6f);
  EXPECT_NE(nest.distinct_colours(), surface.distinct_colours());

  // the character panel by a click, a character by its key
  const Rect character = w.rect_of("Character_Button");
  w.click(character.center());
  ASSERT_TRUE(brain.chracter_change_panel->active_self());
  w.shoot("hud_nest_characters");
  w.tap(SDLK_4);
  EXPECT_EQ(brain.current_chracter, 3);
  EXPECT_FALSE(brain.chracter_change_panel->active_self());
  EXPECT_TRUE(brain.fly_button->active_self());
  w.frames(5);
  w.shoot("hud_nest_winged_queen");
}

TEST(PlayerWindow, DialogsAnswerTheirKeysTheStickWalksAndTheRightButtonLooks) {
  GameWindow w;
  Player_Brain& brain = *w.player().get_component<Player_Brain>();

  // the message dialog, closed by its key
  brain.show_info_diag(Player_Brain::kLowEnergyText);
  w.frames(2);
  w.shoot("hud_message");
  w.tap(SDLK_RETURN);
  EXPECT_FALSE(brain.info_dialog->active_self());

  // dead: the dialog's key brings the player back to the start after two seconds
  const Vec3 start = brain.start_trafo;
  w.player().transform().set_position(start + Vec3(0.f, 1.f, 5.f));
  brain.health_level = 0.f;
  brain.die();
  w.frames(40);  // the health bar has caught up
  w.shoot("hud_death");
  w.tap(SDLK_RETURN);
  EXPECT_FLOAT_EQ(brain.health_level, 1.f);
  w.frames(130);
  EXPECT_FALSE(brain.die_diag->active_self());
  EXPECT_LT(glm::length(w.player().transform().position() - start), 0.3f);

  // the on-screen joystick pushed up by the mouse walks the player forward (out onto the open
  // meadow, where no nest ant is in the way)
  w.player().transform().set_rotation(kQuatIdentity);
  const Rect stick = w.rect_of("Joystick");
  const Vec3 before = w.player().transform().position();
  w.mouse(SDL_MOUSEMOTION, stick.center());
  w.mouse(SDL_MOUSEBUTTONDOWN, stick.center());
  w.frame();
  w.mouse(SDL_MOUSEMOTION, stick.center() + Vec2(0.f, stick.size.y * 0.45f));
  w.frames(60);
  w.mouse(SDL_MOUSEBUTTONUP, stick.center() + Vec2(0.f, stick.size.y * 0.45f));
  w.frame();
  const Vec3 moved = w.player().transform().position() - before;
  EXPECT_GT(glm::dot(moved, w.player().transform().forward()), 5.f);

  // dragging with the right button held over the view turns the close camera (the player held
  // still: walking would ease the look back)
  w.player().get_component<Player_Movement>()->is_stop = true;
  auto& follow = *w.scene().find("Camera1")->get_component<CameraFollow2>();
  const float yaw = follow.rotY;
  const Vec2 middle(kWidth * 0.5f, kHeight * 0.6f);
  w.mouse(SDL_MOUSEMOTION, middle);
  w.mouse(SDL_MOUSEBUTTONDOWN, middle, SDL_BUTTON_RIGHT);
  w.frame();
  for (int i = 1; i <= 5; ++i) {
    w.mouse(SDL_MOUSEMOTION, middle + Vec2(20.f * static_cast<float>(i), 0.f));
    w.frame();
  }
  w.mouse(SDL_MOUSEBUTTONUP, middle + Vec2(100.f, 0.f), SDL_BUTTON_RIGHT);
  w.frame();
  EXPECT_GT(follow.rotY - yaw, 5.f);
  const float after_look = follow.rotY;
  // without the button the mouse is only a pointer (a look would turn it by degrees; the
  // close camera still follows the player's own slight turns)
  w.mouse(SDL_MOUSEMOTION, middle);
  w.frames(3);
  EXPECT_NEAR(follow.rotY, after_look, 0.5f);
}

// Pictures of the views a newcomer meets: the close and far cameras half way up the entrance
// tunnel, and the high view over a wood, where the player's ant wears a marker that no canopy
// hides.
TEST(PlayerWindow, TunnelCamerasSeeTheAntAndTheHighViewMarksItClearOfCanopies) {
  GameWindow w;
  Camera_Manager& cameras = *w.scene().find_component<Camera_Manager>();
  auto go_live = [&](const char* name) {
    for (int i = 0; i < 3 && !w.scene().find(name); ++i) cameras.change_camera();
    ASSERT_NE(w.scene().find(name), nullptr) << name;
  };
  auto hold_at = [&](Vec3 floor, Vec3 forward) {
    w.player().transform().set_position(floor + Vec3(0.f, 0.5f, 0.f));
    forward.y = 0.f;
    w.player().transform().set_rotation(math::look_rotation(glm::normalize(forward)));
    w.player().get_component<Player_Movement>()->is_stop = true;
  };
  // Pixels near a screen point (bottom-left origin) that match `wanted`.
  auto count_near = [&](const RgbaImage& image, Vec3 screen, int half, auto wanted) {
    int found = 0;
    for (int y = -half; y <= half; ++y)
      for (int x = -half; x <= half; ++x) {
        const int px = static_cast<int>(screen.x) + x;
        const int py = image.height - 1 - (static_cast<int>(screen.y) + y);
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
        const uint32_t c = image.pixel(px, py);
        if (wanted((c >> 24) & 0xff, (c >> 16) & 0xff, (c >> 8) & 0xff)) ++found;
      }
    return found;
  };
  auto dark = [](uint32_t r, uint32_t g, uint32_t b) { return r + g + b < 90; };  // the ant

  const std::vector<Vec3> tunnel = layout::entrance_tunnel_path();
  const Vec3 floor = glm::mix(tunnel[1], tunnel[2], 0.5f);
  for (const char* name : {"Camera1", "Camera2"}) {
    hold_at(floor, tunnel[2] - tunnel[1]);
    go_live(name);
    w.frames(90);
    const RgbaImage image = w.shoot(std::string("view_tunnel_") + name);
    const Camera* live = Camera::live(w.scene());
    ASSERT_NE(live, nullptr);
    const Vec3 body = live->world_to_screen_point(w.player().transform().position());
    EXPECT_GT(count_near(image, body, 12, dark), 40) << name << ": the ant is in the picture";
  }

  // a wood on the meadow: the nearest tree to a spot away from the nest
  const Terrain& terrain = *w.scene().find_component<Terrain>();
  DetailView view;
  view.camera = Vec3(500.f, 0.f, 300.f);
  view.tree_distance = 120.f;
  view.grass_distance = 0.f;
  std::vector<DetailInstance> plants;
  gather_terrain_detail(terrain, view, plants);
  const DetailInstance* tree = nullptr;
  for (const DetailInstance& d : plants)
    if (d.kind == DetailKind::Tree && (!tree || glm::distance(d.position, view.camera) <
                                                    glm::distance(tree->position, view.camera)))
      tree = &d;
  ASSERT_NE(tree, nullptr);
  // the close camera right behind a trunk: the tree is left out rather than hiding the ant
  hold_at(tree->position + Vec3(0.f, 0.f, 2.f), {0.f, 0.f, 1.f});
  go_live("Camera1");
  w.frames(300);  // the camera travels from the tunnel at its bounded speed
  {
    const RgbaImage image = w.shoot("view_behind_tree");
    const Camera* close = Camera::live(w.scene());
    ASSERT_NE(close, nullptr);
    const Vec3 body = close->world_to_screen_point(w.player().transform().position());
    EXPECT_GT(count_near(image, body, 12, dark), 40) << "no trunk between the camera and the ant";
  }
  hold_at(tree->position + Vec3(1.5f, 0.f, 1.5f), {0.f, 0.f, 1.f});
  w.player().transform().set_position(w.player().transform().position() +
                                      Vec3(0.f, 0.2f, 0.f));  // over the roots
  go_live("Camera3");
  w.frames(200);
  const RgbaImage high = w.shoot("view_high");
  const Camera* live = Camera::live(w.scene());
  ASSERT_NE(live, nullptr);
  const Vec3 marker =
      live->world_to_screen_point(w.player().transform().position() + Vec3(0.f, 2.f, 0.f));
  auto yellow = [](uint32_t r, uint32_t g, uint32_t b) { return r > 180 && g > 140 && b < 90; };
  EXPECT_GT(count_near(high, marker, 10, yellow), 15) << "the marker shows over the wood";
  // the close camera does not draw the marker
  w.player().get_component<Player_Movement>()->is_stop = false;
}
}  // namespace
}  // namespace myrmex::render
