#include "player/player_movement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/layers.h"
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
  if (transform().position().y < lowest_height) {
    // fell out of the world: back to the start, as after a respawn
    if (playerbrain) playerbrain->respawn_cklciked();
    return;
  }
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
    if (!binded) {
      binding_.id = joystick.bind(
          *this, [this](float x, float y, TouchPhase phase) { BindPlayerAxes(x, y, phase); });
      binded = true;
    }
    return;
  }
  if (binded) {
    unbind_joystick();
    return;
  }
  if (axesInputType == AxesInputType::Broadcasting) return;

  float horizontal = joystick.x() * kJoystickTurnScale;
  float vertical = joystick.y();
  if (horizontal == 0.f) horizontal = input.touchpad().horizontal();
  if (vertical == 0.f && horizontal == 0.f) {
    vertical = input.get_axis("Vertical");
    horizontal = input.get_axis("Horizontal");
  }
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
  const bool grounded = controller && controller->is_grounded();
  moveDirection = Vec3(0.f, 0.f, vertical);
  walked_ = vertical;
  blocked_ = false;

  const bool still = std::abs(horizontal) < kIdleInput && std::abs(vertical) < kIdleInput;
  if (animator) animator->animate_string = still || (is_flying && !grounded) ? "idle" : "walk";

  // A winged character takes off when the climb is held, from the ground too.
  if (!is_flying && winged() && climb_pressed()) is_flying = true;
  if (is_flying) {
    moveDirection = body.transform_direction(Vec3(0.f, 0.f, vertical)) * speed;
    if (climb_pressed() || fly_up_ok)
      moveDirection.y = in_nest_strip(body.position()) ? jumpSpeed : kOpenAirClimbSpeed;
  }

  const float turn = dt * horizontal * speed * kTurnDegreesPerUnit;
  body.set_rotation(body.rotation() * math::angle_axis(turn, kVecUp));

  update_wings(grounded);
  gravity = is_flying && !grounded ? kAirGravity : kWalkGravity;
  if (fly_down_ok) moveDirection.y -= jumpSpeed;

  if (is_flying) {
    moveDirection.y -= gravity * kSinkSeconds;
    if (controller) {
      controller->up = kVecUp;
      controller->move(moveDirection * dt);
    }
    return;
  }
  // Walking: a direct step of `vertical` metres along the facing and the paced step with the
  // walking gravity, both through the controller so that the player slides along walls. The
  // walk is taken in strides that each follow the surface, so that the player keeps to a
  // curved tunnel or turns onto a wall within one step. Gravity pulls towards the surface the
  // player stands on, which holds it on walls and ceilings and keeps it still on slopes.
  if (!controller) {
    body.set_position(body.position() + body.forward() * vertical);
    return;
  }
  const float walk = vertical + vertical * speed * dt;
  const int strides = std::max(1, static_cast<int>(std::ceil(std::abs(walk) / kStride)));
  const float align = 1.f - std::pow(1.f - std::clamp(dt * angular_speed, 0.f, 1.f),
                                     1.f / static_cast<float>(strides));
  for (int i = 0; i < strides; ++i) {
    if (i > 0) follow_surface(align);
    const Vec3 up = on_surface_ ? body.up() : kVecUp;
    const Vec3 before = body.position();
    controller->up = up;
    blocked_ = controller
                   ->move(body.forward() * (walk / static_cast<float>(strides)) -
                          up * (gravity * dt / static_cast<float>(strides)))
                   .sides;
    // an ant does not walk off a ledge into the void, such as a tunnel's open end
    if (on_surface_ && !ground_below(up)) {
      body.set_position(before);
      break;
    }
  }
}

bool Player_Movement::ground_below(Vec3 up) const {
  PhysicsWorld& physics = scene().system<PhysicsWorld>();
  auto meets_ground = [&](Vec3 direction, float depth) {
    for (const RaycastHit& h : physics.raycast_all(transform().position(), direction, depth)) {
      if (&h.game_object() == &game_object() || h.game_object().layer == layers::kAnts) continue;
      return true;
    }
    return false;
  };
  // the surface it walks on, or anything at all under it to land on
  return meets_ground(-up, kLedgeDepth) || meets_ground(-kVecUp, kFallDepth);
}

bool Player_Movement::winged() const {
  return (Wings_queen && Wings_queen->active_in_hierarchy()) ||
         (Wings_male && Wings_male->active_in_hierarchy());
}

bool Player_Movement::climb_pressed() const {
  const Input& input = scene().service<Input>();
  return input.get_button("Jump") || (fly_up_key != Key::None && input.get_key(fly_up_key));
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
  follow_surface(std::clamp(scene().time().delta_time * angular_speed, 0.f, 1.f));
}

void Player_Movement::follow_surface(float t) {
  Transform& body = transform();
  surfaceNormal = kVecUp;
  hit.reset();
  on_surface_ = false;
  // The ray starts inside the player's own capsule: its first hit that is not the player, nor
  // one of the colony's ants walking past, counts.
  const Vec3 down = -body.up();
  for (const RaycastHit& h :
       scene().system<PhysicsWorld>().raycast_all(body.position(), down, kSurfaceRayLength)) {
    if (&h.game_object() == &game_object() || h.game_object().layer == layers::kAnts) continue;
    hit = SurfaceHit{Ref<Collider>(h.collider), h.point, h.normal, h.distance};
    const std::string& tag = h.game_object().tag;
    if (tag == "environment" || tag == "terrain") {
      surfaceNormal = h.normal;
      on_surface_ = h.distance <= kSurfaceReach;
    }
    break;
  }
  if (!is_flying && !is_stop && walked_ > kIdleInput && blocked_) {
    if (std::optional<Vec3> wall = wall_ahead()) {
      surfaceNormal = *wall;
      on_surface_ = true;
    }
  }
  forwardRelativeToSurfaceNormal = glm::cross(body.right(), surfaceNormal);
  Quat target = math::look_rotation(forwardRelativeToSurfaceNormal, surfaceNormal);
  const Quat current = body.rotation();
  if (glm::dot(current, target) < 0.f) target = -target;  // the short way round
  body.set_rotation(glm::normalize(glm::lerp(current, target, t)));
}

std::optional<Vec3> Player_Movement::wall_ahead() const {
  const Transform& body = transform();
  const Vec3 forward = body.forward();
  const Vec3 up = body.up();
  const float radius = controller ? controller->radius : 0.f;
  const float feet = controller ? std::max(0.f, controller->height * 0.5f - radius * 0.5f) : 0.f;
  const float steep = std::cos(glm::radians(controller ? controller->slope_limit : 45.f));
  // from the body's middle and from just above its feet, so low steps are climbed too
  for (const Vec3 from : {body.position(), body.position() - up * feet}) {
    for (const RaycastHit& h :
         scene().system<PhysicsWorld>().raycast_all(from, forward, radius + kClimbReach)) {
      if (&h.game_object() == &game_object() || h.game_object().layer == layers::kAnts) continue;
      const std::string& tag = h.game_object().tag;
      if (tag != "environment" && tag != "terrain") break;
      if (glm::dot(h.normal, up) < steep && glm::dot(forward, h.normal) < -kClimbFacing)
        return h.normal;
      break;
    }
  }
  return std::nullopt;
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
