/*
 * Builds named objects, colliders and terrains directly in a scene and steps it, while a recorder
 * component logs the contacts its object receives. A test typically creates the objects, adds the
 * recorder, runs some steps and then counts events by their exact text. The scene creates the
 * objects, and the helpers hand back references into it.
 */
#pragma once
// Small builders and a contact recorder for physics tests.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_collider.h"

namespace myrmex::test {

// Records every contact its object receives as "trigger:<other>" or "collision:<other>".
class ContactRecorder : public ComponentOf<ContactRecorder> {
 public:
  std::vector<std::string> events;
  // Holds copies of the contacts in arrival order, so a test can inspect their details after the
  // callback has returned. Triggers add no entry here, so indices do not match those of events.
  std::vector<Collision> collisions;
  void on_trigger_enter(Collider& other) override {
    events.push_back("trigger:" + other.game_object().name);
  }
  void on_collision_enter(Collision& c) override {
    events.push_back("collision:" + c.game_object().name);
    collisions.push_back(c);
  }
  int count(const std::string& event) const {
    int n = 0;
    // The comparison yields 0 or 1, so the sum is the number of exact matches.
    for (const auto& e : events) n += e == event;
    return n;
  }
};

inline GameObject& make_object(Scene& scene, const std::string& name, Vec3 position,
                               int layer = 0) {
  GameObject& o = scene.create(name);
  o.layer = layer;
  o.transform().set_position(position);
  return o;
}

// The object gets the default layer 0, and the extra arguments go to the collider's constructor.
// The object itself is reached through the returned component.
template <class C, class... Args>
C& with_collider(Scene& scene, const std::string& name, Vec3 position, Args&&... args) {
  return make_object(scene, name, position).template add_component<C>(std::forward<Args>(args)...);
}

// A flat or sloped terrain: height(x, z) = base + slope_x * x, sampled on a grid.
inline Terrain& make_terrain(Scene& scene, Vec3 position, Vec3 size, int resolution, float base,
                             float slope_x = 0.f) {
  GameObject& o = make_object(scene, "terrain", position);
  o.tag = "terrain";
  Terrain& terrain = o.add_component<Terrain>();
  // Heights are stored row by row, z first. The slope spans the full width: with size.x 100, slope
  // 0.1 and resolution 11, column 5 lies 0.1 * 100 * 5 / 10 = 5 above base. Resolution must be at
  // least 2, as resolution - 1 is the divisor.
  std::vector<float> heights(static_cast<size_t>(resolution) * resolution);
  for (int z = 0; z < resolution; ++z)
    for (int x = 0; x < resolution; ++x)
      heights[static_cast<size_t>(z) * resolution + x] =
          base + slope_x * size.x * x / (resolution - 1);
  // The heights go in before the collider is added, so the terrain already has its shape when the
  // collider joins it.
  terrain.set_heights(resolution, std::move(heights), size);
  o.add_component<TerrainCollider>();
  return terrain;
}

inline void run_steps(Scene& scene, int steps) {
  // Each frame lasts one fixed step, read from the scene, so a test that changes the step needs no
  // change here.
  for (int i = 0; i < steps; ++i) scene.frame(scene.time().fixed_delta_time);
}

}  // namespace myrmex::test
