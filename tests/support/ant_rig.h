#pragma once
// A small world for one ant: a flat 1000 m terrain at height 0, a colony, and an ant with its
// navigation agent, collider, animation driver, brain and rule set.

#include <functional>
#include <string>

#include "agents/ant_behaviour.h"
#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "creatures/insect_brain.h"
#include "engine/core/scene.h"
#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/animator.h"
#include "player/animator_object.h"
#include "support/physics_helpers.h"
#include "support/time_step.h"
#include "world/grabable_object.h"

namespace myrmex::test {

// A rule set whose idle decision is given by the test.
class ScriptedBehaviour : public ComponentOf<ScriptedBehaviour, Ant_Behaviour> {
 public:
  std::function<void(Ant_Brain&)> on_idle;
  int idle_calls = 0;
  int health_checks = 0;
  void Idle() override {
    ++idle_calls;
    if (on_idle) on_idle(*a);
  }
  void check_health_params() override { ++health_checks; }
};

struct AntRig {
  Scene scene;
  Terrain& terrain = make_terrain(scene, {0.f, 0.f, 0.f}, {1000.f, 0.f, 1000.f}, 11, 0.f);
  AntColony& colony = scene.create("colony").add_component<AntColony>();
  GameObject& ant = make_ant("ant");
  Ant_Brain& brain = *ant.get_component<Ant_Brain>();
  ScriptedBehaviour& rules = *ant.get_component<ScriptedBehaviour>();

  // An ant whose rule set is `Rules` (the scripted one unless asked otherwise).
  template <class Rules = ScriptedBehaviour>
  GameObject& make_ant(const std::string& name) {
    GameObject& o = scene.create(name);
    o.add_component<Animator>();
    o.add_component<Animator_Object>();
    o.add_component<CapsuleCollider>(0.2f, 0.5f);
    o.add_component<NavMeshAgent>();
    make_object(scene, "mandible_point", {0.f, 0.2f, 0.5f})
        .transform()
        .set_parent(&o.transform(), false);
    Ant_Brain& b = o.add_component<Ant_Brain>();
    b.terrain = &terrain;
    b.colony = &colony;
    b.mandidel_transform = o.transform().find("mandible_point");
    b.abdomen = &o.transform();
    o.add_component<Rules>();
    return o;
  }

  // Runs the start frame (the brain still inert), then puts the ant where the test wants it:
  // without a navigation mesh the brain's start moves it to the nest entrance.
  AntCore& start_at(Vec3 p) {
    scene.frame(kDt);
    ant.transform().set_position(p);
    return brain.ant_core;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) scene.frame(kDt);
  }
  void seconds(float s) { frames(static_cast<int>(s / kDt + 0.5f)); }
  // An inactive parent: templates under it stay out of the world, their copies join it.
  Transform& templates() {
    GameObject* root = scene.find_including_inactive("Templates");
    if (!root) {
      root = &scene.create("Templates");
      root->set_active(false);
    }
    return root->transform();
  }
  Vec3 position() const { return ant.transform().position(); }
  std::string animation() const { return ant.get_component<Animator_Object>()->animate_string; }

  GameObject& insect_at(Vec3 p) {
    GameObject& o = make_object(scene, "insect", p);
    o.add_component<Insect_Brain>();  // inert: never switched on
    return o;
  }
  GameObject& piece(const std::string& piece_name, bool is_food, Vec3 p = {500.f, 5.f, 500.f}) {
    GameObject& o = make_object(scene, piece_name, p);
    o.add_component<SphereCollider>(0.2f);
    o.add_component<RigidBody>();
    auto& g = o.add_component<Grabable_Object>();
    g.piece_name = piece_name;
    g.is_food = is_food;
    return o;
  }
};

inline float horizontal(Vec3 a, Vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace myrmex::test
