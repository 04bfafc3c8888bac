#pragma once
// Player_Movement: walks the player along its facing with the vertical axis, turns it with the
// horizontal axis and tilts it every physics step towards the surface under it, so that it can
// walk over the terrain and the nest's curved walls. Winged characters fly: each fly press gives
// half a second of climb or descent, and in the air a strong sink replaces the walking gravity.
// Input comes from the on-screen joystick, the touchpad or the keyboard axes.

#include <limits>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/keys.h"
#include "engine/input/virtual_stick.h"

namespace myrmex {

class Animator_Object;
class CharacterController;
class Collider;
class Player_Brain;
class Terrain;

enum class AxesInputType { GetAxis = 0, BindAxes = 1, Broadcasting = 2 };

// What the surface ray hit last.
struct SurfaceHit {
  Ref<Collider> collider;
  Vec3 point{0.f};
  Vec3 normal{0.f, 1.f, 0.f};
  float distance = 0.f;
};

class Player_Movement final : public ComponentOf<Player_Movement> {
 public:
  // Climb speed of a fly-up press outside the nest strip, m/s.
  static constexpr float kOpenAirClimbSpeed = 18.f;
  static constexpr float kAirGravity = 200.f;
  static constexpr float kWalkGravity = 20.f;
  static constexpr float kFlyPressGravity = 100.f;
  static constexpr float kFlyPressSeconds = 0.5f;
  static constexpr float kSurfaceRayLength = 10.f;
  static constexpr float kIdleInput = 0.001f;
  static constexpr float kJoystickTurnScale = 0.4f;
  static constexpr float kTurnDegreesPerUnit = 30.f;
  // A flight's sink is gravity over this fixed share of a second rather than over the physics
  // step: the game's step is long (see the scene's step rate), and gravity 200 over it would
  // outweigh every climb. Over 0.02 s the air sinks at 4 m/s, so a climb rises at 4 m/s in the
  // nest strip and at 14 m/s elsewhere.
  static constexpr float kSinkSeconds = 0.02f;
  // How far ahead of its body a walking player feels for a wall to climb, metres.
  static constexpr float kClimbReach = 0.35f;
  // A wall faced closer to head-on than this (cosine) is climbed; one met aslant is slid along.
  static constexpr float kClimbFacing = 0.7f;
  // A walk stops at a ledge with no surface this far under it along the body and nothing
  // this far below it, metres.
  static constexpr float kLedgeDepth = 3.f;
  static constexpr float kFallDepth = 60.f;
  // The longest stretch of a walk between two looks at the surface, metres.
  static constexpr float kStride = 0.3f;
  // A surface the ray finds this close is stood on; gravity then pulls towards it.
  static constexpr float kSurfaceReach = 1.5f;

  float speed = 6.f;
  float jumpSpeed = 8.f;
  float gravity = kWalkGravity;
  Vec3 moveDirection{0.f};
  std::optional<SurfaceHit> hit;
  Vec3 surfaceNormal{0.f, 1.f, 0.f};
  Vec3 forwardRelativeToSurfaceNormal{0.f, 0.f, 1.f};
  float angular_speed = 10.f;
  bool is_stop = false;
  Ref<Animator_Object> animator;
  Ref<Terrain> terrain;
  Ref<GameObject> Wings_queen;
  Ref<GameObject> Wings_male;
  AxesInputType axesInputType = AxesInputType::GetAxis;
  bool binded = false;
  Ref<CharacterController> controller;
  Ref<Player_Brain> playerbrain;
  float normal_speed = 5.5f;
  float low_energy_speed = 3.3f;
  float sensitivty = 0.6f;
  bool is_flying = false;
  bool fly_up_ok = false;
  bool fly_down_ok = false;
  Quat lookRotation{kQuatIdentity};
  // The key that presses the fly-up button: held, it climbs like the "Jump" button.
  Key fly_up_key = Key::None;
  // Below this height the player has left the world and is brought back to its start.
  float lowest_height = std::numeric_limits<float>::lowest();

  void start() override;
  void fixed_update() override;  // the input step

  void MoveCharacter(float vertical, float horizontal);
  void CharacterFaceRelativeToSurface();
  void fly_up();
  void fly_down();
  void BindPlayerAxes(float x, float y, TouchPhase phase);
  void GetPlayerAxes(float x, float y, TouchPhase phase);

  // The strip in front of and inside the nest where a fly-up press climbs only at jumpSpeed.
  static bool in_nest_strip(Vec3 position) {
    return position.z < 26.f && position.x >= 20.f && position.x <= 980.f;
  }

  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;

 private:
  void update_wings(bool grounded);
  bool winged() const;
  // The surface lies within kLedgeDepth along -up, or something within kFallDepth below.
  bool ground_below(Vec3 up) const;
  // One surface-alignment step towards the surface under the player, by the fraction `t`.
  void follow_surface(float t);
  bool climb_pressed() const;
  // The steep surface just ahead of a player walking into it, which it climbs onto.
  std::optional<Vec3> wall_ahead() const;
  void unbind_joystick();

  // The joystick binding belongs to this component only; a copy starts unbound.
  struct StickBinding {
    BindingId id = 0;
    StickBinding() = default;
    StickBinding(const StickBinding&) {}
    StickBinding& operator=(const StickBinding&) {
      id = 0;
      return *this;
    }
  };
  StickBinding binding_;
  float walked_ = 0.f;    // the last step's vertical input: the player walks into what lies ahead
  bool blocked_ = false;  // the last stride met a wall
  bool on_surface_ = false;  // stands on what the surface ray found, and is held to it
};

}  // namespace myrmex
