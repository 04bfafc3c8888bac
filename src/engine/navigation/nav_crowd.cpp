#include "engine/navigation/nav_crowd.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace myrmex::nav {
namespace {

// Steering for a connection starts this many radii from its start.
constexpr float kCrossTrigger = 2.25f;
// How many agents ahead a loop asks for an agent's corridor polygons.
constexpr size_t kPathPrefetchAhead = 4;
// Agents slow down over this many radii before their target.
constexpr float kSlowDown = 2.f;
// Collision courses are looked for this far ahead, in seconds.
constexpr float kHorizon = 1.5f;
constexpr int kOverlapPasses = 4;
// An agent at rest looks for its neighbours once in this many steps.
constexpr uint32_t kRestingLookEvery = 8;
// A walking agent's corners are found again at least once in this many steps.
constexpr uint32_t kCornerRefreshSteps = 8;
// A way that touches another within this many seconds is shut.
constexpr float kShutWay = 0.25f;
// An agent shouldering through others at rest goes at this share of its speed.
constexpr float kCrawl = 0.25f;
// Walls are steered away from within this many radii.
constexpr float kWallReach = 1.5f;
// Each pass moves overlapping agents this share of the way apart (half each).
constexpr float kOverlapResolve = 0.7f;

// Sampled headings, radians from the desired one; the reverse is never tried.
constexpr std::array<float, 7> kSampleTurns = {0.f, 0.4f, -0.4f, 0.9f, -0.9f, 1.5f, -1.5f};
// Penalty weights of a sample: off the desired velocity, off the current one, turning left
// (so that two agents meeting head-on both keep right and pass), and an early collision.
constexpr float kWeightDesired = 2.f;
constexpr float kWeightCurrent = 2.5f;
constexpr float kWeightLeft = 0.5f;
constexpr float kWeightImpact = 2.5f;

// The ground plane: x and z of a position or velocity, as a Vec2's x and y.
Vec2 flat(Vec3 v) {
  return {v.x, v.z};
}
float ground_length(Vec3 v) {
  return std::sqrt(v.x * v.x + v.z * v.z);
}

Vec3 with_length(Vec3 v, float length_wanted) {
  const float l = ground_length(v);
  if (l < 1e-6f) return Vec3(0.f);
  return {v.x * length_wanted / l, 0.f, v.z * length_wanted / l};
}

// Adds `change` to a desired velocity without making it faster than it was.
void add_within_speed(Vec3& desired, Vec3 change) {
  const float speed = ground_length(desired);
  const Vec3 wanted = desired + change;
  desired = ground_length(wanted) > speed ? with_length(wanted, speed) : wanted;
}

// Keeps the `kept` nearest items, nearest first: `item` at squared distance `d` goes in its place
// and, when the list is full, the farthest drops out.
template <class T, size_t N>
void keep_nearest(std::array<float, N>& distances, std::array<T, N>& items, int& count, float d,
                  const T& item) {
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

// Where along segment (x0, z0)-(x1, z1), from 0 to 1, the point closest to `p` lies.
float segment_param(Vec3 p, const std::array<float, 4>& s) {
  const float ex = s[2] - s[0];
  const float ez = s[3] - s[1];
  const float length_sq = ex * ex + ez * ez;
  const float t = length_sq > 0.f ? ((p.x - s[0]) * ex + (p.z - s[1]) * ez) / length_sq : 0.f;
  return std::clamp(t, 0.f, 1.f);
}

Vec3 segment_point(const std::array<float, 4>& s, float t, float y) {
  return {s[0] + (s[2] - s[0]) * t, y, s[1] + (s[3] - s[1]) * t};
}

// A look-out reaches at most this many cells either side.
constexpr int kMaxCellReach = 8;

// The unit direction from a wall segment to `p`, and how far `p` is from it. An agent standing on
// the edge itself is turned inwards: the mesh's polygons lie to the right of their edges.
Vec2 away_from_wall(Vec3 p, const std::array<float, 4>& s, float* distance) {
  const Vec2 away = flat(p) - flat(segment_point(s, segment_param(p, s), p.y));
  const float d = glm::length(away);
  *distance = d;
  if (d > 1e-4f) return away / d;
  const float ex = s[2] - s[0];
  const float ez = s[3] - s[1];
  const float l = std::sqrt(ex * ex + ez * ez);
  return l > 0.f ? Vec2{ez / l, -ex / l} : Vec2{};
}

// A direction that differs from pair to pair, so that a pile of agents on one spot spreads out
// over the floor rather than along a line.
Vec3 pair_direction(int low, int high) {
  const float angle = static_cast<float>(low) * 2.39996323f + static_cast<float>(high) * 0.7548777f;
  return {std::cos(angle), 0.f, std::sin(angle)};
}

// Cells of a row are hashed in runs of this many, to consecutive buckets: the agents of a few
// cells side by side then lie together in the sorted grid and are read in one sweep.
constexpr int kCellRun = 8;

// The run that holds cell x (rounded down, negative cells too).
int run_of(int x) {
  return x / kCellRun - (x % kCellRun < 0 ? 1 : 0);
}

uint32_t hash_cell(int x, int z) {
  const int run = run_of(x);
  const auto in_run = static_cast<uint32_t>(x - run * kCellRun);
  return (static_cast<uint32_t>(run) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u) *
             kCellRun +
         in_run;
}

// The last cell of the run that holds cell x.
int run_end(int x) {
  return run_of(x) * kCellRun + kCellRun - 1;
}

// Each corridor keeps its polygons in a block of its own on the heap, read by the steps that
// walk the agents in turn: asked for a few agents early, the block is in by the agent's turn.
// The walk onwards reads the last polygon first.
void prefetch_path(const CrowdAgent& a) {
  const std::vector<dtPolyRef>& path = a.corridor.path();
  if (path.empty()) return;
  __builtin_prefetch(path.data());
  __builtin_prefetch(path.data() + path.size() - 1);
}

}  // namespace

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
  a.walls.valid = false;
  a.has_target = false;
  a.crossing = false;
}

