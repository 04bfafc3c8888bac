#pragma once
// A colony's census at one moment: its adults by kind, its brood by stage, its stored food by
// kind, its kills, and the brood events the message ticker has seen. The headless run prints it
// and writes it as CSV.

#include <array>
#include <ostream>
#include <string>

namespace myrmex {

class Scene;

struct ColonyReport {
  double time = 0.0;  // simulated seconds
  int foragers = 0;   // soldiers not included
  int nest_ants = 0;
  int soldiers = 0;
  int males = 0;
  int princesses = 0;
  bool queen_alive = false;
  float queen_energy = 0.f;
  int eggs = 0;
  int larvae = 0;
  int pupae = 0;
  int stored_apple = 0;
  int stored_berry = 0;
  int stored_protein = 0;
  int stored_food = 0;  // every stored item, of any kind
  int kills = 0;
  std::array<int, 7> kills_by_kind{};  // the colony's counters, in its order of insect kinds
  int eggs_laid = 0;                   // ticker messages posted so far
  int larvae_hatched = 0;
  int adults_emerged = 0;

  bool operator==(const ColonyReport&) const = default;
};

// The census of the scene's colony (zeros when the scene has none).
ColonyReport take_colony_report(const Scene& scene);

std::string colony_report_csv_header();
std::string to_csv_row(const ColonyReport& report);
// A few readable lines.
void print_colony_report(std::ostream& out, const ColonyReport& report);

}  // namespace myrmex
