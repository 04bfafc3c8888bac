#pragma once
// Vector and rotation helpers. y is up, +z is forward, +x is right; positions in metres.
// Euler angles are degrees in 0..360, applied z first, then x, then y (yaw is outermost):
// rotation = yaw(y) * pitch(x) * roll(z).

#include <algorithm>
#include <cfloat>
#include <cmath>

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace myrmex {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kVecZero{0.f, 0.f, 0.f};
inline constexpr Vec3 kVecOne{1.f, 1.f, 1.f};
inline constexpr Vec3 kVecUp{0.f, 1.f, 0.f};
inline constexpr Vec3 kVecForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kVecRight{1.f, 0.f, 0.f};
inline const Quat kQuatIdentity{1.f, 0.f, 0.f, 0.f};

namespace math {

// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
Quat look_rotation(Vec3 forward, Vec3 up = kVecUp);
// look_rotation(Vec3(x, 0, z), kVecUp) to the bit, for a heading along the ground: a crowd turns
// every frame, and the general path spends a division and a dozen products on the zero height
// and the constant up. Headings too short or too long to be a direction take the general path.
inline Quat look_rotation_flat(float x, float z);
// Shortest rotation taking direction `from` onto direction `to`.
Quat from_to_rotation(Vec3 from, Vec3 to);
inline Quat slerp(Quat a, Quat b, float t) {
  return glm::slerp(a, b, std::clamp(t, 0.f, 1.f));
}
Quat angle_axis(float degrees, Vec3 axis);
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
  return glm::mix(a, b, std::clamp(t, 0.f, 1.f));
}
inline float lerp(float a, float b, float t) {
  return a + (b - a) * std::clamp(t, 0.f, 1.f);
}
// Unclamped angle in degrees between two directions, 0..180.
float angle_between(Vec3 a, Vec3 b);
// Angle in degrees between two rotations, 0..180.
float angle_between(Quat a, Quat b);
Quat rotate_towards(Quat from, Quat to, float max_degrees);
Vec3 move_towards(Vec3 current, Vec3 target, float max_distance);

Quat from_euler(Vec3 degrees);
// Degrees, each in [0, 360).
Vec3 to_euler(Quat rotation);
// Wraps to [0, 360).
float wrap_degrees(float degrees);

inline float distance(Vec3 a, Vec3 b) {
  return glm::length(a - b);
}
Vec3 normalized(Vec3 v);  // zero stays zero
Vec3 project_on_plane(Vec3 v, Vec3 normal);
inline float clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}

// The general path's steps, each as it comes out when the forward's y is +0 and up is (0, 1, 0):
// a product by one or a difference with +0 is left out, since it gives its other operand to the
// bit; the products and sums of the zeros stay, for they carry the signs of the result's zeros.
inline Quat look_rotation_flat(float x, float z) {
  const float length = std::sqrt(x * x + z * z);
  if (!(length >= 1e-6f && length <= FLT_MAX)) return look_rotation(Vec3(x, 0.f, z), kVecUp);
  // forward (fx, +0, fz): +0 over a positive length is +0
  const float fx = x / length;
  const float fz = z / length;
  // right = cross(up, forward) = (fz, ry, rz), then normalized; its length is close to one, never
  // below the general path's threshold, and a zero times a positive scale is itself
  const float ry = 0.f * fx - fz * 0.f;
  float rz = 0.f - fx;
  const float scale = 1.f / std::sqrt(fz * fz + rz * rz);
  const float rx = fz * scale;
  rz = rz * scale;
  // up = cross(forward, right)
  const float ux = 0.f * rz - ry * fz;
  const float uy = fz * rx - rz * fx;
  const float uz = fx * ry - rx * 0.f;
  // quat_cast of the basis (right, up, forward)
  const float four_x = rx - uy - fz;
  const float four_y = uy - rx - fz;
  const float four_z = fz - rx - uy;
  float biggest = rx + uy + fz;
  int index = 0;
  if (four_x > biggest) {
    biggest = four_x;
    index = 1;
  }
  if (four_y > biggest) {
    biggest = four_y;
    index = 2;
  }
  if (four_z > biggest) {
    biggest = four_z;
    index = 3;
  }
  const float big = std::sqrt(biggest + 1.f) * 0.5f;
  const float mult = 0.25f / big;
  Quat q;
  switch (index) {
    case 0:
      q = Quat(big, uz * mult, (fx - rz) * mult, (ry - ux) * mult);
      break;
    case 1:
      q = Quat(uz * mult, big, (ry + ux) * mult, (fx + rz) * mult);
      break;
    case 2:
      q = Quat((fx - rz) * mult, (ry + ux) * mult, big, (uz + 0.f) * mult);
      break;
    default:
      q = Quat((ry - ux) * mult, (fx + rz) * mult, (uz + 0.f) * mult, big);
      break;
  }
  return glm::normalize(q);
}

}  // namespace math
}  // namespace myrmex
