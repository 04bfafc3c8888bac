#pragma once
// A newcomer's steering: W held all the way, A or D pressed only once the ant points more than
// `slack` degrees off the way ahead, released as soon as it is back within it. Not an exact
// path: the ant weaves, meets walls aslant and climbs them where it runs into them.

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/math.h"

namespace myrmex::test {

struct LooseSteering {
  std::vector<Vec3> line;  // the way, by its corners on the floor
  float slack = 15.f;      // degrees

  // The end of the stretch of the line the point is nearest to.
  Vec2 ahead_of(Vec2 p) const {
    size_t best = 0;
    float best_d = 1e9f;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const Vec2 a(line[i].x, line[i].z), ab = Vec2(line[i + 1].x, line[i + 1].z) - a;
      const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
      if (const float d = glm::length(p - (a + ab * t)); d < best_d) {
        best_d = d;
        best = i;
      }
    }
    const size_t next = std::min(best + 1, line.size() - 1);
    return Vec2(line[next].x, line[next].z);
  }
  float to_end(Vec3 position) const {
    return glm::length(Vec2(position.x - line.back().x, position.z - line.back().z));
  }
  // Which of A and D the hands hold now: -1 A, 1 D, 0 neither.
  int turn(Vec3 position, Vec3 forward) const {
    const Vec2 to = ahead_of(Vec2(position.x, position.z)) - Vec2(position.x, position.z);
    float error = glm::degrees(std::atan2(to.x, to.y) - std::atan2(forward.x, forward.z));
    error -= 360.f * std::round(error / 360.f);
    return error > slack ? 1 : error < -slack ? -1 : 0;
  }
};

}  // namespace myrmex::test
