/*
 * Runs a larva's life from booking in the colony to emergence as an adult. Each time life_timer
 * runs out, update takes one growth step and then checks whether the larva needs carrying to its
 * chamber. Growth uses up food, and an empty store makes the larva call a nest ant, whose delivery
 * through get_feed lets it grow again. Full growth stops the timer and starts Puppate, which
 * replaces the larva with an adult chosen by its food at that moment.
 */
#include "colony/larva_brain.h"

#include <algorithm>
#include <cmath>

#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "presentation/camera_manager.h"
#include "presentation/info.h"
#include "world/grabable_object.h"

namespace myrmex {

namespace {

// Cuts off the fraction, so 0.999 shows as 99.
int percent(float value) {
  return static_cast<int>(std::trunc(value * 100.f));
}

}  // namespace

void Larva_Brain::start() {
  // a larva read from a save is booked when made, so that a save straight after the load has it
  const Ref<GameObject> self(&game_object());
  // The search keeps a larva that is already listed from being booked twice.
  if (!is_template && colony &&
      std::find(colony->larva.begin(), colony->larva.end(), self) == colony->larva.end())
    colony->larva.push_back(self);
  if (!player) player = Ref<GameObject>(scene().find("player"));
  life_timer = life_cycle;
  if (PuppyMesh) PuppyMesh->set_active(false);
}

void Larva_Brain::update() {
  if (is_template) return;
  if (!is_puppate) {
    life_timer -= scene().time().delta_time;
    if (life_timer <= 0.f) {
      grow();
      // Reset after grow, which may have changed life_cycle, so the new length applies to the next
      // countdown.
      life_timer = life_cycle;
      call_carrier();
    }
  }
  update_label();
}

// Takes the first free or sleeping nest ant in list order, not the nearest. is_transported
// prevents a second call until a later check finds the larva within kCarryDistance; if no ant is
// free, the next life cycle tries again.
void Larva_Brain::call_carrier() {
  if (!colony || !colony->larva_chamber) return;
  const float distance = glm::distance(transform().position(), colony->larva_chamber->position());
  if (distance <= kCarryDistance) {
    is_transported = false;
    return;
  }
  if (is_transported) return;
  for (const Ref<Ant_Brain>& entry : colony->nest_ant) {
    Ant_Brain* ant = entry.get();
    if (!ant || !ant->is_free_or_sleeping()) continue;
    ant->call_to_larav_transport(&game_object());
    is_transported = true;
    return;
  }
}

// A step needs some food, not a full portion: starting with 1, food goes 0.7, 0.4, 0.1, 0 while
// growth reaches 0.6, and the fifth step calls a feeder instead.
void Larva_Brain::grow() {
  if (food > 0.f) {
    growth += kGrowthPerStep;
    food = std::max(0.f, food - kFoodPerStep);
    auto* grabable = game_object().get_component<Grabable_Object>();
    // Growth counts regardless; only the visible size waits until the larva has a parent and is
    // not reserved.
    if (transform().parent() && grabable && !grabable->is_reservated)
      transform().set_local_scale(transform().local_scale() + Vec3(scale_step));
  } else if (!is_waiting_for_ant && colony && !colony->food.empty() && !colony->nest_ant.empty()) {
    // Any ant that is not busy and within nearest_ant_distance will do, the first in the list
    // winning. The waiting flag holds until get_feed clears it, so one feeder is called at a time.
    const Vec3 here = transform().position();
    for (const Ref<Ant_Brain>& entry : colony->nest_ant) {
      Ant_Brain* ant = entry.get();
      if (!ant || ant->is_busy()) continue;
      if (glm::distance(ant->transform().position(), here) > nearest_ant_distance) continue;
      ant->call_to_feed(&game_object());
      is_waiting_for_ant = true;
      break;
    }
  }
  // From zero, the seventh step gets here (7 x 0.15 = 1.05). The flag makes sure Puppate starts
  // once.
  if (growth >= 1.f && !is_puppate) {
    is_puppate = true;
    start_routine(Puppate());
  }
  // Widened on purpose: six steps of 0.15 stay just below the double 0.9.
  if (static_cast<double>(growth) >= 0.9 && PuppyMesh && !PuppyMesh->active_self()) {
    // From zero growth this also happens on the seventh step, although is_pupa already holds after
    // the sixth.
    life_cycle = kPupaLifeCycle;
    PuppyMesh->set_active(true);
  }
  if (!current_txt_marker && txt_template && player_ui) {
    GameObject& label = scene().instantiate(*txt_template, &player_ui->transform());
    current_txt_marker = Ref<GameObject>(label);
    place_label(label);
    if (auto* text = label.get_component<Text>()) text->text = label_text();
  }
}

std::string Larva_Brain::label_text(bool refresh) const {
  if (!is_pupa())
    return "Food: " + std::to_string(percent(food)) +
           " \n Growth:" + std::to_string(percent(growth));
  return std::string(refresh ? "Transforming into a new spider:"
                             : "Transforming into a new spider: ") +
         std::to_string(percent(life_timer / kPupaLifeCycle)) + " %";
}

Camera* Larva_Brain::label_camera() const {
  if (camera_manager)
    if (GameObject* live = camera_manager->get_current_camer())
      if (Camera* camera = live->get_component_in_children<Camera>()) return camera;
  return scene().find_component<Camera>();
}

void Larva_Brain::place_label(GameObject& label) const {
  auto* rect = label.get_component<RectTransform>();
  Camera* camera = label_camera();
  if (!rect || !camera) return;
  const Vec3 screen = camera->world_to_screen_point(transform().position());
  rect->set_screen_position(Vec2(screen.x, screen.y));
}

void Larva_Brain::update_label() {
  GameObject* label = current_txt_marker.get();
  if (!label) return;
  Text* text = label->get_component<Text>();
  if (!text) return;
  bool shown = false;
  if (const GameObject* viewer = player.get()) {
    const Vec3 here = transform().position();
    const Vec3 from_player = here - viewer->transform().position();
    if (glm::length(from_player) <= kLabelDistance) {
      // Measured from the larva's own forward direction, not the viewer's. At zero distance there
      // is no direction to measure, so the angle counts as 0.
      const float angle = glm::length(from_player) > 0.f
                              ? math::angle_between(transform().forward(), from_player)
                              : 0.f;
      shown = angle <= kLabelAngle;
    }
  }
  text->set_enabled(shown);
  if (!shown) return;
  place_label(*label);
  text->text = label_text(true);
}

// Food delivered during the wait still counts, because emerge reads it afterwards. The label hangs
// under player_ui, not under the larva, so it is destroyed separately.
Routine Larva_Brain::Puppate() {
  co_await wait_seconds(kEmergeSeconds);
  emerge();
  if (msg_system) msg_system->Add_new_Message(Info::kNewAdult);
  if (current_txt_marker) scene().destroy(current_txt_marker);
  scene().destroy(game_object());
}

// Thresholds are tested from the highest down: food 4.2 gives a princess, 3.5 a male, 2.5 a
// soldier and 1.9 a worker. Returns null when the chosen template is not set or has no Ant_Brain.
Ant_Brain* Larva_Brain::emerge() {
  const GameObject* source = food >= kPrincessFood ? queen_species.get()
                             : food >= kMaleFood   ? male_species.get()
                                                   : species.get();
  if (!source) return nullptr;
  GameObject& adult = scene().instantiate(*source, transform().position(), kQuatIdentity);
  Ant_Brain* brain = adult.get_component<Ant_Brain>();
  if (!brain) return nullptr;
  AntColony* c = colony.get();
  if (food >= kPrincessFood) {
    brain->caste = 1;
    if (c) c->queen_ant.emplace_back(brain);
  } else if (food >= kMaleFood) {
    brain->caste = 1;
    if (c) c->male_ant.emplace_back(brain);
  } else {
    brain->caste = 0;
    if (food >= kSoldierFood) {
      brain->is_soldier = true;
      // The factor is added to the template's scale, not multiplied in: with local and lossy scale
      // both 1, a soldier gets 2.7.
      adult.transform().set_local_scale(source->transform().local_scale() +
                                        kSoldierScale * source->transform().lossy_scale());
    }
    if (c) c->fouragier_ant.emplace_back(brain);
  }
  adult.transform().set_position(transform().position());
  brain->is_updating = true;
  return brain;
}

void Larva_Brain::on_destroy() {
  if (!colony) return;
  std::erase(colony->larva, Ref<GameObject>(&game_object()));
  colony->update_larva_list();
}

void Larva_Brain::visit_refs(RefVisitor& visit) {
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

void Larva_Brain::hash_state(StateHasher& hasher) const {
  hasher.add(growth);
  hasher.add(food);
  hasher.add(life_timer);
  hasher.add(is_puppate);
  hasher.add(is_waiting_for_ant);
}

}  // namespace myrmex
