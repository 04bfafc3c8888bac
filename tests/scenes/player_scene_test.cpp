// The player in the game scenes: its body and screen as every scene builds them, a walk from
// the entrance to the queen's chamber and back by the keys alone, and the cameras deciding
// which ants count as seen.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "agents/ant_brain.h"
#include "agents/ant_core.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "player/animator_object.h"
#include "player/player_brain.h"
#include "player/player_movement.h"
#include "presentation/camera_follow.h"
#include "presentation/camera_manager.h"
#include "presentation/key_shortcut.h"
#include "scenes/game_world.h"
#include "scenes/world_layout.h"

namespace myrmex {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct World {
  explicit World(int species = 0) : scene(1) {
    WorldOptions options;
    options.species = species;
    world = build_game_world(scene, options);
    scene.frame(kFrame);
  }
  GameObject& player() { return *world.player; }
  Player_Brain& brain() { return *player().get_component<Player_Brain>(); }
  Input& input() { return scene.service<Input>(); }
  GameObject* screen_object(const std::string& name) {
    return world.player_screen->transform().find(name)
               ? &world.player_screen->transform().find(name)->game_object()
               : nullptr;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) scene.frame(kFrame);
  }
  Scene scene;
  GameWorld world;
};

// --- the player as every game scene builds it -----------------------------------------------

TEST(PlayerInTheScene, EverySpeciesHasAPlayerWithThreeCharacterModels) {
  for (int species = 0; species < 3; ++species) {
    World w(species);
    GameObject* player = w.scene.find("player");
    ASSERT_NE(player, nullptr) << species;
    EXPECT_EQ(player, w.world.player.get());
    EXPECT_NE(player->get_component<CharacterController>(), nullptr);
    EXPECT_NE(player->get_component<Player_Movement>(), nullptr);
    Player_Brain& brain = w.brain();
    ASSERT_TRUE(brain.animator_ant && brain.animator_queen && brain.animator_male) << species;
    for (const Ref<Animator_Object>& driver :
         {brain.animator_ant, brain.animator_queen, brain.animator_male}) {
      EXPECT_TRUE(driver->is_player);
      EXPECT_NE(driver->game_object().get_component<SkinnedMeshRenderer>(), nullptr);
      EXPECT_TRUE(driver->transform().is_child_of(player->transform()));
    }
    for (const Ref<Transform>& mandible :
         {brain.mandibula_ant, brain.mandibula_queen, brain.mandibula_male})
      ASSERT_TRUE(mandible) << species;
    EXPECT_TRUE(brain.mandibula_queen->is_child_of(brain.animator_queen->transform()));
    // the wings: the queen's are the winged queen's `wing`, each pair animated
    const Player_Movement& mover = *player->get_component<Player_Movement>();
    ASSERT_TRUE(mover.Wings_queen && mover.Wings_male);
    EXPECT_EQ(mover.Wings_queen, brain.wing);
    EXPECT_NE(mover.Wings_male->get_component<Animator>(), nullptr);
    EXPECT_TRUE(mover.Wings_male->transform().is_child_of(brain.animator_male->transform()));
    // started as the worker, its model on
    EXPECT_EQ(brain.current_chracter, 0);
    EXPECT_TRUE(brain.animator_ant->game_object().active_self());
    EXPECT_FALSE(brain.animator_queen->game_object().active_self());
  }
}

// Every button shows the key that presses it, and the key presses it.
TEST(PlayerInTheScene, TheScreenShowsWhatTheStartShowsWithKeysOnTheButtons) {
  World w;
  struct Piece {
    const char* name;
    bool shown;
  };
  const Piece pieces[] = {
      {"Energy_Bar_Back", true},   {"Health_Bar_Back", true},    {"Info_Back", true},
      {"Camera_Button", true},     {"Character_Button", true},   {"Joystick", true},
      {"Touchpad", true},          {"Mandible_Button", true},    {"Consume_Button", false},
      {"Interact_Button", false},  {"Feed_Button", false},       {"Dig_Help_Button", false},
      {"Pheromone_Button", false}, {"Build_Button", false},      {"Lay_Egg_Button", false},
      {"Fly_Buttons", false},      {"Interaction_Panel", false}, {"Grabbable_Panel", false},
      {"Build_Panel", false},      {"Pheromone_Panel", false},   {"Character_Panel", false},
      {"Info_Dialog", false},      {"Death_Dialog", false},      {"Enemy_Display", false},
      {"Build_Progress", false},   {"Controls_Hint", true},
  };
  for (const Piece& p : pieces) {
    GameObject* o = w.screen_object(p.name);
    ASSERT_NE(o, nullptr) << p.name;
    EXPECT_EQ(o->active_self(), p.shown) << p.name;
  }
  EXPECT_NE(w.screen_object("Info_Back")->transform().find("Info_Text"), nullptr)
      << "the ticker's line";
  for (Button* button : w.scene.find_components<Button>(true)) {
    if (!button->transform().is_child_of(w.world.player_screen->transform())) continue;
    // the character keys work with their panel shut and Esc belongs to the pause dialog:
    // neither is the button's own shortcut
    const Transform& parent = *button->transform().parent();
    if (parent.game_object().name == "Character_Panel" ||
        parent.game_object().name == "Pause_Dialog")
      continue;
    const Key_Shortcut* key = button->game_object().get_component<Key_Shortcut>();
    ASSERT_NE(key, nullptr) << button->game_object().name;
    std::string name(key_name(key->key));
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // the key in the label itself, or beside a label the game renames
    bool shows_key = false;
    for (const Text* text : button->game_object().get_components_in_children<Text>(true))
      shows_key = shows_key || text->text.find("[" + name + "]") != std::string::npos;
    EXPECT_TRUE(shows_key) << button->game_object().name;
  }
}

