#pragma once
// Ant_Brain: one simulated ant's needs, caste, timers and queue of state codes. Every frame it
// runs one step of its current state through its motor (AntCore) and asks its rule set
// (Ant_Behaviour) for a new plan when the queue runs dry.
//
// State codes: -1 stop, 0 wait, 1 walk around, 2 go to point, 3 go to object, 4 eat, 5 fight,
// 7 take piece, 8 put down, 9 go to nest point, 11 trail on, 12 trail off, 13 feed, 15 patrol,
// 16 carry with group, 17 recharge, 18 sleep, 19 turn to, 20 feed ant, 21 dig, 22 lay egg,
// 23 pick up, 24 pick up next, 25 deliver; 6, 10 and 14 do nothing.
// Castes: 0 forager, 1 nest ant; sub types 0 worker, 1 princess, 2 male.

#include <memory>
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
class Carrying_Object;
class Info;

class Ant_Brain : public ComponentOf<Ant_Brain> {
 public:
  Ant_Brain() = default;
  // A copy carries the settings; its motor is made when it starts.
  Ant_Brain(const Ant_Brain& other);
  ~Ant_Brain() override;

  void start() override;
  void update() override;
  virtual void update_params();
  virtual void update_state(int st = 0);
  virtual void recieve_damage(float damage);
  virtual void Die();
  void on_trigger_enter(Collider& other) override;
  void on_collision_enter(Collision& collision) override;
  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;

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
  bool is_busy() const;
  static constexpr int kCarryState = 16;
  static constexpr int kSleepState = 18;
  // Free for a new job: not busy, or only asleep (a sleeper may be woken for it).
  bool is_free_or_sleeping() const { return !is_busy() || state == kSleepState; }
  Vec3 pick_nest_chamber(float radius);
  Vec3 pick_dest_in_area(float radius, Vec3 center_pos);

  Ref<NavMeshAgent> nav_agent;
  Ref<CapsuleCollider> collider;
  Ref<Animator_Object> animator;
  std::unique_ptr<AntCore> ant_core;
  int state = 0;
  int caste = 0;
  float timer = 0.1f;
  float naviagte_distance = 10.f;
  float pheromon_timer = 0.f, release_timer = 0.f, grab_object_timer = 0.f, cast_change_timer = 0.f,
        eat_timer = 0.f;
  float update_params_timer = 0.f;
  float cast_change_time = 5.f;
  float minimal_distance_to_living_object = 16.f;
  bool is_updating = false;
  bool is_pheromon_set = false;
  bool is_looking = false;
  bool follow_pheromon = false;
  bool is_At = false;
  bool follow_loop = false;
  std::vector<int> state_list;
  Ref<GameObject> current_object_in_mandibula;
  Vec3 current_destination{0.f};
  Vec3 base_offset{0.f};
  std::vector<Vec3> destiantion_list;
  std::vector<float> navigate_dist_list;
  Ref<GameObject> current_destiantion_object;
  float health_level = 1.f;
  float enegy_level = 1.f;
  float water_level = 1.f;
  float power_level = 1.f;
  float update_params_time = 10.f;
  float min_attack_dist = 20.f;
  float charge_time = 4.f;
  float eat_time = 5.f;
  float pheromon_time = 4.f;
  float sleep_time = 4.f;
  float idle_time = 0.f;
  float release_time = 1.f;
  float grab_object_time = 3.f;
  float enegy_loss_per_intervall = 0.1f;
  float power_loss_per_intervall = 0.2f;
  bool is_soldier = false;
  Ref<Terrain> terrain;
  Ref<AntColony> colony;
  Ref<GameObject> pheromon, pheromon2;
  Ref<GameObject> egg;
  Ref<Transform> mandidel_transform;
  Ref<Transform> abdomen;
  Ref<GameObject> render_obj;
  Ref<Transform> player;
  Ref<GameObject> current_food_source;
  Ref<GameObject> current_feed_target;
  Ref<GameObject> current_enemy;
  Vec3 current_center_pos{0.f};
  float current_range = 0.f;
  Ref<Ant_Behaviour> ant_brain;
  float sleep_timer = 0.f;
  float normal_speed = 4.f;
  float attack_speed = 7.f;
  float follow_speed = 7.f;
  bool is_male = false;
  int test = 0;
  Ref<Carrying_Object> carryer;  // the group carry this ant pulls
  int caste_vgl = 1;
  bool is_following_player = false;
  float egg_size = 1.f;
  float egg_timer = 0.f;
  Ref<Info> msg_system;
  Ref<GameObject> look_at_object;
  float look_at_time = 3.f;
  Ref<GameObject> grub_object;
  Ref<GameObject> honey_dew;
  float amount = 0.f;
  bool charge_enegy_level_too = false;
  std::vector<Ref<GameObject>> grab_object_list;
  float nav_agent_speed = 0.f;
  bool is_took = false;
  bool is_dead = false;
  Ref<Image> icon;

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
};

}  // namespace myrmex
