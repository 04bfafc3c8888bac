#include "engine/navigation/navigation_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_internal.h"
#include "engine/navigation/nav_mesh_link.h"
#include "engine/navigation/scene_geometry.h"

namespace myrmex {
namespace {

// How far from an agent the surface may be for it to be placed there, and from a destination.
constexpr float kPlaceHalfExtents[3] = {1.f, 2.5f, 1.f};
constexpr float kTargetHalfExtents[3] = {2.f, 4.f, 2.f};
constexpr int kFirstCrowdCapacity = 128;
// Sizes the crowd's neighbour grid; a larger agent still works, the grid is only less sharp.
constexpr float kMaxAgentRadius = 0.5f;
constexpr int kMaxPlannedPolys = 4096;
// A re-issued destination closer than this to the current one keeps the current path.
constexpr float kSameDestination = 0.05f;
// A long path is walked in stretches; the next one is planned this close to the current end.
constexpr float kNextPartDistance = 4.f;
constexpr float kMovedExternally = 1e-4f;
// The crowd steps at most this often; frames in between carry agents on at their velocity. At 60
// frames a second this halves the crowd's cost, its largest, with no visible difference.
constexpr float kCrowdStep = 1.f / 30.f;

struct CrowdDeleter {
  void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};
using Crowd = std::unique_ptr<dtCrowd, CrowdDeleter>;

Vec3 to_vec(const float* v) {
  return {v[0], v[1], v[2]};
}
void to_floats(Vec3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

uint64_t piece_id(const NavMeshLink& link) {
  return (static_cast<uint64_t>(link.handle().index) << 32) | link.handle().generation;
}

}  // namespace

struct NavigationWorld::Impl {
  struct Agent {
    NavMeshAgent* component = nullptr;  // null: free slot
    uint32_t generation = 1;
    int crowd_index = -1;  // -1: off the mesh
    bool has_target = false;
    Vec3 destination{0.f};
    NavPathStatus status = NavPathStatus::invalid;
    bool stale = false;
    bool truncated = false;  // the crowd holds only the first stretch of a long path
    // Stopped with a destination: the crowd holds no target for it, so that it spends nothing
    // on steering; its path is planned again when it walks on.
    bool parked = false;
    uint64_t planned_on = 0;  // mesh revision the path was planned on
    Vec3 written_position{0.f};
  };

  explicit Impl(Scene& s) : scene(s) {}

  Scene& scene;
  NavMesh mesh;
  NavBuildSettings settings;
  std::filesystem::path cache_folder;
  Crowd crowd;
  int crowd_capacity = 0;
  std::vector<Agent> agents;
  size_t live_agents = 0;
  std::map<uint64_t, Ref<NavMeshLink>> links;
  uint64_t mesh_revision = 1;  // bumped by every build and tile rebuild
  float since_step = 0.f;      // game time since the crowd last stepped
  std::vector<dtPolyRef> path_buffer = std::vector<dtPolyRef>(kMaxPlannedPolys);

  dtNavMesh* detour() { return mesh.impl().mesh.get(); }
  dtNavMeshQuery* query() { return mesh.impl().query.get(); }
  const dtQueryFilter& filter() { return mesh.impl().filter; }

  Agent* find(NavAgentHandle h) {
    if (!h || h.slot >= agents.size()) return nullptr;
    Agent& a = agents[h.slot];
    return a.component && a.generation == h.generation ? &a : nullptr;
  }
  dtCrowdAgent* crowd_agent(const Agent& a) {
    return a.crowd_index >= 0 && crowd ? crowd->getEditableAgent(a.crowd_index) : nullptr;
  }