TEST(PlayerInTheScene, KeysPressTheShownButtons) {
  World w;
  Player_Brain& brain = w.brain();
  auto tap = [&](Key key) {
    w.input().press_key(key);
    w.frames(1);
    w.input().release_key(key);
    w.frames(1);
  };
  tap(Key::C);
  EXPECT_TRUE(brain.chracter_change_panel->active_self());
  tap(Key::Num3);
  EXPECT_EQ(brain.current_chracter, 2);
  EXPECT_TRUE(brain.fly_button->active_self());
  tap(Key::R);
  EXPECT_TRUE(w.player().get_component<Player_Movement>()->is_flying);
  EXPECT_FALSE(brain.chracter_change_panel->active_self()) << "a key closes the panel as a click";
  tap(Key::Num2);
  EXPECT_EQ(brain.current_chracter, 1) << "the character keys work with the panel shut too";
  EXPECT_FALSE(brain.chracter_change_panel->active_self());
  tap(Key::V);
  EXPECT_TRUE(w.world.cameras["Camera2"]->active_self());
}

// --- the walk -------------------------------------------------------------------------------

// Steers with the arrow-free keys: A/D turn towards the next point, W walks while the heading is
// close enough. Returns the seconds it took, or a negative number when it gave up.
struct KeyDriver {
  World& w;
  float lowest = 1e9f;  // the least height of the body's centre over the floor under it

  float heading() {
    const Vec3 f = w.player().transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  void hold(Key key, bool down) {
    if (down && !w.input().get_key(key)) w.input().press_key(key);
    if (!down && w.input().get_key(key)) w.input().release_key(key);
  }
  // The floor under the body, found from above its head but below the tunnels' roofs: a body
  // that sank through the floor finds the floor above itself.
  float height_over_floor(Vec3 p) {
    auto hit = w.scene.system<PhysicsWorld>().raycast(
        p + Vec3(0.f, 1.5f, 0.f), {0.f, -1.f, 0.f}, 20.f,
        Layers::mask(layers::kNestPieces) | Layers::mask(layers::kTerrain));
    return hit ? p.y - hit->point.y : -1.f;
  }
  float walk_to(Vec3 target, float within, float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
      const Vec3 p = w.player().transform().position();
      lowest = std::min(lowest, height_over_floor(p));
      const Vec2 to(target.x - p.x, target.z - p.z);
      if (glm::length(to) < within) {
        hold(Key::W, false);
        hold(Key::A, false);
        hold(Key::D, false);
        return static_cast<float>(frame) * kFrame;
      }
      float error = glm::degrees(std::atan2(to.x, to.y)) - heading();
      error -= 360.f * std::round(error / 360.f);
      hold(Key::D, error > 6.f);
      hold(Key::A, error < -6.f);
      hold(Key::W, std::abs(error) < 35.f);
      w.frames(1);
    }
    return -1.f;
  }
};

