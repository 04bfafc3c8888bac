#pragma once
// The motion of a player camera. CameraFollow2 sits on a pivot: it follows an object with a
// bounded speed and turns with mouse look. CameraCollsion sits on the camera, a child of that
// pivot, and pulls it in front of whatever stands between the pivot and the camera.
//
// On a desktop a cursor locked at start would leave the on-screen buttons out of reach, so mouse
// look runs while the right mouse button is held, or while the player has locked the cursor with
// `lock_key`.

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

  Key lock_key = Key::L;
  // Turns with the followed object's heading as well, so a chase view stays behind it.
  bool follow_heading = false;

  void start() override;
  void update() override;       // mouse look
  void late_update() override;  // follow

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

  struct StepPoses {
    bool valid = false;
    uint64_t step = 0;
    Vec3 previous_position{0.f}, last_position{0.f};
    Quat previous_rotation{kQuatIdentity}, last_rotation{kQuatIdentity};
  };
  StepPoses followed_;
  float last_heading_ = 0.f;
  bool heading_known_ = false;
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
  void update() override;
};

}  // namespace myrmex
