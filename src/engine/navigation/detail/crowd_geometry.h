#pragma once
// The crowd's shared geometry on the ground plane, for the nav_crowd*.cpp files only.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/navigation/nav_crowd.h"

namespace myrmex::nav {

// Walls are steered away from within this many radii.
constexpr float kWallReach = 1.5f;

// The ground plane: x and z of a position or velocity, as a Vec2's x and y.
inline Vec2 flat(Vec3 v) {
  return {v.x, v.z};
}
inline float ground_length(Vec3 v) {
  return std::sqrt(v.x * v.x + v.z * v.z);
}

inline Vec3 with_length(Vec3 v, float length_wanted) {
  const float l = ground_length(v);
  if (l < 1e-6f) return Vec3(0.f);
  return {v.x * length_wanted / l, 0.f, v.z * length_wanted / l};
}

// Adds `change` to a desired velocity without making it faster than it was.
inline void add_within_speed(Vec3& desired, Vec3 change) {
  const float speed = ground_length(desired);
  const Vec3 wanted = desired + change;
  desired = ground_length(wanted) > speed ? with_length(wanted, speed) : wanted;
}

// Keeps the `kept` nearest items, nearest first: `item` at squared distance `d` goes in its place
// and, when the list is full, the farthest drops out.
template <class T, size_t N>
inline void keep_nearest(std::array<float, N>& distances, std::array<T, N>& items, int& count,
                         float d, const T& item) {
  if (count == static_cast<int>(N) && d >= distances[N - 1]) return;
  int at = std::min(count, static_cast<int>(N) - 1);
  while (at > 0 && distances[static_cast<size_t>(at - 1)] > d) {
    distances[static_cast<size_t>(at)] = distances[static_cast<size_t>(at - 1)];
    items[static_cast<size_t>(at)] = items[static_cast<size_t>(at - 1)];
    --at;
  }
  distances[static_cast<size_t>(at)] = d;
  items[static_cast<size_t>(at)] = item;
  count = std::min(count + 1, static_cast<int>(N));
}

// Where along segment (x0, z0)-(x1, z1), from 0 to 1, the point closest to `p` lies.
inline float segment_param(Vec3 p, const std::array<float, 4>& s) {
  const float ex = s[2] - s[0];
  const float ez = s[3] - s[1];
  const float length_sq = ex * ex + ez * ez;
  const float t = length_sq > 0.f ? ((p.x - s[0]) * ex + (p.z - s[1]) * ez) / length_sq : 0.f;
  return std::clamp(t, 0.f, 1.f);
}

inline Vec3 segment_point(const std::array<float, 4>& s, float t, float y) {
  return {s[0] + (s[2] - s[0]) * t, y, s[1] + (s[3] - s[1]) * t};
}

// The unit direction from a wall segment to `p`, and how far `p` is from it. An agent standing on
// the edge itself is turned inwards: the mesh's polygons lie to the right of their edges.
inline Vec2 away_from_wall(Vec3 p, const std::array<float, 4>& s, float* distance) {
  const Vec2 away = flat(p) - flat(segment_point(s, segment_param(p, s), p.y));
  const float d = glm::length(away);
  *distance = d;
  if (d > 1e-4f) return away / d;
  const float ex = s[2] - s[0];
  const float ez = s[3] - s[1];
  const float l = std::sqrt(ex * ex + ez * ez);
  return l > 0.f ? Vec2{ez / l, -ex / l} : Vec2{};
}

}  // namespace myrmex::nav
