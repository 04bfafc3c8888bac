#pragma once
// Ant_Brain: one simulated ant's needs, caste, timers and queue of state codes. The scene's
// AntSimulation steps it once a frame (tick): one step of its current state through its motor
// (AntCore), and a new plan from its rule set (Ant_Behaviour) when the queue runs dry.
// Castes: 0 forager, 1 nest ant; sub types 0 worker, 1 princess, 2 male.
//
// Its fields come in three groups: Ant_Brain_Settings, what a copy carries (the template's
// tunables and references, and the needs and state it starts in); Ant_Brain_Run, the run-time
// state every copy begins afresh; and the references it finds or is given while it runs.

#include <vector>

#include "agents/ant_core.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace myrmex {

class NavMeshAgent;
class CapsuleCollider;
class Terrain;
class Animator_Object;
class AntColony;
class Ant_Behaviour;
class Image;
class Info;
class Carrying_Object;
class Random;

// The state codes: the values of `state` and of the entries of `state_list` (Ant_Brain::kSleep).
struct Ant_States {
  enum Code : int {
    kStop = -1,
    kWait = 0,
    kWalkAround = 1,
    kGoToPoint = 2,
    kGoToObject = 3,
    kEat = 4,
    kFight = 5,
    kTakePiece = 7,
    kPutDown = 8,
    kGoToNestPoint = 9,
    kTrailOn = 11,
    kTrailOff = 12,
    kFeed = 13,
    kPatrol = 15,
    kCarryWithGroup = 16,
    kRecharge = 17,
    kSleep = 18,
    kTurnTo = 19,
    kFeedAnt = 20,
    kDig = 21,
    kLayEgg = 22,
    kPickUp = 23,
    kPickUpNext = 24,
    kDeliver = 25,
    // 6, 10 and 14 do nothing.
  };
};

// What a copy of an ant carries, copied as a whole.
struct Ant_Brain_Settings {
  // needs
  float health_level = 1.f;
  float enegy_level = 1.f;
  float water_level = 1.f;
  float power_level = 1.f;
  // tunables
  float update_params_time = 10.f;
  float min_attack_dist = 20.f;
  float charge_time = 4.f;
  float eat_time = 5.f;
  float pheromon_time = 4.f;
  float sleep_time = 4.f;
  float idle_time = 0.f;
  float cast_change_time = 5.f;
  float release_time = 1.f;
  float grab_object_time = 3.f;
  float enegy_loss_per_intervall = 0.1f;
  float power_loss_per_intervall = 0.2f;
  float normal_speed = 4.f;
  float attack_speed = 7.f;
  float follow_speed = 7.f;
  float minimal_distance_to_living_object = 16.f;
  bool is_soldier = false;
  bool is_male = false;
  // where it starts
  int state = Ant_States::kWait;
  int caste = 0;
  int caste_vgl = 1;
  float timer = 0.1f;
  bool is_updating = false;
  // the scene around it and its own parts, set on the template
  Ref<Animator_Object> animator;
  Ref<Terrain> terrain;
  Ref<AntColony> colony;
  Ref<GameObject> pheromon, pheromon2;
  Ref<GameObject> egg;
  Ref<Transform> mandidel_transform;
  Ref<Transform> abdomen;
  // Where the mandible and abdomen points stand on the body when the template gives no point
  // objects: the mandible point is made while something is held, the abdomen's pose is read.
  Vec3 mandible_offset{0.f};
  Vec3 abdomen_offset{0.f};
  bool mandible_made = false;  // mandidel_transform is such a made point (a copy's is its own)
  Ref<GameObject> render_obj;
  Ref<Transform> player;
  Ref<Info> msg_system;
  Ref<GameObject> honey_dew;
  Ref<Image> icon;
};

// What the brain works out while it runs; a copy begins with none of it.
struct Ant_Brain_Run {
  Ant_Brain_Run() = default;
  Ant_Brain_Run(const Ant_Brain_Run&) : Ant_Brain_Run() {}
  Ant_Brain_Run& operator=(const Ant_Brain_Run&) = delete;

  // found at start
  Ref<NavMeshAgent> nav_agent;
  Ref<CapsuleCollider> collider;
  Ref<Ant_Behaviour> ant_brain;
  AntCore ant_core;  // made at start
  // the plan
  std::vector<int> state_list;
  std::vector<Vec3> destiantion_list;
  std::vector<float> navigate_dist_list;
  std::vector<Ref<GameObject>> grab_object_list;
  float naviagte_distance = 10.f;
  // what the states work on
  Ref<GameObject> current_object_in_mandibula;
  Ref<GameObject> current_destiantion_object;
  Ref<GameObject> current_food_source;
  Ref<GameObject> current_feed_target;
  Ref<GameObject> current_enemy;
  Ref<GameObject> look_at_object;
  Ref<GameObject> grub_object;
  Ref<Carrying_Object> carryer;  // the group carry this ant pulls
  Vec3 current_destination{0.f};
  Vec3 base_offset{0.f};
  Vec3 current_center_pos{0.f};
  float current_range = 0.f;
  float amount = 0.f;
  bool charge_enegy_level_too = false;
  float egg_size = 1.f;
  // count-downs
  float pheromon_timer = 0.f, release_timer = 0.f, grab_object_timer = 0.f, cast_change_timer = 0.f,
        eat_timer = 0.f;
  float update_params_timer = 0.f;
  float sleep_timer = 0.f;
  float egg_timer = 0.f;
  // flags
  bool is_pheromon_set = false;
  bool is_looking = false;
  bool follow_pheromon = false;
  bool is_At = false;
  bool follow_loop = false;
  bool is_following_player = false;
  bool is_took = false;
  bool is_dead = false;
  // kept without behaviour
  int test = 0;
  float look_at_time = 3.f;
  float nav_agent_speed = 0.f;
};

