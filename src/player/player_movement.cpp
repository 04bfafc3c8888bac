/*
 * Turns one input source per physics step into motion. fixed_update picks the speed from the
 * player's energy, then leaves the move to a stick callback or to GetPlayerAxes, or else polls the
 * devices itself and calls MoveCharacter followed by CharacterFaceRelativeToSurface. MoveCharacter
 * turns and shifts the body first, so the surface pass casts its ray from the new position. The
 * fly presses act through flags that MoveCharacter reads on each call until a timer clears them.
 */
#include "player/player_movement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/render/animator.h"
#include "player/animator_object.h"
#include "player/player_brain.h"

namespace myrmex {

void Player_Movement::start() {
  controller = game_object().get_component<CharacterController>();
  playerbrain = game_object().get_component<Player_Brain>();
}

void Player_Movement::fixed_update() {
  // Energy of exactly 0.5 still gives the normal speed; a player without a brain gets the low one.
  if (playerbrain && playerbrain->enegy_level >= 0.5f) {
    speed = normal_speed;
    if (animator) animator->is_run = true;
  } else {
    speed = low_energy_speed;
    if (animator) animator->is_run = false;
  }
  Input& input = scene().service<Input>();
  VirtualStick& joystick = input.joystick();
  if (axesInputType == AxesInputType::BindAxes) {
    // Binds once, not on every step. From then on the stick's callback drives MoveCharacter, and
    // the polling and the surface pass below are skipped.
    if (!binded) {
      binding_.id = joystick.bind(
          *this, [this](float x, float y, TouchPhase phase) { BindPlayerAxes(x, y, phase); });
      binded = true;
    }
    return;
  }
  // The mode has just left BindAxes: the callback has to go before polling starts, or the stick
  // would move the player by both paths. Polling begins on the next step.
  if (binded) {
    unbind_joystick();
    return;
  }
  if (axesInputType == AxesInputType::Broadcasting) return;

  float horizontal = joystick.x() * kJoystickTurnScale;
  float vertical = joystick.y();
  // The touchpad can only replace a missing turn. The keyboard axes are read as a pair, and only
  // when neither stick nor touchpad gave anything, so the sources never add up.
  if (horizontal == 0.f) horizontal = input.touchpad().horizontal();
  if (vertical == 0.f && horizontal == 0.f) {
    vertical = input.get_axis("Vertical");
    horizontal = input.get_axis("Horizontal");
  }
  // A stopped player skips the move but still settles onto the slope beneath.
  if (!is_stop) MoveCharacter(vertical, horizontal);
  CharacterFaceRelativeToSurface();
}

void Player_Movement::unbind_joystick() {
  scene().service<Input>().joystick().unbind(binding_.id);
  binding_.id = 0;
  binded = false;
}

void Player_Movement::MoveCharacter(float vertical, float horizontal) {
  const float dt = scene().time().delta_time;
  Transform& body = transform();
  // Read once, before any move below changes the contact, so animation, wings and gravity agree
  // within one call. Without a controller the player counts as airborne.
  const bool grounded = controller && controller->is_grounded();
  moveDirection = Vec3(0.f, 0.f, vertical);

  const bool still = std::abs(horizontal) < kIdleInput && std::abs(vertical) < kIdleInput;
  if (animator) animator->animate_string = still || (is_flying && !grounded) ? "idle" : "walk";

  if (is_flying) {
    // Flight follows the body's tilt, so the vertical part may already be non-zero here; a climb
    // replaces it rather than adding to it.
    moveDirection = body.transform_direction(Vec3(0.f, 0.f, vertical)) * speed;
    if (scene().service<Input>().get_button("Jump") || fly_up_ok)
      moveDirection.y = in_nest_strip(body.position()) ? jumpSpeed : kOpenAirClimbSpeed;
  }

  // At speed 5.5 a full stick gives 0.4 * 5.5 * 30 = 66 degrees a second, and a keyboard axis of 1
  // gives 165. A tired player also turns more slowly.
  const float turn = dt * horizontal * speed * kTurnDegreesPerUnit;
  // Multiplying on the right turns about the body's own up axis, so on a slope or a curved wall
  // the player turns within the surface.
  body.set_rotation(body.rotation() * math::angle_axis(turn, kVecUp));

  update_wings(grounded);
  gravity = is_flying && !grounded ? kAirGravity : kWalkGravity;
  // Taken off before the sink below: in level flight through the air a descent falls at 8 + 4 = 12
  // m/s.
  if (fly_down_ok) moveDirection.y -= jumpSpeed;

  if (is_flying) {
    moveDirection.y -= gravity * kSinkSeconds;
    if (controller) controller->move(moveDirection * dt);
    return;
  }
  // Walking: first a direct step of `vertical` metres along the facing, then the paced step
  // with the walking gravity. The direct step goes through the controller too, so that it
  // slides along walls instead of passing through them.
  const Vec3 forward = body.forward();
  // The facing was read after the turn, so both steps follow the new heading. Without a controller
  // only the direct step is made, with no gravity and no collision.
  if (controller) {
    controller->move(forward * vertical);
    controller->move(forward * (vertical * speed * dt) + Vec3(0.f, -gravity * dt, 0.f));
  } else {
    body.set_position(body.position() + forward * vertical);
  }
}

// Animates whichever wings are shown, the queen's first if both are. The two flags are always set
// as opposites; a wingless player, or wings without an Animator, are left alone.
void Player_Movement::update_wings(bool grounded) {
  GameObject* wings = nullptr;
  if (Wings_queen && Wings_queen->active_in_hierarchy())
    wings = Wings_queen.get();
  else if (Wings_male && Wings_male->active_in_hierarchy())
    wings = Wings_male.get();
  if (!wings) return;
  if (Animator* wing_controller = wings->get_component<Animator>()) {
    wing_controller->set_bool("idle", grounded);
    wing_controller->set_bool("fly", !grounded);
  }
}

void Player_Movement::CharacterFaceRelativeToSurface() {
  const float dt = scene().time().delta_time;
  Transform& body = transform();
  // Straight up is the default, so with nothing in reach of the ray the player levels out instead
  // of keeping an old slope.
  surfaceNormal = kVecUp;
  hit.reset();
  // The ray starts inside the player's own capsule: its first hit that is not the player counts.
  const Vec3 down = -body.up();
  for (const RaycastHit& h :
       scene().system<PhysicsWorld>().raycast_all(body.position(), down, kSurfaceRayLength)) {
    if (&h.game_object() == &game_object()) continue;
    hit = SurfaceHit{Ref<Collider>(h.collider), h.point, h.normal, h.distance};
    const std::string& tag = h.game_object().tag;
    // Other objects are still recorded in hit but leave the normal upright, so the player does not
    // tilt to the side of an item it stands on. Nothing beneath them is looked at.
    if (tag == "environment" || tag == "terrain") surfaceNormal = h.normal;
    break;
  }
  // Building forward from the body's right axis keeps the heading while the pitch changes: right
  // (1,0,0) and normal (0,1,0) give (0,0,1).
  forwardRelativeToSurfaceNormal = glm::cross(body.right(), surfaceNormal);
  Quat target = math::look_rotation(forwardRelativeToSurfaceNormal, surfaceNormal);
  const Quat current = body.rotation();
  // q and -q are the same rotation, but a blend by components between opposite signs would take
  // the long way.
  if (glm::dot(current, target) < 0.f) target = -target;  // the short way round
  // At a step of 0.02 s this covers a fifth of the remaining tilt; from 0.1 s on it reaches the
  // target at once. The clamp matters because glm::lerp accepts only 0 to 1, and the blend needs
  // normalizing because it shortens the quaternion.
  const float t = std::clamp(dt * angular_speed, 0.f, 1.f);
  body.set_rotation(glm::normalize(glm::lerp(current, target, t)));
}

// The timer ends only the climb. is_flying stays set, so afterwards the player sinks under flight
// rules instead of returning to walking.
void Player_Movement::fly_up() {
  is_flying = true;
  fly_up_ok = true;
  gravity = kFlyPressGravity;
  invoke_after(kFlyPressSeconds, [this] { fly_up_ok = false; });
}

void Player_Movement::fly_down() {
  fly_down_ok = true;
  is_flying = true;
  gravity = kFlyPressGravity;
  invoke_after(kFlyPressSeconds, [this] { fly_down_ok = false; });
}

void Player_Movement::BindPlayerAxes(float x, float y, TouchPhase /*phase*/) {
  MoveCharacter(x, y);
}

// Ignored in the other modes, where the same input would otherwise be added to the bound or polled
// movement.
void Player_Movement::GetPlayerAxes(float x, float y, TouchPhase /*phase*/) {
  if (axesInputType == AxesInputType::Broadcasting) MoveCharacter(x, y);
}

void Player_Movement::visit_refs(RefVisitor& visit) {
  visit(animator);
  visit(terrain);
  visit(Wings_queen);
  visit(Wings_male);
  visit(controller);
  visit(playerbrain);
  // The collider sits inside an optional, so it can be visited only while a surface hit is stored.
  if (hit) visit(hit->collider);
}

// moveDirection and hit are not hashed; MoveCharacter and CharacterFaceRelativeToSurface rebuild
// them from nothing on each call.
void Player_Movement::hash_state(StateHasher& hasher) const {
  hasher.add(speed);
  hasher.add(gravity);
  hasher.add(is_stop);
  hasher.add(is_flying);
  hasher.add(fly_up_ok);
  hasher.add(fly_down_ok);
  hasher.add(surfaceNormal);
}

}  // namespace myrmex
