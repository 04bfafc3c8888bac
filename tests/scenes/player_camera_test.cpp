// The player's cameras in the game scene: in the tunnels and chambers the live camera stays in
// front of the walls and sees the player's ant; mouse look turns by the same angle per pixel at
// any frame rate and never swings the camera under the ground; walking eases the look back
// behind the ant, a camera switch resets it, and the wheel zooms.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/rect_transform.h"
#include "player/player_movement.h"
#include "presentation/camera_follow.h"
#include "presentation/camera_manager.h"
#include "scenes/game_world.h"
#include "scenes/world_layout.h"
#include "support/shared_world.h"

namespace myrmex {
namespace {

constexpr float kFrame = 1.f / 60.f;
const LayerMask kSolid = Layers::mask(layers::kTerrain) | Layers::mask(layers::kNestPieces);

class PlayerCameraTest : public test::SharedGameWorld<PlayerCameraTest, 1> {
 protected:
  GameObject& player() { return *world_->player; }
  Camera_Manager& manager() { return *scene_->find_component<Camera_Manager>(); }
  Input& input() { return scene_->service<Input>(); }
  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) scene_->frame(dt);
  }
  // Puts the player on a floor point facing `forward` and holds it there.
  void place(Vec3 floor, Vec3 forward) {
    forward.y = 0.f;
    player().transform().set_position(floor + Vec3(0.f, 0.5f, 0.f));
    player().transform().set_rotation(math::look_rotation(glm::normalize(forward)));
    player().get_component<Player_Movement>()->is_stop = true;
  }
  void let_go() { player().get_component<Player_Movement>()->is_stop = false; }
  // Makes camera `name` the live one, fresh from a switch.
  Camera& live(const std::string& name) {
    for (int i = 0; i < 3 && !world_->cameras[name]->active_self(); ++i) manager().change_camera();
    EXPECT_TRUE(world_->cameras[name]->active_self()) << name;
    return *world_->cameras[name]->get_component_in_children<Camera>();
  }
  CameraFollow2& follow(const std::string& name) {
    return *world_->cameras[name]->get_component<CameraFollow2>();
  }
  void TearDown() override {
    let_go();
    input().release_all();
    frames(2);
  }
};

// Points along the entrance tunnel, in the queen's chamber and in the open tunnel, each with
// the way the player faces there.
struct NestSpot {
  Vec3 floor, forward;
};
std::vector<NestSpot> nest_spots() {
  std::vector<NestSpot> spots;
  auto along = [&](const std::vector<Vec3>& path) {
    for (size_t i = 0; i + 1 < path.size(); ++i)
      for (float t : {0.f, 0.5f})
        spots.push_back({glm::mix(path[i], path[i + 1], t), path[i + 1] - path[i]});
  };
  along(layout::entrance_tunnel_path());
  along(layout::open_tunnel_path());
  const Vec3 chamber = layout::kQueenChamber.centre;
  spots.push_back({chamber, {1.f, 0.f, 0.f}});
  spots.push_back({chamber + Vec3(4.f, 0.f, 3.f), {1.f, 0.f, 1.f}});  // facing the wall
  return spots;
}

TEST_F(PlayerCameraTest, InTunnelsAndChambersTheCameraStaysInFrontOfWallsAndSeesTheAnt) {
  for (const char* name : {"Camera1", "Camera2"}) {
    for (const NestSpot& spot : nest_spots()) {
      place(spot.floor, spot.forward);
      frames(3);
      Camera& camera = live(name);
      frames(90);  // the collision eases in
      const Vec3 eye = camera.transform().position();
      const Vec3 body = player().transform().position();
      const std::string where = std::string(name) + " at (" + std::to_string(spot.floor.x) + ", " +
                                std::to_string(spot.floor.z) + ")";
      PhysicsWorld& physics = scene_->system<PhysicsWorld>();
      EXPECT_FALSE(physics.linecast(eye, body, kSolid)) << "a wall hides the ant, " << where;
      // the whole ant is in the picture, not cut off at an edge
      for (Vec3 part : {body + Vec3(0.f, 0.4f, 0.f), body - Vec3(0.f, 0.45f, 0.f)}) {
        const Vec3 v = camera.world_to_viewport_point(part);
        EXPECT_GT(v.z, camera.near_clip_plane) << where;
        EXPECT_TRUE(v.x > 0.05f && v.x < 0.95f && v.y > 0.05f && v.y < 0.95f)
            << "the ant leaves the picture (" << v.x << ", " << v.y << "), " << where;
      }
      // no wall closer than the near clip plane, which would cut it open
      for (Vec3 d : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(0, 0, 1),
                     Vec3(0, 0, -1)}) {
        auto hit = physics.raycast(eye, d, 1.f, kSolid);
        if (hit) {
          EXPECT_GT(hit->distance, camera.near_clip_plane * 1.5f) << where;
        }
      }
    }
  }
}

