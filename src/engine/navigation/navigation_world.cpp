#include "engine/navigation/navigation_world.h"

#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <queue>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/core/worker_pool.h"
#include "engine/navigation/nav_crowd.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_internal.h"
#include "engine/navigation/nav_mesh_link.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/scene_geometry.h"

namespace myrmex {
namespace {

// How far from an agent the surface may be for it to be placed there, and from a destination.
constexpr Vec3 kPlaceHalfExtents{1.f, 2.5f, 1.f};
constexpr Vec3 kTargetHalfExtents{2.f, 4.f, 2.f};
constexpr int kMaxPlannedPolys = 4096;
// A re-issued destination closer than this to the current one keeps the current path.
constexpr float kSameDestination = 0.05f;
constexpr float kMovedExternally = 1e-4f;
// The crowd steps at most this often; frames in between carry agents on as the last step moved
// them. At 60 frames a second this halves the crowd's cost with no visible difference. The two
// halves of the crowd take turns, so that every frame bears half the cost, rather than every other
// frame all of it: the odd half's first step comes half a step early.
constexpr float kCrowdStep = 1.f / 30.f;
constexpr std::array<float, 2> kFirstCrowdStep = {kCrowdStep, kCrowdStep / 2.f};

Vec3 to_vec(const float* v) {
  return {v[0], v[1], v[2]};
}

uint64_t piece_id(const Component& c) {
  return (static_cast<uint64_t>(c.handle().index) << 32) | c.handle().generation;
}

}  // namespace

struct NavigationWorld::Impl {
  struct Agent {
    NavMeshAgent* component = nullptr;  // null: free slot
    Transform* transform = nullptr;     // the component's, read and written every frame
    uint32_t generation = 1;
    int crowd_index = -1;  // -1: off the mesh
    bool has_target = false;
    Vec3 destination{0.f};
    NavPathStatus status = NavPathStatus::invalid;
    bool stale = false;
    // Stopped with a destination: the crowd holds no target for it, and its path is planned again
    // from where it stands when it walks on (others may have pushed it about meanwhile).
    bool parked = false;
    uint64_t planned_on = 0;  // mesh revision the path was planned on
    Vec3 written_position{0.f};
  };

  explicit Impl(Scene& s) : scene(s) {}

  Scene& scene;
  NavMesh mesh;
  NavBuildSettings settings;
  std::filesystem::path cache_folder;
  std::unique_ptr<nav::Crowd> crowd;
  std::vector<Agent> agents;
  // Slots of agents that left, lowest first.
  std::priority_queue<size_t, std::vector<size_t>, std::greater<>> free_agents;
  size_t live_agents = 0;
  std::map<uint64_t, Ref<NavMeshLink>> links;
  uint64_t mesh_revision = 1;  // bumped by every build and tile rebuild
  // Per half of the crowd (even and odd slots): game time since it last stepped, and how much it
  // takes before it steps again.
  std::array<float, 2> since_step{};
  std::array<float, 2> step_every = kFirstCrowdStep;
  std::vector<dtPolyRef> path_buffer = std::vector<dtPolyRef>(kMaxPlannedPolys);

  dtNavMesh* detour() { return mesh.impl().mesh.get(); }
  dtNavMeshQuery* query() { return mesh.impl().query.get(); }
  const dtQueryFilter& filter() { return mesh.impl().filter; }

  Agent* find(NavAgentHandle h) {
    if (!h || h.slot >= agents.size()) return nullptr;
    Agent& a = agents[h.slot];
    return a.component && a.generation == h.generation ? &a : nullptr;
  }
  static size_t half_of(const Agent& a) { return static_cast<size_t>(a.crowd_index & 1); }
  nav::CrowdAgent* crowd_agent(const Agent& a) {
    return a.crowd_index >= 0 && crowd ? &crowd->agent(a.crowd_index) : nullptr;
  }

