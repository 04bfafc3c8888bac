#pragma once
// Private to the navigation layer: the agents walking the mesh, built for many small ones. A
// step steers every walking agent for the next corners of its corridor, keeps it apart from its
// nearest neighbours (a few sampled velocities when one is on a collision course), pushes
// overlapping agents apart and moves them over the surface. An agent standing still that nobody
// touches costs a grid entry and a neighbour look-up.

#include <array>
#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/navigation/nav_corridor.h"

namespace myrmex {
class WorkerPool;
}

namespace myrmex::nav {

inline constexpr int kMaxNeighbours = 6;
inline constexpr int kMaxWalls = 8;

// The mesh's edges near an agent, gathered where it stood and kept until it has walked on a bit.
// Only walking agents gather them: they are kept apart from the agents, each walker's in a
// record of its own (CrowdAgent::walls).
struct NearWalls {
  std::array<std::array<float, 4>, kMaxWalls> segments{};  // x0, z0, x1, z1
  int count = 0;
  Vec3 gathered_at{0.f};
  bool valid = false;
};

struct CrowdParams {
  float radius = 0.2f;
  float height = 0.3f;
  float max_speed = 3.5f;  // 0: the agent stands, though others may push it
  float max_acceleration = 40.f;
  float query_range = 1.2f;  // neighbours closer than this are seen and kept at a distance
  float separation_weight = 2.f;
};

// The fields every pass over the crowd reads, for the agent and for its neighbours, lead the
// struct, which starts a cache line: a pass touches two lines of each agent, not one in each
// part of it.
struct alignas(64) CrowdAgent {
  bool active = false;
  bool has_target = false;
  bool crossing = false;  // on a connection, moved from one end to the other
  bool awake = true;      // looked for its neighbours this step
  bool woken = false;     // pushed by another or given a new way in the last step
  int8_t dodge = -1;      // the sampled velocity last chosen, while the desired one is blocked
  CrowdParams params;
  Vec3 position{0.f};
  Vec3 velocity{0.f};
  // Scratch of a step.
  int neighbour_count = 0;
  std::array<int, kMaxNeighbours> neighbours{};
  Vec3 step_start{0.f};
  Vec3 planned_velocity{0.f};

  Vec3 desired_velocity{0.f};
  Vec3 path_velocity{0.f};  // along its path, before keeping apart from others and walls
  // How far the last step really took it, per second: its velocity with the pushes and the
  // sliding along walls. Objects are carried on at this between steps.
  Vec3 motion{0.f};
  dtPolyRef corners_poly = 0;  // the corridor's first polygon when the corners were found
  int32_t walls = -1;          // its NearWalls record, once it has gathered its walls
  Corridor corridor;
  Corners corners;
};

// An agent on a connection, moved from one end to the other over `duration` seconds.
struct Crossing {
  Vec3 from{0.f};
  Vec3 to{0.f};
  float time = 0.f;
  float duration = 0.f;
};

// With a worker pool the passes, in each of which an agent reads only what no other agent writes
// (steering, planning, the overlap push, moving along the corridors), share their agents among
// the pool's lanes; the neighbour grid is built on the calling thread. The outcome is the same,
// bit for bit, for any number of workers.
class Crowd {
 public:
  Crowd(dtNavMeshQuery& query, const dtQueryFilter& filter, WorkerPool* pool = nullptr);
  ~Crowd();

  // The lowest free slot, so that the same sequence of additions gives the same slots.
  int add(dtPolyRef ref, Vec3 position, const CrowdParams& params);
  void remove(int index);
  CrowdAgent& agent(int index) { return agents_[static_cast<size_t>(index)]; }
  const CrowdAgent& agent(int index) const { return agents_[static_cast<size_t>(index)]; }

  // Stands the agent at `position` on `ref`, at rest and without a target.
  void place(int index, dtPolyRef ref, Vec3 position);
  void set_path(int index, Vec3 end, const dtPolyRef* polys, int count);
  void clear_target(int index);
  // An agent given no speed halts at once.
  void set_params(int index, const CrowdParams& params);

  // Agents in even slots step by dt[0], those in odd slots by dt[1]. A half given 0 stands as the
  // other half finds it, so that the halves can take turns from frame to frame.
  void update(const std::array<float, 2>& dt);
  void update(float dt) { update({dt, dt}); }

