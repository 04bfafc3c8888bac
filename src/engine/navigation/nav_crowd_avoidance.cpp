// Avoidance: walking agents keep apart from their neighbours and choose a way round one they
// would soon run into.

#include "engine/navigation/detail/crowd_geometry.h"

#include <limits>

namespace myrmex::nav {
namespace {

// Collision courses are looked for this far ahead, in seconds.
constexpr float kHorizon = 1.5f;
// A way that touches another within this many seconds is shut.
constexpr float kShutWay = 0.25f;
// An agent shouldering through others at rest goes at this share of its speed.
constexpr float kCrawl = 0.25f;

// Sampled headings, radians from the desired one; the reverse is never tried.
constexpr std::array<float, 7> kSampleTurns = {0.f, 0.4f, -0.4f, 0.9f, -0.9f, 1.5f, -1.5f};
// Penalty weights of a sample: off the desired velocity, off the current one, turning left
// (so that two agents meeting head-on both keep right and pass), and an early collision.
constexpr float kWeightDesired = 2.f;
constexpr float kWeightCurrent = 2.5f;
constexpr float kWeightLeft = 0.5f;
constexpr float kWeightImpact = 2.5f;

// Time until two discs, `offset` apart (other minus self) and closing at `velocity` (self minus
// other), touch; negative when they never do within the horizon. Overlapping discs that move
// closer touch now.
float time_to_touch(Vec2 offset, Vec2 velocity, float radius) {
  const float c = glm::dot(offset, offset) - radius * radius;
  const float b = glm::dot(offset, velocity);
  if (c < 0.f) return b > 0.f ? 0.f : -1.f;
  const float a = glm::dot(velocity, velocity);
  if (a < 1e-8f || b <= 0.f) return -1.f;
  const float disc = b * b - a * c;
  if (disc < 0.f) return -1.f;
  const float t = (b - std::sqrt(disc)) / a;
  return t <= kHorizon ? t : -1.f;
}

}  // namespace

// Walking agents keep off their neighbours, more the nearer they are.
void Crowd::separate(CrowdAgent& a) const {
  if (a.neighbour_count == 0 || a.params.separation_weight <= 0.f) return;
  const float range = a.params.query_range;
  Vec3 away(0.f);
  int counted = 0;
  for (int k = 0; k < a.neighbour_count; ++k) {
    const CrowdAgent& other = agent(a.neighbours[static_cast<size_t>(k)]);
    const Vec3 d(a.position.x - other.position.x, 0.f, a.position.z - other.position.z);
    const float distance = ground_length(d);
    if (distance < 1e-3f || distance > range) continue;
    const float ratio = distance / range;
    away += d * (a.params.separation_weight * (1.f - ratio * ratio) / distance);
    ++counted;
  }
  if (counted > 0) add_within_speed(a.desired_velocity, away / static_cast<float>(counted));
}

// The desired velocity, unless it runs into a neighbour soon: then the best of a few headings,
// weighing how far each is from the desired and current velocities against how soon it hits.
// A walking neighbour is expected to give way by half, a standing one not at all.
void Crowd::plan_velocity(int index) {
  CrowdAgent& a = agent(index);
  a.planned_velocity = a.desired_velocity;
  const Vec3 desired = a.desired_velocity;
  if (a.neighbour_count == 0 || ground_length(desired) < 1e-3f) return;
  struct Near {
    Vec2 offset;
    Vec2 velocity;
    float reach = 0.f;
    bool gives_way = false;
  };
  std::array<Near, kMaxNeighbours> near;
  for (int k = 0; k < a.neighbour_count; ++k) {
    const CrowdAgent& other = agent(a.neighbours[static_cast<size_t>(k)]);
    near[static_cast<size_t>(k)] = {flat(other.position) - flat(a.position), flat(other.velocity),
                                    a.params.radius + other.params.radius,
                                    other.has_target && other.params.max_speed > 0.f};
  }
  const Vec2 current = flat(a.velocity);
  auto soonest_touch = [&](Vec2 v, bool walking_only = false) {
    float soonest = -1.f;
    for (int k = 0; k < a.neighbour_count; ++k) {
      const Near& n = near[static_cast<size_t>(k)];
      if (walking_only && !n.gives_way) continue;
      const Vec2 closing = n.gives_way ? 2.f * v - current - n.velocity : v - n.velocity;
      const float t = time_to_touch(n.offset, closing, n.reach);
      if (t >= 0.f && (soonest < 0.f || t < soonest)) soonest = t;
      if (soonest == 0.f) break;  // touching already: none can be sooner
    }
    return soonest;
  };
  const float desired_touch = soonest_touch(flat(desired));
  if (desired_touch < 0.f) {
    a.dodge = -1;
    return;
  }
  // The desired velocity keeps to the corridor already; a way round must not run into a wall.
  struct Wall {
    Vec2 normal;  // from the wall towards the agent
    float gap = 0.f;
  };
  std::array<Wall, kMaxWalls> walls;
  int wall_count = 0;
  const NearWalls* near_walls = walls_of(a);
  for (int k = 0; near_walls && k < near_walls->count; ++k) {
    float d = 0.f;
    const Vec2 n = away_from_wall(a.position, near_walls->segments[static_cast<size_t>(k)], &d);
    if (d > a.params.radius * kWallReach) continue;
    walls[static_cast<size_t>(wall_count++)] = {n, std::max(d - a.params.radius, 0.f)};
  }
  auto soonest_touch_or_wall = [&](Vec2 v) {
    float soonest = soonest_touch(v);
    if (soonest == 0.f) return soonest;
    for (int k = 0; k < wall_count; ++k) {
      const Wall& w = walls[static_cast<size_t>(k)];
      const float approach = -glm::dot(v, w.normal);
      if (approach <= 0.f) continue;
      const float t = w.gap / approach;
      if (t <= kHorizon && (soonest < 0.f || t < soonest)) soonest = t;
    }
    return soonest;
  };
  static const std::array<Vec2, kSampleTurns.size()> rotations = [] {
    std::array<Vec2, kSampleTurns.size()> r;
    for (size_t i = 0; i < r.size(); ++i)
      r[i] = {std::cos(kSampleTurns[i]), std::sin(kSampleTurns[i])};
    return r;
  }();
  // Sample k: turn k % turns, at full speed, then at half speed.
  auto sample = [&](int k) {
    const float scale = k < static_cast<int>(kSampleTurns.size()) ? 1.f : 0.5f;
    const Vec2 d = flat(desired) * scale;
    // A positive turn goes left of the heading (counter-clockwise seen from above).
    const Vec2 r = rotations[static_cast<size_t>(k) % kSampleTurns.size()];
    return Vec2{d.x * r.x + d.y * r.y, -d.x * r.y + d.y * r.x};
  };
  // A way round that is still clear is kept: it spares sampling on most steps of a detour.
  if (a.dodge >= 0) {
    const Vec2 v = sample(a.dodge);
    if (soonest_touch_or_wall(v) < 0.f) {
      a.planned_velocity = Vec3(v.x, 0.f, v.y);
      return;
    }
  }
  const float inverse_max_speed = 1.f / std::max(a.params.max_speed, 1e-3f);
  float best = std::numeric_limits<float>::max();
  float best_touch = -1.f;
  for (int k = 0; k < 2 * static_cast<int>(kSampleTurns.size()); ++k) {
    const Vec2 v = sample(k);
    float penalty =
        (kWeightDesired * glm::length(v - flat(desired)) +
         kWeightCurrent * glm::length(v - current)) *
            inverse_max_speed +
        kWeightLeft * std::max(kSampleTurns[static_cast<size_t>(k) % kSampleTurns.size()], 0.f);
    // A collision only adds to the penalty: a sample already no better is not tested.
    if (penalty >= best) continue;
    // Sample 0 is the desired velocity itself, tested above (and kept off walls by steering).
    const float t = k == 0 ? desired_touch : soonest_touch_or_wall(v);
    if (t >= 0.f) penalty += kWeightImpact / (0.1f + t / kHorizon);
    if (penalty < best) {
      best = penalty;
      best_touch = t;
      a.planned_velocity = Vec3(v.x, 0.f, v.y);
      a.dodge = static_cast<int8_t>(k);
    }
  }
  // Every way is shut, but only by agents at rest: it shoulders on through them along its path,
  // slowly. (Keeping apart from them may have turned its desired velocity back.)
  const Vec2 crawl = flat(a.path_velocity) * kCrawl;
  if (best_touch >= 0.f && best_touch < kShutWay && soonest_touch(crawl, true) < 0.f) {
    a.planned_velocity = Vec3(crawl.x, 0.f, crawl.y);
    a.dodge = -1;
  }
}

}  // namespace myrmex::nav