  // Copies what the agent's queries answer into the agent; every change to an agent ends here.
  void publish(Agent& a) {
    NavAgentAnswers& out = a.component->answers_;
    out.on_mesh = a.crowd_index >= 0;
    out.has_target = a.has_target;
    out.destination = a.destination;
    out.status = a.status;
    out.stale = a.stale;
    out.planned_on = a.planned_on;
    publish_corner(a);
  }
  // The corners move only when the agent's half of the crowd steps, or when its path changes.
  void publish_corner(Agent& a) {
    NavAgentAnswers& out = a.component->answers_;
    const nav::CrowdAgent* ag = a.has_target ? crowd_agent(a) : nullptr;
    out.has_corner = ag && ag->corners.count > 0;
    if (out.has_corner) out.steering_corner = ag->corners.points[0];
  }

  static nav::CrowdParams params_of(const NavMeshAgent& agent) {
    const NavMeshAgentSettings& s = agent.settings();
    nav::CrowdParams p;
    p.radius = s.radius;
    p.height = s.height;
    p.max_acceleration = s.acceleration;
    p.max_speed = agent.is_stopped() ? 0.f : s.speed;
    p.query_range = std::max(s.radius * 6.f, 0.6f);
    return p;
  }

  // The nearest surface point within `half_extents`; 0 when there is none.
  dtPolyRef nearest_poly(Vec3 position, Vec3 half_extents, Vec3* nearest) const {
    float found[3];
    const dtPolyRef ref = mesh.impl().nearest_poly(position, half_extents, found);
    if (ref) *nearest = to_vec(found);
    return ref;
  }

  // Puts an agent on the surface near `position`; false when none is near enough.
  bool place(Agent& a, Vec3 position) {
    if (!crowd) return false;
    Vec3 nearest(0.f);
    const dtPolyRef ref = nearest_poly(position, kPlaceHalfExtents, &nearest);
    if (!ref) return false;
    a.crowd_index = crowd->add(ref, nearest, params_of(*a.component));
    write_transform(a, 0.f);
    publish(a);
    return true;
  }

  void take_off(Agent& a) {
    if (a.crowd_index >= 0 && crowd) crowd->remove(a.crowd_index);
    a.crowd_index = -1;
    publish(a);
  }

  // Plans the path of a placed agent to `target` and hands it to the crowd.
  bool plan(Agent& a, Vec3 target) {
    const bool planned = plan_path(a, target);
    publish(a);
    return planned;
  }
  bool plan_path(Agent& a, Vec3 target) {
    nav::CrowdAgent* ag = crowd_agent(a);
    if (!ag) return false;
    a.destination = target;
    a.has_target = true;
    a.stale = false;
    a.parked = false;
    a.planned_on = mesh_revision;
    Vec3 end(0.f);
    const dtPolyRef end_ref = nearest_poly(target, kTargetHalfExtents, &end);
    const dtPolyRef start_ref = ag->corridor.first_poly();
    if (!end_ref || !start_ref || !detour()->isValidPolyRef(start_ref)) {
      a.status = NavPathStatus::invalid;
      crowd->clear_target(a.crowd_index);
      return false;
    }
    int count = 0;
    query()->findPath(start_ref, end_ref, &ag->position.x, &end.x, &filter(), path_buffer.data(),
                      &count, kMaxPlannedPolys);
    if (count == 0) {
      a.status = NavPathStatus::invalid;
      crowd->clear_target(a.crowd_index);
      return false;
    }
    const bool reached = path_buffer[count - 1] == end_ref;
    a.status = reached ? NavPathStatus::complete : NavPathStatus::partial;
    if (!reached) {
      float goal[3] = {target.x, target.y, target.z};
      float closest[3];
      query()->closestPointOnPoly(path_buffer[count - 1], goal, closest, nullptr);
      end = to_vec(closest);
    }
    crowd->set_path(a.crowd_index, end, path_buffer.data(), count);
    return true;
  }