 private:
  float dt_of(int index) const { return step_dt_[static_cast<size_t>(index & 1)]; }
  uint32_t steps_of(int index) const { return steps_[static_cast<size_t>(index & 1)]; }
  // A resting agent, pushed by one that found it among its neighbours.
  struct PushedBy {
    int agent = 0;
    int pusher = 0;
  };
  // What one lane of the pool works with: Detour's query keeps scratch of its own, and the
  // crossings begun and the pushes found in a pass are gathered once the pass is over.
  struct Lane {
    dtNavMeshQuery* query = nullptr;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> own_query{nullptr,
                                                                         dtFreeNavMeshQuery};
    std::vector<std::pair<int, Crossing>> crossings;
    std::vector<PushedBy> pushed;
    bool moved = false;
  };
  // fn(k, lane) for every k in [0, count), shared among the lanes in chunks of at least
  // `per_chunk`.
  template <class Fn>
  void for_each_item(size_t count, Fn&& fn, size_t per_chunk);
  // fn(index, lane) for every agent of `indices`.
  template <class Fn>
  void for_each_agent(const std::vector<int>& indices, Fn&& fn, size_t per_chunk) {
    for_each_item(
        indices.size(), [&](size_t k, Lane& lane) { fn(indices[k], lane); }, per_chunk);
  }
  void make_lanes();

  void build_grid();
  void find_neighbours(int index);
  void look_and_steer(int index, Lane& lane);
  bool corners_stale(const CrowdAgent& a, int index) const;
  void find_corners(CrowdAgent& a, const dtNavMeshQuery& query);
  void steer(CrowdAgent& a, int index, Lane& lane);
  void separate(CrowdAgent& a) const;
  void plan_velocity(int index);
  void resolve_overlaps();
  void find_pushed();
  void push_apart(size_t item);
  void move_on_mesh(int index, dtNavMeshQuery& query);
  void claim_walls(CrowdAgent& a);
  void gather_walls(CrowdAgent& a, dtNavMeshQuery& query);
  void keep_off_walls(CrowdAgent& a, dtNavMeshQuery& query);
  void cross(CrowdAgent& a, float dt);
  void start_crossing(CrowdAgent& a, Lane& lane);
  void file_crossings();

  // The agent's walls as last gathered; none when it has not gathered any.
  const NearWalls* walls_of(const CrowdAgent& a) const {
    return a.walls >= 0 ? &walls_[static_cast<size_t>(a.walls)] : nullptr;
  }
  void drop_walls(CrowdAgent& a);

  dtNavMeshQuery& query_;
  const dtQueryFilter& filter_;
  WorkerPool* pool_ = nullptr;
  std::vector<Lane> lanes_;  // lane 0 uses query_; the others own theirs
  std::vector<CrowdAgent> agents_;
  std::vector<NearWalls> walls_;
  std::vector<int32_t> free_walls_;
  // The few agents crossing a connection, by slot.
  std::unordered_map<int, Crossing> crossings_;
  int index_of(const CrowdAgent& a) const { return static_cast<int>(&a - agents_.data()); }
  std::priority_queue<int, std::vector<int>, std::greater<>> free_slots_;

  // Spatial hash of the walking agents, rebuilt every step (counting sort, stable by index).
  std::vector<int> walking_;
  std::vector<int> stepping_;  // the walking agents of the halves that step
  std::array<uint32_t, 2> steps_{};
  std::array<float, 2> step_dt_{};
  float cell_size_ = 1.f;
  uint32_t bucket_mask_ = 0;
  std::vector<uint32_t> bucket_start_;
  std::vector<uint32_t> bucket_fill_;
  struct GridEntry {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    float half_height = 0.f;
    int index = 0;
  };
  std::vector<GridEntry> bucket_items_;
  // What the passes that push overlapping agents apart read and write, by agent slot: a dense copy
  // the passes sweep many times, written back to the agents once at the end.
  struct Overlap {
    Vec3 position{0.f};
    float radius = 0.f;
    Vec3 push{0.f};
    int pushes = 0;
    bool pushed_by_others = false;  // not looking for neighbours this step, nor crossing
    bool crossing = false;
  };
  std::vector<Overlap> overlaps_;
  // The agents the passes push: first those that push themselves off their neighbours, then
  // those at rest that others push, each with its pushers in slot order (a run of pushed_by_).
  std::vector<int> pushing_;
  std::vector<int> pushed_;
  std::vector<PushedBy> pushed_by_;
  std::vector<uint32_t> pushed_runs_;  // where each pushed agent's run starts, and the end
};

}  // namespace myrmex::nav