  dtCrowdAgentParams params_of(const NavMeshAgent& agent) const {
    const NavMeshAgentSettings& s = agent.settings();
    dtCrowdAgentParams p{};
    p.radius = s.radius;
    p.height = s.height;
    p.maxAcceleration = s.acceleration;
    p.maxSpeed = agent.is_stopped() ? 0.f : s.speed;
    p.collisionQueryRange = std::max(s.radius * 6.f, 0.6f);
    p.pathOptimizationRange = std::max(s.radius * 30.f, 6.f);
    p.separationWeight = 2.f;
    // No per-frame visibility shortcut: paths are planned whole and funnelled through their
    // corridor already, and a ray per agent per frame is a tenth of a crowd's cost.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_TOPO;
    // Standing still, the agent would get a zero velocity from all of these.
    if (agent.is_stopped()) p.updateFlags = 0;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
  }

  Crowd make_crowd(int capacity) {
    Crowd c(dtAllocCrowd());
    if (!c || !c->init(capacity, kMaxAgentRadius, detour())) return nullptr;
    // Coarse velocity sampling: ants are many and small, a rough choice of detour is enough.
    dtObstacleAvoidanceParams avoid = *c->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 1;
    avoid.adaptiveDepth = 1;
    c->setObstacleAvoidanceParams(0, &avoid);
    return c;
  }

  // Puts an agent on the surface near `position`; false when none is near enough.
  bool place(Agent& a, Vec3 position) {
    if (!crowd) return false;
    float p[3];
    float nearest[3];
    to_floats(position, p);
    dtPolyRef ref = 0;
    if (dtStatusFailed(query()->findNearestPoly(p, kPlaceHalfExtents, &filter(), &ref, nearest)) ||
        !ref)
      return false;
    const dtCrowdAgentParams params = params_of(*a.component);
    int index = crowd->addAgent(nearest, &params);
    if (index < 0) {
      grow_crowd();
      if (!crowd) return false;
      index = crowd->addAgent(nearest, &params);
    }
    if (index < 0) return false;
    a.crowd_index = index;
    dtCrowdAgent* ag = crowd->getEditableAgent(index);
    // addAgent searches with the crowd's own extents; keep the poly found above.
    ag->corridor.reset(ref, nearest);
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    write_transform(a, 0.f);
    return true;
  }

  void take_off(Agent& a) {
    if (a.crowd_index >= 0 && crowd) crowd->removeAgent(a.crowd_index);
    a.crowd_index = -1;
  }

  // What an agent takes from one crowd into the next.
  struct Carried {
    dtCrowdAgentParams params;
    float pos[3];
    float vel[3];
    float dvel[3];
    float target_pos[3];
    float corridor_target[3];
    dtPolyRef first = 0;
    dtPolyRef target_ref = 0;
    size_t path_begin = 0;
    int path_count = 0;
    bool partial = false;
    bool has_target = false;
  };

  // A larger crowd, holding the same agents with their paths and motion. A slot costs a few
  // kilobytes (its corridor and steering state), so the crowd grows by a quarter, not double,
  // and the old crowd is freed before the new one is made: its slots' memory is then reused
  // instead of both crowds' being held at once.
  void grow_crowd() {
    const int capacity = std::max(kFirstCrowdCapacity, crowd_capacity + crowd_capacity / 4);
    std::vector<Carried> carried;
    std::vector<dtPolyRef> paths;
    for (const Agent& a : agents) {
      const dtCrowdAgent* old = a.component ? crowd_agent(a) : nullptr;
      if (!old) continue;
      Carried c;
      c.params = old->params;
      // A jump in progress is animated by the old crowd; the agent lands at its end instead.
      dtVcopy(c.pos,
              old->state == DT_CROWDAGENT_STATE_OFFMESH ? old->corridor.getPos() : old->npos);
      dtVcopy(c.vel, old->vel);
      dtVcopy(c.dvel, old->dvel);
      dtVcopy(c.target_pos, old->targetPos);
      dtVcopy(c.corridor_target, old->corridor.getTarget());
      c.first = old->corridor.getFirstPoly();
      c.target_ref = old->targetRef;
      c.path_begin = paths.size();
      c.path_count = old->corridor.getPathCount();
      paths.insert(paths.end(), old->corridor.getPath(), old->corridor.getPath() + c.path_count);
      c.partial = old->partial;
      c.has_target = old->targetState == DT_CROWDAGENT_TARGET_VALID;
      carried.push_back(c);
    }
    crowd.reset();
    Crowd bigger = make_crowd(capacity);
    if (!bigger) {
      // Out of memory: the agents are off the mesh until the next build.
      for (Agent& a : agents) a.crowd_index = -1;
      crowd_capacity = 0;
      return;
    }
    size_t next = 0;
    for (Agent& a : agents) {
      if (!a.component || a.crowd_index < 0) continue;
      const Carried& c = carried[next++];
      const int index = bigger->addAgent(c.pos, &c.params);
      dtCrowdAgent* ag = bigger->getEditableAgent(index);
      ag->corridor.reset(c.first, c.pos);
      ag->corridor.setCorridor(c.corridor_target, paths.data() + c.path_begin, c.path_count);
      dtVcopy(ag->vel, c.vel);
      dtVcopy(ag->dvel, c.dvel);
      ag->state = DT_CROWDAGENT_STATE_WALKING;
      ag->partial = c.partial;
      ag->targetState = c.has_target ? DT_CROWDAGENT_TARGET_VALID : DT_CROWDAGENT_TARGET_NONE;
      ag->targetRef = c.target_ref;
      dtVcopy(ag->targetPos, c.target_pos);
      a.crowd_index = index;
    }
    crowd = std::move(bigger);
    crowd_capacity = capacity;
  }

