// Our crowd against Detour's dtCrowd on the same mesh and the same agents: a nest-sized floor
// with pillars (about one agent per square metre), every agent walking to random targets and
// given a new one on arrival. A step includes what each needs for a new target: for ours the
// bench plans the corridor (as NavigationWorld does), for dtCrowd its own path queue does.
//
// Outcome, which is why the game keeps its own crowd (medians of 3, one run, ms per step and
// per agent; dtCrowd with its default avoidance and with its cheapest):
//   agents   ours               dtCrowd default     dtCrowd cheapest
//   1,000    1.28 ms  1.27 us    5.25 ms  5.25 us    3.10 ms  3.10 us
//   4,000    4.11 ms  1.03 us   18.8 ms   4.70 us   11.3 ms   2.84 us
// Both keep the agents walking at about the same mean speed (1.44 and 1.47 m/s at 1,000).

#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/navigation/nav_crowd.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_internal.h"

namespace myrmex {
namespace {

constexpr float kDt = 1.f / 60.f;
constexpr float kRadius = 0.15f;
constexpr float kHeight = 0.3f;
constexpr float kSpeed = 2.f;
constexpr float kAcceleration = 40.f;
// As the game sets it for an agent of this radius.
constexpr float kQueryRange = 0.9f;
constexpr float kArrived = 0.5f;
constexpr int kMaxPath = 256;
constexpr int kWarmupSteps = 60;

// The floor, the agents' starts and a source of targets, the same for both crowds.
struct Field {
  explicit Field(int agents) : side(30.f * std::sqrt(static_cast<float>(agents) / 1000.f)) {
    NavGeometry floor;
    floor.add_box({0.f, -0.2f, 0.f}, {side, 0.f, side});
    const float s = side / 30.f;
    for (int i = 0; i < 8; ++i)  // pillars to walk round
      floor.add_box(Vec3(3.f + 3.f * static_cast<float>(i), 0.f, 12.f) * s,
                    Vec3(3.8f + 3.f * static_cast<float>(i), 1.f, 18.f) * s);
    mesh.build(floor, {});
    Random random(11);
    for (int i = 0; i < agents; ++i) starts.push_back(on_mesh(random));
  }
  Vec3 on_mesh(Random& random) const {
    for (;;) {
      const Vec3 p{random.range(1.f, side - 1.f), 0.f, random.range(1.f, side - 1.f)};
      float nearest[3];
      if (poly_at(p, nearest)) return {nearest[0], nearest[1], nearest[2]};
    }
  }
  dtPolyRef poly_at(Vec3 p, float* nearest) const {
    const float center[3] = {p.x, p.y, p.z};
    const float extents[3] = {0.5f, 1.f, 0.5f};
    dtPolyRef ref = 0;
    mesh.impl().query->findNearestPoly(center, extents, &mesh.impl().filter, &ref, nearest);
    return ref;
  }

