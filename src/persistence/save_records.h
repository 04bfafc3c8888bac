#pragma once
// The save file's lines as values: what each record says, or why its line is skipped. Reading a
// line never touches a scene, so the save check and the fuzzer read files exactly as a load does.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace myrmex {

enum class RecordKind {
  player,             // "p"
  queen,              // "q"
  chamber_and_queen,  // "chpos"
  food_chamber,       // "fch"
  larva_chamber,      // "fchl"
  protein_chamber,    // "fchp"
  puppae_chamber,     // "fchlp"
  kills,              // "stc"
  ant,                // "a": nest ant or forager by caste
  young_queen,        // "aq"
  male,               // "am"
  food_source,        // "fssu"
  larva,              // "l"
  apple,              // "fa"
  protein,            // "fp"
  berry,              // "fb"
  dirt,               // "dp"
  wall,               // "wall"
  egg,                // "e"
  nest_piece,         // "n"
  unknown,            // any other tag: ignored
};

std::string_view tag_of(RecordKind kind);
// The kind a tag names (exact, case-sensitive); unknown for any other text.
RecordKind kind_of_tag(std::string_view tag);

struct SaveHeader {
  int scene_index = 1;
  int mode = 0;  // 0 normal, 1 sandbox
};

// One record line. Fields a kind does not use keep their defaults.
struct SaveRecord {
  static constexpr size_t kKillKinds = 7;
  static constexpr size_t kRocks = 2;

  RecordKind kind = RecordKind::unknown;
  bool has_position = false;  // fields 1 to 3 read: nothing of the line acts without them
  Vec3 pos{0.f};
  std::optional<float> energy;                          // "p", "q"
  std::optional<float> farest_z;                        // "p" with a sixth field
  int caste = 0;                                        // "q", "a", "aq", "am"
  bool is_soldier = false;                              // "a"
  std::optional<Vec3> queen_pos;                        // "chpos"
  std::array<std::optional<int>, kKillKinds> killed{};  // "stc": the counters given
  float size = 0.f;                                     // "fssu"
  Vec3 scale{1.f};                                      // "fssu", "dp"
  int type = 0;                                         // "fssu"
  float growth = 0.5f, food = 0.5f;                     // "l"
  Vec3 rot{0.f};                                        // "wall", "n"
  std::string name;                                     // "n": the template's name
  bool is_active = false;                               // "n"
  std::array<Vec3, kRocks> rock_pos{}, rock_start{};    // "n": zero when absent
  // Why the line is skipped (empty: it is not). "p", "chpos" and "stc" keep what they read
  // before the fault, which a load applies: their fields act one after the other.
  std::string error;
  // The log text of a skip: "error" for food sources and walls, "Read Error" for the rest.
  const char* log_text() const;
};

// The first line; none when its scene index or mode is not an integer.
std::optional<SaveHeader> read_save_header(std::string_view line);
SaveRecord read_save_record(std::string_view line);

// The lines of a text, a final line feed ending the last line rather than starting another one;
// a carriage return before a line feed is dropped.
std::vector<std::string_view> save_lines(std::string_view text);

}  // namespace myrmex