  // Plans the path of a placed agent to `target` and hands it to the crowd.
  bool plan(Agent& a, Vec3 target) {
    dtCrowdAgent* ag = crowd_agent(a);
    if (!ag) return false;
    a.destination = target;
    a.has_target = true;
    a.stale = false;
    a.truncated = false;
    a.parked = false;
    a.planned_on = mesh_revision;
    float goal[3];
    float end[3];
    to_floats(target, goal);
    dtPolyRef end_ref = 0;
    query()->findNearestPoly(goal, kTargetHalfExtents, &filter(), &end_ref, end);
    dtPolyRef start_ref = ag->corridor.getFirstPoly();
    if (!end_ref || !start_ref || !detour()->isValidPolyRef(start_ref)) {
      a.status = NavPathStatus::invalid;
      crowd->resetMoveTarget(a.crowd_index);
      return false;
    }
    int count = 0;
    query()->findPath(start_ref, end_ref, ag->npos, end, &filter(), path_buffer.data(), &count,
                      kMaxPlannedPolys);
    if (count == 0) {
      a.status = NavPathStatus::invalid;
      crowd->resetMoveTarget(a.crowd_index);
      return false;
    }
    const bool reached = path_buffer[count - 1] == end_ref;
    a.status = reached ? NavPathStatus::complete : NavPathStatus::partial;
    // The crowd's corridor is short; a longer path is walked a stretch at a time.
    const int corridor_size = crowd_corridor_size();
    if (count > corridor_size) {
      count = corridor_size;
      a.truncated = true;
    }
    if (!reached || a.truncated)
      query()->closestPointOnPoly(path_buffer[count - 1], goal, end, nullptr);
    ag->corridor.setCorridor(end, path_buffer.data(), count);
    ag->boundary.reset();
    ag->partial = !reached;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetRef = path_buffer[count - 1];
    dtVcopy(ag->targetPos, end);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.f;
    ag->topologyOptTime = 0.f;
    ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                            DT_CROWDAGENT_MAX_CORNERS, query(), &filter());
    return true;
  }

  // dtCrowd keeps 256 polygons per corridor and takes fewer than that.
  static int crowd_corridor_size() { return 255; }

  // Moves the agent to where game code put its object, keeping its destination.
  void follow_external_move(Agent& a, Vec3 position) {
    dtCrowdAgent* ag = crowd_agent(a);
    float p[3];
    float nearest[3];
    to_floats(position, p);
    dtPolyRef ref = 0;
    query()->findNearestPoly(p, kPlaceHalfExtents, &filter(), &ref, nearest);
    if (!ref) {
      take_off(a);
      return;
    }
    ag->corridor.reset(ref, nearest);
    ag->boundary.reset();
    dtVcopy(ag->npos, nearest);
    dtVset(ag->vel, 0.f, 0.f, 0.f);
    dtVset(ag->dvel, 0.f, 0.f, 0.f);
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    if (a.has_target) plan(a, a.destination);
  }

