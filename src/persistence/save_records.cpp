/*
 * Parses record lines by their tag. read_save_record splits a line, reads the position, looks the
 * tag up in kTags and lets read_kind take the fields that belong to that kind. A Fields object
 * turns the texts into values and writes the first fault straight into the record's error. From
 * then on its typed reads return nothing, so read_kind can mostly read on without testing each
 * step.
 */
#include "persistence/save_records.h"

#include <utility>

#include "persistence/save_format.h"

namespace myrmex {

namespace {

using save_format::parse_bool;
using save_format::parse_float;
using save_format::parse_int;

// Both lookups walk this table: a kind without an entry has an empty tag and cannot be read from a
// file.
constexpr std::pair<RecordKind, std::string_view> kTags[] = {
    {RecordKind::player, "p"},
    {RecordKind::queen, "q"},
    {RecordKind::chamber_and_queen, "chpos"},
    {RecordKind::food_chamber, "fch"},
    {RecordKind::larva_chamber, "fchl"},
    {RecordKind::protein_chamber, "fchp"},
    {RecordKind::puppae_chamber, "fchlp"},
    {RecordKind::kills, "stc"},
    {RecordKind::ant, "a"},
    {RecordKind::young_queen, "aq"},
    {RecordKind::male, "am"},
    {RecordKind::food_source, "fssu"},
    {RecordKind::larva, "l"},
    {RecordKind::apple, "fa"},
    {RecordKind::protein, "fp"},
    {RecordKind::berry, "fb"},
    {RecordKind::dirt, "dp"},
    {RecordKind::wall, "wall"},
    {RecordKind::egg, "e"},
    {RecordKind::nest_piece, "n"},
};

// Reads typed fields of one line; the first fault is kept and every later read fails.
class Fields {
 public:
  // The error string is held by reference, must outlive this object and doubles as its state:
  // empty means no fault so far.
  Fields(std::vector<std::string_view> fields, std::string& error)
      : fields_(std::move(fields)), error_(error) {}
  size_t size() const { return fields_.size(); }
  std::string_view text(size_t i) const { return i < fields_.size() ? fields_[i] : ""; }
  bool ok() const { return error_.empty(); }
  void fail(std::string why) {
    if (ok()) error_ = std::move(why);
  }

  std::optional<float> number(size_t i) { return read(i, parse_float, "a number"); }
  std::optional<int> integer(size_t i) { return read(i, parse_int, "an integer"); }
  std::optional<bool> flag(size_t i) { return read(i, parse_bool, "True or False"); }
  std::optional<Vec3> vector(size_t i) {
    // The three reads run from left to right, so the fault names the first bad component. Both
    // later reads then return nothing and leave that message alone.
    auto x = number(i), y = number(i + 1), z = number(i + 2);
    if (!x || !y || !z) return std::nullopt;
    return Vec3(*x, *y, *z);
  }

 private:
  template <class Parse>
  auto read(size_t i, Parse parse, const char* what) -> decltype(parse(std::string_view())) {
    if (!ok()) return std::nullopt;
    // For "a;1;2" the position read gets fields 1 and 2 and then reports "field 3 missing (the
    // line has 3)".
    if (i >= fields_.size()) {
      error_ = "field " + std::to_string(i) + " missing (the line has " +
               std::to_string(fields_.size()) + ")";
      return std::nullopt;
    }
    auto value = parse(fields_[i]);
    if (!value) error_ = "field " + std::to_string(i) + " is not " + what;
    return value;
  }