  float side;
  NavMesh mesh;
  std::vector<Vec3> starts;
};

void report(benchmark::State& state, int agents, float speed_sum, int arrivals) {
  state.counters["agents"] = agents;
  state.counters["per_agent"] = benchmark::Counter(
      agents, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["mean_speed"] = speed_sum / static_cast<float>(agents);
  state.counters["arrivals_per_step"] =
      static_cast<double>(arrivals) / static_cast<double>(state.iterations());
}

void BM_CrowdOurs(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Field field(count);
  NavMesh::Impl& m = field.mesh.impl();
  nav::Crowd crowd(*m.query, m.filter);
  nav::CrowdParams params;
  params.radius = kRadius;
  params.height = kHeight;
  params.max_speed = kSpeed;
  params.max_acceleration = kAcceleration;
  params.query_range = kQueryRange;
  Random random(5);
  std::vector<Vec3> targets(static_cast<size_t>(count));
  std::vector<dtPolyRef> path(kMaxPath);
  auto retarget = [&](int i) {
    const Vec3 target = field.on_mesh(random);
    targets[static_cast<size_t>(i)] = target;
    float end[3];
    const dtPolyRef end_ref = field.poly_at(target, end);
    const nav::CrowdAgent& a = crowd.agent(i);
    int found = 0;
    m.query->findPath(a.corridor.first_poly(), end_ref, &a.position.x, end, &m.filter, path.data(),
                      &found, kMaxPath);
    if (found > 0) crowd.set_path(i, Vec3(end[0], end[1], end[2]), path.data(), found);
  };
  for (int i = 0; i < count; ++i) {
    float at[3];
    const Vec3 start = field.starts[static_cast<size_t>(i)];
    crowd.add(field.poly_at(start, at), start, params);
    retarget(i);
  }
  int arrivals = 0;
  auto step = [&] {
    for (int i = 0; i < count; ++i)
      if (nav::distance_2d_squared(crowd.agent(i).position, targets[static_cast<size_t>(i)]) <
          kArrived * kArrived) {
        retarget(i);
        ++arrivals;
      }
    crowd.update(kDt);
  };
  for (int s = 0; s < kWarmupSteps; ++s) step();
  arrivals = 0;
  for (auto _ : state) step();
  float speed = 0.f;
  for (int i = 0; i < count; ++i) speed += glm::length(crowd.agent(i).velocity);
  report(state, count, speed, arrivals);
}

// quality 0: dtCrowd's own default avoidance settings; 1: its cheapest (few samples).
void BM_CrowdDetour(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool cheap = state.range(1) == 1;
  Field field(count);
  std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
  if (!crowd->init(count, kRadius, field.mesh.impl().mesh.get())) {
    state.SkipWithError("dtCrowd::init failed");
    return;
  }
  if (cheap) {
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
  }
  dtCrowdAgentParams params{};
  params.radius = kRadius;
  params.height = kHeight;
  params.maxAcceleration = kAcceleration;
  params.maxSpeed = kSpeed;
  params.collisionQueryRange = kQueryRange;
  params.pathOptimizationRange = kRadius * 30.f;
  params.separationWeight = 2.f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                       DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  params.obstacleAvoidanceType = 0;
  Random random(5);
  std::vector<Vec3> targets(static_cast<size_t>(count));
  std::vector<int> ids(static_cast<size_t>(count));
  auto retarget = [&](int i) {
    const Vec3 target = field.on_mesh(random);
    targets[static_cast<size_t>(i)] = target;
    float end[3];
    const dtPolyRef end_ref = field.poly_at(target, end);
    crowd->requestMoveTarget(ids[static_cast<size_t>(i)], end_ref, end);
  };
  for (int i = 0; i < count; ++i) {
    const Vec3 start = field.starts[static_cast<size_t>(i)];
    ids[static_cast<size_t>(i)] = crowd->addAgent(&start.x, &params);
    if (ids[static_cast<size_t>(i)] < 0) {
      state.SkipWithError("dtCrowd::addAgent failed");
      return;
    }
    retarget(i);
  }
  int arrivals = 0;
  auto step = [&] {
    for (int i = 0; i < count; ++i) {
      const float* p = crowd->getAgent(ids[static_cast<size_t>(i)])->npos;
      if (nav::distance_2d_squared(Vec3(p[0], p[1], p[2]), targets[static_cast<size_t>(i)]) <
          kArrived * kArrived) {
        retarget(i);
        ++arrivals;
      }
    }
    crowd->update(kDt, nullptr);
  };
  for (int s = 0; s < kWarmupSteps; ++s) step();
  arrivals = 0;
  for (auto _ : state) step();
  float speed = 0.f;
  for (int i = 0; i < count; ++i) {
    const float* v = crowd->getAgent(ids[static_cast<size_t>(i)])->vel;
    speed += std::sqrt(v[0] * v[0] + v[2] * v[2]);
  }
  report(state, count, speed, arrivals);
}

BENCHMARK(BM_CrowdOurs)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdDetour)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({4000, 0})
    ->Args({4000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace myrmex
