#include "agents/ant_core.h"

#include <algorithm>
#include <cstring>

#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "colony/egg.h"
#include "creatures/insect_brain.h"
#include "engine/core/scene.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/terrain/terrain.h"
#include "player/animator_object.h"
#include "player/pheromon.h"
#include "world/grabable_object.h"

namespace myrmex {

namespace {
constexpr float kWanderArrival = 10.f;
constexpr float kDirectArrival = 4.f;
constexpr float kNestProbeLength = 3.1f;
// A nest probe's normal serves for this many frames, while the ant stays this close to the spot.
constexpr int kNestProbeFrames = 4;
constexpr float kNestProbeMove = 0.25f;
constexpr float kAntMarkerLifeTime = 60.f;

// Compares bytes, not values: 0 and -0 differ and a NaN equals its own copy, so equal inputs
// really do repeat the same result.
template <class T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

float horizontal_distance(Vec3 a, Vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}
}  // namespace

bool in_nest_zone(Vec3 p) {
  return p.z <= 20.f || p.x <= 10.f || p.x >= 980.f;
}

void AntCore::init(Ref<NavMeshAgent> nav_agent_, Ref<Animator_Object> animator_,
                   Ref<Terrain> terrain_, Ref<GameObject> ant_, Ref<AntColony> colony_,
                   Ref<GameObject> render_obj) {
  nav_agent = nav_agent_;
  animator = animator_;
  terrain = terrain_;
  ant = ant_;
  colony = colony_;
  if (render_obj) {
    renderer_skinned = render_obj->get_component<SkinnedMeshRenderer>();
    renderer = render_obj->get_component<MeshRenderer>();
  }
  if (ant) ant_brain = ant->get_component<Ant_Brain>();
  // The ant's own reading of the area, whatever a subclass reads in its override.
  AntCore::update_area_boundary_params();
}

float AntCore::frame_time() const {
  return ant->scene().time().delta_time;
}

void AntCore::animate(const char* word) {
  if (animator) animator->animate_string = word;
}

float AntCore::ground_height(Vec3 p) const {
  const Terrain* ground = terrain.get();
  if (!ground) return p.y;
  return ground->position().y + ground->sample_height(p);
}

void AntCore::update_area_boundary_params() {
  if (!colony) return;
  nest_pos = colony->nest_entrance_pos;
  Minx = colony->terrain_area_x.x;
  Maxx = colony->terrain_area_x.y;
  Miny = colony->terrain_area_z.x;
  Maxy = colony->terrain_area_z.y;
}

void AntCore::perfom_stop() {
  AntMotion& m = motion();
  if (nav_agent) {
    nav_agent->set_enabled(true);
    if (nav_agent->is_on_nav_mesh()) nav_agent->set_is_stopped(true);
  }
  animate("idle");
  m.state_walk_around = 0;
}

Vec3 AntCore::selct_random_dest() {
  Random& random = ant_brain ? ant_brain->draws() : scene().random();
  Vec3 dest;
  dest.x = nest_pos.x + random.range(Minx, Maxx);
  dest.z = nest_pos.z + random.range(Miny, Maxy);
  dest.y = ground_height(dest);
  return dest;
}

void AntCore::step_towards(Vec3 target) {
  Transform& t = body();
  const Vec3 start = t.position();
  // Only the step's end is snapped to the ground: snapping its start first would change nothing
  // but the height, which the end's snap overwrites.
  Vec3 p = start + t.forward() * v * frame_time();
  p.y = ground_height(p);
  t.set_position(p);
  // The turn reads only the heading's ground plane.
  update_roation(Vec3(target.x - start.x, 0.f, target.z - start.z));
}

void AntCore::perfom_walk() {
  AntMotion& m = motion();
  if (nav_agent) nav_agent->set_enabled(false);
  if (m.state_walk_around == 0) {
    m.walked = false;
    m.current_destination = selct_random_dest();
    m.state_walk_around = 1;
  } else if (m.state_walk_around == 1) {
    animate("walk");
    if (horizontal_distance(body().position(), m.current_destination) <= kWanderArrival) {
      timeCount = 0.f;
      m.walked = true;
      m.state_walk_around = 0;
    } else {
      step_towards(m.current_destination);
    }
  }
}

bool AntCore::is_visible() const {
  const Renderer* shown = renderer_skinned.get();
  if (!shown) shown = renderer.get();
  if (!shown) return false;
  return simulation_ ? simulation_->sees(*shown) : shown->is_visible();
}

Vec3 AntCore::GetTerrainNormal() {
  if (!terrain) return kVecUp;
  Vec3 p = body().position();
  Vec3 origin = terrain->position();
  Vec3 size = terrain->size();
  return terrain->interpolated_normal((p.x - origin.x) / size.x, (p.z - origin.z) / size.z);
}

void AntCore::update_roation(Vec3 direct) {
  AntMotion& m = motion();
  if (NavMeshAgent* agent = nav_agent.get()) agent->set_update_up_axis(false);
  Transform& t = body();
  const bool visible = is_visible();
  const Vec3 heading(direct.x, 0.f, direct.z);
  // Only a visible ant is aligned with the ground under it (the probe runs even when the memo
  // answers: it keeps its own count of frames).
  const Vec3 normal = visible ? ground_normal(t) : kVecZero;
  TurnMemo& memo = turn_memo_;
  const bool same_look = memo.valid && memo.visible == visible &&
                         same_bits(memo.heading, heading) && same_bits(memo.normal, normal) &&
                         same_bits(memo.look, m.lookRotation);
  if (!same_look) {
    if (!visible)
      m.lookRotation = math::look_rotation_flat(heading.x, heading.z);
    else if (glm::length(glm::vec2(direct.x, direct.z)) > 0.1f || glm::length(normal) > 0.1f)
      m.lookRotation =
          math::from_to_rotation(kVecUp, normal) * math::look_rotation_flat(heading.x, heading.z);
  }
  const Quat from = t.rotation();
  const float step = frame_time() / 0.2f;
  const bool same_turn = same_look && same_bits(memo.from, from) && same_bits(memo.step, step);
  const Quat turned =
      same_turn ? memo.turned : glm::normalize(math::slerp(from, m.lookRotation, step));
  memo = {true, visible, heading, normal, m.lookRotation, from, step, turned};
  // Settled: writing the same rotation would still mark the ant and its parts moved.
  if (turned != from) t.set_rotation(turned);
}

// In the nest the ground is probed; the normal found is kept for a few frames while the ant is
// still near where it probed (the turn towards it takes a fifth of a second anyway), so that a
// crowd in view costs a probe per ant every few frames, not every frame.
Vec3 AntCore::ground_normal(const Transform& t) {
  const Vec3 p = t.position();
  if (!in_nest_zone(p)) return GetTerrainNormal();
  NestProbe& probe = nest_probe_;
  if (probe.age < kNestProbeFrames && math::distance(p, probe.position) < kNestProbeMove) {
    ++probe.age;
    return probe.normal;
  }
  // The ray comes down from above the ant, through its own body: that is not the ground.
  PhysicsWorld& physics = scene().system<PhysicsWorld>();
  const Collider* own = ant_brain ? ant_brain->collider.get() : nullptr;
  const auto hit = own ? physics.raycast_ignoring(*own, p + kVecUp, -t.up(), kNestProbeLength)
                       : physics.raycast(p + kVecUp, -t.up(), kNestProbeLength);
  probe = {p, 0, hit && hit->game_object().compare_tag("environment") ? hit->normal : kVecUp};
  return probe.normal;
}

void AntCore::navigate_to_postion(Vec3 pos, float min_dist, bool navigarte_with_agent) {
  AntMotion& m = motion();
  if (!nav_agent) {
    navigate_to_postion_without_nav_agent(pos, 0.f);
    return;
  }
  NavMeshAgent& agent = *nav_agent;
  agent.set_enabled(true);
  const Vec3 me = body().position();
  const bool use_agent =
      navigarte_with_agent || pos.z <= 29.f || me.z <= 29.f || me.x <= 10.f || me.x >= 980.f;
  if (!use_agent) {
    navigate_to_postion_without_nav_agent(pos, 0.f);
    return;
  }
  if (m.state_naviagte == 0) {
    agent.set_is_stopped(false);
    if (agent.is_on_nav_mesh()) agent.set_destination(pos);
    m.is_at_destiantion = false;
    m.state_naviagte = 1;
  } else if (m.state_naviagte == 1) {
    agent.set_enabled(true);
    animate("walk");
    bool arrive = math::distance(me, pos) <= min_dist;
    if (!arrive) {
      agent.set_is_stopped(false);
      if (agent.is_on_nav_mesh()) agent.set_destination(pos);
    }
    const NavPathStatus status = agent.path_status();
    if (status == NavPathStatus::partial || status == NavPathStatus::invalid ||
        agent.is_path_stale())
      arrive = true;
    if (arrive) {
      m.state_naviagte = 0;
      m.is_at_destiantion = true;
      agent.set_is_stopped(true);
      animate("idle");
    }
  }
  update_roation(agent.steering_target() - body().position());
}

void AntCore::navigate_to_postion_without_nav_agent(Vec3 pos_dest, float /*min_dist*/) {
  AntMotion& m = motion();
  if (m.state_naviagte == 0) {
    m.state_naviagte = 1;
    m.is_at_destiantion = false;
  } else if (m.state_naviagte == 1) {
    animate("walk");
    if (nav_agent) nav_agent->set_enabled(false);
    if (horizontal_distance(body().position(), pos_dest) <= kDirectArrival) {
      m.state_naviagte = 0;
      m.is_at_destiantion = true;
      animate("idle");
    } else {
      step_towards(pos_dest);
    }
  }
}

void AntCore::movement_to_on_terrain(Vec3 pos_dest) {
  step_towards(pos_dest);
}

void AntCore::perform_attack(GameObject* enemy) {
  AntMotion& m = motion();
  if (m.state_attack == 0) {
    if (enemy) {
      m.enemy_is_defeted = false;
      movement_to_on_terrain(enemy->transform().position());
      m.state_attack = 1;
    } else {
      m.state_attack = 0;
      m.enemy_is_defeted = true;
    }
  } else if (m.state_attack == 1 && enemy && ant_brain) {
    Ant_Brain& brain = *ant_brain;
    const float d = math::distance(body().position(), enemy->transform().position());
    if (d > brain.min_attack_dist) {
      animate("run");
      movement_to_on_terrain(enemy->transform().position());
    } else {
      if (animator) animator->animate_string = animate_attack_string;
      beat_timer -= frame_time();
      if (beat_timer <= 0.f) {
        if (brain.enegy_level >= 0.5f) {
          animate_attack_string = "attack0";
          const float f = brain.is_soldier ? 0.2f : 0.1f;
          if (auto* insect = enemy->get_component<Insect_Brain>())
            insect->recieve_damage(f * d / brain.min_attack_dist);
          brain.enegy_level -= brain.is_soldier ? 0.1f : 0.2f;
        } else {
          animate_attack_string = scene().random().range(0, 2) == 0 ? "attack" : "attack0";
          if (brain.enegy_level <= 0.1f) animate_attack_string = "idle";
          brain.enegy_level = std::min(1.f, brain.enegy_level + 0.2f);
        }
        beat_timer = scene().random().range(2.f, 5.f);
      }
    }
  }
  Insect_Brain* insect = enemy ? enemy->get_component<Insect_Brain>() : nullptr;
  if (!insect || !insect->enabled()) {
    m.state_attack = 0;
    m.enemy_is_defeted = true;
  }
}

void AntCore::perfom_grab() {
  animate("attack");
}
void AntCore::perfom_eat() {
  animate("eat");
}

// The body is made kinematic before it is moved and parented, so physics does not pull it away
// while carried. With no object only the animation plays.
void AntCore::take_object(GameObject* obj, Transform* trans) {
  if (obj) {
    // a piece may carry a touch trigger beside its body: a held thing touches nothing
    for (Collider* collider : obj->get_components<Collider>()) collider->set_enabled(false);
    if (auto* rb = obj->get_component<RigidBody>()) {
      rb->use_gravity = false;
      rb->is_kinematic = true;
    }
    if (trans) obj->transform().set_position(trans->position());
    if (auto* grabable = obj->get_component<Grabable_Object>()) grabable->is_reservated = true;
    if (trans) obj->transform().set_parent(trans);
  }
  animate("attack");
}

// A released thing is lifted 2 m and falls. Held in front of an ant that faces a nest wall it
// may lie beyond the wall, and lifted under a low ceiling above it: either way it would fall out
// of the world. It stays on the ant's side, a body's width off the wall.
Vec3 AntCore::lifted_inside_walls(const GameObject& obj, Vec3 held) const {
  constexpr float kLift = 2.f;
  const LayerMask walls = Layers::mask(layers::kTerrain) | Layers::mask(layers::kNestPieces);
  float radius = 0.f;
  for (const SphereCollider* sphere : obj.get_components<SphereCollider>())
    if (!sphere->is_trigger) radius = std::max(radius, sphere->world_radius());
  const float keep = radius + 0.05f;
  PhysicsWorld& physics = scene().system<PhysicsWorld>();
  // Casts past `to` by `keep`, so a wall just beyond the end also counts. With a `keep` of 0.25 m
  // and a hit at 0.6 m, the result lies 0.35 m along the way; a wall closer than `keep` gives
  // `from`, never a point behind it.
  auto stop_short = [&](Vec3 from, Vec3 to) {
    const Vec3 way = to - from;
    const float length = glm::length(way);
    if (length < 1e-4f) return to;
    const auto hit = physics.raycast(from, way / length, length + keep, walls);
    if (!hit) return to;
    return from + way / length * std::max(hit->distance - keep, 0.f);
  };
  const Vec3 body_at(body().position().x, held.y, body().position().z);
  const Vec3 inside = stop_short(body_at, held);
  return stop_short(inside, inside + Vec3(0.f, kLift, 0.f));
}

void AntCore::release_object(GameObject* obj) {
  if (!obj) return;
  auto* grabable = obj->get_component<Grabable_Object>();
  // Food joins the colony's lists as it is put down: "Berry" goes into both `food` and
  // `berry_list`, "Dirt" into neither, and food with an unlisted name into `food` alone.
  if (grabable && grabable->is_food && colony) {
    AntColony& c = *colony;
    const std::string& name = grabable->piece_name;
    Ref<GameObject> item(obj);
    if (name != "Dirt") c.food.push_back(item);
    if (name == "Apple piece")
      c.apple_list.push_back(item);
    else if (name == "Insect protein")
      c.protein_list.push_back(item);
    else if (name == "Berry")
      c.berry_list.push_back(item);
  }
  animate("attack");
  if (grabable) grabable->is_reservated = false;
  // Unparented first, placed next and only then given back its colliders and gravity, so the
  // object starts to fall from the checked spot.
  obj->transform().set_parent(nullptr);
  obj->transform().set_position(lifted_inside_walls(*obj, obj->transform().position()));
  for (Collider* collider : obj->get_components<Collider>()) collider->set_enabled(true);
  if (auto* rb = obj->get_component<RigidBody>()) {
    rb->use_gravity = true;
    rb->is_kinematic = false;
  }
}

void AntCore::lay_eeg(const GameObject* egg_template, Vec3 abdomen, Quat abdomen_rotation) {
  if (!egg_template) return;
  GameObject& egg =
      scene().instantiate(*egg_template, abdomen + Vec3(0.f, 2.f, 0.f), abdomen_rotation);
  // the layer starts a hatch timer of its own, beside the one the egg starts itself
  if (auto* brood = egg.get_component<Egg>()) {
    brood->is_template = false;
    brood->Init();
  }
}

// The marker lies where the ant stands; the `pos` given to `set_pheromon` has no effect.
void AntCore::place_marker(const GameObject* pheromon, GameObject* pointer) {
  if (!pheromon) return;
  GameObject& marker = scene().instantiate(*pheromon, body().position(), kQuatIdentity);
  if (auto* mark = marker.get_component<Pheromon>()) {
    mark->targetObject = pointer;
    mark->life_time = kAntMarkerLifeTime;  // whatever the caller asked for
    mark->info.clear();
  }
}

void AntCore::set_pheromon(const GameObject* pheromon, Vec3 /*pos*/, GameObject* pointer,
                           float /*life_time*/) {
  place_marker(pheromon, pointer);
}

void AntCore::set_pheromon_to_enemy(const GameObject* pheromon, GameObject* pointer,
                                    float /*life_time*/) {
  place_marker(pheromon, pointer);
}

}  // namespace myrmex
