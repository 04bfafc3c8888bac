#pragma once
// Pheromon: a pheromone marker. It points at an object (or a fixed spot) or along a direction,
// and removes its object when its life time has run out. Ants touch its trigger.
//
// Markers are many (a trail gets one every few seconds from every ant on it), so their countdown
// runs in one pass over a dense list (PheromonUpkeep) rather than as a hook call per marker.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene_system.h"

namespace myrmex {

class PheromonUpkeep;

class Pheromon final : public ComponentOf<Pheromon> {
 public:
  Pheromon() = default;
  // A copy carries the marker's data; it joins the countdown when it is enabled.
  Pheromon(const Pheromon& other)
      : ComponentOf(other),
        targetObject(other.targetObject),
        pointer_static(other.pointer_static),
        pointer_direction(other.pointer_direction),
        life_time(other.life_time),
        info(other.info) {}

  Ref<GameObject> targetObject;
  Vec3 pointer_static{0.f};     // wins over targetObject when not zero
  Vec3 pointer_direction{0.f};  // the dropper's forward direction
  float life_time = 60.f;
  std::string info;

  void on_enable() override;
  void on_disable() override;

  Vec3 get_pointer_pos() const;
  Vec3 getPointerDirection() const { return pointer_direction; }
  const std::string& get_order_info() const { return info; }
  void set_pheromon_color() {}

  void visit_refs(RefVisitor& visit) override { visit(targetObject); }
  void hash_state(StateHasher& hasher) const override;

 private:
  friend class PheromonUpkeep;
  PheromonUpkeep* upkeep_ = nullptr;
  int32_t slot_ = -1;          // place in the upkeep's list
  uint64_t joined_frame_ = 0;  // frame it joined in: its countdown starts with the next one
};

// The life-time countdown of every enabled marker of a scene, after all components' updates:
// each loses the frame time and, at 0 or below, destroys its object.
class PheromonUpkeep final : public SceneSystem {
 public:
  explicit PheromonUpkeep(Scene& scene) : SceneSystem(scene) {}
  // A marker that outlives the system (kept across a scene change) just stops counting.
  ~PheromonUpkeep() override;

  void add(Pheromon& marker);
  void remove(Pheromon& marker);
  size_t size() const { return live_.size(); }

  void update(float dt) override;

 private:
  std::vector<Pheromon*> live_;
};

}  // namespace myrmex
