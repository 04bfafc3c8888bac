#pragma once
// Private to the navigation layer. An agent's corridor: the polygons from the one it stands on to
// the one its target lies on. Walking trims the front as polygons are left behind; the straight
// path through the corridor gives the corners to steer for. The path holds as many polygons as
// the plan had, so that a long way is walked in one piece.

#include <DetourNavMeshQuery.h>

#include <array>
#include <vector>

#include "engine/core/math.h"

namespace myrmex::nav {

inline constexpr int kMaxCorners = 3;

// Distances over the ground: agents' heights differ with the floor, not with how far apart.
inline float distance_2d_squared(Vec3 a, Vec3 b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

struct Corners {
  std::array<Vec3, kMaxCorners> points{};
  std::array<unsigned char, kMaxCorners> flags{};
  std::array<dtPolyRef, kMaxCorners> polys{};
  int count = 0;

  bool ends_at_target() const { return count > 0 && (flags[count - 1] & DT_STRAIGHTPATH_END); }
  bool ends_at_connection() const {
    return count > 0 && (flags[count - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION);
  }
};

class Corridor {
 public:
  void reset(dtPolyRef ref, Vec3 position);
  void set_path(Vec3 target, const dtPolyRef* polys, int count);

  // Walks towards `wanted` over the surface, sliding along edges; the position ends on the
  // surface at its height.
  void move_position(Vec3 wanted, dtNavMeshQuery& query, const dtQueryFilter& filter);
  Corners find_corners(const dtNavMeshQuery& query) const;
  // Drops the polygons up to the connection `connection` and stands at its far end, which it
  // gives; false when the connection is not on the corridor.
  bool cross_connection(dtPolyRef connection, dtNavMeshQuery& query, Vec3* to);

  Vec3 position() const { return position_; }
  dtPolyRef first_poly() const { return path_.empty() ? 0 : path_.front(); }
  const std::vector<dtPolyRef>& path() const { return path_; }

 private:
  void merge_walked(const dtPolyRef* walked, int count);

  Vec3 position_{0.f};
  Vec3 target_{0.f};
  std::vector<dtPolyRef> path_;
};

}  // namespace myrmex::nav