  // Moves the agent to where game code put its object, keeping its destination.
  void follow_external_move(Agent& a, Vec3 position) {
    Vec3 nearest(0.f);
    const dtPolyRef ref = nearest_poly(position, kPlaceHalfExtents, &nearest);
    if (!ref) {
      take_off(a);
      return;
    }
    crowd->place(a.crowd_index, ref, nearest);
    if (a.has_target)
      plan(a, a.destination);
    else
      publish(a);
  }

  // Between two crowd steps the object goes on as the last step took it, `ahead` seconds past
  // that step, so that it moves every frame.
  void write_transform(Agent& a, float dt, float ahead = 0.f) {
    const nav::CrowdAgent* ag = crowd_agent(a);
    Transform& t = *a.transform;
    const Vec3 position = ag->position + ag->motion * ahead;
    // Agents at rest are many; rewriting an unchanged position would still mark the object moved.
    if (position != t.position()) t.set_position(position);
    const Vec3 heading(ag->velocity.x, 0.f, ag->velocity.z);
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
      nav::CrowdAgent* ag = crowd_agent(a);
      if (!a.component || !ag) continue;
      if (!detour()->isValidPolyRef(ag->corridor.first_poly())) {
        Vec3 nearest(0.f);
        const dtPolyRef ref = nearest_poly(ag->position, kPlaceHalfExtents, &nearest);
        if (!ref) {
          take_off(a);
          continue;
        }
        crowd->place(a.crowd_index, ref, nearest);
        a.stale = a.stale || a.has_target;
      }
      if (a.has_target) {
        const auto& path = ag->corridor.path();
        a.stale = a.stale || std::any_of(path.begin(), path.end(), [&](dtPolyRef poly) {
                    return !detour()->isValidPolyRef(poly);
                  });
      }
      publish(a);
    }
  }

