/*
 * Sets an ant up, steps it once a frame and keeps its plan, the queue of state codes that
 * run_state works through. Queue operations append a code and put its parameters in fields; apart
 * from walking points and grabbed food, which have lists, a later order overwrites the parameters
 * of an earlier one of its kind. When an activity is over, update_state takes the next code or, on
 * an empty queue, asks the rule set for a plan through Idle. Nothing moves until start has made
 * the motor and is_updating is set.
 */
#include "agents/ant_brain.h"

#include <algorithm>

#include "agents/ant_behaviour.h"
#include "agents/ant_simulation.h"
#include "colony/ant_colony.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/graphic.h"
#include "player/animator_object.h"
#include "presentation/info.h"
#include "world/carrying_object.h"
#include "world/grabable_object.h"

namespace myrmex {

namespace {
constexpr int kPlacementTries = 11;
constexpr float kDefaultNavigateDistance = 10.f;
constexpr float kDefaultLivingObjectDistance = 16.f;
}  // namespace

Ant_Brain::~Ant_Brain() = default;

float Ant_Brain::frame_time() const {
  return scene().time().delta_time;
}

void Ant_Brain::visit_refs(RefVisitor& visit) {
  visit(nav_agent);
  visit(collider);
  visit(animator);
  visit(terrain);
  visit(colony);
  visit(pheromon);
  visit(pheromon2);
  visit(egg);
  visit(mandidel_transform);
  visit(abdomen);
  visit(render_obj);
  visit(player);
  visit(current_object_in_mandibula);
  visit(current_destiantion_object);
  visit(current_food_source);
  visit(current_feed_target);
  visit(current_enemy);
  visit(ant_brain);
  visit(carryer);
  visit(msg_system);
  visit(look_at_object);
  visit(grub_object);
  visit(honey_dew);
  visit(grab_object_list);
  visit(icon);
}

// Of the plan only the length goes in, and no timer or position does, so two ants with different
// plans of equal length can hash alike.
void Ant_Brain::hash_state(StateHasher& hasher) const {
  hasher.add(state);
  hasher.add(caste);
  hasher.add(health_level);
  hasher.add(enegy_level);
  hasher.add(power_level);
  hasher.add(static_cast<int>(state_list.size()));
}

// The parts are looked up before the motor is initialised because it is handed them. An animator
// set on the template is kept. core() is virtual, so a derived brain's own motor is made here too.
void Ant_Brain::start() {
  GameObject& self = game_object();
  nav_agent = self.get_component<NavMeshAgent>();
  collider = self.get_component<CapsuleCollider>();
  if (!animator) animator = self.get_component<Animator_Object>();
  core().init(nav_agent, animator, terrain, Ref<GameObject>(&self), colony, render_obj);
  ant_brain = self.get_component<Ant_Behaviour>();
  if (ant_brain) ant_brain->init_ant_brain(this);
  if (nav_agent) {
    for (int i = 0; i < kPlacementTries && !nav_agent->is_on_nav_mesh(); ++i) {
      nav_agent->set_enabled(false);
      nav_agent->set_enabled(true);
    }
    if (!nav_agent->is_on_nav_mesh() && colony && returns_to_entrance_off_mesh())
      transform().set_position(colony->nest_entrance_pos);
  }
  update_params_timer = update_params_time;
  pheromon_timer = pheromon_time;
  release_timer = release_time;
  grab_object_timer = grab_object_time;
  cast_change_timer = cast_change_time;
  eat_timer = eat_time;
}

void Ant_Brain::on_enable() {
  scene().system<AntSimulation>().join(*this);
}

void Ant_Brain::on_disable() {
  if (AntSimulation* simulation = scene().find_system<AntSimulation>()) simulation->leave(*this);
}

// The state runs first so that the later steps see what it changed: a trail switched on this frame
// starts its count-down at once, and a load put down this frame gives the collider back and lets a
// made mandible point go.
void Ant_Brain::tick() {
  if (!is_updating || !core().is_made()) return;
  run_state();
  trail_step();
  caste_timer_step();
  update_params();
  // Off while something is held; on again once the hands are empty, or a forager would never
  // touch food or a trail again after its first load.
  if (collider) collider->set_enabled(!current_object_in_mandibula);
  if (!current_object_in_mandibula) put_away_mandible();
}

// Makes the point on first need, as a child of the body so that it moves with the ant.
// mandible_made marks it as made here, because put_away_mandible must not destroy a point that
// came with the template.
Transform& Ant_Brain::mandible() {
  if (Transform* point = mandidel_transform.get()) return *point;
  GameObject& point = scene().create("mandible_point", &transform());
  point.layer = game_object().layer;
  point.transform().set_local_position(mandible_offset);
  mandidel_transform = point.transform();
  mandible_made = true;
  return point.transform();
}

Vec3 Ant_Brain::mandible_position() const {
  if (const Transform* point = mandidel_transform.get()) return point->position();
  return transform().child_position(mandible_offset);
}

void Ant_Brain::put_away_mandible() {
  if (!mandible_made) return;
  Transform* point = mandidel_transform.get();
  if (point && point->child_count() > 0) return;
  if (point) scene().destroy(point->game_object());
  mandidel_transform = {};
  mandible_made = false;
}

// Sets a mark at the ant's place every pheromon_time (4 s by default), each naming the object
// walked to. If that object is gone when a mark falls due, the trail switches itself off.
void Ant_Brain::trail_step() {
  if (!is_pheromon_set) return;
  pheromon_timer -= frame_time();
  if (pheromon_timer > 0.f) return;
  if (current_destiantion_object) {
    core().set_pheromon(pheromon.get(), transform().position(), current_destiantion_object.get(),
                        60.f);
    pheromon_timer = pheromon_time;
  } else {
    is_pheromon_set = false;
  }
}

void Ant_Brain::caste_timer_step() {
  cast_change_timer -= frame_time();
  if (cast_change_timer > 0.f) return;
  if (ant_brain) ant_brain->decide_to_change_caste();
  cast_change_timer = cast_change_time;
}

void Ant_Brain::update_params() {
  update_params_timer -= frame_time();
  if (update_params_timer > 0.f) return;
  // Needs stop at zero. With the defaults power loses 0.2 an interval and lasts about five of
  // them, some 50 s; energy loses 0.1 for a forager but 0.03 for other castes, about 10 intervals
  // against 34.
  power_level = std::max(0.f, power_level - power_loss_per_intervall);
  const float loss = caste == 0 ? enegy_loss_per_intervall : 0.3f * enegy_loss_per_intervall;
  enegy_level = std::max(0.f, enegy_level - loss);
  if (ant_brain) ant_brain->check_health_params();
  // With the default time the next interval lasts 9.5 to 10.5 s, so ants started together drift
  // apart instead of all checking in the same frame.
  update_params_timer = update_params_time + scene().random().range(-0.5f, 0.5f);
}

// Only lowers the number, with no floor. Death is not decided here: update_params has the rule set
// check the health when its interval is over.
void Ant_Brain::recieve_damage(float damage) {
  health_level -= damage;
}

// Turns the ant into food. The agent and the brain go, while the game object stays as a body with
// an unreserved Grabable_Object, the kind of thing on_trigger_enter lets other ants fetch. The
// brain is destroyed last because the steps before it still use its fields.
void Ant_Brain::Die() {
  is_dead = true;
  is_updating = false;
  if (animator) animator->animate_string = "die";
  GameObject& self = game_object();
  if (nav_agent) scene().destroy(*nav_agent);
  RigidBody* body = self.get_component<RigidBody>();
  if (!body) body = &self.add_component<RigidBody>();
  body->constraints.freeze_position_y = true;
  auto& protein = self.add_component<Grabable_Object>();
  protein.piece_name = "Insect protein";
  protein.protein_amout = 1.f;
  protein.type = "default";
  protein.is_food = true;
  protein.enegy_amount = 5.f;
  protein.icon = icon;
  protein.kind = 0.f;
  protein.is_reservated = false;
  protein.mandibeloffset = 0.f;
  scene().destroy(*this);
}

void Ant_Brain::on_collision_enter(Collision& /*collision*/) {}

// ---- queue operations ----

void Ant_Brain::walk_around() {
  state_list.push_back(kWalkAround);
}

// Point and distance are pushed together and run_go_to_point takes them off together; the two
// lists must stay in step or a walk gets another walk's distance.
void Ant_Brain::go_to(Vec3 destiantion_object, float dist) {
  destiantion_list.push_back(destiantion_object);
  navigate_dist_list.push_back(dist);
  state_list.push_back(kGoToPoint);
}

void Ant_Brain::go_to_nest_chamber(int /*i*/) {
  if (GameObject* p = scene().find("player")) current_destination = p->transform().position();
  state_list.push_back(kGoToPoint);
}

void Ant_Brain::go_to_living_object(GameObject* destiantion_object, float d) {
  base_offset = kVecZero;
  minimal_distance_to_living_object = d;
  current_destiantion_object = destiantion_object;
  state_list.push_back(kGoToObject);
}

void Ant_Brain::eat_take_food(GameObject* food_souce) {
  current_food_source = food_souce;
  eat_timer = eat_time;
  state_list.push_back(kEat);
}

void Ant_Brain::attack_enemy(GameObject* enemy) {
  current_enemy = enemy;
  state_list.push_back(kFight);
}

void Ant_Brain::release_mandibuale() {
  release_timer = release_time;
  state_list.push_back(kPutDown);
}

void Ant_Brain::go_to_nest() {
  state_list.push_back(kGoToNestPoint);
}

// The timer is set now, not when the code's turn comes. It is the delay to the first mark, and a
// trail that is already running takes it over at once.
void Ant_Brain::start_pheromon_creater(float phero_timer) {
  pheromon_timer = phero_timer;
  state_list.push_back(kTrailOn);
}

void Ant_Brain::stop_pheromon_creater() {
  state_list.push_back(kTrailOff);
}

void Ant_Brain::feed(GameObject* obj) {
  current_feed_target = obj;
  state_list.push_back(kFeed);
}

// The first target is drawn here, the later ones by run_patrol. A patrol never ends by itself, so
// codes queued behind it wait until update_state is called from elsewhere.
void Ant_Brain::partrol(float range, Vec3 pos) {
  current_center_pos = pos;
  current_range = range;
  current_destination = pick_dest_in_area(range, pos);
  state_list.push_back(kPatrol);
}

void Ant_Brain::charge(float amount_, bool engy) {
  amount = amount_;
  charge_enegy_level_too = engy;
  state_list.push_back(kRecharge);
}

// sleep_timer is shared with turn_to, feed_other_ant and grub. The last order's time goes to
// whichever runs first, and the next gets sleep_time: Sleep(10) followed by grub(x, 3) sleeps 3 s,
// then digs for the default 4 s.
void Ant_Brain::Sleep(float time) {
  sleep_timer = time;
  state_list.push_back(kSleep);
}

void Ant_Brain::turn_to(GameObject* other, float duration) {
  sleep_timer = duration;
  look_at_object = other;
  state_list.push_back(kTurnTo);
}

void Ant_Brain::feed_other_ant(GameObject* destiantion_object, float d, Vec3 offset,
                               float duartion) {
  current_destiantion_object = destiantion_object;
  minimal_distance_to_living_object = d;
  sleep_timer = duartion;
  base_offset = offset;
  state_list.push_back(kFeedAnt);
}

void Ant_Brain::grub(GameObject* grub_block, float duration) {
  grub_object = grub_block;
  sleep_timer = duration;
  state_list.push_back(kDig);
}

void Ant_Brain::lay_egg(float dt, float size) {
  if (msg_system) msg_system->Add_new_Message(Info::kEggLaid);
  egg_size = size;
  egg_timer = dt;
  state_list.push_back(kLayEgg);
}

// The object counts as held from this call on, before kPickUp has fastened it:
// has_object_in_mandibula answers true and tick keeps the collider off.
void Ant_Brain::get_grabbale_object(GameObject* obj) {
  current_object_in_mandibula = obj;
  grab_object_timer = grab_object_time;
  state_list.push_back(kPickUp);
}

void Ant_Brain::grab_food(GameObject* obj) {
  grab_object_list.emplace_back(obj);
  grab_object_timer = grab_object_time;
  state_list.push_back(kPickUpNext);
}

void Ant_Brain::release_mandibuale_and_remove() {
  release_timer = release_time;
  state_list.push_back(kDeliver);
}

void Ant_Brain::carrying_food_to_nest(GameObject* other) {
  carryer = other ? other->get_component<Carrying_Object>() : nullptr;
  if (Carrying_Object* carry = carryer.get()) {
    stop();
    // The first to join is fastened where it stands; the next ones walk to a point each.
    const size_t n = carry->carryier_ant.size();
    // on_trigger_enter calls this before it reports the ant to the carry, so n counts those who
    // came earlier: with one there, n is 1 and this ant walks to point 0. When the points run out
    // no walk is queued, and Idle below plans as usual.
    if (n >= 1 && n <= carry->carryier_transform.size()) {
      Transform* point = carry->carryier_transform[n - 1].get();
      if (point) go_to_living_object(&point->game_object(), 1.f);
      state_list.push_back(kCarryState);
      go_to(colony ? colony->nest_entrance_pos : transform().position(), 10.f);
    }
  }
  Idle();
}

// ---- orders ----

void Ant_Brain::is_called_to_follow_player(GameObject* player_obj) {
  if (ant_brain) ant_brain->follow_player(player_obj);
}

// Acts directly instead of asking the rule set. With follow_loop off, run_go_to_object ends on
// arrival again and the plan can move on.
void Ant_Brain::unfollow(GameObject* /*player_obj*/) {
  follow_loop = false;
  is_following_player = false;
  set_velocity(normal_speed);
}

void Ant_Brain::is_called_to_feed_player(GameObject* player_obj) {
  if (ant_brain) ant_brain->feed_player(player_obj);
}

void Ant_Brain::feed_queen() {
  if (ant_brain) ant_brain->call_to_feedqueen();
}

void Ant_Brain::call_to_feed(GameObject* larva) {
  if (ant_brain) ant_brain->call_to_feed(larva);
}

void Ant_Brain::call_to_larav_transport(GameObject* larva) {
  if (ant_brain) ant_brain->call_to_transport_larva(larva);
}

void Ant_Brain::call_for_partrol(float range, Vec3 pos) {
  if (ant_brain) ant_brain->Recive_Order_to_Partrol(range, pos);
}

void Ant_Brain::take_dirt(GameObject* dirt) {
  if (ant_brain) ant_brain->take_dirt_out(dirt);
}

void Ant_Brain::sort_nest_chambers(GameObject* food, Vec3 pos) {
  if (ant_brain) ant_brain->call_to_transport_food(food, pos);
}

void Ant_Brain::go_for_digging(GameObject* obj, Transform* pos) {
  if (ant_brain) ant_brain->dig(obj, pos ? &pos->game_object() : nullptr);
}

// ---- control ----

void Ant_Brain::update_state(int /*st*/) {
  if (!state_list.empty()) {
    state = state_list.front();
    state_list.erase(state_list.begin());
  } else {
    caste_vgl = 1;
    Idle();
    // The new plan's first activity stays queued, so it runs twice in a row. A rule set that
    // planned nothing leaves the ant waiting (Idle set the timer) before it asks again.
    state = state_list.empty() ? kWait : state_list.front();
  }
  AntMotion& motion = core().motion();
  // A new activity must not inherit the last one's arrival: run_feed_ant reads this flag before it
  // walks and would otherwise start feeding from afar.
  motion.is_at_destiantion = false;
  motion.state_naviagte = 0;
}

// Queues kStop and takes it straight off again, so on return the state is kStop and the queue is
// empty. Callers append their new steps afterwards; if they add none, run_stop finds the queue
// empty on the next tick and a new plan is made. A held object and the trail are left as they are.
void Ant_Brain::stop() {
  if (!state_list.empty()) state_list = {};
  if (!destiantion_list.empty()) destiantion_list = {};
  if (!navigate_dist_list.empty()) navigate_dist_list = {};
  state_list.push_back(kStop);
  update_state(state);
}

// Unlike stop, this destroys what is held and ends the trail, but it leaves the walking points
// alone; interrupt_turn_to calls stop after it, which clears them.
void Ant_Brain::reset_brain() {
  is_pheromon_set = false;
  if (current_object_in_mandibula) scene().destroy(current_object_in_mandibula);
  state = kStop;
  state_list = {};
}

void Ant_Brain::Idle() {
  timer = 0.3f;
  if (ant_brain) ant_brain->Idle();
  // run_walk_around leads nest ants to this field. It is drawn after the rule set has planned, so
  // it replaces any destination the plan put there.
  if (caste == 1) current_destination = pick_nest_chamber(0.f);
}

void Ant_Brain::interrupt_turn_to(GameObject* other, float duration) {
  reset_brain();
  stop();
  look_at_object = other;
  caste_vgl = 10;
  sleep_timer = duration;
  state_list.insert(state_list.begin(), kTurnTo);
}

// An int as second argument picks this overload, a bool the other, and they differ: (1, 1) enters
// the ant in queen_ant, (1, true) enters it in no list. The ant is only added; this method takes
// it off no earlier list.
void Ant_Brain::set_caste(int i, int sub_type) {
  caste = i;
  AntColony* c = colony.get();
  if (i == 0 && sub_type == 0) {
    if (c) c->fouragier_ant.emplace_back(this);
    return;
  }
  if (i == 1 && sub_type == 0) {
    if (c) c->nest_ant.emplace_back(this);
  } else if (sub_type == 2) {
    if (c) c->male_ant.emplace_back(this);
  } else if (sub_type == 1) {
    if (c) c->queen_ant.emplace_back(this);
  } else {
    return;
  }
  current_destination = pick_nest_chamber(0.f);
}

void Ant_Brain::set_caste(int i, bool isqueen) {
  caste = i;
  AntColony* c = colony.get();
  if (!isqueen) {
    if (i == 1) {
      if (c) c->nest_ant.emplace_back(this);
      current_destination = pick_nest_chamber(0.f);
    } else if (i == 0) {
      if (c) c->fouragier_ant.emplace_back(this);
    }
  } else if (i == 1) {
    current_destination = pick_nest_chamber(0.f);
  }
}

// The agent and the motor each keep a speed, so both are set to stay in agreement.
void Ant_Brain::set_velocity(float v) {
  if (nav_agent) nav_agent->set_speed(v);
  if (core().is_made()) core().v = v;
}

void Ant_Brain::update_limits() {
  if (core().is_made()) core().update_area_boundary_params();
}

bool Ant_Brain::has_object_in_mandibula() const {
  return static_cast<bool>(current_object_in_mandibula);
}

bool Ant_Brain::is_busy() const {
  // A code normally leaves the queue when it starts, so an ant on the last step of its plan
  // already counts as free. After stop() and one go_to it is busy while kStop runs, and free once
  // the walk itself has begun.
  return !state_list.empty() && state != kWalkAround;
}

Random& Ant_Brain::draws() {
  return scene().random();
}

// The radius has no effect. Without a colony the ant's own place is returned, without chambers the
// entrance. The draw relies on the int range leaving out its upper end: 3 chambers need 0 to 2.
Vec3 Ant_Brain::pick_nest_chamber(float /*radius*/) {
  if (!colony) return transform().position();
  const auto& chambers = colony->nest_chambers;
  if (chambers.empty()) return colony->nest_entrance_pos;
  return chambers[static_cast<size_t>(draws().range(0, static_cast<int>(chambers.size())))];
}

// The area is a square: with radius 10 a corner lies about 14 from the centre. Drawing z before x
// would give other walks from the same random stream.
Vec3 Ant_Brain::pick_dest_in_area(float radius, Vec3 center_pos) {
  Random& random = draws();
  const float dx = random.range(-radius, radius);
  const float dz = random.range(-radius, radius);
  Vec3 dest(center_pos.x + dx, 0.f, center_pos.z + dz);
  const Vec3 me = transform().position();
  // In this border band, or without a terrain, the target keeps the ant's own height. An ant at x
  // 5, z 500 is in the band; one at x 500, z 500 is not.
  const bool in_band = me.z <= 10.f || me.x <= 10.f || me.z >= 980.f;
  if (!in_band && terrain)
    dest.y = terrain->position().y + terrain->sample_height(center_pos);
  else
    dest.y = me.y;
  return dest;
}

}  // namespace myrmex
