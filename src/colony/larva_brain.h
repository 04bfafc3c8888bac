#pragma once
// Larva_Brain: a larva or pupa (growth below 0.9 is a larva, from 0.9 on a pupa). It grows one
// step every life cycle while it has stored food, calls a nest ant to feed it when its food runs
// out and one to carry it when it lies away from the larva chamber, and finally emerges as an
// adult whose kind its stored food decides. A label near the player shows its progress.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace myrmex {

class AntColony;
class Ant_Brain;
class Camera;
class Camera_Manager;
class Info;

class Larva_Brain final : public ComponentOf<Larva_Brain> {
 public:
  static constexpr float kPupaGrowth = 0.9f;
  static constexpr float kPupaLifeCycle = 180.f;
  static constexpr float kGrowthPerStep = 0.15f;
  static constexpr float kFoodPerStep = 0.3f;
  static constexpr float kCarryDistance = 8.f;  // farther from the larva chamber: call a carrier
  static constexpr float kLabelDistance = 12.f;
  static constexpr float kLabelAngle = 120.f;
  static constexpr float kEmergeSeconds = 5.f;
  // Stored food at emergence that makes a princess, a male, a soldier; below: a worker.
  static constexpr float kPrincessFood = 4.f;
  static constexpr float kMaleFood = 3.f;
  static constexpr float kSoldierFood = 2.f;
  static constexpr float kSoldierScale = 1.7f;

  float life_cycle = 10.f;
  Ref<AntColony> colony;
  float life_timer = 10.f;
  float growth = 0.f;
  bool is_template = true;
  Ref<Camera_Manager> camera_manager;
  Ref<GameObject> player_ui;
  Ref<GameObject> player;
  Ref<GameObject> haut_template;
  bool is_puppate = false;
  bool is_transported = false;
  float food = 1.f;
  float nearest_ant_distance = 40.f;
  float growth_step = 0.3f;
  float scale_step = 2.75f;
  Ref<GameObject> PuppyMesh;
  Ref<GameObject> current_txt_marker;
  Ref<GameObject> txt_template;
  bool is_waiting_for_ant = false;
  Ref<GameObject> species;
  Ref<GameObject> queen_species;
  Ref<GameObject> male_species;
  Ref<Info> msg_system;

  void start() override;
  void update() override;
  void on_destroy() override;

  // A nest ant brought `amount` of food.
  void get_feed(float amount) {
    is_waiting_for_ant = false;
    food += amount;
  }
  // One growth step: eat, grow, call a feeder when hungry, start emerging at full growth.
  void grow();
  // A pupa as the label and the commander see it (single precision, so 0.89999998 counts).
  bool is_pupa() const { return growth >= kPupaGrowth; }
  // The label's words; `refresh` is the per-frame form.
  std::string label_text(bool refresh = false) const;

  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;

 private:
  void call_carrier();
  void update_label();
  void place_label(GameObject& label) const;
  // The camera of the player's current view (any live one without a camera manager).
  Camera* label_camera() const;
  Routine Puppate();
  // The adult the stored food decides, switched on and booked into its colony list.
  Ant_Brain* emerge();
};

}  // namespace myrmex
