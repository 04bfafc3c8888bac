/*
 * Checks which mesh renderers count as visible and how points convert between world, screen and
 * viewport. Each test gets a fresh scene with one camera from the fixture, and places boxes in
 * front of it with a shared helper. The visibility tests then change one thing at a time, such as
 * a pose, layer, screen shape or active state, and ask again at once. Most expected answers come
 * from the view's half width and half height at a box's far face, where the view is widest.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"

namespace myrmex {
namespace {

// A camera at the origin looking along +z (60° vertical, 1280x720, far clip 100).
struct CameraFixture : ::testing::Test {
  Scene scene;
  // Borrowed from an object made in the scene. GoogleTest builds a new fixture for each test, so
  // SetUp fills it in again every time.
  Camera* camera = nullptr;

  void SetUp() override {
    camera = &scene.create("camera").add_component<Camera>();
    // The far clip cases at z = 100.4 and z = 101 are placed around this value, so changing it
    // means moving them.
    camera->far_clip_plane = 100.f;
  }
  // Returns the renderer rather than its object, so a test can query visibility directly and still
  // reach the transform and the object. The box has no parent here, so its local scale is also its
  // world scale.
  MeshRenderer& box_at(Vec3 position, Vec3 scale = Vec3(1.f), int layer = 0) {
    GameObject& o = scene.create("box");
    o.layer = layer;
    o.transform().set_position(position);
    o.transform().set_local_scale(scale);
    return o.add_component<MeshRenderer>("box");
  }
};

// The sideways and upward cases lie just either side of a limit. At x = 11.1 the box starts at
// 10.6, inside 10.78; at 11.4 it starts at 10.9, outside. At y = 6.4 it starts at 5.9, inside
// 6.06; at 6.7 it starts at 6.2, outside. The turned box at x = 15.1 reaches in to 12.63, short of
// 12.80, while at 15.5 it reaches only 13.03.
TEST_F(CameraFixture, FrustumDecidesVisibility) {
  // A unit box at z = 10 spans z 9.5..10.5; at z = 10.5 the view's half width is
  // 10.5 * tan(30°) * 16/9 ≈ 10.78 and its half height 10.5 * tan(30°) ≈ 6.06.
  struct Case {
    const char* what;
    Vec3 position;
    Vec3 scale;
    bool visible;
    float turn = 0.f;  // degrees about y
  };
  // Turned 45°, a 6 x 1 x 1 box's world box reaches 2.47 m either way in x and z; the right
  // plane x = 1.026 z meets its far side (z 12.47) at x 12.80.
  const Case cases[] = {
      {"straight ahead", {0, 0, 10}, Vec3(1), true},
      {"behind", {0, 0, -10}, Vec3(1), false},
      {"beyond the far clip", {0, 0, 101}, Vec3(1), false},
      {"straddling the far clip", {0, 0, 100.4f}, Vec3(1), true},
      {"closer than the near clip", {0, 0, -0.3f}, Vec3(0.2f), false},
      {"corner just inside on the right", {11.1f, 0, 10}, Vec3(1), true},
      {"just outside on the right", {11.4f, 0, 10}, Vec3(1), false},
      {"just outside on the left", {-11.4f, 0, 10}, Vec3(1), false},
      {"corner just inside at the top", {0, 6.4f, 10}, Vec3(1), true},
      {"just above the top", {0, 6.7f, 10}, Vec3(1), false},
      {"centre outside, scaled into view", {25, 0, 10}, {40, 1, 1}, true},
      {"turned, its world box just inside", {15.1f, 0, 10}, {6, 1, 1}, true, 45.f},
      {"turned, its world box just outside", {15.5f, 0, 10}, {6, 1, 1}, false, 45.f},
  };
  for (const Case& c : cases) {
    MeshRenderer& r = box_at(c.position, c.scale);
    r.transform().set_rotation(math::angle_axis(c.turn, kVecUp));
    EXPECT_EQ(r.is_visible(), c.visible) << c.what;
    r.game_object().set_active(false);
  }
}

TEST_F(CameraFixture, RotatedChildBoundsFollowTheWorldPose) {
  GameObject& pivot = scene.create("pivot");
  pivot.transform().set_position({0, 0, -10});
  MeshRenderer& r = box_at({0, 0, 0});
  r.transform().set_parent(&pivot.transform(), false);
  r.transform().set_local_position({0, 0, 20});  // world z = 10: ahead
  EXPECT_TRUE(r.is_visible());
  // The child hangs 20 ahead of a pivot at z = -10, so the half turn carries it from z = 10 to z =
  // -30. Its own local pose never changes, so bounds kept from the first query would give the
  // wrong answer.
  pivot.transform().set_rotation(math::angle_axis(180.f, kVecUp));  // swings it behind the camera
  EXPECT_FALSE(r.is_visible());
}

TEST_F(CameraFixture, CullingMaskBitsHideLayers) {
  MeshRenderer& marker = box_at({0, 0, 10}, Vec3(1), 8);
  MeshRenderer& terrain = box_at({1, 0, 10}, Vec3(1), 11);
  camera->set_layer_rendered(8, false);
  EXPECT_EQ(camera->culling_mask, ~(1u << 8));
  EXPECT_FALSE(marker.is_visible());
  EXPECT_TRUE(terrain.is_visible());
  // 40 modulo 32 is 8, the layer just hidden.
  EXPECT_FALSE(camera->renders_layer(40)) << "layers are taken modulo 32";
  EXPECT_TRUE(camera->renders_layer(11));
  camera->set_layer_rendered(8, true);
  EXPECT_TRUE(marker.is_visible());
  EXPECT_EQ(camera->culling_mask, Camera::kEverything);
}

TEST_F(CameraFixture, DisabledOrInactiveRenderersAreNotVisible) {
  MeshRenderer& r = box_at({0, 0, 10});
  r.set_enabled(false);
  EXPECT_FALSE(r.is_visible());
  r.set_enabled(true);
  r.game_object().set_active(false);
  EXPECT_FALSE(r.is_visible());
  r.game_object().set_active(true);
  EXPECT_TRUE(r.is_visible());
  camera->game_object().set_active(false);
  EXPECT_FALSE(r.is_visible()) << "no camera is drawing";
  // Being listed for drawing is separate from being visible: the box stays listed with no live
  // camera, and switching it off and on has not listed it twice.
  EXPECT_TRUE(scene.system<RenderWorld>().renderers().size() == 1u);
}

TEST_F(CameraFixture, CopiesOfTemplatesAreDrawnOnTheirOwn) {
  MeshRenderer& original = box_at({0, 0, 10});
  original.game_object().set_active(false);  // a template
  GameObject& ahead = scene.instantiate(original.game_object(), Vec3(0, 0, 20), kQuatIdentity);
  GameObject& behind = scene.instantiate(original.game_object(), Vec3(0, 0, -20), kQuatIdentity);
  EXPECT_TRUE(ahead.get_component<MeshRenderer>()->is_visible());
  EXPECT_FALSE(behind.get_component<MeshRenderer>()->is_visible());
  EXPECT_EQ(scene.system<RenderWorld>().renderers().size(), 2u) << "the template is not drawn";
  scene.destroy(ahead);
  // The count is checked only after a frame has run, which gives the destroyed copy time to leave
  // the list.
  scene.frame(1.f / 60.f);
  ASSERT_EQ(scene.system<RenderWorld>().renderers().size(), 1u);
  EXPECT_EQ(scene.system<RenderWorld>().renderers()[0], behind.get_component<MeshRenderer>());

  // A copied camera judges from its own pose.
  GameObject& turned =
      scene.instantiate(camera->game_object(), Vec3(0.f), math::angle_axis(180.f, kVecUp));
  // The copy has the same depth as the first camera and was activated later, so it becomes the
  // live one. Turned to face -z, it sees the box at z = -20.
  EXPECT_EQ(Camera::live(scene), turned.get_component<Camera>());
  EXPECT_TRUE(behind.get_component<MeshRenderer>()->is_visible());
}

TEST_F(CameraFixture, VisibilityFollowsCameraMotionAndScreenShape) {
  MeshRenderer& r = box_at({10.6f, 0, 10});
  EXPECT_TRUE(r.is_visible());
  // At 720 by 720 the half width at z = 10.5 shrinks from 10.78 to 6.06, while the box starts at x
  // = 10.1.
  scene.service<Screen>() = Screen{720, 720};  // narrower view: the box falls out at the side
  EXPECT_FALSE(r.is_visible());
  // The box's centre lies about 46.7° to the right, so this turn brings it close to the middle of
  // the view.
  camera->transform().set_rotation(math::angle_axis(45.f, kVecUp));  // turn right towards it
  EXPECT_TRUE(r.is_visible());
  camera->transform().set_rotation(kQuatIdentity);
  EXPECT_FALSE(r.is_visible());
  // With the square screen the half width at z = 10.5 becomes 10.5 * tan(60°), about 18.2, well
  // past the box.
  camera->field_of_view = 120.f;  // a wider lens takes it in again
  EXPECT_TRUE(r.is_visible());
}

TEST_F(CameraFixture, LiveCameraIsTheDeepestThenTheLatestActivated) {
  Camera& second = scene.create("second").add_component<Camera>();
  EXPECT_EQ(Camera::live(scene), &second) << "equal depth: the latest activated";
  camera->depth = 1.f;
  EXPECT_EQ(Camera::live(scene), camera);
  camera->set_enabled(false);
  EXPECT_EQ(Camera::live(scene), &second);
  second.game_object().set_active(false);
  EXPECT_EQ(Camera::live(scene), nullptr);
  camera->set_enabled(true);
  EXPECT_EQ(Camera::live(scene), camera);

  // Visibility is judged by the live camera only: a box behind the first camera is seen by a
  // second camera looking the other way only while that one is live.
  MeshRenderer& r = box_at({0, 0, -10});
  second.transform().set_rotation(math::angle_axis(180.f, kVecUp));
  EXPECT_FALSE(r.is_visible());
  second.game_object().set_active(true);
  second.depth = 2.f;
  EXPECT_TRUE(r.is_visible());
  // Asking about a given camera ignores which one is live, so the first camera still misses the
  // box behind it.
  EXPECT_FALSE(r.is_visible_from(*camera));
}

TEST_F(CameraFixture, WorldToScreenKeepsSidesAndDepth) {
  Vec3 centre = camera->world_to_screen_point({0, 0, 10});
  EXPECT_NEAR(centre.x, 640.f, 1e-3f);
  EXPECT_NEAR(centre.y, 360.f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.f, 1e-4f);
  // At depth 10 one world unit covers 360 / 5.77, about 62 pixels, so this point lands near (765,
  // 422).
  Vec3 right_up = camera->world_to_screen_point({2, 1, 10});
  EXPECT_GT(right_up.x, 640.f) << "+x is to the right on screen";
  EXPECT_GT(right_up.y, 360.f) << "+y is up on screen (origin bottom-left)";
  // Top edge of the view at z = 10: y = 10 * tan(30°).
  EXPECT_NEAR(camera->world_to_screen_point({0, 10.f * std::tan(glm::radians(30.f)), 10}).y, 720.f,
              0.01f);
  EXPECT_LT(camera->world_to_screen_point({0, 0, -5}).z, 0.f) << "behind the camera";
  // 320 / 1280 gives 0.25 and 540 / 720 gives 0.75; the depth passes through unchanged.
  Vec3 viewport = camera->screen_to_viewport_point({320, 540, 7});
  EXPECT_FLOAT_EQ(viewport.x, 0.25f);
  EXPECT_FLOAT_EQ(viewport.y, 0.75f);
  EXPECT_FLOAT_EQ(viewport.z, 7.f);
}

TEST_F(CameraFixture, ScreenRayRoundTrip) {
  camera->transform().set_position({100, 20, 50});
  camera->transform().set_rotation(math::from_euler({30, 120, 0}));
  // The centre, two opposite corners and two points in between, so errors that grow towards the
  // edges show up.
  const Vec2 points[] = {{640, 360}, {0, 0}, {1280, 720}, {100, 650}, {1000, 40}};
  for (Vec2 p : points) {
    Ray ray = camera->screen_point_to_ray(p);
    EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
    for (float distance : {1.f, 25.f, 80.f}) {
      Vec3 world = ray.get_point(distance);
      Vec3 back = camera->world_to_screen_point(world);
      EXPECT_NEAR(back.x, p.x, 0.05f) << p.x << "," << p.y << " at " << distance;
      EXPECT_NEAR(back.y, p.y, 0.05f) << p.x << "," << p.y << " at " << distance;
      // Only the sign is checked, because distance along a slanted ray is not the same as depth
      // along the camera's forward.
      EXPECT_GT(back.z, 0.f);
    }
  }
  // The centre ray runs along the camera's forward, and screen_to_world_point inverts depth.
  Ray centre = camera->screen_point_to_ray(Vec2(640, 360));
  EXPECT_NEAR(glm::dot(centre.direction, camera->transform().forward()), 1.f, 1e-5f);
  // Here the third value is depth along forward, so unlike the ray points above it must come back
  // as the same 12.
  Vec3 world = camera->screen_to_world_point({200, 300, 12});
  Vec3 back = camera->world_to_screen_point(world);
  EXPECT_NEAR(back.x, 200.f, 0.05f);
  EXPECT_NEAR(back.y, 300.f, 0.05f);
  EXPECT_NEAR(back.z, 12.f, 1e-3f);
}

}  // namespace
}  // namespace myrmex
