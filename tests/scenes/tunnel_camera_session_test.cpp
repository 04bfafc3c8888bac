// The walk from the meadow down the entrance tunnel into the queen's chamber, by the keys alone,
// through each player camera: on every frame the camera stands in the open, in front of the
// walls, and has the player's ant in its picture. The tunnel's bend used to leave the camera
// inside the wall for a while, showing only earth.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "presentation/camera_manager.h"
#include "scenes/world_layout.h"
#include "support/scene_session.h"

namespace myrmex {
namespace {

const LayerMask kSolid = Layers::mask(layers::kTerrain) | Layers::mask(layers::kNestPieces);

struct CameraWatch {
  int frames = 0;
  int walled = 0;     // frames with a wall between the camera and the ant
  int outside = 0;    // frames with the ant out of the picture
  std::string first;  // where the first fault was seen
};

void watch(test::SceneSession& s, CameraWatch& w) {
  const Camera* camera = Camera::live(s.scene());
  if (!camera) return;
  ++w.frames;
  const Vec3 eye = camera->transform().position();
  // where the ant is drawn, between its physics steps: the pivot the camera hangs from
  const Vec3 body = camera->transform().parent()->position();
  PhysicsWorld& physics = s.scene().system<PhysicsWorld>();
  // a wall either way: the camera is behind it or in it
  const bool walled = physics.linecast(eye, body, kSolid) || physics.linecast(body, eye, kSolid);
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

TEST(TunnelCameraSession, EveryCameraSeesTheAntAllTheWayIntoTheQueensChamber) {
  for (int camera = 0; camera < 2; ++camera) {  // the two cameras that follow into the nest
    SCOPED_TRACE(camera == 0 ? "Camera1" : "Camera2");
    test::SceneSession s;
    ASSERT_TRUE(s.builder() && s.builder()->done());
    Camera_Manager& cameras = *s.scene().find_component<Camera_Manager>();
    for (int i = 0; i < camera; ++i) cameras.change_camera();
    CameraWatch w;
    s.after_frame = [&] { watch(s, w); };
    std::vector<Vec3> way = layout::entrance_tunnel_path();
    way.push_back(layout::kNestPoint);
    for (const Vec3& point : way) ASSERT_TRUE(s.walk_to(point, 1.2f)) << "into the nest";
    s.after_frame = nullptr;
    ASSERT_GT(w.frames, 100);
    EXPECT_EQ(w.walled, 0) << "of " << w.frames << " frames; first " << w.first;
    EXPECT_EQ(w.outside, 0) << "of " << w.frames << " frames; first " << w.first;
  }
}

}  // namespace
}  // namespace myrmex
