/*
 * Runs the same crowd simulation on one thread and then with worker pools of several sizes, and
 * demands results that are identical to the last bit. walk_crowd() sets up its own crowd on the
 * shared mesh, steps it 90 times and returns an Outcome with the agents' final state and a few
 * counters. The Outcome without a pool is the reference, and its counters also prove that the run
 * had crossings, dodges and pushes worth comparing.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/worker_pool.h"
#include "engine/navigation/nav_crowd.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_internal.h"

namespace myrmex {
namespace {

constexpr float kFloorY = -20.f;

// Two floors with pillars (walls to keep off) and a connection over the gap between them.
NavGeometry two_floors() {
  // The floors leave a gap from x = 20 to x = 24, and the connection's ends lie 0.3 inside each
  // edge. The loops put pillars at x = 3, 7, 11, 15 and z = 3, 8, 13, twelve in all, on the first
  // floor.
  NavGeometry g;
  g.add_box({0.f, kFloorY - 0.2f, 0.f}, {20.f, kFloorY, 20.f});
  g.add_box({24.f, kFloorY - 0.2f, 0.f}, {32.f, kFloorY, 20.f});
  for (float x = 3.f; x < 18.f; x += 4.f)
    for (float z = 3.f; z < 18.f; z += 5.f)
      g.add_box({x, kFloorY, z}, {x + 0.8f, kFloorY + 1.5f, z + 0.8f});
  g.connections.push_back({{19.7f, kFloorY, 10.f}, {24.3f, kFloorY, 10.f}, 0.4f, true});
  return g;
}

struct Outcome {
  // Raw bits, because a float comparison would take 0 and -0 as equal and a NaN as different from
  // itself. 2500 agents with three vectors of three floats make 22500 entries.
  std::vector<uint32_t> bits;  // every agent's position, velocity and motion
  int crossings = 0;           // agents seen on the connection, over all steps
  int dodges = 0;              // agents seen going round another
  int shoved = 0;              // agents given no target that others pushed from their spot
};

// A dense crowd, some standing, some that cannot move, the rest walking to random points and on
// to new ones when they arrive, a third of them over the connection. Halves take turns, then all
// step together.
Outcome walk_crowd(const NavMesh& mesh, WorkerPool* pool) {
  NavMesh::Impl& m = const_cast<NavMesh&>(mesh).impl();
  nav::Crowd crowd(*m.query, m.filter, pool);
  // The fixed seed gives each call the same starts and the same sequence of draws, so that two
  // runs differ only in the pool.
  Random random(7);
  auto on_floor = [&](bool far_floor) {
    return far_floor ? Vec3(random.range(24.5f, 31.5f), kFloorY, random.range(0.5f, 19.5f))
                     : Vec3(random.range(0.5f, 19.5f), kFloorY, random.range(0.5f, 19.5f));
  };
  constexpr int kAgents = 2500;
  std::vector<Vec3> targets(kAgents);
  std::vector<dtPolyRef> path(512);
  // Plans from the polygon where the agent's corridor now starts. Indices divisible by 3 aim for
  // the far floor, so agent 3, which starts on the near one, has to cross.
  auto retarget = [&](int i) {
    const Vec3 target = on_floor(i % 3 == 0);
    float end[3];
    const dtPolyRef end_ref = m.nearest_poly(target, {0.5f, 1.f, 0.5f}, end);
    const nav::CrowdAgent& a = crowd.agent(i);
    int found = 0;
    if (end_ref)
      m.query->findPath(a.corridor.first_poly(), end_ref, &a.position.x, end, &m.filter,
                        path.data(), &found, static_cast<int>(path.size()));
    targets[static_cast<size_t>(i)] = Vec3(end[0], end[1], end[2]);
    if (found > 0) crowd.set_path(i, targets[static_cast<size_t>(i)], path.data(), found);
  };
  for (int i = 0; i < kAgents; ++i) {
    float at[3];
    dtPolyRef ref = 0;
    while (!ref) ref = m.nearest_poly(on_floor(i % 5 == 0), {0.5f, 1.f, 0.5f}, at);
    nav::CrowdParams params;
    if (i % 11 == 0) params.max_speed = 0.f;
    if (i % 13 == 0) params.query_range = 2.f;
    // Slots have to come out as 0, 1, 2 and so on: the loops below use i both as the slot and to
    // tell which agents have no target.
    const int slot = crowd.add(ref, {at[0], at[1], at[2]}, params);
    if (i % 7 != 0) retarget(slot);
  }
  std::vector<Vec3> starts;
  for (int i = 0; i < kAgents; ++i) starts.push_back(crowd.agent(i).position);
  Outcome out;
  for (int step = 0; step < 90; ++step) {
    const float dt = 1.f / 30.f;
    // The two entries are the time steps of the two halves. Even steps move the first and odd
    // steps the second, 30 turns each; the last 30 steps move both. Each half thus runs for 60 x
    // 1/30 = 2 s.
    crowd.update(step < 60 ? std::array<float, 2>{step % 2 ? 0.f : dt, step % 2 ? dt : 0.f}
                           : std::array<float, 2>{dt, dt});
    for (int i = 0; i < kAgents; ++i) {
      const nav::CrowdAgent& a = crowd.agent(i);
      out.crossings += a.crossing;
      out.dodges += a.dodge >= 0;
      // Arrival means within 0.5 on the floor plane, hence 0.25 squared. Retargeting draws from
      // the one generator in agent order, so an agent arriving a step early would change the
      // targets drawn after it as well.
      if (i % 7 != 0 && a.has_target &&
          nav::distance_2d_squared(a.position, targets[static_cast<size_t>(i)]) < 0.25f)
        retarget(i);
    }
  }
  for (int i = 0; i < kAgents; ++i) {
    const nav::CrowdAgent& a = crowd.agent(i);
    out.shoved += i % 7 == 0 && a.position != starts[static_cast<size_t>(i)];
    for (const Vec3 v : {a.position, a.velocity, a.motion})
      for (int c = 0; c < 3; ++c) out.bits.push_back(std::bit_cast<uint32_t>(v[c]));
  }
  return out;
}

TEST(CrowdLanes, AnyNumberOfWorkersStepsTheCrowdBitForBitAsOneThread) {
  NavMesh mesh;
  mesh.build(two_floors(), NavBuildSettings{});
  ASSERT_TRUE(mesh.built());
  const Outcome alone = walk_crowd(mesh, nullptr);
  EXPECT_GT(alone.crossings, 0) << "some took the connection";
  EXPECT_GT(alone.dodges, 0) << "some went round others";
  EXPECT_GT(alone.shoved, 0) << "some standing were pushed aside";
  for (const int workers : {0, 1, 3}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    WorkerPool pool(workers);
    const Outcome shared = walk_crowd(mesh, &pool);
    EXPECT_EQ(shared.crossings, alone.crossings);
    EXPECT_EQ(shared.dodges, alone.dodges);
    EXPECT_EQ(shared.shoved, alone.shoved);
    ASSERT_EQ(shared.bits.size(), alone.bits.size());
    // Counted, so that a mismatch gives one message and not one for each float.
    size_t differ = 0;
    for (size_t k = 0; k < alone.bits.size(); ++k) differ += shared.bits[k] != alone.bits[k];
    EXPECT_EQ(differ, 0u) << "of " << alone.bits.size() << " floats";
  }
}

}  // namespace
}  // namespace myrmex
