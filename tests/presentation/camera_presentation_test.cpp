/*
 * Runs small scenes frame by frame and reads back active flags, layer masks, transforms, sky,
 * lamps and sound to check how the camera components and the zone components react to the player.
 * The cycle and nest tests share CameraRig, the follow tests share FollowRig, and the collision
 * and environment tests build their scenes in place. Order matters throughout: positions,
 * references and starting angles are set first, a frame lets the components start, and then a test
 * changes an input and runs the frame that should show the effect. Expected positions and angles
 * are worked out from the frame length, so changing kStep changes what several tests expect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "player/player_brain.h"
#include "presentation/camera_follow.h"
#include "presentation/camera_manager.h"
#include "presentation/zone_environment.h"
#include "support/physics_helpers.h"

namespace myrmex {
namespace {

// A tenth of a second keeps the expected numbers round: at 120 m/s a followed pivot covers 12 m in
// one frame.
constexpr float kStep = 0.1f;
constexpr int kPheromones = 8;

// Three player cameras (a pivot each, the camera on a child), the nest camera and the player.
struct CameraRig {
  // The members below are initialised before this body runs, so the objects and the manager
  // already exist here. The player's place and the manager's references are filled in before the
  // first frame, which is when the tests expect camera1 to be chosen. The default place is on the
  // meadow, where all three cameras can be reached.
  explicit CameraRig(Vec3 player_at = {500.f, 10.f, 100.f}) {
    player.transform().set_position(player_at);
    for (int i = 0; i < 3; ++i) {
      GameObject& pivot = scene.create("Camera" + std::to_string(i + 1));
      GameObject& view = scene.create(pivot.name + "_View", &pivot.transform());
      views[i] = &view.add_component<Camera>();
      // Hidden from the start on all three views, so a view that renders the layer later shows
      // that the manager switched it on.
      views[i]->set_layer_rendered(kPheromones, false);
      pivots[i] = &pivot;
    }
    nest.add_component<Camera>();
    nest.transform().set_position({470.f, 160.f, -12.f});
    manager.camera1 = Ref<GameObject>(pivots[0]);
    manager.camera2 = Ref<GameObject>(pivots[1]);
    manager.camera3 = Ref<GameObject>(pivots[2]);
    manager.camera_nest = Ref<GameObject>(nest);
    manager.player = Ref<Player_Brain>(brain);
  }
  // Index of the single active player camera, -1 when none or several are active.
  int live() const {
    // A second active pivot gives -1 at once, so comparing with an index also proves that the
    // other two cameras are off.
    int found = -1;
    for (int i = 0; i < 3; ++i)
      if (pivots[i]->active_self()) {
        if (found >= 0) return -1;
        found = i;
      }
    return found;
  }
  void frame() { scene.frame(kStep); }

  // Declared first because the initialisers below create their objects in it, in declaration
  // order. It is also destroyed last, after the references into it are gone.
  Scene scene;
  GameObject& player = scene.create("player");
  Player_Brain& brain = player.add_component<Player_Brain>();
  GameObject& nest = scene.create("Camera_Nest");
  Camera_Manager& manager = scene.create("Camera_Manager").add_component<Camera_Manager>();
  GameObject* pivots[3]{};
  Camera* views[3]{};
};

// --- the camera cycle -----------------------------------------------------------------------

TEST(CameraCycle, RunsThroughTheThreeCamerasAndSkipsTheHighOneOffTheSurface) {
  struct Case {
    const char* name;
    Vec3 player;
    int second;  // the camera live after the second switch
  };
  // The high camera is index 2. On the meadow the second switch reaches it; in the nest or at x =
  // 990 that switch finds it unavailable and index 1 stays live.
  for (Case c : {Case{"on the meadow", {500.f, 10.f, 100.f}, 2},
                 Case{"in the nest", {470.f, 121.f, -12.f}, 1},
                 Case{"beyond x 980", {990.f, 10.f, 100.f}, 1}}) {
    CameraRig rig(c.player);
    rig.frame();
    EXPECT_EQ(rig.live(), 0) << c.name << ": camera1 after start";
    EXPECT_FALSE(rig.nest.active_self()) << c.name;
    rig.manager.change_camera();
    EXPECT_EQ(rig.live(), 1) << c.name;
    rig.manager.change_camera();
    EXPECT_EQ(rig.live(), c.second) << c.name;
    // The cycle position wraps to -1 on the second switch whether or not the high camera was
    // taken. That is why the third switch leads to index 0 in all three cases instead of trying
    // the high camera again.
    EXPECT_EQ(rig.manager.cuurent_cam, -1) << c.name;
    rig.manager.change_camera();
    EXPECT_EQ(rig.live(), 0) << c.name;
  }
}

// Exactly on x = 980 the player is in the surface zone and leaving it at once: the high camera
// is chosen and dropped again in the next frame.
TEST(CameraCycle, LeavingTheSurfaceMovesTheCycleOnFromTheHighCamera) {
  struct Case {
    float x, z;
    bool leaves;
  };
  // All five places let the second switch pick index 2, but the check made each frame is stricter
  // at the edges: x = 980, x = 0 and z = 0 count as having left, while x = 979 or x = 1 with z =
  // 0.5 still count as inside.
  for (Case c : {Case{980.f, 50.f, true}, Case{979.f, 50.f, false}, Case{500.f, 0.f, true},
                 Case{0.f, 50.f, true}, Case{1.f, 0.5f, false}}) {
    CameraRig rig({c.x, 10.f, c.z});
    rig.frame();
    rig.manager.change_camera();
    rig.manager.change_camera();
    ASSERT_EQ(rig.live(), 2) << c.x << ", " << c.z;
    // No switch is asked for here. The frame alone notices that the player has left and moves the
    // cycle from index 2 on to index 0.
    rig.frame();
    EXPECT_EQ(rig.live(), c.leaves ? 0 : 2) << c.x << ", " << c.z;
  }
}

TEST(CameraCycle, ThePheromoneLayerMovesWithTheLiveCamera) {
  CameraRig rig;
  rig.frame();
  // A toggle: this call shows the layer on the live camera, and the call near the end of the test
  // hides it again on whichever camera is live by then.
  rig.manager.show_pheromon();
  EXPECT_TRUE(rig.views[0]->renders_layer(kPheromones));
  EXPECT_TRUE(rig.manager.IsLayerRendered(kPheromones));
  rig.manager.change_camera();
  EXPECT_FALSE(rig.views[0]->renders_layer(kPheromones)) << "left on the old camera";
  EXPECT_TRUE(rig.views[1]->renders_layer(kPheromones));
  EXPECT_TRUE(rig.manager.show_pheromons);
  EXPECT_EQ(rig.manager.get_current_camer(), rig.pivots[1]);
  rig.manager.show_pheromon();
  EXPECT_FALSE(rig.views[1]->renders_layer(kPheromones));
  // Layer 40 wraps to 8, which the line before has just hidden, so the answer must be false as it
  // would be for 8 itself.
  EXPECT_FALSE(rig.manager.IsLayerRendered(kPheromones + 32)) << "layers taken modulo 32";
}

TEST(CameraCycle, AMissingCameraDuringTheSwitchCountsAsPheromonesHidden) {
  CameraRig rig;
  rig.frame();
  rig.manager.show_pheromon();
  // The pivot stays, so the switch below can still make index 1 live and live() can still read it.
  // views[1] must not be used from here on.
  rig.scene.destroy(*rig.views[1]);  // camera2 has nothing to show the layer on
  rig.frame();
  rig.manager.change_camera();
  EXPECT_EQ(rig.live(), 1);
  EXPECT_FALSE(rig.views[0]->renders_layer(kPheromones));
  // The flag follows what the new camera can show, not what the old one showed: it was true before
  // the switch and falls to false because no view took the layer over.
  EXPECT_FALSE(rig.manager.show_pheromons);
}

TEST(NestCamera, PlacedByTheZoneAndToggled) {
  struct Case {
    Vec3 player;
    bool nest_pieces, terrain;
    Vec3 at;
  };
  // The nest camera is placed relative to the player in x and z but at a fixed height of 160. On
  // the surface (500, 100) becomes (450, 100), 50 less in x; in the nest (470, -12) becomes (420,
  // 8), 50 less in x and 20 more in z. The layers swap too: 9 is shown for the nest, 11 and 15 for
  // the surface.
  for (Case c : {Case{{500.f, 10.f, 100.f}, false, true, {450.f, 160.f, 100.f}},
                 Case{{470.f, 121.f, -12.f}, true, false, {420.f, 160.f, 8.f}}}) {
    CameraRig rig(c.player);
    rig.frame();
    rig.manager.set_nest_camera();
    Camera& camera = *rig.nest.get_component<Camera>();
    EXPECT_TRUE(rig.nest.active_self());
    EXPECT_EQ(camera.renders_layer(9), c.nest_pieces);
    EXPECT_EQ(camera.renders_layer(11), c.terrain);
    EXPECT_EQ(camera.renders_layer(15), c.terrain);
    // The length of the difference checks all three coordinates at once, with one tolerance.
    EXPECT_NEAR(glm::length(rig.nest.transform().position() - c.at), 0.f, 1e-3f);
    rig.manager.set_nest_camera();
    EXPECT_FALSE(rig.nest.active_self());
  }
}

// --- camera motion --------------------------------------------------------------------------

struct FollowRig {
  // Both settings are in place before a test runs its first frame. With a height of 1 the pivot
  // comes to rest one metre above the target, so a target at (20, 0, 0) puts it at (20, 1, 0).
  FollowRig() {
    follow.CamerFollowObj = Ref<GameObject>(target);
    follow.camDistanceYToPlayer = 1.f;
  }
  Input& input() { return scene.service<Input>(); }
  Scene scene;
  GameObject& target = scene.create("target");
  GameObject& pivot = scene.create("pivot");
  CameraFollow2& follow = pivot.add_component<CameraFollow2>();
};

TEST(CameraFollow, StartsFromItsOwnPitchAndYaw) {
  FollowRig rig;
  // The component was added when the rig was built, before these angles were set, so finding 20
  // and 200 afterwards shows that it reads them when it starts and not when it is created.
  rig.pivot.transform().set_local_euler_angles({20.f, 200.f, 0.f});
  rig.scene.frame(kStep);
  EXPECT_NEAR(rig.follow.rotX, 20.f, 1e-3f);
  EXPECT_NEAR(rig.follow.rotY, 200.f, 1e-3f);
  EXPECT_NEAR(
      math::angle_between(rig.pivot.transform().rotation(), math::from_euler({20.f, 200.f, 0.f})),
      0.f, 1e-2f)
      << "no look without the mouse";
}

TEST(CameraFollow, PitchNeverLeavesTheClampWhileLooking) {
  // Both signs are run because the clamp has two ends: upward motion must stop at 80 and downward
  // motion at -80.
  for (float motion : {4000.f, -4000.f}) {
    FollowRig rig;
    rig.scene.frame(kStep);
    rig.input().press_mouse_button(CameraFollow2::kLookButton);
    for (int i = 0; i < 10; ++i) {
      // Motion is added anew before each frame and used up by it, so ten frames of 300 make 3000
      // in yaw. kStep does not appear in the yaw expected below; multiplying by the real frame
      // time as well would turn the view further on slow frames.
      rig.input().add_mouse_motion({300.f, motion});
      rig.scene.frame(kStep);
      EXPECT_LE(std::abs(rig.follow.rotX), 80.f) << motion;
    }
    EXPECT_FLOAT_EQ(rig.follow.rotX, motion > 0.f ? 80.f : -80.f);
    // the motion is this frame's: the turn per pixel does not grow with the frame time
    EXPECT_NEAR(rig.follow.rotY,
                10 * 300.f * Input::kMouseAxisScale * 150.f * CameraFollow2::kLookFrameTime, 1e-2f);
  }
}

TEST(CameraFollow, MouseLooksOnlyWithTheRightButtonOrALockedCursor) {
  struct Case {
    const char* name;
    bool right_button;
    bool lock;
    bool turns;
  };
  for (Case c : {Case{"free mouse", false, false, false}, Case{"right button", true, false, true},
                 Case{"locked cursor", false, true, true}}) {
    FollowRig rig;
    rig.scene.frame(kStep);
    if (c.right_button) rig.input().press_mouse_button(CameraFollow2::kLookButton);
    if (c.lock) rig.input().press_key(Key::L);
    // Gives the L key a frame to lock the cursor before the mouse moves. The motion added
    // afterwards is then judged with the button or the lock already in force.
    rig.scene.frame(kStep);
    // The right button lets the mouse look without locking the cursor, so only the L case expects
    // a lock.
    EXPECT_EQ(rig.input().cursor_locked, c.lock) << c.name;
    rig.input().add_mouse_motion({50.f, 0.f});
    rig.scene.frame(kStep);
    EXPECT_EQ(rig.follow.rotY != 0.f, c.turns) << c.name;
  }
}

TEST(CameraFollow, FollowsAtBoundedSpeedAndArrivesExactly) {
  FollowRig rig;
  rig.target.transform().set_position({100.f, 0.f, 0.f});
  rig.scene.frame(kStep);
  // The target is 100 m away, far beyond the 12 m one frame allows, so the pivot stops at the
  // bound.
  EXPECT_NEAR(rig.pivot.transform().position().x, 12.f, 1e-3f) << "120 m/s for 0.1 s";
  rig.target.transform().set_position({20.f, 0.f, 0.f});
  rig.scene.frame(kStep);
  // From about x = 12 to x = 20 is 8 m, less than the 12 m limit. The last move must land on the
  // goal itself, hence the exact comparison instead of a tolerance.
  EXPECT_EQ(rig.pivot.transform().position(), Vec3(20.f, 1.f, 0.f));
}

// Moved by the physics steps, the followed object is followed where it is drawn: between its
// last two step poses.
class StepWalker : public ComponentOf<StepWalker> {
 public:
  // Moves one metre in each physics step and not at all between steps, so the distance between the
  // last two step poses is known to be 1.
  void fixed_update() override { transform().translate({1.f, 0.f, 0.f}); }
};

TEST(CameraFollow, GlidesBetweenPhysicsSteps) {
  FollowRig rig;
  // Step and frame are equally long, so a full frame carries one physics step, and the half frame
  // further down is too short for another.
  rig.scene.time().fixed_delta_time = kStep;
  rig.target.add_component<StepWalker>();
  for (int i = 0; i < 8; ++i) rig.scene.frame(kStep);
  const float x = rig.target.transform().position().x;
  rig.scene.frame(kStep * 0.5f);  // half a step: no step this frame
  EXPECT_FLOAT_EQ(rig.target.transform().position().x, x);
  // The last two step poses are x - 1 and x. Half a step later the drawn place is midway, x - 0.5,
  // although the target's transform still reads x. The gap is far below the speed bound, so the
  // pivot is exactly there.
  EXPECT_NEAR(rig.pivot.transform().position().x, x - 0.5f, 1e-3f);
}

TEST(CameraFollow, AChaseViewTurnsWithTheHeading) {
  FollowRig rig;
  rig.follow.follow_heading = true;
  // Starts the component while the target still faces yaw 0; the 30 degrees seen later therefore
  // come from the target's turn and not from the starting angles.
  rig.scene.frame(kStep);
  rig.target.transform().set_rotation(math::angle_axis(30.f, kVecUp));
  rig.scene.frame(kStep);
  EXPECT_NEAR(rig.follow.rotY, 30.f, 1e-3f);
}

// On a wall the facing points up or down it: the view then looks at the wall the ant climbs.
TEST(CameraFollow, AChaseViewOfAClimberLooksAtItsWall) {
  struct Case {
    const char* name;
    Vec3 forward, up;
    float heading;
  };
  // The expected yaw fits the horizontal part of forward minus that of up. Up a wall to the east,
  // forward adds nothing and up is -x, which leaves +x, yaw 90. Along a wall to the west, +z minus
  // +x lies halfway between straight ahead (0) and the wall (-90), so -45. On the ceiling up has
  // no horizontal part, and -x alone gives -90.
  for (Case c : {Case{"up a wall east of it", {0.f, 1.f, 0.f}, {-1.f, 0.f, 0.f}, 90.f},
                 Case{"down a wall south of it", {0.f, -1.f, 0.f}, {0.f, 0.f, 1.f}, 180.f},
                 Case{"along a wall west of it", {0.f, 0.f, 1.f}, {1.f, 0.f, 0.f}, -45.f},
                 Case{"upside down on a ceiling", {-1.f, 0.f, 0.f}, {0.f, -1.f, 0.f}, -90.f}}) {
    FollowRig rig;
    rig.follow.follow_heading = true;
    rig.scene.frame(kStep);
    rig.target.transform().set_rotation(math::look_rotation(c.forward, c.up));
    for (int i = 0; i < 10; ++i) rig.scene.frame(kStep);
    float off = rig.follow.rotY - c.heading;
    // Folds the difference into the range from -180 to 180, because rotY may have gone round the
    // other way: 270 against an expected -90 differs by 360 and counts as equal.
    off -= 360.f * std::round(off / 360.f);
    EXPECT_NEAR(off, 0.f, 1e-2f) << c.name;
  }
}

// A heading that swings at once is followed at a bounded rate, an ordinary turn exactly.
TEST(CameraFollow, AChaseViewFollowsASuddenSwingOverAMoment) {
  FollowRig rig;
  rig.follow.follow_heading = true;
  rig.scene.frame(kStep);
  rig.scene.time().fixed_delta_time = kStep;
  class Swing : public ComponentOf<Swing> {
   public:
    void fixed_update() override {
      // Turned once, from inside a physics step. That is the case where the view follows at a
      // bounded rate; the rotation set from the test body further down is taken over at once.
      if (!done) transform().set_rotation(math::angle_axis(170.f, kVecUp));
      done = true;
    }
    bool done = false;
  };
  rig.target.add_component<Swing>();
  float largest = 0.f;
  for (int i = 0; i < 8; ++i) {
    const float before = rig.follow.rotY;
    rig.scene.frame(kStep);
    largest = std::max(largest, std::abs(rig.follow.rotY - before));
  }
  // The largest change in one frame must equal the bound, not merely stay under it, which shows
  // that the swing was slowed by the bound itself.
  EXPECT_NEAR(largest, rig.follow.max_follow_turn * kStep, 1e-2f);
  EXPECT_NEAR(rig.follow.rotY, 170.f, 1e-2f) << "and then all of it";
  // set from outside the steps, as a test or a loader does: at once
  rig.target.transform().set_rotation(math::angle_axis(-10.f, kVecUp));
  // Half a turn in a quarter of a frame is far more than the bound allows, so arriving at -10
  // shows that the bound was not applied. The remainder below accepts the same heading written as
  // 350.
  rig.scene.frame(kStep * 0.25f);
  EXPECT_NEAR(std::remainder(rig.follow.rotY + 10.f, 360.f), 0.f, 1e-2f);
}

TEST(CameraCollision, SettlesInFrontOfObstacles) {
  struct Case {
    const char* name;
    float wall;  // distance of the wall behind the pivot, 0: none
    float settles;
  };
  // The box is 1 m thick and its centre lies 0.5 m further back, so its near face is at the given
  // distance. At 2 m the camera settles a little in front, at 1.8. At 0.5 m it would come nearer
  // than 1, and 1 is the least distance it takes. In the open it moves out from its starting 3 m
  // to 4.
  for (Case c :
       {Case{"wall at 2 m", 2.f, 1.8f}, Case{"wall at 0.5 m", 0.5f, 1.f}, Case{"open", 0.f, 4.f}}) {
    Scene scene;
    GameObject& pivot = scene.create("pivot");
    GameObject& camera = scene.create("camera", &pivot.transform());
    // The place must be set before the component is added, because the direction is taken from it
    // at that moment, as the check on dollyDir before any frame shows.
    camera.transform().set_local_position({0.f, 0.f, -3.f});
    CameraCollsion& collision = camera.add_component<CameraCollsion>();
    EXPECT_EQ(collision.dollyDir, Vec3(0.f, 0.f, -1.f));
    if (c.wall > 0.f)
      test::with_collider<BoxCollider>(scene, "wall", {0.f, 0.f, -c.wall - 0.5f},
                                       Vec3(10.f, 10.f, 1.f));
    // Six seconds, enough for the easing to die out, so that the settled distance is compared and
    // not a point on the way.
    for (int i = 0; i < 60; ++i) scene.frame(kStep);
    EXPECT_NEAR(collision.distance, c.settles, 1e-3f) << c.name;
    EXPECT_NEAR(camera.transform().local_position().z, -c.settles, 1e-3f) << c.name;
  }
}

// A wall that comes between the pivot and the camera (a turn into a tunnel's bend) must not
// have the camera ease in through it; once the way is clear again it eases back out.
TEST(CameraCollision, ComesInFrontOfANewWallAtOnceAndEasesBackOut) {
  Scene scene;
  GameObject& pivot = scene.create("pivot");
  GameObject& camera = scene.create("camera", &pivot.transform());
  camera.transform().set_local_position({0.f, 0.f, -4.f});
  camera.add_component<CameraCollsion>();
  GameObject& wall =
      test::with_collider<BoxCollider>(scene, "wall", {0.f, 0.f, -2.5f}, Vec3(10.f, 10.f, 1.f))
          .game_object();
  wall.set_active(false);
  const float frame = 1.f / 60.f;  // a sixth of the way out per frame
  // Without the wall the camera already stands at its full distance of 4, and these frames must
  // leave it there. The assertion after them makes sure that the jump to 1.8 starts from a known
  // place.
  for (int i = 0; i < 10; ++i) scene.frame(frame);
  ASSERT_NEAR(camera.transform().local_position().z, -4.f, 1e-3f);
  wall.set_active(true);
  scene.frame(frame);
  EXPECT_NEAR(camera.transform().local_position().z, -1.8f, 1e-3f) << "in front of it at once";
  wall.set_active(false);
  scene.frame(frame);
  const float out = -camera.transform().local_position().z;
  // One frame covers only part of the 2.2 m between 1.8 and 4; a sixth of it would lead to about
  // 2.17. The two bounds exclude a camera that stays put and one that jumps straight back.
  EXPECT_GT(out, 1.81f);
  EXPECT_LT(out, 3.9f) << "eases back out";
}

TEST(CameraCollision, ACameraOnItsPivotHasNoDirection) {
  Scene scene;
  GameObject& pivot = scene.create("pivot");
  GameObject& camera = scene.create("camera", &pivot.transform());
  // Not quite zero, so a plain comparison with zero would miss it. Normalising so short an offset
  // would yield a full-length direction straight up; the zero vector is expected instead.
  camera.transform().set_local_position({0.f, 0.000001f, 0.f});
  EXPECT_EQ(camera.add_component<CameraCollsion>().dollyDir, Vec3(0.f));
}

// --- the zone environment -------------------------------------------------------------------

TEST(ZoneEnvironment, SkyTerrainLightAndSoundFollowThePlayer) {
  struct Case {
    Vec3 player;
    bool surface;  // open sky and terrain layer
    float light;
    bool sound;
  };
  // The conditions have different edges. Light and sound change past z = 20 (20 is still dim and
  // mute, 20.5 is not), while sky and terrain hold down to just above z = 0. At x = 980 sky and
  // terrain are already off, yet light and sound stay on, so they do not follow the x limit.
  const Case cases[] = {
      {{500.f, 10.f, 100.f}, true, 1.f, true},  {{500.f, 10.f, 20.f}, true, 0.6f, false},
      {{500.f, 10.f, 20.5f}, true, 1.f, true},  {{500.f, 10.f, 0.f}, false, 0.6f, false},
      {{980.f, 10.f, 100.f}, false, 1.f, true}, {{470.f, 121.f, -12.f}, false, 0.6f, false}};
  for (const Case& c : cases) {
    Scene scene;
    GameObject& player = scene.create("player");
    player.transform().set_position(c.player);
    GameObject& view = scene.create("view");
    Camera& camera = view.add_component<Camera>();
    view.add_component<Camer_Layer_Controller>().player = Ref<GameObject>(player);
    GameObject& lamps = scene.create("Lights");
    std::vector<Light*> lights;
    for (int i = 0; i < 4; ++i) {
      Light& l = scene.create("lamp", &lamps.transform()).add_component<Light>();
      // Differs from both expected values, 0.6 and 1, so a lamp that was not written cannot pass
      // for one that was. The fourth lamp keeps it, which shows where the component stops.
      l.intensity = 0.3f;
      lights.push_back(&l);
    }
    lamps.add_component<LighScipt>().player = Ref<GameObject>(player);
    GameObject& ambience = scene.create("ambience");
    AudioSource& audio = ambience.add_component<AudioSource>("ambient");
    ambience.add_component<AtmoSound>().player = Ref<GameObject>(player);
    scene.frame(kStep);

    const std::string at = std::to_string(c.player.x) + ", " + std::to_string(c.player.z);
    const Sky& sky = scene.system<Environment>().sky;
    // Compared as a whole in both directions: off the surface the sky must differ from the
    // standard one, not just have been left alone.
    EXPECT_EQ(sky == Sky::standard(), c.surface) << at;
    EXPECT_EQ(camera.renders_layer(11), c.surface) << at;
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(lights[i]->intensity, c.light) << at;
    EXPECT_FLOAT_EQ(lights[3]->intensity, 0.3f) << "only the first three children";
    EXPECT_EQ(audio.mute(), !c.sound) << at;
  }
}

}  // namespace
}  // namespace myrmex
