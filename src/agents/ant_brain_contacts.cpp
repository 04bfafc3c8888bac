// What an ant does with the things it touches: the first matching kind of contact wins.

#include "agents/ant_behaviour.h"
#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "creatures/insect_brain.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "player/pheromon.h"
#include "player/player_brain.h"
#include "world/carrying_object.h"
#include "world/food_source.h"
#include "world/grabable_object.h"
#include "world/insect_body_part.h"

namespace myrmex {

namespace {

// Ticks are never attacked. An insect is told to be one by its model object.
constexpr std::string_view kTickModel = "Insect Tick FBX";

bool has_descendant_named(const GameObject& root, std::string_view name) {
  for (const Transform* child : root.transform().children()) {
    const GameObject& o = child->game_object();
    if (o.name == name || has_descendant_named(o, name)) return true;
  }
  return false;
}

bool is_tick(const GameObject& insect) {
  return insect.name == kTickModel || has_descendant_named(insect, kTickModel);
}

// Loose things are fetched only out on the meadow, well away from the nest strip.
bool on_open_meadow(Vec3 p) {
  return p.z > 20.f && p.x >= 20.f && p.x <= 980.f;
}

}  // namespace

void Ant_Brain::on_trigger_enter(Collider& other_collider) {
  if (is_looking || !ant_brain) return;  // called to dig: nothing distracts it
  Ant_Behaviour& rules = *ant_brain;
  GameObject& other = other_collider.game_object();

  if (auto* source = other.get_component<Food_Source>()) {
    rules.See_food(source);
    return;
  }
  if (auto* insect = other.get_component<Insect_Brain>()) {
    if (insect->enabled() && !is_tick(other)) rules.Detect_enemy(&other);
    return;
  }
  if (auto* carry = other.get_component<Carrying_Object>()) {
    // a killed insect on its way home: a free ant lends a hand
    if (!is_busy()) {
      carrying_food_to_nest(&other);
      carry->ant_for_carrying_approches(
          &game_object(), colony ? colony->nest_entrance_pos : transform().position());
    }
    return;
  }
  auto* marker = other.get_component<Pheromon>();
  if (!marker || follow_pheromon) {
    if (other.get_component<Player_Brain>()) return;
    if (auto* part = other.get_component<Insect_Body_Part>()) {
      if (GameObject* body = part->insect_main_body.get())
        if (auto* source = body->get_component<Food_Source>()) {
          rules.See_food(source);
          return;
        }
    }
    auto* loose = other.get_component<Grabable_Object>();
    if (!other.compare_tag("obj")) {
      // found lying outside: brought to the protein chamber
      if (!is_busy() && !has_object_in_mandibula() && loose && !loose->is_reservated &&
          loose->type != "dirt" && on_open_meadow(transform().position())) {
        stop();
        get_grabbale_object(&other);
        const Transform* chamber = colony ? colony->protein_chamber.get() : nullptr;
        go_to(chamber ? chamber->position() : colony ? colony->nest_entrance_pos : Vec3(), 10.f);
        release_mandibuale();
      }
      return;
    }
    const bool is_queen = colony && colony->ant_queen.get() == &game_object();
    if (loose && !loose->is_reservated && loose->type == "dirt" && !is_queen)
      rules.see_dirt_piece(&other);
    return;
  }
  rules.Detect_pheromon(marker);
}

}  // namespace myrmex