  std::vector<std::string_view> fields_;
  std::string& error_;
};

void read_kind(Fields& f, SaveRecord& r) {
  switch (r.kind) {
    case RecordKind::player:
      r.energy = f.number(4);
      if (f.size() >= 6) r.farest_z = f.number(5);
      break;
    case RecordKind::queen:
      if (auto c = f.integer(4)) r.caste = *c;
      // a missing or bad energy is no fault of the line: the queen starts full
      if (f.ok()) r.energy = f.size() == 6 ? parse_float(f.text(5)).value_or(1.f) : 1.f;
      break;
    case RecordKind::chamber_and_queen:
      r.queen_pos = f.vector(4);
      break;
    case RecordKind::kills:
      // Counter j sits in field j + 1, so the first three counters are the same fields already
      // read as the position. They must pass there as numbers before they are read here as
      // integers. A shorter line leaves the remaining counters unset, and a bad one ends the loop
      // with the earlier ones kept.
      for (size_t j = 0; j < SaveRecord::kKillKinds && j + 1 < f.size() && f.ok(); ++j)
        r.killed[j] = f.integer(j + 1);
      break;
    case RecordKind::ant:
    case RecordKind::young_queen:
    case RecordKind::male:
      if (auto c = f.integer(4)) r.caste = *c;
      // the caste picks the ant's lists: any other code would file it nowhere
      if (f.ok() && r.caste != 0 && r.caste != 1) f.fail("field 4 is no caste (0 or 1)");
      // A line with only five fields is valid and leaves the ant a non-soldier.
      if (r.kind == RecordKind::ant && f.size() >= 6)
        if (auto s = f.flag(5)) r.is_soldier = *s;
      break;
    case RecordKind::food_source:
      if (auto s = f.number(4)) r.size = *s;
      if (auto s = f.vector(5)) r.scale = *s;
      if (auto t = f.integer(8)) r.type = *t;
      break;
    case RecordKind::larva:
      if (f.size() < 5) break;
      // parse_float is called directly here, not through f.number, so an unreadable growth is no
      // fault of the line. Growth and food then both keep their default of 0.5, and food is not
      // even looked at.
      if (auto g = parse_float(f.text(4))) {
        r.growth = *g;
        if (f.size() >= 6) r.food = parse_float(f.text(5)).value_or(0.5f);
      }
      break;
    case RecordKind::dirt:
      if (auto s = f.vector(4)) r.scale = *s;
      break;
    case RecordKind::wall:
      if (auto s = f.vector(4)) r.rot = *s;
      break;
    case RecordKind::nest_piece:
      if (f.size() < 9) {
        f.flag(8);  // names the missing field
        break;
      }
      r.name = std::string(f.text(4));
      if (auto s = f.vector(5)) r.rot = *s;
      if (auto a = f.flag(8)) r.is_active = *a;
      for (size_t k = 0; k < SaveRecord::kRocks; ++k) {
        // A rock takes six fields, its position and then its start: the first begins at field 9,
        // the second at 15. A line of 9 or 10 fields has no rocks, so one trailing separator does
        // no harm; from 11 fields on, all six of the first rock are required.
        const size_t first = 9 + 6 * k;
        if (f.size() <= first + 1) break;
        if (auto p = f.vector(first)) r.rock_pos[k] = *p;
        if (auto s = f.vector(first + 3)) r.rock_start[k] = *s;
      }
      break;
    // The remaining kinds need nothing beyond the position.
    default:
      break;
  }
}

}  // namespace

std::string_view tag_of(RecordKind kind) {
  for (const auto& [k, tag] : kTags)
    if (k == kind) return tag;
  return "";
}

RecordKind kind_of_tag(std::string_view tag) {
  for (const auto& [k, t] : kTags)
    if (t == tag) return k;
  return RecordKind::unknown;
}

const char* SaveRecord::log_text() const {
  return kind == RecordKind::food_source || kind == RecordKind::wall ? "error" : "Read Error";
}

std::optional<SaveHeader> read_save_header(std::string_view line) {
  const auto fields = save_format::split_fields(line);
  if (fields.size() < 2) return std::nullopt;
  const auto scene = parse_int(fields[0]), mode = parse_int(fields[1]);
  if (!scene || !mode) return std::nullopt;
  return SaveHeader{*scene, *mode};
}

SaveRecord read_save_record(std::string_view line) {
  SaveRecord r;
  Fields f(save_format::split_fields(line), r.error);
  // every line is a position first, whatever its tag
  const std::optional<Vec3> pos = f.vector(1);
  // The kind is set before the early return, because log_text and the save check's message depend
  // on it for a line with a bad position too.
  r.kind = kind_of_tag(f.text(0));
  if (!pos) return r;
  r.has_position = true;
  r.pos = *pos;
  read_kind(f, r);
  return r;
}

std::vector<std::string_view> save_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t from = 0; from < text.size();) {
    size_t end = text.find('\n', from);
    // The next start is worked out before end is replaced by the text's size. For "a\r\nb" the
    // start goes from 0 to 3 to 4, giving "a" and "b". The lines are views into the text and live
    // only as long as it does.
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    from = next;
  }
  return lines;
}

}  // namespace myrmex
