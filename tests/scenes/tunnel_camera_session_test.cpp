// The walk from the meadow down the entrance tunnel into the queen's chamber, by the keys alone,
// through each player camera: on every frame the camera stands in the open, in front of the
// walls, and has the player's ant in its picture. The tunnel's bend used to leave the camera
// inside the wall for a while, showing only earth; later, behind the hill's face where it ran
// through the tunnel there, above the ant.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "presentation/camera_manager.h"
#include "scenes/world_layout.h"
#include "support/drawn_geometry.h"
#include "support/scene_session.h"

namespace myrmex {
namespace {

const LayerMask kSolid = Layers::mask(layers::kTerrain) | Layers::mask(layers::kGround) |
                         Layers::mask(layers::kNestPieces);

struct CameraWatch {
  int frames = 0;
  int walled = 0;     // frames with a wall or a drawn face between the camera and the ant
  int outside = 0;    // frames with the ant out of the picture
  std::string first;  // where the first fault was seen
};

void watch(test::SceneSession& s, const test::DrawnGeometry& drawn, CameraWatch& w) {
  const Camera* camera = Camera::live(s.scene());
  if (!camera) return;
  ++w.frames;
  const Vec3 eye = camera->transform().position();
  // where the ant is drawn, between its physics steps: the pivot the camera hangs from
  const Vec3 body = camera->transform().parent()->position();
  PhysicsWorld& physics = s.scene().system<PhysicsWorld>();
  // a wall either way: the camera is behind it or in it; or a face the window draws in between
  const bool walled = physics.linecast(eye, body, kSolid) || physics.linecast(body, eye, kSolid) ||
                      drawn.hides(eye, body);
  bool seen = true;
  for (Vec3 part :
       {body + s.player().transform().up() * 0.3f, body - s.player().transform().up() * 0.3f}) {
    const Vec3 v = camera->world_to_viewport_point(part);
    seen =
        seen && v.z > camera->near_clip_plane && v.x > 0.f && v.x < 1.f && v.y > 0.f && v.y < 1.f;
  }
  if (walled) ++w.walled;
  if (!seen) ++w.outside;
  if ((walled || !seen) && w.first.empty())
    w.first = "at (" + std::to_string(body.x) + ", " + std::to_string(body.y) + ", " +
              std::to_string(body.z) + ")" + (walled ? " behind a wall" : " out of the picture");
}

void expect_clear_view(const CameraWatch& w) {
  ASSERT_GT(w.frames, 60);
  EXPECT_EQ(w.walled, 0) << "of " << w.frames << " frames; first " << w.first;
  EXPECT_EQ(w.outside, 0) << "of " << w.frames << " frames; first " << w.first;
}

Camera& live_camera(test::SceneSession& s, int switches) {
  Camera_Manager& cameras = *s.scene().find_component<Camera_Manager>();
  for (int i = 0; i < switches; ++i) cameras.change_camera();
  s.frames(2);
  return *Camera::live(s.scene());
}

TEST(TunnelCameraSession, EveryCameraSeesTheAntAllTheWayIntoTheQueensChamber) {
  for (int camera = 0; camera < 2; ++camera) {  // the two cameras that follow into the nest
    SCOPED_TRACE(camera == 0 ? "Camera1" : "Camera2");
    test::SceneSession s;
    ASSERT_TRUE(s.builder() && s.builder()->done());
    const test::DrawnGeometry drawn(s.scene(), live_camera(s, camera));
    ASSERT_GT(drawn.size(), 100u);
    CameraWatch w;
    s.after_frame = [&] { watch(s, drawn, w); };
    std::vector<Vec3> way = layout::entrance_tunnel_path();
    way.push_back(layout::kNestPoint);
    for (const Vec3& point : way) ASSERT_TRUE(s.walk_to(point, 1.2f)) << "into the nest";
    s.after_frame = nullptr;
    expect_clear_view(w);
  }
}

// A newcomer's hand: W held, A or D only once the ant points 15 degrees off the way, so that it
// weaves, meets the walls aslant and climbs them where it runs into them (turning round in the
// chamber it goes up a door's side); in and out again, in a wide window and in the smallest one.
TEST(TunnelCameraSession, ALooseHandKeepsTheAntInViewIntoTheQueensChamberAndBack) {
  struct Case {
    int camera;
    Screen screen;
  };
  for (const Case& c :
       {Case{0, {1280, 720}}, Case{0, {800, 600}}, Case{1, {1280, 720}}, Case{1, {800, 600}}}) {
    SCOPED_TRACE("Camera" + std::to_string(c.camera + 1) + " at " + std::to_string(c.screen.width) +
                 "x" + std::to_string(c.screen.height));
    test::SceneSession s;
    s.scene().service<Screen>() = c.screen;
    const test::DrawnGeometry drawn(s.scene(), live_camera(s, c.camera));
    const Vec3 meadow = s.player().transform().position();
    test::LooseSteering in{{meadow}};
    for (Vec3 p : layout::entrance_tunnel_path()) in.line.push_back(p);
    in.line.push_back(layout::kNestPoint);
    CameraWatch going_in, coming_out;
    s.after_frame = [&] { watch(s, drawn, going_in); };
    ASSERT_TRUE(s.walk_loosely(in)) << "into the queen's chamber";
    test::LooseSteering out{std::vector<Vec3>(in.line.rbegin(), in.line.rend())};
    out.line.front() = s.player().transform().position();
    s.after_frame = [&] { watch(s, drawn, coming_out); };
    ASSERT_TRUE(s.walk_loosely(out)) << "back out to the meadow";
    s.after_frame = nullptr;
    expect_clear_view(going_in);
    expect_clear_view(coming_out);
  }
}

}  // namespace
}  // namespace myrmex
