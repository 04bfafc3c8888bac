#pragma once
// AntSimulation: the scene's simulated ants, stepped in one loop of their own. A brain joins when
// it is enabled and leaves when it is disabled or destroyed, the way colliders join the physics
// world and agents the navigation world; the queen's and the insects' brains join the same way.
//
// The per-frame ant loop (simulate(), after every component's update and before the scene's
// systems move the crowd and step the physics):
//
//   for each ant, in the order the brains joined:
//     0. its animation driver's step (Animator_Object), when the driver is on the ant
//     skip the rest unless its brain has started and is live and switched on (`is_updating`)
//     1. one step of its current state            Ant_Brain::run_state → the motor (AntCore),
//                                                   which moves the body, steers the agent and
//                                                   writes its arrival flags into the ant's slot
//     2. trail laying                             Ant_Brain::trail_step
//     3. the caste timer                          Ant_Brain::caste_timer_step
//     4. the needs interval                       Ant_Brain::update_params
//     5. the collider off while something is held
//
// What the brain and its motor exchange every frame (the motor's walk, travel and fight machines,
// their completion flags, the wander target and the body's target turn) lives here, one
// AntMotion per ant in a dense array indexed by the slot the brain keeps.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene_system.h"
#include "engine/render/camera.h"

namespace myrmex {

class Ant_Brain;
class Renderer;

// One ant's per-frame exchange between its brain and its motor.
struct AntMotion {
  Vec3 current_destination{0.f};     // wander target
  Quat lookRotation{kQuatIdentity};  // where the body turns to
  int state_walk_around = 0;         // 0 pick a wander target, 1 walk to it
  int state_naviagte = 0;            // 0 travel not started, 1 travelling
  int state_attack = 0;              // 0 approach not started, 1 fighting
  bool walked = false;               // the wander target was reached
  bool is_at_destiantion = false;
  bool enemy_is_defeted = false;
};

class AntSimulation final : public SceneSystem {
 public:
  explicit AntSimulation(Scene& scene) : SceneSystem(scene) {}
  ~AntSimulation() override;

  // The brain takes a slot; its motor's motion moves into the slot's AntMotion.
  void join(Ant_Brain& brain);
  // The brain gives its slot up; its motion goes back with its motor. Unknown brains are ignored.
  void leave(Ant_Brain& brain);

  size_t ant_count() const { return ants_.size() - vacant_ + joining_.size(); }
  void simulate(float dt) override;

  // Whether the live camera shows `renderer`, as Renderer::is_visible() answers; the camera and
  // its frustum are looked up once a loop, not once an ant.
  bool sees(const Renderer& renderer);

 private:
  // The live camera as the loop found it. The ants move no camera, but should one move its
  // frustum is taken again.
  struct View {
    const Camera* camera = nullptr;
    uint64_t version = 0;
    Frustum frustum;
  };
  void look(const Camera* camera);

  struct Slot {
    Ant_Brain* brain = nullptr;  // none: left, until the array is compacted
    AntMotion motion;
  };
  // Closes the gaps left by brains that went, keeping the order the rest joined in.
  void compact();
  void take_in(Ant_Brain& brain);
  // Steps the ant's own animation driver, taking it over from the scene's update pass.
  void step_driver(Ant_Brain& brain);
  // Points the motors of the slots from `from` on at their slots again, after the array moved.
  void rewire(size_t from);

  std::vector<Slot> ants_;
  size_t vacant_ = 0;
  // Brains that join while the loop runs wait here, outside the array, until it ends.
  std::vector<Ant_Brain*> joining_;
  bool stepping_ = false;
  View view_;
  bool view_taken_ = false;  // view_ holds this loop's camera
};

}  // namespace myrmex
