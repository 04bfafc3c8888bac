// Placing a living insect on the meadow: a copy of its template at home on the terrain.

#include "creatures/insect_brain.h"
#include "engine/terrain/terrain.h"
#include "scenes/game_world.h"

namespace myrmex {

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

}  // namespace myrmex
