#include "engine/navigation/nav_corridor.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <iterator>

namespace myrmex::nav {
namespace {

// Corners closer than this to the agent are behind it already.
constexpr float kReachedCorner = 0.01f;
// Polygons one move may cross; a step of a thirtieth of a second crosses one or two.
constexpr int kMaxWalked = 16;

}  // namespace

void Corridor::reset(dtPolyRef ref, Vec3 position) {
  path_.assign(1, ref);
  position_ = position;
  target_ = position;
}

void Corridor::set_path(Vec3 target, const dtPolyRef* polys, int count) {
  path_.assign(polys, polys + count);
  target_ = target;
}

void Corridor::move_position(Vec3 wanted, dtNavMeshQuery& query, const dtQueryFilter& filter) {
  if (path_.empty()) return;
  float result[3];
  dtPolyRef walked[kMaxWalked];
  int walked_count = 0;
  if (dtStatusFailed(query.moveAlongSurface(path_.front(), &position_.x, &wanted.x, &filter, result,
                                            walked, &walked_count, kMaxWalked)))
    return;
  merge_walked(walked, walked_count);
  float height = result[1];
  query.getPolyHeight(path_.front(), result, &height);
  position_ = {result[0], height, result[2]};
}

// The walk began on the corridor's first polygon. The corridor now starts where the walk ended
// and rejoins the old one at the farthest polygon both share: walking along it drops what lies
// behind, sliding off it leads back.
void Corridor::merge_walked(const dtPolyRef* walked, int count) {
  for (size_t i = path_.size(); i-- > 0;) {
    for (int j = count; j-- > 0;) {
      if (walked[j] != path_[i]) continue;
      path_.erase(path_.begin(), path_.begin() + static_cast<std::ptrdiff_t>(i));
      path_.insert(path_.begin(), std::make_reverse_iterator(walked + count),
                   std::make_reverse_iterator(walked + j + 1));
      return;
    }
  }
}

Corners Corridor::find_corners(const dtNavMeshQuery& query) const {
  Corners corners;
  if (path_.empty()) return corners;
  // One more than kept: the first point of a straight path is the agent's own position.
  constexpr int kAsked = kMaxCorners + 1;
  float points[kAsked * 3];
  unsigned char flags[kAsked];
  dtPolyRef polys[kAsked];
  int count = 0;
  query.findStraightPath(&position_.x, &target_.x, path_.data(), static_cast<int>(path_.size()),
                         points, flags, polys, &count, kAsked);
  for (int i = 0; i < count && corners.count < kMaxCorners; ++i) {
    const Vec3 p(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
    const bool connection = flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION;
    if (corners.count == 0 && !connection &&
        distance_2d_squared(p, position_) <= kReachedCorner * kReachedCorner)
      continue;
    corners.points[corners.count] = p;
    corners.flags[corners.count] = flags[i];
    corners.polys[corners.count] = polys[i];
    ++corners.count;
    // Beyond a connection the way is walked only after crossing it.
    if (connection) break;
  }
  return corners;
}

bool Corridor::cross_connection(dtPolyRef connection, dtNavMeshQuery& query, Vec3* to) {
  const auto at = std::find(path_.begin(), path_.end(), connection);
  if (at == path_.begin() || at == path_.end() || at + 1 == path_.end()) return false;
  const dtPolyRef before = *(at - 1);
  float start[3];
  float end[3];
  if (dtStatusFailed(query.getAttachedNavMesh()->getOffMeshConnectionPolyEndPoints(
          before, connection, start, end)))
    return false;
  path_.erase(path_.begin(), at + 1);
  *to = {end[0], end[1], end[2]};
  position_ = *to;
  return true;
}

}  // namespace myrmex::nav