class Ant_Brain : public ComponentOf<Ant_Brain>,
                  public Ant_States,
                  public Ant_Brain_Settings,
                  public Ant_Brain_Run {
 public:
  Ant_Brain() = default;
  ~Ant_Brain() override;

  void start() override;
  void on_enable() override;
  void on_disable() override;
  // One frame of the ant; its AntSimulation calls it.
  virtual void tick();
  virtual void update_params();
  virtual void update_state(int st = 0);
  virtual void recieve_damage(float damage);
  virtual void Die();
  void on_trigger_enter(Collider& other) override;
  void on_collision_enter(Collision& collision) override;
  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;

  // The motor the states drive. An insect's brain answers with its own kind of motor.
  virtual AntCore& core() { return ant_core; }
  // Where its walks draw their targets from: the scene's stream for an ant. Creatures that are no
  // ants draw from one of their own, so that adding them changes no ant's walk.
  virtual Random& draws();

  // Queue operations: each sets its parameter fields and appends its code.
  void walk_around();
  void go_to(Vec3 destiantion_object, float dist);
  void go_to_nest_chamber(int i);
  void go_to_living_object(GameObject* destiantion_object, float d);
  void eat_take_food(GameObject* food_souce);
  void attack_enemy(GameObject* enemy);
  void release_mandibuale();
  void go_to_nest();
  void start_pheromon_creater(float phero_timer);
  void stop_pheromon_creater();
  void feed(GameObject* obj);
  void partrol(float range, Vec3 pos);
  void charge(float amount_, bool engy);
  void Sleep(float time);
  void turn_to(GameObject* other, float duration);
  void feed_other_ant(GameObject* destiantion_object, float d, Vec3 offset, float duartion);
  void grub(GameObject* grub_block, float duration);
  void lay_egg(float dt, float size);
  void get_grabbale_object(GameObject* obj);
  void grab_food(GameObject* obj);
  void release_mandibuale_and_remove();
  // Joins the group carrying `other` home (its carrying object), then idles.
  void carrying_food_to_nest(GameObject* other);

  // Orders from the player, the commander, the panels and the colony; each is one rule.
  void is_called_to_follow_player(GameObject* player_obj);
  void unfollow(GameObject* player_obj);
  void is_called_to_feed_player(GameObject* player_obj);
  void feed_queen();
  void call_to_feed(GameObject* larva);
  void call_to_larav_transport(GameObject* larva);
  void call_for_partrol(float range, Vec3 pos);
  void take_dirt(GameObject* dirt);
  void sort_nest_chambers(GameObject* food, Vec3 pos);
  // The player asks for `obj` to be dug; `pos` stands for the one who asked.
  void go_for_digging(GameObject* obj, Transform* pos);

  // Control.
  void stop();
  void reset_brain();
  void Idle();
  void interrupt_turn_to(GameObject* other, float duration);

  void set_caste(int i, int sub_type);
  void set_caste(int i, bool isqueen);
  void set_velocity(float v);
  void update_limits();
  bool has_object_in_mandibula() const;
  // The point held things hang from: the template's, or one made on the body at mandible_offset.
  Transform& mandible();
  // Where that point is, made or not: to the bit where a made point would stand.
  Vec3 mandible_position() const;
  bool is_busy() const;
  static constexpr int kCarryState = kCarryWithGroup;
  static constexpr int kSleepState = kSleep;
  // Free for a new job: not busy, or only asleep (a sleeper may be woken for it).
  bool is_free_or_sleeping() const { return !is_busy() || state == kSleepState; }
  Vec3 pick_nest_chamber(float radius);
  Vec3 pick_dest_in_area(float radius, Vec3 center_pos);

  // The fixed point of the shipped nest inside the queen's chamber.
  static constexpr Vec3 kNestPoint{468.92f, 121.207f, -11.495f};

 protected:
  // Whether an ant that never reached the navigation mesh is put at the nest entrance.
  virtual bool returns_to_entrance_off_mesh() const { return true; }
  float frame_time() const;
  void run_state();
  void advance() { update_state(state); }
  void face_forward();
  void face(GameObject* other);
  void travel(Vec3 target, float min_dist, bool force_agent);
  void hold(GameObject* obj);
  // Bites a piece off the current food source and holds it.
  void take_piece();
  void trail_step();
  void caste_timer_step();
  // A made mandible point goes once nothing hangs from it.
  void put_away_mandible();

  // One frame of each state code.
  void run_stop();
  void run_wait();
  void run_walk_around();
  void run_go_to_point();
  void run_go_to_object();
  void run_eat();
  void run_fight();
  void run_take_piece();
  void run_put_down();
  void run_go_to_nest_point();
  void run_feed();
  void run_patrol();
  void run_carry_with_group();
  void run_recharge();
  void run_sleep();
  void run_turn_to();
  void run_feed_ant();
  void run_dig();
  void run_lay_egg();
  void run_pick_up();
  void run_pick_up_next();
  void run_deliver();

 private:
  friend class AntSimulation;
  // This brain's slot in its AntSimulation while it is in one; a copy is in none.
  struct SimSlot {
    int index = -1;
    SimSlot() = default;
    SimSlot(const SimSlot&) {}
    SimSlot& operator=(const SimSlot&) = delete;
  };
  SimSlot sim_slot_;
};

}  // namespace myrmex
