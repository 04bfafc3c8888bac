#pragma once
// Larva_Brain: the data of a larva or pupa (growth below 0.9 is a larva, from 0.9 on a pupa) and
// its feeding entry point. Hatching, growth and emergence run in the brood lifecycle, which
// builds on this record.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace myrmex {

class AntColony;
class Camera_Manager;
class Info;

class Larva_Brain final : public ComponentOf<Larva_Brain> {
 public:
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

  // A nest ant brought `amount` of food.
  void get_feed(float amount) {
    is_waiting_for_ant = false;
    food += amount;
  }

  void visit_refs(RefVisitor& visit) override {
    visit(colony);
    visit(camera_manager);
    visit(player_ui);
    visit(player);
    visit(haut_template);
    visit(PuppyMesh);
    visit(current_txt_marker);
    visit(txt_template);
    visit(species);
    visit(queen_species);
    visit(male_species);
    visit(msg_system);
  }
};

}  // namespace myrmex
