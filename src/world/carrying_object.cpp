/*
 * Carries a dead body through three states: idle, carried and arrived. The switch to carriable
 * retires the insect's brain, and each approaching ant then starts its own delayed coroutine that
 * fastens it and sets the shared destination. From then on every update sets pace and heading,
 * tests for arrival, probes the ground and only then places the carriers, because their height may
 * come from that probe. Arrival frees the ants and replaces this component with a food source.
 */
#include "world/carrying_object.h"

#include <algorithm>

#include "agents/ant_brain.h"
#include "creatures/insect_brain.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/terrain/terrain.h"
#include "player/animator_object.h"
#include "world/food_source.h"

namespace myrmex {

namespace {
constexpr float kMinDestDist = 5.f;
constexpr float kMaxDestDist = 10.f;
constexpr float kTurnSeconds = 0.2f;
constexpr float kPieceStep = 0.05f;

// Solid spheres are passed over; the result is null when the object has no trigger sphere.
SphereCollider* trigger_sphere(const GameObject& o) {
  for (SphereCollider* sphere : o.get_components<SphereCollider>())
    if (sphere->is_trigger) return sphere;
  return nullptr;
}

// The body itself, or anything fastened to it (its carriers).
bool is_part_of(const GameObject& body, const GameObject& other) {
  // Climbs the parent chain, so a carrier's nested parts count as well as the carrier itself.
  for (const Transform* t = &other.transform(); t; t = t->parent())
    if (&t->game_object() == &body) return true;
  return false;
}
}  // namespace

void Carrying_Object::start() {
  GameObject& self = game_object();
  insect_brain = self.get_component<Insect_Brain>();
  nav_agent = self.get_component<NavMeshAgent>();
  // The arrival distance takes one draw from the insect's own generator, or from the scene's if
  // there is no brain.
  Random& random = insect_brain ? insect_brain->draws() : scene().random();
  dest_dist = random.range(kMinDestDist, kMaxDestDist);
}

void Carrying_Object::became_food_source() {
  GameObject& self = game_object();
  if (SphereCollider* sphere = trigger_sphere(self))
    sphere->set_radius(minimal_carrying_tigger_radius);
  // The brain is disabled first because destruction waits for the end of the frame.
  if (Insect_Brain* brain = insect_brain.get()) {
    brain->set_enabled(false);
    scene().destroy(*brain);
  }
  is_carring = true;
  if (nav_agent) nav_agent->set_radius(kCarriedAgentRadius);
}

void Carrying_Object::ant_for_carrying_approches(GameObject* ant, Vec3 position) {
  if (!ant) return;
  // The ant travels as a Ref because it may be destroyed during the join delay.
  start_routine(stick_ant_to_body(Ref<GameObject>(ant), position));
}

Routine Carrying_Object::stick_ant_to_body(Ref<GameObject> ant, Vec3 position) {
  co_await wait_seconds(kJoinDelay);
  GameObject* carrier = ant.get();
  if (!carrier) co_return;  // it died on its way to the body
  // A carrier that touches the body again (walking about under it) is one carrier still.
  if (std::find(carryier_ant.begin(), carryier_ant.end(), ant) != carryier_ant.end()) co_return;
  // Being a child of the body is also what lets probe_ground tell this ant from the ground.
  carrier->transform().set_parent(&transform(), true);
  carryier_ant.push_back(ant);
  // The group shares one destination, so the ant that joins last decides it for all.
  current_destination = position;
  NavMeshAgent* agent = nav_agent.get();
  if (!agent) co_return;
  agent->set_enabled(true);
  // Switching the agent off and on retries its placement on the mesh. If all tries fail the ant
  // stays joined without a destination being set, and the next ant to join tries again.
  for (int i = 0; i < kPlacementTries && !agent->is_on_nav_mesh(); ++i) {
    agent->set_enabled(false);
    agent->set_enabled(true);
  }
  if (agent->is_on_nav_mesh()) agent->set_destination(current_destination);
}

int Carrying_Object::living_carriers() const {
  // Counts only references that still resolve, so the result can be lower than the list size that
  // sets the pace.
  return static_cast<int>(
      std::count_if(carryier_ant.begin(), carryier_ant.end(),
                    [](const Ref<GameObject>& a) { return static_cast<bool>(a); }));
}

// Pace grows by 0.1 per listed carrier: 3 give 0.3, and the cap of 4 is reached at 40.
void Carrying_Object::update() {
  if (!is_carring || arrived_) return;
  if (carryier_ant.empty()) {
    if (animator) animator->animate_string = "die";  // it keeps its dead pose
    return;
  }
  // Destroyed carriers stay in the list: the body keeps the pace it had.
  speed = std::min(kSpeedPerCarrier * static_cast<float>(carryier_ant.size()), kMaxSpeed);
  NavMeshAgent* agent = nav_agent.get();
  if (agent) {
    agent->set_speed(speed);
    agent->set_is_stopped(false);
    // Faces the agent's next steering point rather than the final destination, so the body turns
    // along its path.
    update_roation(agent->steering_target() - transform().position());
  }
  // The destination is set by now, since stick_ant_to_body stores it in the same step as the first
  // carrier and an empty list returns earlier.
  const bool arrives = math::distance(current_destination, transform().position()) <= dest_dist;
  if (arrives) arrive();
  probe_ground();
  if (!arrives) place_carriers();
}

void Carrying_Object::arrive() {
  GameObject& self = game_object();
  Food_Source& source = self.add_component<Food_Source>();
  source.food_piece = food_source_object;
  source.name = name;
  source.reduce_size = kPieceStep;
  source.size = 1.f;
  // Ants still parented here would stay fastened to the food source, and the list must be walked
  // before it is cleared.
  for (const Ref<GameObject>& ant : carryier_ant)
    if (GameObject* carrier = ant.get()) carrier->transform().set_parent(nullptr, true);
  carryier_ant.clear();
  arrived_ = true;
  if (nav_agent) nav_agent->set_enabled(false);
  is_carring = false;
  self.tag = "food_source";
  scene().destroy(*this);
}

void Carrying_Object::probe_ground() {
  // The ray follows the body's own down axis, so it leans with the tilt given by update_roation.
  const Transform& t = transform();
  PhysicsWorld& physics = scene().system<PhysicsWorld>();
  // The body's own colliders and its carriers' lie in the ray's way; they are not the ground.
  const auto hits =
      physics.raycast_all(t.position(), -t.up(), kGroundRayLength, layers::kAllLayers);
  const auto ground = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& h) {
    return !is_part_of(game_object(), h.game_object());
  });
  if (ground == hits.end()) {
    is_in_nest = false;
    return;
  }
  hit = *ground;
  // A hit with another tag leaves is_in_nest unchanged; in this function only a miss clears it.
  if (hit.game_object().compare_tag("environment")) is_in_nest = true;
}

