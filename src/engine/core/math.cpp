/*
 * Implements the rotation and vector helpers on top of glm, with a defined answer for degenerate
 * input. Where a direction is too short to normalize, the functions fall back to a fixed result or
 * to their input instead of dividing by almost zero. from_euler and to_euler rely on the same axis
 * order, so they must change together.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

namespace myrmex::math {

namespace {
constexpr float kEpsilon = 1e-6f;

Quat from_basis(Vec3 x, Vec3 y, Vec3 z) {
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}
}  // namespace

Quat look_rotation(Vec3 forward, Vec3 up) {
  float length = glm::length(forward);
  if (length < kEpsilon) return kQuatIdentity;
  Vec3 z = forward / length;
  // Up cross forward points right: (0,1,0) x (0,0,1) = (1,0,0). The other order would mirror the
  // basis.
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < kEpsilon) {
    // forward is parallel to up: pick any perpendicular axis for the roll
    x = glm::cross(std::abs(z.y) < 0.9f ? kVecUp : kVecRight, z);
  }
  x = glm::normalize(x);
  // Worked out anew because the given up need not be perpendicular to forward.
  Vec3 y = glm::cross(z, x);
  return from_basis(x, y, z);
}

Quat from_to_rotation(Vec3 from, Vec3 to) {
  if (glm::length(from) < kEpsilon || glm::length(to) < kEpsilon) return kQuatIdentity;
  return glm::rotation(glm::normalize(from), glm::normalize(to));
}

Quat angle_axis(float degrees, Vec3 axis) {
  if (glm::length(axis) < kEpsilon) return kQuatIdentity;
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

float angle_between(Vec3 a, Vec3 b) {
  float denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denominator < 1e-15f) return 0.f;
  // Rounding can push the quotient just past 1, where acos gives NaN.
  float cosine = std::clamp(glm::dot(a, b) / denominator, -1.f, 1.f);
  return glm::degrees(std::acos(cosine));
}

float angle_between(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign is dropped; acos then yields half the angle.
  float d = std::min(std::abs(glm::dot(a, b)), 1.f);
  return d > 1.f - kEpsilon ? 0.f : glm::degrees(2.f * std::acos(d));
}

Quat rotate_towards(Quat from, Quat to, float max_degrees) {
  float angle = angle_between(from, to);
  // Also keeps the division below away from zero. With 90 degrees to go and a limit of 30, slerp
  // gets 1/3.
  if (angle == 0.f) return to;
  return glm::slerp(from, to, std::min(1.f, max_degrees / angle));
}

Vec3 move_towards(Vec3 current, Vec3 target, float max_distance) {
  Vec3 delta = target - current;
  float d = glm::length(delta);
  // Close targets are returned exactly, so repeated calls arrive without overshooting.
  if (d <= max_distance || d < kEpsilon) return target;
  return current + delta / d * max_distance;
}

Quat from_euler(Vec3 degrees) {
  Quat qx = glm::angleAxis(glm::radians(degrees.x), kVecRight);
  Quat qy = glm::angleAxis(glm::radians(degrees.y), kVecUp);
  Quat qz = glm::angleAxis(glm::radians(degrees.z), kVecForward);
  return qy * qx * qz;
}

float wrap_degrees(float degrees) {
  // fmod keeps the sign of its input: 725 gives 5, while -90 stays -90 and is lifted to 270.
  float wrapped = std::fmod(degrees, 360.f);
  if (wrapped < 0.f) wrapped += 360.f;
  // A tiny negative such as -1e-6 plus 360 rounds to 360 in float, which has to become 0.
  if (wrapped >= 360.f) wrapped -= 360.f;
  return wrapped;
}

Vec3 to_euler(Quat q) {
  // Matrix of R = Ry * Rx * Rz: m[2][1] (row 1, col 2) = -sin(x).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sin_x = std::clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sin_x);
  float y, z;
  // The limit is about 89.7 degrees of pitch; beyond it both arguments of each atan2 shrink
  // towards zero.
  if (std::abs(sin_x) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // gimbal lock: fold the roll into the yaw
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)),
          wrap_degrees(glm::degrees(z))};
}

Vec3 normalized(Vec3 v) {
  float length = glm::length(v);
  return length < kEpsilon ? kVecZero : v / length;
}

Vec3 project_on_plane(Vec3 v, Vec3 normal) {
  float sq = glm::dot(normal, normal);
  if (sq < kEpsilon) return v;
  // Dividing by the squared length lets the normal have any length.
  return v - normal * (glm::dot(v, normal) / sq);
}

}  // namespace myrmex::math
