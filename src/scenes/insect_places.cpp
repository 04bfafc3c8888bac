// The insects that live on the meadow from the start, each about its home point, all beyond the
// range the foragers roam (a colony of thousands would otherwise swarm them at once). More appear
// at the spawners when the player comes near.

#include "creatures/insect_brain.h"
#include "engine/terrain/terrain.h"
#include "scenes/game_world.h"

namespace myrmex {

namespace {

struct InsectPlace {
  const char* insect;
  float x, z;
};
constexpr InsectPlace kInsectPlaces[] = {
    {"Insect_Scorpion", 700.f, 420.f}, {"Insect_Wasp", 300.f, 380.f},
    {"Insect_Mantis", 640.f, 300.f},   {"Insect_Ladybug", 250.f, 240.f},
    {"Insect_Ladybug", 660.f, 200.f},  {"Insect_EnemyAnt", 820.f, 650.f},
    {"Insect_EnemyAnt", 826.f, 656.f}};

}  // namespace

GameObject* place_insect(Scene& scene, const GameWorld& world, const std::string& insect,
                         Vec3 home) {
  const GameObject* original = world.find_template(insect);
  if (!original) return nullptr;
  if (const Terrain* terrain = world.terrain ? world.terrain->get_component<Terrain>() : nullptr)
    home.y = terrain->position().y + terrain->sample_height(home);
  GameObject& copy = scene.instantiate(*original, home, kQuatIdentity);
  if (auto* brain = copy.get_component<Insect_Brain>()) {
    brain->is_template = false;
    brain->start_pos = home;
  }
  return &copy;
}

void place_insects(Scene& scene, const GameWorld& world) {
  for (const InsectPlace& p : kInsectPlaces) place_insect(scene, world, p.insect, {p.x, 0.f, p.z});
}

}  // namespace myrmex
