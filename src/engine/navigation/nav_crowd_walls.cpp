// Walls: the mesh's edges near an agent, gathered now and then, and the steering away from them.

#include "engine/navigation/detail/crowd_geometry.h"

namespace myrmex::nav {

// A walker's record, taken before it steers; it gathers the walls into it as it steers.
void Crowd::claim_walls(CrowdAgent& a) {
  if (a.walls >= 0) return;
  if (free_walls_.empty()) {
    a.walls = static_cast<int32_t>(walls_.size());
    walls_.emplace_back();
  } else {
    a.walls = free_walls_.back();
    free_walls_.pop_back();
    walls_[static_cast<size_t>(a.walls)] = {};
  }
}

// Walls are gathered again once the agent has walked a quarter of its look-out range.
void Crowd::gather_walls(CrowdAgent& a, dtNavMeshQuery& query) {
  NearWalls& w = walls_[static_cast<size_t>(a.walls)];
  const float range = a.params.query_range;
  const float moved_sq = distance_2d_squared(a.position, w.gathered_at);
  if (w.valid && moved_sq < range * range / 16.f) return;
  w.valid = true;
  w.gathered_at = a.position;
  w.count = 0;
  constexpr int kMaxPolys = 16;
  constexpr int kMaxSegments = 16;
  dtPolyRef polys[kMaxPolys];
  dtPolyRef parents[kMaxPolys];
  int poly_count = 0;
  query.findLocalNeighbourhood(a.corridor.first_poly(), &a.position.x, range, &filter_, polys,
                               parents, &poly_count, kMaxPolys);
  const float climb = std::max(a.params.height, 2.f * a.params.radius);
  std::array<float, kMaxWalls> distances{};
  for (int p = 0; p < poly_count; ++p) {
    float points[kMaxSegments * 6];
    int segment_count = 0;
    query.getPolyWallSegments(polys[p], &filter_, points, nullptr, &segment_count, kMaxSegments);
    for (int s = 0; s < segment_count; ++s) {
      const float* q = points + s * 6;
      const std::array<float, 4> segment = {q[0], q[2], q[3], q[5]};
      const float t = segment_param(a.position, segment);
      const float d = distance_2d_squared(a.position, segment_point(segment, t, a.position.y));
      if (d > range * range) continue;
      // An edge of a floor above or below (a tunnel under the ground it leads from) is no wall.
      if (std::abs(q[1] + (q[4] - q[1]) * t - a.position.y) > climb) continue;
      keep_nearest(distances, w.segments, w.count, d, segment);
    }
  }
}

// A walking agent steers away from the mesh's edges within half a radius more than its own,
// harder the closer it is. Edges on both sides of a narrow way cancel out, so it still passes.
void Crowd::keep_off_walls(CrowdAgent& a, dtNavMeshQuery& query) {
  gather_walls(a, query);
  const NearWalls& walls = *walls_of(a);
  const float reach = a.params.radius * kWallReach;
  Vec3 away(0.f);
  for (int k = 0; k < walls.count; ++k) {
    float d = 0.f;
    const Vec2 n = away_from_wall(a.position, walls.segments[static_cast<size_t>(k)], &d);
    if (d >= reach) continue;
    away += Vec3(n.x, 0.f, n.y) * (1.f - d / reach);
  }
  if (away.x == 0.f && away.z == 0.f) return;
  const float speed = ground_length(a.desired_velocity);
  if (speed < 1e-4f) return;
  // Only sideways: a wall ahead (the mouth of a narrow way) must not stop it.
  const Vec3 heading = a.desired_velocity / speed;
  away -= heading * glm::dot(away, heading);
  add_within_speed(a.desired_velocity, away * a.params.max_speed);
}

// A walker placed anew gathers its walls again; the record goes back to be reused.
void Crowd::drop_walls(CrowdAgent& a) {
  if (a.walls < 0) return;
  free_walls_.push_back(a.walls);
  a.walls = -1;
}

}  // namespace myrmex::nav