  void rebuild_crowd() {
    crowd.reset();
    if (!mesh.built()) {
      for (Agent& a : agents)
        if (a.component) publish(a);  // without a crowd there are no corners to steer for
      return;
    }
    crowd = std::make_unique<nav::Crowd>(*query(), filter(), &scene.services().get<WorkerPool>());
    for (Agent& a : agents) {
      if (!a.component) continue;
      a.crowd_index = -1;
      publish(a);
      if (place(a, a.transform->position()) && a.has_target) plan(a, a.destination);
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
  std::array<float, 2> steps{};  // per half: how far it steps now, 0 when it does not
  for (size_t half = 0; half < 2; ++half) {
    m.since_step[half] += dt;
    if (m.since_step[half] >= m.step_every[half] - 1e-5f) steps[half] = m.since_step[half];
  }
  for (Impl::Agent& a : m.agents) {
    if (!a.component || a.crowd_index < 0) continue;
    const Vec3 now = a.transform->position();
    if (glm::any(glm::greaterThan(glm::abs(now - a.written_position), Vec3(kMovedExternally))))
      m.follow_external_move(a, now);
    if (a.crowd_index < 0 || steps[Impl::half_of(a)] <= 0.f || !a.has_target) continue;
    if (a.parked ? !a.component->is_stopped() : a.stale) m.plan(a, a.destination);
  }
  m.crowd->update(steps);
  for (size_t half = 0; half < 2; ++half) {
    if (steps[half] <= 0.f) continue;
    m.since_step[half] = 0.f;
    m.step_every[half] = kCrowdStep;
  }
  for (Impl::Agent& a : m.agents) {
    if (!a.component || a.crowd_index < 0) continue;
    m.write_transform(a, dt, m.since_step[Impl::half_of(a)]);
    if (steps[Impl::half_of(a)] > 0.f) m.publish_corner(a);
  }
}

void NavigationWorld::hash_state(StateHasher& hasher) const {
  for (size_t i = 0; i < impl_->agents.size(); ++i) {
    const Impl::Agent& a = impl_->agents[i];
    if (!a.component) continue;
    hasher.add(static_cast<uint64_t>(i));
    hasher.add(a.crowd_index);
    hasher.add(static_cast<int>(a.status));
    if (const nav::CrowdAgent* ag = impl_->crowd_agent(a)) {
      hasher.add(ag->position);
      hasher.add(ag->velocity);
    }
  }
}

NavAgentHandle NavigationWorld::add_agent(NavMeshAgent& agent) {
  Impl& m = *impl_;
  m.rebuild_changed_tiles();
  // The lowest free slot, so that the same sequence of agents gives the same slots.
  size_t slot = m.agents.size();
  if (m.free_agents.empty()) {
    m.agents.emplace_back();
  } else {
    slot = m.free_agents.top();
    m.free_agents.pop();
  }
  Impl::Agent& a = m.agents[slot];
  const uint32_t generation = a.generation;
  a = Impl::Agent{};
  a.generation = generation;
  a.component = &agent;
  a.transform = &agent.transform();
  ++m.live_agents;
  if (!m.place(a, agent.transform().position())) m.publish(a);
  return {static_cast<uint32_t>(slot), generation};
}

void NavigationWorld::remove_agent(NavAgentHandle handle) {
  Impl::Agent* a = impl_->find(handle);
  if (!a) return;
  impl_->take_off(*a);
  a->component = nullptr;
  a->transform = nullptr;
  a->generation = a->generation + 1 == 0 ? 1 : a->generation + 1;
  --impl_->live_agents;
  impl_->free_agents.push(static_cast<size_t>(a - impl_->agents.data()));
}

void NavigationWorld::agent_settings_changed(NavAgentHandle handle) {
  Impl::Agent* a = impl_->find(handle);
  nav::CrowdAgent* ag = a ? impl_->crowd_agent(*a) : nullptr;
  if (!ag) return;
  impl_->crowd->set_params(a->crowd_index, Impl::params_of(*a->component));
  if (a->component->is_stopped() && a->has_target && !a->parked) {
    impl_->crowd->clear_target(a->crowd_index);
    a->parked = true;
    impl_->publish(*a);
  }
}

bool NavigationWorld::agent_set_destination(NavAgentHandle handle, const NavAgentAnswers& known,
                                            Vec3 target) {
  Impl& m = *impl_;
  m.rebuild_changed_tiles();
  if (!known.on_mesh) return false;
  // The same destination keeps a complete path; a partial one is tried again once the mesh
  // has changed (a piece may have joined the gap). Asked by most walking ants every frame, this is
  // told from the agent's own copy.
  const bool keeps =
      known.status == NavPathStatus::complete ||
      (known.status == NavPathStatus::partial && known.planned_on == m.mesh_revision);
  if (known.has_target && !known.stale && keeps &&
      math::distance(known.destination, target) <= kSameDestination)
    return true;
  Impl::Agent* a = m.find(handle);
  if (!a || a->crowd_index < 0) return false;
  return m.plan(*a, target);
}

void NavigationWorld::agent_reset_path(NavAgentHandle handle) {
  Impl::Agent* a = impl_->find(handle);
  if (!a) return;
  a->has_target = false;
  a->stale = false;
  a->parked = false;
  a->status = NavPathStatus::invalid;
  if (a->crowd_index >= 0) impl_->crowd->clear_target(a->crowd_index);
  impl_->publish(*a);
}

Vec3 NavigationWorld::agent_velocity(NavAgentHandle handle) const {
  const Impl::Agent* a = impl_->find(handle);
  const nav::CrowdAgent* ag = a ? impl_->crowd_agent(*a) : nullptr;
  return ag ? ag->velocity : kVecZero;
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

void NavigationWorld::obstacle_placed(NavMeshObstacle& obstacle) {
  impl_->mesh.set_obstacle(piece_id(obstacle), obstacle.world_box());
}

void NavigationWorld::obstacle_removed(NavMeshObstacle& obstacle) {
  impl_->mesh.remove_obstacle(piece_id(obstacle));
}

}  // namespace myrmex
