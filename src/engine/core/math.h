#pragma once
// Vector and rotation helpers. y is up, +z is forward, +x is right; positions in metres.
// Euler angles are degrees in 0..360, applied z first, then x, then y (yaw is outermost):
// rotation = yaw(y) * pitch(x) * roll(z).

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
// Shortest rotation taking direction `from` onto direction `to`.
Quat from_to_rotation(Vec3 from, Vec3 to);
Quat slerp(Quat a, Quat b, float t);
Quat angle_axis(float degrees, Vec3 axis);
Vec3 lerp(Vec3 a, Vec3 b, float t);
float lerp(float a, float b, float t);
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

float distance(Vec3 a, Vec3 b);
Vec3 normalized(Vec3 v);  // zero stays zero
Vec3 project_on_plane(Vec3 v, Vec3 normal);
float clamp01(float v);

}  // namespace math
}  // namespace myrmex
