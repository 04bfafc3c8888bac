#include "presentation/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"

namespace myrmex {

void CameraFollow2::start() {
  const Vec3 euler = transform().local_euler_angles();
  rotY = math::wrap_degrees(euler.y);
  rotX = math::wrap_degrees(euler.x);
  // Euler angles come back in 0..360: a pitch of -10 reads 350
  rest_pitch_ = rotX > 180.f ? rotX - 360.f : rotX;
  rotX = rest_pitch_;
  rest_known_ = true;
  // a chase view starts behind the followed object, whichever way it faces by then
  if (follow_heading && CamerFollowObj) rotY = heading_of(CamerFollowObj->transform().rotation());
}

void CameraFollow2::on_enable() {
  // the followed object may have turned any way while this camera was out
  heading_known_ = false;
  pending_turn_ = 0.f;
}

void CameraFollow2::reset_look() {
  if (!rest_known_) return;
  rotX = rest_pitch_;
  if (CamerFollowObj) {
    rotY = heading_of(CamerFollowObj->transform().rotation());
    last_heading_ = rotY;
    heading_known_ = true;
    pending_turn_ = 0.f;
  }
  zoom = 1.f;
  apply_zoom();
  transform().set_rotation(math::from_euler(Vec3(rotX, rotY, 0.f)));
}

void CameraFollow2::apply_zoom() {
  if (!CamerObj) return;
  auto* collision = CamerObj->get_component<CameraCollsion>();
  if (!collision) return;
  if (base_distance_ < 0.f) base_distance_ = collision->maxDistance;
  collision->maxDistance = base_distance_ * zoom;
}

void CameraFollow2::ease_back(Vec3 followed, float heading) {
  const float dt = scene().time().delta_time;
  const bool walking =
      followed_known_ && dt > 0.f && glm::length(followed - last_followed_) > walking_speed * dt;
  last_followed_ = followed;
  followed_known_ = true;
  if (!walking || looked_) return;
  const float share = std::clamp(ease_back_per_second * dt, 0.f, 1.f);
  rotX += (rest_pitch_ - rotX) * share;
  if (follow_heading) {
    float yaw = rotY - heading;
    yaw -= 360.f * std::round(yaw / 360.f);
    rotY -= yaw * share;
  }
}

void CameraFollow2::update() {
  Input& input = scene().service<Input>();
  if (input.get_key_down(lock_key)) {
    input.cursor_locked = !input.cursor_locked;
    input.cursor_visible = !input.cursor_locked;
  }
  const bool looking = input.cursor_locked || input.get_mouse_button(kLookButton);
  mouseX = looking ? input.get_axis("Mouse X") : 0.f;
  mouseY = looking ? input.get_axis("Mouse Y") : 0.f;
  finalInputX = mouseX;
  finalInputY = mouseY;
  // the axes are already per frame: a frame-time factor would turn slow frames further
  looked_ = finalInputX != 0.f || finalInputY != 0.f;
  rotY += finalInputX * inputSensitivity * kLookFrameTime;
  rotX += finalInputY * inputSensitivity * kLookFrameTime;
  rotX = std::clamp(rotX, std::max(-clampAngle, lowest_pitch), clampAngle);
  const float wheel = input.get_axis("Mouse ScrollWheel");
  if (wheel != 0.f) {
    zoom = std::clamp(zoom * (1.f - wheel * zoom_per_wheel), min_zoom, max_zoom);
    apply_zoom();
  }
  transform().set_rotation(math::from_euler(Vec3(rotX, rotY, 0.f)));
}

float CameraFollow2::heading_of(Quat rotation) {
  const Vec3 forward = rotation * kVecForward;
  const Vec3 up = rotation * kVecUp;
  // Laid flat, the facing of an object climbing a wall is nothing but noise, and it points
  // through the wall: a chase view there looks at the wall it climbs, against its up. Upright
  // the up adds nothing; upside down the facing alone counts again.
  const Vec3 look = forward - up * std::max(0.f, 1.f - up.y);
  return glm::degrees(std::atan2(look.x, look.z));
}

float CameraFollow2::open_side_pitch(Quat followed_rotation) const {
  const float upside_down = std::clamp(-(followed_rotation * kVecUp).y * 2.f, 0.f, 1.f);
  if (upside_down <= 0.f) return rotX;
  // the camera's height over the pivot: its own pitch plus the dolly's rise
  float rise = 0.f;
  if (CamerObj)
    if (const auto* collision = CamerObj->get_component<CameraCollsion>())
      rise = glm::degrees(std::asin(std::clamp(collision->dollyDir.y, -1.f, 1.f)));
  return glm::mix(rotX, -rotX - 2.f * rise, upside_down);
}

void CameraFollow2::track_followed(Vec3& position, Quat& rotation) {
  const Transform& t = CamerFollowObj->transform();
  const Time& time = scene().time();
  StepPoses& f = followed_;
  f.jumped = false;
  if (!f.valid || t.position() != f.last_position || t.rotation() != f.last_rotation) {
    if (f.valid && time.fixed_step_count == f.step + 1) {
      f.previous_position = f.last_position;
      f.previous_rotation = f.last_rotation;
    } else {
      // first look, a jump, or a move made outside the physics steps: no glide
      f.jumped = true;
      f.previous_position = t.position();
      f.previous_rotation = t.rotation();
    }
    f.last_position = t.position();
    f.last_rotation = t.rotation();
    f.step = time.fixed_step_count;
    f.valid = true;
  } else if (time.fixed_step_count != f.step) {
    f.previous_position = f.last_position;  // stood still for a step
    f.previous_rotation = f.last_rotation;
    f.step = time.fixed_step_count;
  }
  const float alpha =
      time.fixed_delta_time > 0.f
          ? std::clamp(static_cast<float>(time.fixed_accumulator / time.fixed_delta_time), 0.f, 1.f)
          : 1.f;
  position = glm::mix(f.previous_position, f.last_position, alpha);
  rotation = glm::slerp(f.previous_rotation, f.last_rotation, alpha);
}

void CameraFollow2::late_update() {
  if (!CamerFollowObj) return;
  Vec3 followed;
  Quat followed_rotation;
  track_followed(followed, followed_rotation);
  if (follow_heading) {
    const float heading = heading_of(followed_rotation);
    if (heading_known_) {
      float turn = heading - last_heading_;
      turn -= 360.f * std::round(turn / 360.f);
      // a heading that swings at once as the object walks (an ant stepping off a wall onto the
      // floor) is followed over a moment, not in one frame; one set from outside, at once
      pending_turn_ += turn;
      const float most = followed_.jumped ? 360.f : max_follow_turn * scene().time().delta_time;
      const float now = std::clamp(pending_turn_, -most, most);
      rotY += now;
      pending_turn_ -= now;
      transform().set_rotation(math::from_euler(Vec3(rotX, rotY, 0.f)));
    }
    last_heading_ = heading;
    heading_known_ = true;
  }
  ease_back(followed, heading_of(followed_rotation));
  rotX = std::clamp(rotX, std::max(-clampAngle, lowest_pitch), clampAngle);
  const float pitch = follow_heading ? open_side_pitch(followed_rotation) : rotX;
  transform().set_rotation(math::from_euler(Vec3(pitch, rotY, 0.f)));
  if (CamerObj)
    if (Camera* camera = CamerObj->get_component<Camera>()) {
      camera->plants_clear_to = followed;
      camera->plants_clear_radius = clear_plants_radius;
    }
  const Vec3 target =
      followed + Vec3(camDistanceXToPlayer, camDistanceYToPlayer, camDistanceZToPlayer);
  const float step = CamerMoveSpeed * scene().time().delta_time;
  transform().set_position(math::move_towards(transform().position(), target, step));
}

// Keeps only the direction from pivot to camera. The length is replaced in update, where an
// unobstructed camera goes to maxDistance. A camera sitting on its pivot gets a zero direction,
// which avoids dividing by zero and keeps it there.
void CameraCollsion::awake() {
  const Vec3 local = transform().local_position();
  distance = glm::length(local);
  dollyDir = distance < 0.00001f ? Vec3(0.f) : local / distance;
}

void CameraCollsion::late_update() {
  Transform* pivot = transform().parent();
  if (!pivot) return;
  const Vec3 desired = pivot->transform_point(dollyDir * maxDistance);
  auto hit = scene().system<PhysicsWorld>().linecast(pivot->position(), desired, collision_layers);
  distance = hit ? std::clamp(hit->distance * kHitShare, minDistance, maxDistance) : maxDistance;
  const float t = std::clamp(scene().time().delta_time * smooth, 0.f, 1.f);
  Vec3 local = math::lerp(transform().local_position(), dollyDir * distance, t);
  // Easing in would leave the camera behind the wall for a few frames (a screen of earth at a
  // tunnel's mouth or bend): it comes in at once and only eases back out.
  if (glm::length(local) > distance) local = dollyDir * distance;
  transform().set_local_position(local);
}

}  // namespace myrmex