void Crowd::set_path(int index, Vec3 end, const dtPolyRef* polys, int count) {
  CrowdAgent& a = agent(index);
  a.corridor.set_path(end, polys, count);
  a.has_target = true;
  a.woken = true;
  find_corners(a);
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
  }
  build_grid();
  for (size_t k = 0; k < stepping_.size(); ++k) {
    if (k + kPathPrefetchAhead < stepping_.size())
      prefetch_path(agent(stepping_[k + kPathPrefetchAhead]));
    const int i = stepping_[k];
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
    steer(a, i);
  }
  for (const int i : stepping_)
    if (!agent(i).crossing) plan_velocity(i);
  for (const int i : stepping_) {
    CrowdAgent& a = agent(i);
    if (a.crossing) continue;
    const float step = dt_of(i);
    const Vec3 change = a.planned_velocity - a.velocity;
    const float most = a.params.max_acceleration * step;
    const float size = std::sqrt(change.x * change.x + change.z * change.z);
    a.velocity += size > most ? change * (most / size) : change;
    a.position += a.velocity * step;
  }
  resolve_overlaps();
  // Standing agents of the other half may have been pushed too.
  for (size_t k = 0; k < walking_.size(); ++k) {
    if (k + kPathPrefetchAhead < walking_.size())
      prefetch_path(agent(walking_[k + kPathPrefetchAhead]));
    CrowdAgent& a = agent(walking_[k]);
    if (a.crossing) continue;
    const Vec3 from = a.corridor.position();
    if (std::abs(a.position.x - from.x) < 1e-6f && std::abs(a.position.z - from.z) < 1e-6f) {
      a.position = from;
      continue;
    }
    a.corridor.move_position(a.position, query_, filter_);
    if (!a.has_target) a.corridor.reset(a.corridor.first_poly(), a.corridor.position());
    a.position = a.corridor.position();
  }
  for (const int i : stepping_) {
    CrowdAgent& a = agent(i);
    a.motion = a.crossing ? Vec3(0.f) : (a.position - a.step_start) / dt_of(i);
  }
}

void Crowd::build_grid() {
  // Cells half as wide as the shortest look-out: most agents are alike, a larger one reads more
  // rings of cells.
  float range = std::numeric_limits<float>::max();
  for (const int i : walking_) range = std::min(range, agent(i).params.query_range);
  cell_size_ = std::max(walking_.empty() ? 1.f : range * 0.5f, 0.2f);
  uint32_t buckets = 64;
  while (buckets < walking_.size() * 2) buckets *= 2;
  bucket_mask_ = buckets - 1;
  bucket_start_.assign(buckets + 1, 0);
  bucket_items_.resize(walking_.size());
  auto bucket_of = [this](Vec3 p) {
    return hash_cell(static_cast<int>(std::floor(p.x / cell_size_)),
                     static_cast<int>(std::floor(p.z / cell_size_))) &
           bucket_mask_;
  };
  for (const int i : walking_) ++bucket_start_[bucket_of(agent(i).position) + 1];
  for (uint32_t b = 0; b < buckets; ++b) bucket_start_[b + 1] += bucket_start_[b];
  std::vector<uint32_t>& fill = bucket_fill_;
  fill.assign(bucket_start_.begin(), bucket_start_.end() - 1);
  for (const int i : walking_) {
    const CrowdAgent& a = agent(i);
    bucket_items_[fill[bucket_of(a.position)]++] = {a.position.x, a.position.y, a.position.z,
                                                    a.params.height * 0.5f, i};
  }
}