  // Between two crowd steps the object goes on at the agent's velocity, `ahead` seconds past
  // the last step, so that it moves every frame.
  void write_transform(Agent& a, float dt, float ahead = 0.f) {
    const dtCrowdAgent* ag = crowd_agent(a);
    Transform& t = a.component->transform();
    const Vec3 position = to_vec(ag->npos) + to_vec(ag->vel) * ahead;
    t.set_position(position);
    const Vec3 heading(ag->vel[0], 0.f, ag->vel[2]);
    if (a.component->update_up_axis() && glm::dot(heading, heading) > 1e-6f && dt > 0.f) {
      const Quat facing = math::look_rotation(heading, kVecUp);
      t.set_rotation(
          math::rotate_towards(t.rotation(), facing, a.component->settings().angular_speed * dt));
    }
    a.written_position = position;
  }

  // Rebuilds tiles changed by pieces; agents on them are re-placed, paths through them go stale.
  void rebuild_changed_tiles() {
    if (!mesh.has_dirty_tiles()) return;
    mesh.rebuild_dirty();
    ++mesh_revision;
    for (Agent& a : agents) {
      dtCrowdAgent* ag = crowd_agent(a);
      if (!a.component || !ag) continue;
      if (!detour()->isValidPolyRef(ag->corridor.getFirstPoly())) {
        float nearest[3];
        dtPolyRef ref = 0;
        query()->findNearestPoly(ag->npos, kPlaceHalfExtents, &filter(), &ref, nearest);
        if (!ref) {
          take_off(a);
          continue;
        }
        ag->corridor.reset(ref, nearest);
        dtVcopy(ag->npos, nearest);
        ag->boundary.reset();
        a.stale = a.stale || a.has_target;
      }
      if (!a.has_target) continue;
      const dtPolyRef* path = ag->corridor.getPath();
      for (int i = 0; i < ag->corridor.getPathCount() && !a.stale; ++i)
        a.stale = !detour()->isValidPolyRef(path[i]);
    }
  }

  void rebuild_crowd() {
    crowd.reset();
    crowd_capacity = 0;
    if (!mesh.built()) return;
    crowd_capacity = kFirstCrowdCapacity;
    while (static_cast<size_t>(crowd_capacity) < live_agents) crowd_capacity += crowd_capacity / 4;
    crowd = make_crowd(crowd_capacity);
    for (Agent& a : agents) {
      if (!a.component) continue;
      a.crowd_index = -1;
      if (place(a, a.component->transform().position()) && a.has_target) plan(a, a.destination);
    }
  }

