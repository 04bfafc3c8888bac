#pragma once
// The motion of a player camera. CameraFollow2 sits on a pivot: it follows an object with a
// bounded speed and turns with mouse look. CameraCollsion sits on the camera, a child of that
// pivot, and pulls it in front of whatever stands between the pivot and the camera.
//
// On a desktop a cursor locked at start would leave the on-screen buttons out of reach, so mouse
// look runs while the right mouse button is held, or while the player has locked the cursor with
// `lock_key`. The mouse axes are this frame's motion, so a look turns by the same angle per pixel
// at any frame rate: the rate factor is that of a 60 Hz frame, whatever the frame took. Looking
// is an offset from the rest view behind the followed object; walking eases it back to rest, the
// pitch never swings the camera below `lowest_pitch` (under the surface the followed object
// stands on), and the wheel zooms the camera's distance. A chase view of an object on a wall
// looks at the wall; of one upside down, it looks up from under it.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/keys.h"
#include "engine/physics/layers.h"

namespace myrmex {

class CameraFollow2 final : public ComponentOf<CameraFollow2> {
 public:
  static constexpr int kLookButton = 1;  // the right mouse button

  Ref<GameObject> CamerFollowObj;
  float CamerMoveSpeed = 120.f;
  float clampAngle = 80.f;
  float inputSensitivity = 150.f;
  float camDistanceXToPlayer = 0.f;
  float camDistanceYToPlayer = 0.f;
  float camDistanceZToPlayer = 0.f;
  float rotX = 0.f;
  float rotY = 0.f;
  float mouseX = 0.f;
  float mouseY = 0.f;
  float finalInputX = 0.f;
  float finalInputY = 0.f;
  // Tunables kept with the camera, not read.
  Vec3 FollowPOS{0.f};
  Ref<GameObject> CamerObj;
  Ref<GameObject> PlayerObj;
  float smoothX = 0.f;
  float smoothY = 0.f;

  static constexpr float kLookFrameTime = 1.f / 60.f;

  Key lock_key = Key::L;
  // Turns with the followed object's heading as well, so a chase view stays behind it.
  bool follow_heading = false;
  float lowest_pitch = -80.f;         // degrees; also bounded by clampAngle
  float ease_back_per_second = 1.5f;  // share of the look offset undone per second of walking
  float walking_speed = 0.3f;         // m/s of the followed object that count as walking
  float max_follow_turn = 540.f;      // degrees per second a chase view turns with its object
  float zoom = 1.f;                   // times the camera's own distance
  float min_zoom = 0.5f, max_zoom = 2.5f;
  // Trees and bushes this close to the sight line down to the followed object are not drawn
  // (a view from above); 0: all are.
  float clear_plants_radius = 0.f;
  float zoom_per_wheel = 1.5f;  // share of the zoom a unit of the wheel axis (10 notches) takes

  void start() override;
  void on_enable() override;
  void update() override;       // mouse look and zoom
  void late_update() override;  // follow

  // Back to the rest view: the start's pitch, behind the followed object, no zoom. Before the
  // start there is no look to undo.
  void reset_look();
  float rest_pitch() const { return rest_pitch_; }

  void visit_refs(RefVisitor& visit) override {
    visit(CamerFollowObj);
    visit(CamerObj);
    visit(PlayerObj);
  }

 private:
  // Where the followed object is drawn: between its poses at the last two physics steps, as
  // the window draws it, so that the view glides instead of stepping with the physics.
  void track_followed(Vec3& position, Quat& rotation);
  static float heading_of(Quat rotation);
  // The pitch a chase view takes: its own, or under a followed object that walks upside down
  // (on a ceiling or a dome) the same height mirrored below it, on the side the room is.
  float open_side_pitch(Quat followed_rotation) const;

  struct StepPoses {
    bool valid = false;
    bool jumped = false;  // set from outside the physics steps this frame
    uint64_t step = 0;
    Vec3 previous_position{0.f}, last_position{0.f};
    Quat previous_rotation{kQuatIdentity}, last_rotation{kQuatIdentity};
  };
  void ease_back(Vec3 followed, float heading);
  void apply_zoom();

  StepPoses followed_;
  float last_heading_ = 0.f;
  float pending_turn_ = 0.f;  // of the heading's turn, what the view has still to follow
  bool heading_known_ = false;
  float rest_pitch_ = 0.f;
  bool looked_ = false;  // mouse look moved the view this frame
  Vec3 last_followed_{0.f};
  bool followed_known_ = false;
  float base_distance_ = -1.f;  // the camera's own maxDistance, before zoom
  bool rest_known_ = false;     // started: the rest pitch is read
};

class CameraCollsion final : public ComponentOf<CameraCollsion> {
 public:
  static constexpr float kHitShare = 0.9f;

  float minDistance = 1.f;
  float maxDistance = 4.f;
  float smooth = 10.f;
  Vec3 dollyDir{0.f};
  Vec3 dollyDirAdjust{0.f};
  float distance = 0.f;
  // What stands in the way of the view.
  LayerMask collision_layers = layers::kDefaultRaycastLayers;

  void awake() override;
  // After the pivot has followed and turned this frame (its CameraFollow2 joins first), so the
  // line is cast from where the view is drawn.
  void late_update() override;
};

}  // namespace myrmex
