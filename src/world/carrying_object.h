#pragma once
// Carrying_Object: the body of a killed insect that a group of ants carries home. While the insect
// lives it does nothing. Once made carriable, every ant that joins is fastened to one of the
// body's carrying points after 2 s; the body then walks its own navigation agent towards the nest
// entrance, faster the more ants carry it, and drags its carriers along. Within `dest_dist` of the
// entrance it becomes a food source of insect protein and this component goes.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_world.h"

namespace myrmex {

class Insect_Brain;
class AntColony;
class NavMeshAgent;
class Animator_Object;
class Terrain;

class Carrying_Object final : public ComponentOf<Carrying_Object> {
 public:
  static constexpr float kSpeedPerCarrier = 0.1f;
  static constexpr float kMaxSpeed = 4.f;
  static constexpr float kJoinDelay = 2.f;
  static constexpr int kPlacementTries = 16;
  static constexpr float kGroundRayLength = 10.f;
  static constexpr float kCarriedAgentRadius = 0.1f;

  Ref<Insect_Brain> insect_brain;
  Ref<AntColony> colony;
  Ref<NavMeshAgent> nav_agent;
  Ref<GameObject> food_source_object;  // piece template of the food source the body becomes
  std::string name = "Insect";
  float minimal_carrying_tigger_radius = 1.f;
  float mass = 5.f;
  float dest_dist = 0.f;  // drawn from [5, 10] at start
  bool is_carring = false;
  Vec3 current_destination{0.f};
  std::vector<Ref<GameObject>> carryier_ant;       // in the order they joined
  std::vector<Ref<Transform>> carryier_transform;  // the carrying points
  Ref<Transform> root;
  Ref<Animator_Object> animator;
  float speed = 3.f;
  bool is_in_nest = false;
  RaycastHit hit;  // the last ground hit; its collider is only good for the frame of the cast
  float up_down = -1.f;
  Quat lookRotation{kQuatIdentity};
  Ref<Terrain> terrain;

  void start() override;
  void update() override;  // the carrying step

  // Makes the body carriable: called by the insect's brain 2 s after its death.
  void became_food_source();
  // `ant` joins the group; `position` is where the group carries the body.
  void ant_for_carrying_approches(GameObject* ant, Vec3 position);
  Vec3 GetTerrainNormal() const;
  void update_roation(Vec3 direction);
  // Carriers that still exist.
  int living_carriers() const;

  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;

 private:
  Routine stick_ant_to_body(Ref<GameObject> ant, Vec3 position);
  void arrive();
  void probe_ground();
  void place_carriers();
  bool arrived_ = false;  // the carriers have been let go; the component goes at the frame's end
};

}  // namespace myrmex