// A 50 px drag used to swing the view from straight down to under the ground on a slow frame.
TEST_F(PlayerCameraTest, MouseLookTurnsTheSameAnglePerPixelAtAnyFrameRateWithinSensibleBounds) {
  place(layout::kNestEntrance + Vec3(0.f, 0.f, 25.f), {0.f, 0.f, -1.f});
  CameraFollow2& look = follow("Camera2");
  live("Camera2");
  frames(5);
  std::vector<float> turns;
  for (float dt : {1.f / 60.f, 1.f / 10.f}) {
    look.reset_look();
    frames(1, dt);
    const float yaw_before = look.rotY, pitch_before = look.rotX;
    input().press_mouse_button(CameraFollow2::kLookButton);
    for (int i = 0; i < 5; ++i) {  // 50 px right and 20 px up over five frames
      input().add_mouse_motion({10.f, 4.f});
      frames(1, dt);
    }
    input().release_mouse_button(CameraFollow2::kLookButton);
    turns.push_back(look.rotY - yaw_before);
    const float pitch_turn = look.rotX - pitch_before;
    EXPECT_GT(turns.back(), 5.f) << "a 50 px drag turns the view noticeably, dt " << dt;
    EXPECT_LT(turns.back(), 25.f) << "but not wildly, dt " << dt;
    EXPECT_NEAR(pitch_turn, turns.back() * 0.4f, 0.5f) << dt;
  }
  EXPECT_NEAR(turns[0], turns[1], 0.2f);
}

TEST_F(PlayerCameraTest, LookingDownOrUpAsFarAsItGoesKeepsTheCameraAboveTheGround) {
  const Terrain& terrain = *world_->terrain->get_component<Terrain>();
  for (const char* name : {"Camera1", "Camera2", "Camera3"}) {
    // on the meadow, on the slope up to the entrance, and on a hill's flank
    for (Vec3 at : {layout::kNestEntrance + Vec3(0.f, 0.f, 25.f),
                    layout::kNestEntrance + Vec3(-12.f, 0.f, 6.f), Vec3(300.f, 0.f, 400.f)}) {
      at.y = terrain.position().y + terrain.sample_height(at);
      place(at, {0.3f, 0.f, -1.f});
      frames(2);
      Camera& camera = live(name);
      for (float drag : {-3000.f, 3000.f}) {
        input().press_mouse_button(CameraFollow2::kLookButton);
        for (int i = 0; i < 10; ++i) {
          input().add_mouse_motion({0.f, drag / 10.f});
          frames(1);
        }
        input().release_mouse_button(CameraFollow2::kLookButton);
        frames(60);
        const CameraFollow2& look = follow(name);
        EXPECT_GE(look.rotX, look.lowest_pitch - 0.01f) << name;
        EXPECT_LE(look.rotX, look.clampAngle + 0.01f) << name;
        const Vec3 eye = camera.transform().position();
        const float ground = terrain.position().y + terrain.sample_height(eye);
        EXPECT_GT(eye.y, ground + 0.1f) << name << " drag " << drag << " at " << at.x;
        EXPECT_FALSE(
            scene_->system<PhysicsWorld>().linecast(eye, player().transform().position(), kSolid))
            << name << " drag " << drag;
      }
    }
  }
}

TEST_F(PlayerCameraTest, WalkingEasesTheLookBackBehindTheAntAndACameraSwitchResetsIt) {
  place(layout::kNestEntrance + Vec3(0.f, 0.f, 60.f), {0.f, 0.f, 1.f});
  live("Camera1");
  CameraFollow2& look = follow("Camera1");
  frames(5);
  const float rest = look.rest_pitch();
  input().press_mouse_button(CameraFollow2::kLookButton);
  input().add_mouse_motion({300.f, 200.f});
  frames(1);
  input().release_mouse_button(CameraFollow2::kLookButton);
  const float heading = 0.f;  // facing +z
  auto yaw_off = [&] {
    float d = look.rotY - heading;
    return d - 360.f * std::round(d / 360.f);
  };
  ASSERT_GT(std::abs(yaw_off()), 40.f);
  ASSERT_GT(look.rotX - rest, 20.f);
  // standing still keeps the look
  frames(120);
  EXPECT_GT(std::abs(yaw_off()), 40.f);
  // walking eases it back
  let_go();
  input().press_key(Key::W);
  frames(180);
  input().release_key(Key::W);
  float walked_heading = 0.f;
  {
    const Vec3 f = player().transform().forward();
    walked_heading = glm::degrees(std::atan2(f.x, f.z));
  }
  float d = look.rotY - walked_heading;
  d -= 360.f * std::round(d / 360.f);
  EXPECT_LT(std::abs(d), 5.f) << "behind the ant again";
  EXPECT_LT(std::abs(look.rotX - rest), 3.f);
  // a look, then V: the camera that comes in is at rest
  input().press_mouse_button(CameraFollow2::kLookButton);
  input().add_mouse_motion({300.f, 200.f});
  frames(1);
  input().release_mouse_button(CameraFollow2::kLookButton);
  manager().change_camera();
  manager().change_camera();
  manager().change_camera();  // round to Camera1 again
  ASSERT_TRUE(world_->cameras["Camera1"]->active_self());
  EXPECT_FLOAT_EQ(look.rotX, rest);
}

