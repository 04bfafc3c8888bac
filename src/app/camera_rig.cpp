/*
 * Each frame it moves a target over the ground from the combined input, then places the eye behind
 * and above it by yaw, pitch and distance. The eye is lifted clear of the ground before the camera
 * looks at the target.
 */
#include "app/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace myrmex {

void CameraRig::late_update() {
  Input& input = scene().service<Input>();
  const float dt = scene().time().delta_time;
  const Vec2 stick = input.joystick().axes();
  const Vec2 move(std::clamp(stick.x + input.get_axis("Horizontal"), -1.f, 1.f),
                  std::clamp(stick.y + input.get_axis("Vertical"), -1.f, 1.f));
  const float yaw_radians = glm::radians(yaw);
  const Vec3 forward(std::sin(yaw_radians), 0.f, std::cos(yaw_radians));
  const Vec3 right(forward.z, 0.f, -forward.x);
  // faster when further out, so a wide view still crosses the land in reasonable time
  target += (forward * move.y + right * move.x) * (metres_per_second * (distance / 11.f) * dt);
  if (ground) target.y = ground(target.x, target.z);
  float turn = input.touchpad().x() * 4.f;
  if (input.get_mouse_button(1)) turn += input.get_axis("Mouse X") * 3.f;
  // `forward` was worked out from the old yaw, so this turn shows in the next frame, while the
  // zoom below acts at once.
  yaw += turn;
  distance = std::clamp(distance - input.get_axis("Mouse ScrollWheel") * 10.f, 4.f, 120.f);
  const float pitch_radians = glm::radians(pitch);
  const Vec3 eye = target - forward * (distance * std::cos(pitch_radians)) +
                   Vec3(0.f, distance * std::sin(pitch_radians), 0.f);
  // Without a ground function the floor equals the eye's own height and lifts nothing.
  const float floor = ground ? ground(eye.x, eye.z) + 0.8f : eye.y;
  transform().set_position(Vec3(eye.x, std::max(eye.y, floor), eye.z));
  transform().look_at(target + Vec3(0.f, 0.6f, 0.f));
}

}  // namespace myrmex