void Carrying_Object::place_carriers() {
  const size_t points = carryier_transform.size();
  if (points == 0) return;  // nothing to stand at: carriers ride along where they joined
  size_t k = 0;
  for (const Ref<GameObject>& entry : carryier_ant) {
    GameObject* ant = entry.get();
    if (!ant) continue;
    const Transform* point = carryier_transform[k].get();
    // Points are dealt out in turn to living ants: five ants on three points take 0, 1, 2, 0, 1.
    // Destroyed ants use up no point, but a vanished point still uses up its turn and its ant is
    // not moved.
    k = (k + 1) % points;
    if (!point) continue;
    const Vec3 p = point->position();
    Transform& at = ant->transform();
    const Ant_Brain* brain = ant->get_component<Ant_Brain>();
    // Offset from the ant's origin to its mandibles, subtracted so that the mandibles meet the
    // point. With the origin at x 10, mandibles at 10.5 and the point at 20, the ant goes to 19.5.
    const Vec3 m = brain ? brain->mandible_position() - at.position() : kVecZero;
    Vec3 placed{p.x - m.x, 0.f, p.z - m.z};
    const Terrain* ground = brain ? brain->terrain.get() : terrain.get();
    // In the nest all carriers take the height of the ground hit under the body; outside, each
    // samples the terrain at its own spot, or keeps its height if there is none.
    if (is_in_nest)
      placed.y = hit.point.y;
    else
      placed.y = ground ? ground->position().y + ground->sample_height(placed) : at.position().y;
    at.set_position(placed);
  }
}

Vec3 Carrying_Object::GetTerrainNormal() const {
  const Terrain* t = terrain.get();
  if (!t) return kVecUp;
  const Vec3 p = transform().position();
  const Vec3 origin = t->position();
  const Vec3 size = t->size();
  // The position is turned into a fraction of the terrain's extent: 250 along a 1000 wide side is
  // 0.25.
  return t->interpolated_normal((p.x - origin.x) / size.x, (p.z - origin.z) / size.z);
}

void Carrying_Object::update_roation(Vec3 direction) {
  if (nav_agent) nav_agent->set_update_up_axis(false);
  const Vec3 normal = GetTerrainNormal();
  // The heading is flattened so that it gives only the turn about the vertical; the tilt comes
  // from the terrain normal, applied after it.
  const Vec3 heading(direction.x, 0.f, direction.z);
  if (glm::length(glm::vec2(direction.x, direction.z)) > 0.1f || glm::length(normal) > 0.1f)
    lookRotation = math::from_to_rotation(kVecUp, normal) * math::look_rotation(heading, kVecUp);
  Transform& t = transform();
  // A share of the remaining turn, not a fixed rate: a 0.02 s frame covers a tenth of what is
  // left, so the turn eases out.
  const float step = scene().time().delta_time / kTurnSeconds;
  t.set_rotation(glm::normalize(math::slerp(t.rotation(), lookRotation, step)));
}

// Covers each Ref and list of Refs the class declares, so a new one needs its own line here.
void Carrying_Object::visit_refs(RefVisitor& visit) {
  visit(insect_brain);
  visit(colony);
  visit(nav_agent);
  visit(food_source_object);
  visit(carryier_ant);
  visit(carryier_transform);
  visit(root);
  visit(animator);
  visit(terrain);
}

void Carrying_Object::hash_state(StateHasher& hasher) const {
  hasher.add(is_carring);
  hasher.add(speed);
  // Destroyed carriers are included, which matches the count behind the speed.
  hasher.add(static_cast<int>(carryier_ant.size()));
}

}  // namespace myrmex