  NavBuildReport finish_build(NavBuildReport report) {
    ++mesh_revision;
    rebuild_crowd();
    log_info("navigation mesh: {} tiles in {:.2f} s{}", report.tiles, report.seconds,
             report.from_cache ? " (cached)" : "");
    return report;
  }
};

NavigationWorld::NavigationWorld(Scene& scene)
    : SceneSystem(scene), impl_(std::make_unique<Impl>(scene)) {}
NavigationWorld::~NavigationWorld() = default;

void NavigationWorld::set_cache_folder(std::filesystem::path folder) {
  impl_->cache_folder = std::move(folder);
}
void NavigationWorld::set_build_settings(const NavBuildSettings& settings) {
  impl_->settings = settings;
}
const NavBuildSettings& NavigationWorld::build_settings() const {
  return impl_->settings;
}

NavBuildReport NavigationWorld::build(NavGeometry geometry) {
  return impl_->finish_build(
      impl_->mesh.build(std::move(geometry), impl_->settings, impl_->cache_folder));
}

NavGeometry NavigationWorld::gather_scene_geometry() const {
  std::vector<const GameObject*> pieces;
  for (const auto& [id, link] : impl_->links)
    if (const NavMeshLink* l = link.get()) pieces.push_back(&l->game_object());
  return nav::gather_environment(impl_->scene, pieces);
}

NavBuildReport NavigationWorld::build_from_scene() {
  return build(gather_scene_geometry());
}

bool NavigationWorld::has_mesh() const {
  return impl_->mesh.built();
}
NavMesh& NavigationWorld::mesh() {
  return impl_->mesh;
}

std::optional<Vec3> NavigationWorld::nearest_point(Vec3 p, Vec3 half_extents) {
  impl_->rebuild_changed_tiles();
  return impl_->mesh.nearest_point(p, half_extents);
}

NavPath NavigationWorld::find_path(Vec3 from, Vec3 to) {
  impl_->rebuild_changed_tiles();
  return impl_->mesh.find_path(from, to);
}

void NavigationWorld::rebuild_changed_tiles() {
  impl_->rebuild_changed_tiles();
}

size_t NavigationWorld::agent_count() const {
  return impl_->live_agents;
}

void NavigationWorld::update(float dt) {
  Impl& m = *impl_;
  m.rebuild_changed_tiles();
  if (!m.crowd) return;
  m.since_step += dt;
  const bool steps = m.since_step >= kCrowdStep - 1e-5f;
  for (Impl::Agent& a : m.agents) {
    if (!a.component || a.crowd_index < 0) continue;
    const Vec3 now = a.component->transform().position();
    if (glm::any(glm::greaterThan(glm::abs(now - a.written_position), Vec3(kMovedExternally))))
      m.follow_external_move(a, now);
    if (!steps || a.crowd_index < 0 || !a.has_target) continue;
    if (a.parked) {
      if (!a.component->is_stopped()) m.plan(a, a.destination);
    } else if (a.stale) {
      m.plan(a, a.destination);
    } else if (a.truncated) {
      const dtCrowdAgent* ag = m.crowd_agent(a);
      if (dtVdist(ag->npos, ag->corridor.getTarget()) < kNextPartDistance) m.plan(a, a.destination);
    }
  }
  if (steps) {
    m.crowd->update(m.since_step, nullptr);
    m.since_step = 0.f;
  }
  for (Impl::Agent& a : m.agents) {
    if (!a.component || a.crowd_index < 0) continue;
    if (m.crowd_agent(a)->state == DT_CROWDAGENT_STATE_INVALID) {
      m.take_off(a);
      continue;
    }
    m.write_transform(a, dt, m.since_step);
  }
}

void NavigationWorld::hash_state(StateHasher& hasher) const {
  for (size_t i = 0; i < impl_->agents.size(); ++i) {
    const Impl::Agent& a = impl_->agents[i];
    if (!a.component) continue;
    hasher.add(static_cast<uint64_t>(i));
    hasher.add(a.crowd_index);
    hasher.add(static_cast<int>(a.status));
    if (const dtCrowdAgent* ag = impl_->crowd_agent(a)) {
      hasher.add(to_vec(ag->npos));
      hasher.add(to_vec(ag->vel));
    }
  }
}

NavAgentHandle NavigationWorld::add_agent(NavMeshAgent& agent) {
  Impl& m = *impl_;
  m.rebuild_changed_tiles();
  // The lowest free slot, so that the same sequence of agents gives the same slots.
  size_t slot = 0;
  while (slot < m.agents.size() && m.agents[slot].component) ++slot;
  if (slot == m.agents.size()) m.agents.emplace_back();
  Impl::Agent& a = m.agents[slot];
  const uint32_t generation = a.generation;
  a = Impl::Agent{};
  a.generation = generation;
  a.component = &agent;
  ++m.live_agents;
  m.place(a, agent.transform().position());
  return {static_cast<uint32_t>(slot), generation};
}

void NavigationWorld::remove_agent(NavAgentHandle handle) {
  Impl::Agent* a = impl_->find(handle);
  if (!a) return;
  impl_->take_off(*a);
  a->component = nullptr;
  a->generation = a->generation + 1 == 0 ? 1 : a->generation + 1;
  --impl_->live_agents;
}

void NavigationWorld::agent_settings_changed(NavAgentHandle handle) {
  Impl::Agent* a = impl_->find(handle);
  dtCrowdAgent* ag = a ? impl_->crowd_agent(*a) : nullptr;
  if (!ag) return;
  const dtCrowdAgentParams params = impl_->params_of(*a->component);
  impl_->crowd->updateAgentParameters(a->crowd_index, &params);
  if (a->component->is_stopped()) {
    dtVset(ag->vel, 0.f, 0.f, 0.f);
    dtVset(ag->dvel, 0.f, 0.f, 0.f);
    if (a->has_target && !a->parked) {
      impl_->crowd->resetMoveTarget(a->crowd_index);
      a->parked = true;
    }
  }
}

bool NavigationWorld::agent_on_mesh(NavAgentHandle handle) const {
  const Impl::Agent* a = impl_->find(handle);
  return a && a->crowd_index >= 0;
}

bool NavigationWorld::agent_set_destination(NavAgentHandle handle, Vec3 target) {
  Impl& m = *impl_;
  m.rebuild_changed_tiles();
  Impl::Agent* a = m.find(handle);
  if (!a || a->crowd_index < 0) return false;
  // The same destination keeps a complete path; a partial one is tried again once the mesh
  // has changed (a piece may have joined the gap).
  const bool keeps = a->status == NavPathStatus::complete ||
                     (a->status == NavPathStatus::partial && a->planned_on == m.mesh_revision);
  if (a->has_target && !a->stale && keeps &&
      math::distance(a->destination, target) <= kSameDestination)
    return true;
  return m.plan(*a, target);
}

void NavigationWorld::agent_reset_path(NavAgentHandle handle) {
  Impl::Agent* a = impl_->find(handle);
  if (!a) return;
  a->has_target = false;
  a->stale = false;
  a->truncated = false;
  a->parked = false;
  a->status = NavPathStatus::invalid;
  if (a->crowd_index >= 0) impl_->crowd->resetMoveTarget(a->crowd_index);
}

Vec3 NavigationWorld::agent_destination(NavAgentHandle handle) const {
  const Impl::Agent* a = impl_->find(handle);
  return a && a->has_target ? a->destination
                            : (a ? a->component->transform().position() : kVecZero);
}

bool NavigationWorld::agent_has_path(NavAgentHandle handle) const {
  const Impl::Agent* a = impl_->find(handle);
  return a && a->has_target && a->status != NavPathStatus::invalid;
}

NavPathStatus NavigationWorld::agent_path_status(NavAgentHandle handle) const {
  const Impl::Agent* a = impl_->find(handle);
  return a && a->has_target ? a->status : NavPathStatus::invalid;
}

bool NavigationWorld::agent_path_stale(NavAgentHandle handle) const {
  const Impl::Agent* a = impl_->find(handle);
  return a && a->stale;
}

Vec3 NavigationWorld::agent_steering_target(NavAgentHandle handle) const {
  const Impl::Agent* a = impl_->find(handle);
  if (!a) return kVecZero;
  const dtCrowdAgent* ag = impl_->crowd_agent(*a);
  if (!ag || !a->has_target || ag->ncorners == 0) return a->component->transform().position();
  return to_vec(ag->cornerVerts);
}

Vec3 NavigationWorld::agent_velocity(NavAgentHandle handle) const {
  const Impl::Agent* a = impl_->find(handle);
  const dtCrowdAgent* ag = a ? impl_->crowd_agent(*a) : nullptr;
  return ag ? to_vec(ag->vel) : kVecZero;
}

void NavigationWorld::link_enabled(NavMeshLink& link) {
  const uint64_t id = piece_id(link);
  impl_->links[id] = Ref<NavMeshLink>(link);
  impl_->mesh.set_piece(id, nav::gather_piece(link));
}

void NavigationWorld::link_disabled(NavMeshLink& link) {
  const uint64_t id = piece_id(link);
  impl_->links.erase(id);
  impl_->mesh.remove_piece(id);
}

}  // namespace myrmex