TEST(PlayerWalk, FromTheEntranceIntoTheQueensChamberAndBackOutByKeysAlone) {
  World w;
  w.frames(30);  // settle on the meadow
  const Vec3 start = w.player().transform().position();
  std::vector<Vec3> way = layout::entrance_tunnel_path();
  way.push_back(layout::kNestPoint);
  KeyDriver driver{w};
  float total = 0.f;
  for (const Vec3& point : way) {
    const float t = driver.walk_to(point, 1.2f, 30.f);
    ASSERT_GE(t, 0.f) << "stuck on the way to " << point.x << ", " << point.y << ", " << point.z
                      << " at " << w.player().transform().position().z;
    total += t;
  }
  const Vec3 inside = w.player().transform().position();
  EXPECT_LT(glm::length(Vec2(inside.x - layout::kNestPoint.x, inside.z - layout::kNestPoint.z)),
            1.2f);
  EXPECT_NEAR(inside.y, layout::kNestFloor + 0.45f, 0.3f) << "standing on the chamber's floor";
  EXPECT_LT(total, 20.f) << "a brisk walk";

  std::vector<Vec3> back(way.rbegin() + 1, way.rend());
  back.push_back(start);
  for (const Vec3& point : back) {
    ASSERT_GE(driver.walk_to(point, 1.2f, 30.f), 0.f) << "stuck on the way back to z " << point.z;
  }
  const Vec3 out = w.player().transform().position();
  const Terrain& terrain = *w.world.terrain->get_component<Terrain>();
  const float ground = terrain.position().y + terrain.sample_height(out);
  EXPECT_NEAR(out.y, ground + 0.45f, 0.3f) << "back on the meadow";
  EXPECT_GT(out.z, 18.f);
  EXPECT_GT(driver.lowest, 0.2f) << "never sank into the floor it walked on";
}

// --- seen by the live camera ----------------------------------------------------------------

// Whether an ant counts as seen, and so is tilted onto the ground, follows the camera the
// manager has made live.
TEST(PlayerCameras, TheLiveCameraDecidesWhichAntsAreTilted) {
  World w;
  const Terrain& terrain = *w.world.terrain->get_component<Terrain>();
  auto ground = [&](float x, float z) {
    return Vec3(x, terrain.position().y + terrain.sample_height({x, 0.f, z}), z);
  };
  auto normal_at = [&](Vec3 p) {
    return terrain.interpolated_normal((p.x - terrain.position().x) / terrain.size().x,
                                       (p.z - terrain.position().z) / terrain.size().z);
  };
  // the steepest spot of the meadow, beyond the nest's band
  Vec3 spot{0.f};
  float flatness = 1.f;
  for (float z = 60.f; z < 900.f; z += 5.f)
    for (float x = 60.f; x < 900.f; x += 5.f)
      if (const float y = normal_at(ground(x, z)).y; y < flatness) {
        flatness = y;
        spot = ground(x, z);
      }
  ASSERT_LT(flatness, 0.995f) << "no slope on the meadow";
  const Vec3 normal = normal_at(spot);
  // the player stands 8 m south of it, the close camera behind it looking north (+z)
  const Vec3 stand = ground(spot.x, spot.z - 8.f) + Vec3(0.f, 0.5f, 0.f);
  w.player().transform().set_position_and_rotation(stand, kQuatIdentity);
  w.world.cameras["Camera1"]->transform().set_position(stand + Vec3(0.f, 0.5f, 0.f));
  w.frames(10);
  Camera_Manager& manager = *w.scene.find_component<Camera_Manager>();
  ASSERT_TRUE(w.world.cameras["Camera1"]->active_self());
  const Camera& live = *Camera::live(w.scene);
  EXPECT_TRUE(live.transform().is_child_of(w.world.cameras["Camera1"]->transform()));
  GameObject& ant = w.scene.instantiate(*w.world.find_template("Ant_worker"));
  w.frames(1);  // the copy starts (and settles where its brain puts it)
  ant.transform().set_position(spot);
  ASSERT_TRUE(ant.get_component<SkinnedMeshRenderer>()->is_visible());
  AntCore& core = ant.get_component<Ant_Brain>()->ant_core;
  auto settle = [&] {
    ant.transform().set_rotation(kQuatIdentity);
    for (int i = 0; i < 60; ++i) core.update_roation({1.f, 0.f, 0.f});
    return ant.transform().up();
  };
  EXPECT_NEAR(glm::length(settle() - normal), 0.f, 0.01f) << "seen: tilted onto the slope";

  // the close camera turned round looks away from the ant
  w.world.cameras["Camera1"]->get_component<CameraFollow2>()->rotY += 180.f;
  w.frames(1);
  EXPECT_FALSE(ant.get_component<SkinnedMeshRenderer>()->is_visible());
  EXPECT_NEAR(glm::length(settle() - kVecUp), 0.f, 0.01f) << "unseen: upright";
  // the camera further back, made live behind the player and looking north, sees it
  GameObject& far = *w.world.cameras["Camera2"];
  far.transform().set_position_and_rotation(stand + Vec3(0.f, 0.5f, 0.f),
                                            math::from_euler({16.f, 0.f, 0.f}));
  manager.change_camera();
  w.frames(1);
  EXPECT_TRUE(Camera::live(w.scene)->transform().is_child_of(far.transform()));
  EXPECT_TRUE(ant.get_component<SkinnedMeshRenderer>()->is_visible());
  EXPECT_NEAR(glm::length(settle() - normal), 0.f, 0.01f) << "seen again: tilted";
}

}  // namespace
}  // namespace myrmex
