#pragma once
// AntCore: the motor of a simulated ant or insect. A plain object held by value in its brain: every
// call does one frame of wandering, travel, pursuit or fighting, and reports completion through the
// flags `walked`, `is_at_destiantion` and `enemy_is_defeted` of its motion. While its brain is in
// the scene's AntSimulation the motion lives in the simulation's dense array; otherwise the motor
// keeps it itself.

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "agents/ant_simulation.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_world.h"

namespace myrmex {

class NavMeshAgent;
class Terrain;
class Renderer;
class Animator_Object;
class AntColony;
class Ant_Brain;

class AntCore {
 public:
  AntCore() = default;
  virtual ~AntCore() = default;
  // Its motion may live in a simulation's slot: a motor is never copied, each brain makes its own.
  AntCore(const AntCore&) = delete;
  AntCore& operator=(const AntCore&) = delete;

  // Made when its brain starts: keeps the first five, looks up the renderers on `render_obj` and
  // the brain on `ant`, and reads the foraging area.
  void init(Ref<NavMeshAgent> nav_agent, Ref<Animator_Object> animator, Ref<Terrain> terrain,
            Ref<GameObject> ant, Ref<AntColony> colony, Ref<GameObject> render_obj);
  bool is_made() const { return static_cast<bool>(ant); }

  // The motor's per-frame state (machines, flags, targets).
  AntMotion& motion() { return motion_ ? *motion_ : parked(); }
  const AntMotion& motion() const { return motion_ ? *motion_ : parked_ ? *parked_ : still(); }

  virtual void update_area_boundary_params();
  virtual void perform_attack(GameObject* enemy);

  void perfom_stop();
  void perfom_walk();
  Vec3 selct_random_dest();
  void update_roation(Vec3 direct);
  Vec3 GetTerrainNormal();
  void navigate_to_postion(Vec3 pos, float min_dist, bool navigarte_with_agent);
  void navigate_to_postion_without_nav_agent(Vec3 pos_dest, float min_dist);
  void movement_to_on_terrain(Vec3 pos_dest);
  void perfom_grab();
  void perfom_eat();
  void take_object(GameObject* obj, Transform* trans);
  void release_object(GameObject* obj);
  // The egg appears 2 m above the abdomen point, turned as it is.
  void lay_eeg(const GameObject* egg_template, Vec3 abdomen, Quat abdomen_rotation);
  void set_pheromon(const GameObject* pheromon, Vec3 pos, GameObject* pointer, float life_time);
  void set_pheromon_to_enemy(const GameObject* pheromon, GameObject* pointer, float life_time);

  Ref<NavMeshAgent> nav_agent;
  Ref<Animator_Object> animator;
  Ref<Terrain> terrain;
  Ref<GameObject> ant;
  Ref<AntColony> colony;
  Ref<Ant_Brain> ant_brain;
  Ref<Renderer> renderer, renderer_skinned;
  Vec3 nest_pos{0.f};
  float v = 4.f;
  float v_attack = 8.f;
  float timeCount = 0.f;
  bool enemy_is_not_in_range = false;
  float beat_timer = 4.f;
  const char* animate_attack_string = "attack";
  float Minx = 0.f, Maxx = 1000.f, Miny = 0.f, Maxy = 1000.f;

 protected:
  friend class AntSimulation;
  AntMotion* motion_ = nullptr;  // the slot's, while the brain is simulated
  // The motion while it is not, made when first asked for: a simulated ant needs none.
  std::unique_ptr<AntMotion> parked_;
  // What a motor that never moved reads.
  static const AntMotion& still() {
    static const AntMotion none;
    return none;
  }
  AntMotion& parked() {
    if (!parked_) parked_ = std::make_unique<AntMotion>();
    return *parked_;
  }

  Vec3 ground_normal(const Transform& t);
  // Where a thing held at `held` comes to rest before it falls, once let go.
  Vec3 lifted_inside_walls(const GameObject& obj, Vec3 held) const;
  struct NestProbe {
    Vec3 position{0.f};
    int age = std::numeric_limits<int>::max();  // frames since the probe; none yet: the most
    Vec3 normal{0.f};
  };
  NestProbe nest_probe_;
  // The last turn's inputs and what they gave. The same inputs give the same bits, so a crowd
  // standing still or facing a fixed point does not work its rotations out again every frame.
  struct TurnMemo {
    bool valid = false;
    bool visible = false;
    Vec3 heading{0.f};
    Vec3 normal{0.f};
    Quat look{kQuatIdentity};  // lookRotation after the look step
    Quat from{kQuatIdentity};  // the body's rotation before the turn
    float step = 0.f;
    Quat turned{kQuatIdentity};
  };
  TurnMemo turn_memo_;
  AntSimulation* simulation_ = nullptr;  // the simulation the brain is in, if any

  Transform& body() const { return ant->transform(); }
  Scene& scene() const { return ant->scene(); }
  float frame_time() const;
  void animate(const char* word);
  float ground_height(Vec3 p) const;
  // Terrain-snapped step along the body's forward axis, then a turn towards `target`.
  void step_towards(Vec3 target);
  bool is_visible() const;
  void place_marker(const GameObject* pheromon, GameObject* pointer);
};

// Nest band of the ground alignment: the nest's own geometry is the ground there.
bool in_nest_zone(Vec3 p);

}  // namespace myrmex