void Crowd::find_neighbours(int index) {
  CrowdAgent& a = agent(index);
  // Kept in locals, not in the agent, so that the search runs in registers.
  const Vec3 at = a.position;
  const float range = std::min(a.params.query_range, cell_size_ * kMaxCellReach);
  const float half_height = a.params.height * 0.5f;
  std::array<float, kMaxNeighbours> distances{};
  std::array<int, kMaxNeighbours> found{};
  int count = 0;
  // The cells x0..x1 of row z.
  auto read_row = [&](int z, int x0, int x1) {
    for (int x = x0; x <= x1;) {
      const int last = std::min(x1, run_end(x));
      const uint32_t b = hash_cell(x, z) & bucket_mask_;
      const uint32_t end = bucket_start_[b + static_cast<uint32_t>(last - x) + 1];
      for (uint32_t item = bucket_start_[b]; item < end; ++item) {
        const GridEntry& other = bucket_items_[item];
        const int j = other.index;
        if (j == index || std::abs(other.y - at.y) >= half_height + other.half_height) continue;
        const float dx = other.x - at.x;
        const float dz = other.z - at.z;
        const float d = dx * dx + dz * dz;
        if (d > range * range) continue;
        if (count == kMaxNeighbours && d >= distances[kMaxNeighbours - 1]) continue;
        // Distinct cells may share a bucket: an agent met twice is kept once.
        const auto kept = found.begin() + count;
        if (std::find(found.begin(), kept, j) != kept) continue;
        keep_nearest(distances, found, count, d, j);
      }
      x = last + 1;
    }
  };
  auto done_within = [&](float clear) {
    return clear >= range ||
           (count == kMaxNeighbours && distances[kMaxNeighbours - 1] <= clear * clear);
  };
  auto finish = [&] {
    a.neighbours = found;
    a.neighbour_count = count;
  };
  // First the agent's own cell and the three beside the corner it is nearest to: the rest lies
  // at least half a cell away, and in a packed crowd the nearest are all found in these four.
  const float cell_x = at.x / cell_size_;
  const float cell_z = at.z / cell_size_;
  const int cx = static_cast<int>(std::floor(cell_x));
  const int cz = static_cast<int>(std::floor(cell_z));
  const float fx = cell_x - static_cast<float>(cx);
  const float fz = cell_z - static_cast<float>(cz);
  const int bx = fx < 0.5f ? cx - 1 : cx;  // the block's first column
  const int bz = fz < 0.5f ? cz - 1 : cz;  // and row
  read_row(bz, bx, bx + 1);
  read_row(bz + 1, bx, bx + 1);
  if (done_within(cell_size_ * std::min(std::max(fx, 1.f - fx), std::max(fz, 1.f - fz))))
    return finish();
  // Then the rest of the cells next to its own: beyond them everything is a cell away or more.
  const int other_row = bz == cz ? cz - 1 : cz + 1;
  const int other_column = bx == cx ? cx - 1 : cx + 1;
  read_row(other_row, cx - 1, cx + 1);
  read_row(bz, other_column, other_column);
  read_row(bz + 1, other_column, other_column);
  if (done_within(cell_size_ * (1.f + std::min({fx, 1.f - fx, fz, 1.f - fz})))) return finish();
  // Then the ring of cells two away.
  read_row(cz - 2, cx - 2, cx + 2);
  read_row(cz + 2, cx - 2, cx + 2);
  for (int z = cz - 1; z <= cz + 1; ++z) {
    read_row(z, cx - 2, cx - 2);
    read_row(z, cx + 2, cx + 2);
  }
  // Then rings of cells farther out. Ring r lies at least (r - 1) cells away, so once the list is
  // full of nearer agents the rest is not read.
  for (int ring = 3; ring <= kMaxCellReach + 1; ++ring) {
    if (done_within(static_cast<float>(ring - 1) * cell_size_)) break;
    read_row(cz - ring, cx - ring, cx + ring);
    read_row(cz + ring, cx - ring, cx + ring);
    for (int z = cz - ring + 1; z <= cz + ring - 1; ++z) {
      read_row(z, cx - ring, cx - ring);
      read_row(z, cx + ring, cx + ring);
    }
  }
  finish();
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

void Crowd::find_corners(CrowdAgent& a) {
  a.corners = a.corridor.find_corners(query_);
  a.corners_poly = a.corridor.first_poly();
}

void Crowd::steer(CrowdAgent& a, int index) {
  a.desired_velocity = a.path_velocity = Vec3(0.f);
  if (!a.has_target || a.params.max_speed <= 0.f) return;
  if (corners_stale(a, index)) find_corners(a);
  if (a.corners.count == 0) return;
  if (a.corners.ends_at_connection()) {
    const Vec3 to = a.corners.points[static_cast<size_t>(a.corners.count - 1)];
    const float trigger = a.params.radius * kCrossTrigger;
    if (distance_2d_squared(to, a.position) < trigger * trigger) {
      start_crossing(a);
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
  keep_off_walls(a);
}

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
  for (int k = 0; k < a.walls.count; ++k) {
    float d = 0.f;
    const Vec2 n = away_from_wall(a.position, a.walls.segments[static_cast<size_t>(k)], &d);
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

// Overlapping agents are pushed apart over a few passes, each agent by the mean of its pushes.
void Crowd::resolve_overlaps() {
  overlaps_.resize(agents_.size());
  for (const int i : walking_) {
    const CrowdAgent& a = agent(i);
    Overlap& o = overlaps_[static_cast<size_t>(i)];
    o.position = a.position;
    o.radius = a.params.radius;
    o.pushed_by_others = !a.awake && !a.crossing;
    o.crossing = a.crossing;
  }
  for (int pass = 0; pass < kOverlapPasses; ++pass) {
    for (const int i : walking_) {
      Overlap& o = overlaps_[static_cast<size_t>(i)];
      o.push = Vec3(0.f);
      o.pushes = 0;
    }
    for (const int i : stepping_) {
      const CrowdAgent& agent_i = agent(i);
      Overlap& a = overlaps_[static_cast<size_t>(i)];
      if (a.crossing) continue;
      for (int k = 0; k < agent_i.neighbour_count; ++k) {
        const int j = agent_i.neighbours[static_cast<size_t>(k)];
        Overlap& other = overlaps_[static_cast<size_t>(j)];
        Vec3 d(a.position.x - other.position.x, 0.f, a.position.z - other.position.z);
        const float reach = a.radius + other.radius;
        const float d2 = d.x * d.x + d.z * d.z;
        if (d2 > reach * reach) continue;
        const float distance = std::sqrt(d2);
        float share = (reach - distance) * 0.5f * kOverlapResolve;
        if (distance < 1e-4f) {
          // On top of each other: apart along a direction of their own, the two opposite ways.
          d = pair_direction(std::min(i, j), std::max(i, j)) * (i < j ? 1.f : -1.f);
        } else {
          share /= distance;
        }
        a.push += d * share;
        ++a.pushes;
        // A resting agent looks for no one; those who find it push it. So does one of the half
        // that stands this step if it was resting when it last stepped.
        if (other.pushed_by_others) {
          other.push -= d * share;
          ++other.pushes;
        }
      }
    }
    bool any = false;
    for (const int i : walking_) {
      Overlap& o = overlaps_[static_cast<size_t>(i)];
      if (o.pushes == 0) continue;
      o.position += o.push / static_cast<float>(o.pushes);
      agent(i).woken = true;
      any = true;
    }
    if (!any) break;
  }
  for (const int i : walking_) agent(i).position = overlaps_[static_cast<size_t>(i)].position;
}

// Walls are gathered again once the agent has walked a quarter of its look-out range.
void Crowd::gather_walls(CrowdAgent& a) {
  NearWalls& w = a.walls;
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
  query_.findLocalNeighbourhood(a.corridor.first_poly(), &a.position.x, range, &filter_, polys,
                                parents, &poly_count, kMaxPolys);
  const float climb = std::max(a.params.height, 2.f * a.params.radius);
  std::array<float, kMaxWalls> distances{};
  for (int p = 0; p < poly_count; ++p) {
    float points[kMaxSegments * 6];
    int segment_count = 0;
    query_.getPolyWallSegments(polys[p], &filter_, points, nullptr, &segment_count, kMaxSegments);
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
void Crowd::keep_off_walls(CrowdAgent& a) {
  gather_walls(a);
  const float reach = a.params.radius * kWallReach;
  Vec3 away(0.f);
  for (int k = 0; k < a.walls.count; ++k) {
    float d = 0.f;
    const Vec2 n = away_from_wall(a.position, a.walls.segments[static_cast<size_t>(k)], &d);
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

void Crowd::start_crossing(CrowdAgent& a) {
  const dtPolyRef connection = a.corners.polys[static_cast<size_t>(a.corners.count - 1)];
  Vec3 end(0.f);
  if (!a.corridor.cross_connection(connection, query_, &end)) return;
  a.crossing = true;
  a.cross_from = a.position;
  a.cross_to = end;
  a.cross_time = 0.f;
  a.cross_duration = math::distance(a.position, end) / std::max(a.params.max_speed, 0.1f);
  a.velocity = a.desired_velocity = a.motion = Vec3(0.f);
  a.corners = {};
}

void Crowd::cross(CrowdAgent& a, float dt) {
  a.cross_time += dt;
  if (a.cross_time >= a.cross_duration) {
    a.crossing = false;
    a.position = a.cross_to;
    return;
  }
  a.position = math::lerp(a.cross_from, a.cross_to, a.cross_time / a.cross_duration);
}

}  // namespace myrmex::nav
