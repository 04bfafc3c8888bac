/*
 * Takes a census of the scene's colony into a ColonyReport and formats that record as CSV or
 * readable text. Adults, stored food and kills come from the colony's own lists and counters,
 * brood from a search of the whole scene, and brood events from the ticker's message list. The CSV
 * header and row are built separately, so their column order has to change together.
 */
#include "colony/colony_report.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "colony/egg.h"
#include "colony/larva_brain.h"
#include "engine/core/scene.h"
#include "presentation/info.h"

namespace myrmex {

namespace {

template <class T>
int alive(const std::vector<Ref<T>>& list) {
  // Entries are weak references that may outlive their targets, so the list's size would count the
  // dead too.
  return static_cast<int>(
      std::count_if(list.begin(), list.end(), [](const Ref<T>& entry) { return bool(entry); }));
}

int posted(const Info& info, int message) {
  return static_cast<int>(
      std::count(info.current_message_list.begin(), info.current_message_list.end(), message));
}

// One column per insect kind, named after it ("kills_enemy_ant").
std::string kill_columns() {
  // Each name brings its own leading comma, so the result attaches directly to the fixed header.
  std::string columns;
  for (const char* kind : AntColony::kInsectKindNames) {
    std::string name = kind;
    std::replace(name.begin(), name.end(), ' ', '_');
    columns += ",kills_" + name;
  }
  return columns;
}

// Separators go between entries only: counts 2, 0, 1 begin "2,0,1" unnamed, or "mantis 2, spider
// 0, scorpion 1" when named and separated by ", ".
std::string kill_list(const ColonyReport& r, const char* separator, bool named) {
  std::string out;
  for (size_t k = 0; k < r.kills_by_kind.size(); ++k) {
    if (k) out += separator;
    if (named) out += std::string(AntColony::kInsectKindNames[k]) + " ";
    out += std::to_string(r.kills_by_kind[k]);
  }
  return out;
}

}  // namespace

ColonyReport take_colony_report(const Scene& scene) {
  ColonyReport r;
  r.time = scene.time().time;
  const AntColony* colony = scene.find_component<AntColony>();
  if (!colony) return r;
  // Soldiers share the foragers' list, so each live ant goes to one counter or the other.
  for (const Ref<Ant_Brain>& entry : colony->fouragier_ant)
    if (const Ant_Brain* ant = entry.get()) ++(ant->is_soldier ? r.soldiers : r.foragers);
  r.nest_ants = alive(colony->nest_ant);
  r.males = alive(colony->male_ant);
  r.princesses = alive(colony->queen_ant);
  if (const GameObject* queen = colony->ant_queen.get()) {
    if (const auto* brain = queen->get_component<Ant_Brain>()) {
      r.queen_alive = true;
      r.queen_energy = brain->enegy_level;
    }
  }
  for (const Egg* egg : scene.find_components<Egg>())
    if (!egg->is_template) ++r.eggs;
  // is_pupa goes by growth, so a pupa is counted from 0.9 on, before it starts to emerge at 1.
  for (const Larva_Brain* larva : scene.find_components<Larva_Brain>())
    if (!larva->is_template) ++(larva->is_pupa() ? r.pupae : r.larvae);
  r.stored_apple = alive(colony->apple_list);
  r.stored_berry = alive(colony->berry_list);
  r.stored_protein = alive(colony->protein_list);
  // Counted from its own list, not summed from the three kinds above.
  r.stored_food = alive(colony->food);
  // The report writes its array length as a plain 7; this stops the build if the colony's number
  // of kinds changes, since the copy below could then run past the end.
  static_assert(std::tuple_size_v<decltype(r.kills_by_kind)> == AntColony::kInsectKinds);
  std::copy(colony->killed_insect.begin(), colony->killed_insect.end(), r.kills_by_kind.begin());
  r.kills = std::accumulate(colony->killed_insect.begin(), colony->killed_insect.end(), 0);
  if (const Info* info = scene.find_component<Info>()) {
    r.eggs_laid = posted(*info, Info::kEggLaid);
    r.larvae_hatched = posted(*info, Info::kLarvaHatched);
    r.adults_emerged = posted(*info, Info::kNewAdult);
  }
  return r;
}

std::string colony_report_csv_header() {
  return "time,foragers,nest_ants,soldiers,males,princesses,queen_alive,queen_energy,eggs,"
         "larvae,pupae,stored_apple,stored_berry,stored_protein,stored_food,kills,eggs_laid,"
         "larvae_hatched,adults_emerged" +
         kill_columns();
}

std::string to_csv_row(const ColonyReport& r) {
  char line[512];
  // These 19 values follow the fixed header's order; the seven kill counts added below make 26
  // columns.
  std::snprintf(line, sizeof line, "%.2f,%d,%d,%d,%d,%d,%d,%.3f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d",
                r.time, r.foragers, r.nest_ants, r.soldiers, r.males, r.princesses,
                r.queen_alive ? 1 : 0, static_cast<double>(r.queen_energy), r.eggs, r.larvae,
                r.pupae, r.stored_apple, r.stored_berry, r.stored_protein, r.stored_food, r.kills,
                r.eggs_laid, r.larvae_hatched, r.adults_emerged);
  std::string row = line;
  row += ',';
  row += kill_list(r, ",", false);
  return row;
}

void print_colony_report(std::ostream& out, const ColonyReport& r) {
  char line[512];
  std::snprintf(line, sizeof line,
                "colony at %.1f s: ants %d foragers, %d nest ants, %d soldiers, %d males, "
                "%d princesses; queen %s (energy %.2f)\n"
                "  brood: %d eggs, %d larvae, %d pupae (so far %d laid, %d hatched, %d emerged)\n"
                "  stored food: %d apple, %d berry, %d protein (%d items)\n"
                "  kills %d: ",
                r.time, r.foragers, r.nest_ants, r.soldiers, r.males, r.princesses,
                r.queen_alive ? "alive" : "none", static_cast<double>(r.queen_energy), r.eggs,
                r.larvae, r.pupae, r.eggs_laid, r.larvae_hatched, r.adults_emerged, r.stored_apple,
                r.stored_berry, r.stored_protein, r.stored_food, r.kills);
  // The formatted text ends in the kill total and a colon, which the per-kind list continues.
  out << line << kill_list(r, ", ", true) << '\n';
}

}  // namespace myrmex