// A camera that comes back after the player turned round while it was out starts behind it, not
// turned once more by the turn it missed.
TEST_F(PlayerCameraTest, ACameraComingBackAfterThePlayerTurnedStartsBehindIt) {
  const Vec3 at = layout::kNestEntrance + Vec3(10.f, 0.f, 40.f);
  place(at, {0.f, 0.f, 1.f});
  Camera& camera = live("Camera1");
  frames(200);
  for (Vec3 facing : {Vec3(0.f, 0.f, -1.f), Vec3(1.f, 0.f, 0.f), Vec3(0.f, 0.f, 1.f)}) {
    manager().change_camera();  // Camera1 goes out
    place(at, facing);
    frames(5);
    live("Camera1");
    frames(60);
    const Vec3 to_ant = player().transform().position() - camera.transform().position();
    EXPECT_GT(glm::dot(glm::normalize(Vec3(to_ant.x, 0.f, to_ant.z)), facing), 0.9f)
        << "facing " << facing.x << ", " << facing.z;
  }
}

TEST_F(PlayerCameraTest, TheWheelZoomsTheFollowDistanceWithinBounds) {
  place(layout::kNestEntrance + Vec3(0.f, 0.f, 40.f), {0.f, 0.f, 1.f});
  Camera& camera = live("Camera2");
  frames(300);  // the pivot catches up with the player wherever it was
  auto distance = [&] {
    return glm::length(camera.transform().position() - player().transform().position());
  };
  const float rest = distance();
  for (int i = 0; i < 5; ++i) {
    input().scroll({0.f, 1.f});  // towards the player
    frames(1);
  }
  frames(60);
  const float near = distance();
  EXPECT_LT(near, rest * 0.7f);
  for (int i = 0; i < 60; ++i) {
    input().scroll({0.f, -1.f});
    frames(1);
  }
  frames(90);
  const float far = distance();
  EXPECT_GT(far, rest * 2.f);
  EXPECT_LT(far, rest * 2.6f) << "zoom has a bound";
  follow("Camera2").reset_look();
  frames(90);
  EXPECT_NEAR(distance(), rest, 0.3f);
}

// The ant where the close cameras draw it at rest, on the meadow and in the queen's chamber, is
// clear of the screen's bottom band (the sticks, the action buttons, the key hints) from the
// smallest window to a wide one: the band must not hide the player.
TEST_F(PlayerCameraTest, TheCloseCamerasDrawTheAntClearOfTheBottomBandAtEveryWindowSize) {
  const char* const kBand[] = {"Joystick", "Touchpad", "Mandible_Button", "Interact_Button",
                               "Controls_Hint"};
  struct Spot {
    const char* name;
    Vec3 floor, forward;
  };
  const Vec3 entrance = layout::kNestEntrance;
  const Spot spots[] = {{"the meadow", entrance + Vec3(0.f, 0.f, 6.f), {0.f, 0.f, -1.f}},
                        {"the queen's chamber",
                         layout::kQueenChamber.centre + Vec3(2.f, 0.f, 3.f),
                         {-1.f, 0.f, -1.f}}};
  Screen& screen = scene_->service<Screen>();
  for (const char* name : {"Camera1", "Camera2"})
    for (const Spot& spot : spots)
      for (Screen size :
           {Screen{800, 600}, Screen{1024, 768}, Screen{1280, 720}, Screen{1920, 1080}}) {
        screen = size;
        place(spot.floor, spot.forward);
        frames(3);
        Camera& camera = live(name);
        frames(90);
        // the ant's box on the screen, from its drawn bounds turned with it
        const Renderer* body = player().get_component_in_children<SkinnedMeshRenderer>();
        ASSERT_NE(body, nullptr);
        Rect ant{Vec2(1e9f), Vec2(0.f)};
        Vec2 hi(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
          const Vec3 sign((corner & 1) ? 1.f : -1.f, (corner & 2) ? 1.f : -1.f,
                          (corner & 4) ? 1.f : -1.f);
          const Vec3 p = camera.world_to_screen_point(
              body->transform().transform_point(body->bounds_center + body->bounds_extents * sign));
          ant.min = glm::min(ant.min, Vec2(p));
          hi = glm::max(hi, Vec2(p));
        }
        ant.size = hi - ant.min;
        const std::string where = std::string(name) + " in " + spot.name + " at " +
                                  std::to_string(size.width) + "x" + std::to_string(size.height);
        for (const char* piece : kBand) {
          Transform* t = world_->player_screen->transform().find(piece);
          ASSERT_NE(t, nullptr) << piece;
          const Rect r = RectTransform::screen_rect_of(t->game_object());
          const bool covers = ant.min.x < r.max().x && r.min.x < ant.max().x &&
                              ant.min.y < r.max().y && r.min.y < ant.max().y;
          EXPECT_FALSE(covers) << piece << " covers the ant, " << where;
        }
      }
  screen = Screen{};
}

}  // namespace
}  // namespace myrmex
