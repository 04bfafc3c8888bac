// The crowd's own calls and its step: agents join, leave and take paths; each step steers them
// for the next corners of their corridors, plans, moves and keeps them on the mesh.

#include "engine/navigation/detail/crowd_geometry.h"
#include "engine/navigation/detail/crowd_lanes.h"

#include <DetourNavMesh.h>

#include <functional>
#include <limits>

namespace myrmex::nav {
namespace {

// Steering for a connection starts this many radii from its start.
constexpr float kCrossTrigger = 2.25f;
// Agents slow down over this many radii before their target.
constexpr float kSlowDown = 2.f;
// An agent at rest looks for its neighbours once in this many steps.
constexpr uint32_t kRestingLookEvery = 8;
// A walking agent's corners are found again at least once in this many steps.
constexpr uint32_t kCornerRefreshSteps = 8;
// A lane's query searches only the small neighbourhoods of a step.
constexpr int kLaneQueryNodes = 64;
}  // namespace

Crowd::Crowd(dtNavMeshQuery& query, const dtQueryFilter& filter, WorkerPool* pool)
    : query_(query), filter_(filter), pool_(pool) {
  make_lanes();
}

Crowd::~Crowd() = default;

void Crowd::make_lanes() {
  const int lanes = pool_ ? pool_->lanes() : 1;
  lanes_.resize(static_cast<size_t>(lanes));
  lanes_[0].query = &query_;
  for (size_t i = 1; i < lanes_.size(); ++i) {
    Lane& lane = lanes_[i];
    lane.own_query.reset(dtAllocNavMeshQuery());
    if (!lane.own_query ||
        dtStatusFailed(lane.own_query->init(query_.getAttachedNavMesh(), kLaneQueryNodes))) {
      // Without a query of its own a lane cannot step agents: the crowd steps on one.
      lanes_.resize(1);
      pool_ = nullptr;
      return;
    }
    lane.query = lane.own_query.get();
  }
}

int Crowd::add(dtPolyRef ref, Vec3 position, const CrowdParams& params) {
  int index = 0;
  if (free_slots_.empty()) {
    index = static_cast<int>(agents_.size());
    agents_.emplace_back();
  } else {
    index = free_slots_.top();
    free_slots_.pop();
  }
  CrowdAgent& a = agent(index);
  a = CrowdAgent{};
  a.active = true;
  a.params = params;
  place(index, ref, position);
  return index;
}

void Crowd::remove(int index) {
  CrowdAgent& a = agent(index);
  if (!a.active) return;
  drop_walls(a);
  crossings_.erase(index);
  a = CrowdAgent{};
  free_slots_.push(index);
}

void Crowd::place(int index, dtPolyRef ref, Vec3 position) {
  CrowdAgent& a = agent(index);
  a.corridor.reset(ref, position);
  a.position = position;
  a.velocity = a.desired_velocity = a.motion = Vec3(0.f);
  a.corners = {};
  a.corners_poly = 0;
  a.woken = true;
  drop_walls(a);
  a.has_target = false;
  a.crossing = false;
  crossings_.erase(index);
}

void Crowd::set_path(int index, Vec3 end, const dtPolyRef* polys, int count) {
  CrowdAgent& a = agent(index);
  a.corridor.set_path(end, polys, count);
  a.has_target = true;
  a.woken = true;
  find_corners(a, query_);
}

void Crowd::clear_target(int index) {
  CrowdAgent& a = agent(index);
  a.has_target = false;
  a.corners = {};
  a.corners_poly = 0;
  a.corridor.reset(a.corridor.first_poly(), a.position);
}

void Crowd::set_params(int index, const CrowdParams& params) {
  CrowdAgent& a = agent(index);
  a.params = params;
  if (params.max_speed <= 0.f) a.velocity = a.desired_velocity = Vec3(0.f);
}

void Crowd::update(const std::array<float, 2>& dt) {
  if (dt[0] <= 0.f && dt[1] <= 0.f) return;
  step_dt_ = dt;
  for (size_t half = 0; half < 2; ++half)
    if (dt[half] > 0.f) ++steps_[half];
  walking_.clear();
  stepping_.clear();
  for (size_t i = 0; i < agents_.size(); ++i) {
    CrowdAgent& a = agents_[i];
    if (!a.active) continue;
    const float step = dt_of(static_cast<int>(i));
    if (a.crossing) {
      if (step > 0.f) cross(a, step);
      continue;
    }
    walking_.push_back(static_cast<int>(i));
    if (step <= 0.f) continue;
    a.step_start = a.position;
    stepping_.push_back(static_cast<int>(i));
    // Its walls' record is taken here, so that steering, on many lanes, takes none.
    if (a.has_target && a.params.max_speed > 0.f) claim_walls(a);
  }
  build_grid();
  for_each_agent(
      stepping_, [this](int i, Lane& lane) { look_and_steer(i, lane); }, kAgentsPerChunk);
  file_crossings();
  for_each_agent(
      stepping_,
      [this](int i, Lane&) {
        if (!agent(i).crossing) plan_velocity(i);
      },
      kAgentsPerChunk);
  for_each_agent(
      stepping_,
      [this](int i, Lane&) {
        CrowdAgent& a = agent(i);
        if (a.crossing) return;
        const float step = dt_of(i);
        const Vec3 change = a.planned_velocity - a.velocity;
        const float most = a.params.max_acceleration * step;
        const float size = std::sqrt(change.x * change.x + change.z * change.z);
        a.velocity += size > most ? change * (most / size) : change;
        a.position += a.velocity * step;
      },
      kLightAgentsPerChunk);
  resolve_overlaps();
  // Standing agents of the other half may have been pushed too.
  for_each_agent(
      walking_, [this](int i, Lane& lane) { move_on_mesh(i, *lane.query); }, kAgentsPerChunk);
}

// Reads the grid and the neighbours' positions, writes only the agent itself (and its lane).
void Crowd::look_and_steer(int i, Lane& lane) {
  CrowdAgent& a = agent(i);
  // Standing or arrived, at rest, and nothing new since the last step: it looks for neighbours
  // only now and then; whoever comes near finds it and pushes it.
  const bool resting = !a.woken && a.velocity.x == 0.f && a.velocity.z == 0.f &&
                       a.desired_velocity.x == 0.f && a.desired_velocity.z == 0.f;
  a.awake = !resting || (static_cast<uint32_t>(i) + steps_of(i)) % kRestingLookEvery == 0;
  a.woken = false;
  if (a.awake)
    find_neighbours(i);
  else
    a.neighbour_count = 0;
  steer(a, i, lane);
}

// Onto the mesh where the step and the pushes took it; a stepping agent notes how far it went.
void Crowd::move_on_mesh(int i, dtNavMeshQuery& query) {
  CrowdAgent& a = agent(i);
  const float step = dt_of(i);
  if (a.crossing) {
    if (step > 0.f) a.motion = Vec3(0.f);
    return;
  }
  const Vec3 from = a.corridor.position();
  if (std::abs(a.position.x - from.x) < 1e-6f && std::abs(a.position.z - from.z) < 1e-6f) {
    a.position = from;
  } else {
    a.corridor.move_position(a.position, query, filter_);
    if (!a.has_target) a.corridor.reset(a.corridor.first_poly(), a.corridor.position());
    a.position = a.corridor.position();
  }
  if (step > 0.f) a.motion = (a.position - a.step_start) / step;
}

// The corners are found again when the agent has entered another polygon, nears the first
// corner, or every few steps; in between, walking straight at the first corner keeps it first.
bool Crowd::corners_stale(const CrowdAgent& a, int index) const {
  if (a.corridor.first_poly() != a.corners_poly) return true;
  if ((static_cast<uint32_t>(index) + steps_of(index)) % kCornerRefreshSteps == 0) return true;
  if (a.corners.count == 0) return false;
  const float reach = a.params.max_speed * dt_of(index) * 2.f;
  return distance_2d_squared(a.corners.points[0], a.position) < reach * reach;
}

void Crowd::find_corners(CrowdAgent& a, const dtNavMeshQuery& query) {
  a.corners = a.corridor.find_corners(query);
  a.corners_poly = a.corridor.first_poly();
}

void Crowd::steer(CrowdAgent& a, int index, Lane& lane) {
  a.desired_velocity = a.path_velocity = Vec3(0.f);
  if (!a.has_target || a.params.max_speed <= 0.f) return;
  if (corners_stale(a, index)) find_corners(a, *lane.query);
  if (a.corners.count == 0) return;
  if (a.corners.ends_at_connection()) {
    const Vec3 to = a.corners.points[static_cast<size_t>(a.corners.count - 1)];
    const float trigger = a.params.radius * kCrossTrigger;
    if (distance_2d_squared(to, a.position) < trigger * trigger) {
      start_crossing(a, lane);
      if (a.crossing) return;
    }
  }
  // Heading for the first corner, turned early towards the second.
  const Vec3 first = a.corners.points[0] - a.position;
  Vec3 direction(first.x, 0.f, first.z);
  if (a.corners.count > 1) {
    const Vec3 second = with_length(a.corners.points[1] - a.position, 1.f);
    direction -= second * (ground_length(first) * 0.5f);
  }
  float speed = a.params.max_speed;
  if (a.corners.ends_at_target()) {
    const float slow = a.params.radius * kSlowDown;
    const float left = std::sqrt(distance_2d_squared(
        a.corners.points[static_cast<size_t>(a.corners.count - 1)], a.position));
    speed *= std::min(left / slow, 1.f);
  }
  a.desired_velocity = a.path_velocity = with_length(direction, speed);
  separate(a);
  keep_off_walls(a, *lane.query);
}

void Crowd::start_crossing(CrowdAgent& a, Lane& lane) {
  const dtPolyRef connection = a.corners.polys[static_cast<size_t>(a.corners.count - 1)];
  Vec3 end(0.f);
  if (!a.corridor.cross_connection(connection, *lane.query, &end)) return;
  a.crossing = true;
  lane.crossings.push_back(
      {index_of(a),
       {a.position, end, 0.f,
        math::distance(a.position, end) / std::max(a.params.max_speed, 0.1f)}});
  a.velocity = a.desired_velocity = a.motion = Vec3(0.f);
  a.corners = {};
}

// The crossings the lanes began: an agent begins at most one a step, and the map is only ever
// looked up by agent, so the lanes' order does not matter.
void Crowd::file_crossings() {
  for (Lane& lane : lanes_) {
    for (const auto& [index, crossing] : lane.crossings) crossings_[index] = crossing;
    lane.crossings.clear();
  }
}

void Crowd::cross(CrowdAgent& a, float dt) {
  const auto found = crossings_.find(index_of(a));
  if (found == crossings_.end()) {
    a.crossing = false;
    return;
  }
  Crossing& c = found->second;
  c.time += dt;
  if (c.time >= c.duration) {
    a.crossing = false;
    a.position = c.to;
    crossings_.erase(found);
    return;
  }
  a.position = math::lerp(c.from, c.to, c.time / c.duration);
}

}  // namespace myrmex::nav
