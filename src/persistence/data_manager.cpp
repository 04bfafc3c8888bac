/*
 * Writes the running game to a text save and builds it up again from one. save_text() gives a
 * header line and then one record a line; load_save_text() reads such lines back and apply() turns
 * each into calls on the Loader, the food source generator or objects already in the scene. Record
 * order matters, since a later record may need or correct what an earlier one made. A failed load
 * leaves load_error set, and save_game() refuses to write while it is. reloade_chambers() saves,
 * removes the built nest pieces and has a delayed routine rebuild them from that file.
 */
#include "persistence/data_manager.h"

#include <fstream>
#include <sstream>

#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "colony/egg.h"
#include "colony/larva_brain.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/files/atomic_file.h"
#include "nest/build_initiator.h"
#include "nest/chamber.h"
#include "nest/dirt_block.h"
#include "nest/nest_info.h"
#include "persistence/game_info.h"
#include "persistence/loader.h"
#include "persistence/save_format.h"
#include "persistence/save_records.h"
#include "persistence/save_rotation.h"
#include "player/player_brain.h"
#include "world/food_source.h"
#include "world/food_source_generator.h"

namespace fs = std::filesystem;

namespace myrmex {

namespace {

using save_format::append;
using save_format::append_text;

std::string record(std::string_view tag, Vec3 pos) {
  std::string line(tag);
  append(line, pos);
  return line;
}

void end_line(std::string& text, const std::string& line) {
  text += line;
  text += '\n';
}

// The whole file as text; empty with `error` set when it cannot be read.
std::string read_file(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file is no error here: it gives an empty text, which the callers judge.
  if (in.bad()) error = "cannot read " + path;
  return text.str();
}

// A copy's name without the 7 characters instantiation appended.
std::string template_name(const std::string& name) {
  constexpr size_t kSuffix = 7;
  // A name of 12 characters keeps its first 5; one of 7 or fewer gives an empty name.
  return name.size() > kSuffix ? name.substr(0, name.size() - kSuffix) : std::string();
}

}  // namespace

fs::path Data_Manager::save_path_for(const fs::path& folder, std::string_view name) {
  return folder / (std::string(name) + kSaveSuffix);
}

void Data_Manager::start() {
  if (data_folder.empty())
    if (const DataFolder* folder = scene().services().find<DataFolder>())
      data_folder = folder->root();
  // without a data folder there is no default: a save then needs the menu's choice
  if (!data_folder.empty()) save_game_path = (data_folder / (save_game_name + ".dat")).string();
  check_saves();
}

std::vector<std::string> Data_Manager::check_saves() {
  if (data_folder.empty()) return {};
  for (const std::string& name : remove_stale_temporaries(data_folder))
    log_info("removed {}, left by a save that did not finish", name);
  std::vector<std::string> names = DataFolder(data_folder).list(kSavePattern);
  for (const std::string& name : names) log_info("{}", name);
  return names;
}

// Builds the text record by record; references to objects that have gone are skipped. Player and
// colony are both optional, but without a colony the text ends after the player's line. Lines are
// applied in this order on loading, so the queen has to stay ahead of "chpos", which needs her to
// exist.
std::string Data_Manager::save_text() const {
  std::string text = save_format::format_int(scene_index);
  append(text, is_sandbox_mode);
  text += '\n';
  const AntColony* c = colony.get();
  if (const Player_Brain* p = player.get()) {
    std::string line = record("p", p->transform().position());
    append(line, p->enegy_level);
    append(line, p->farest_z);
    end_line(text, line);
  }
  const GameObject* queen = c ? c->ant_queen.get() : nullptr;
  if (queen) {
    std::string line = record("q", queen->transform().position());
    append(line, 1);
    const auto* brain = queen->get_component<Ant_Brain>();
    // A queen without Ant_Brain is saved with energy 1, the same value a load assumes when the
    // field is missing.
    append(line, brain ? brain->enegy_level : 1.f);
    end_line(text, line);
  }
  if (!c) return text;
  // without a queen only the marker's own record carries it
  if (c->food_chamber && queen) {
    // On loading, the "q" record makes the queen at the colony's nest if there is one; this record
    // comes after it and puts her where she stood.
    std::string line = record("chpos", c->food_chamber->position());
    append(line, queen->transform().position());
    end_line(text, line);
  }
  for (const auto& [tag, marker] :
       {std::pair{"fch", &c->food_chamber}, std::pair{"fchl", &c->larva_chamber},
        std::pair{"fchp", &c->protein_chamber}, std::pair{"fchlp", &c->puppae_chamber}})
    if (const Transform* t = marker->get()) end_line(text, record(tag, t->position()));
  {
    std::string line = "stc";
    // One field per entry, told apart by place alone, so reordering killed_insect would change
    // what existing saves mean.
    for (int killed : c->killed_insect) append(line, killed);
    end_line(text, line);
  }
  // The caste written comes from the list an ant is in, not from the ant. Nest ants and foragers
  // share the tag "a" and are told apart by this field: 1 for nest_ant, 0 for fouragier_ant.
  auto ants = [&](const char* tag, const std::vector<Ref<Ant_Brain>>& list, int caste) {
    for (const Ref<Ant_Brain>& entry : list)
      if (const Ant_Brain* ant = entry.get()) {
        std::string line = record(tag, ant->transform().position());
        append(line, caste);
        append(line, ant->is_soldier);
        end_line(text, line);
      }
  };
  ants("a", c->nest_ant, 1);
  ants("aq", c->queen_ant, 1);
  ants("am", c->male_ant, 0);
  if (const FoodSourceGenerator* g = source_generator.get())
    for (const Ref<GameObject>& entry : g->food_sources)
      if (const GameObject* o = entry.get())
        if (const auto* source = o->get_component<Food_Source>()) {
          std::string line = record("fssu", o->transform().position());
          append(line, source->size);
          append(line, o->transform().local_scale());
          append(line, source->type);
          end_line(text, line);
        }
  ants("a", c->fouragier_ant, 0);
  for (const Ref<GameObject>& entry : c->larva)
    if (const GameObject* o = entry.get())
      if (const auto* larva = o->get_component<Larva_Brain>()) {
        std::string line = record("l", o->transform().position());
        append(line, larva->growth);
        append(line, larva->food);
        end_line(text, line);
      }
  for (const auto& [tag, list] :
       {std::pair{"fa", &c->apple_list}, std::pair{"fp", &c->protein_list},
        std::pair{"fb", &c->berry_list}})
    for (const Ref<GameObject>& entry : *list)
      if (const GameObject* o = entry.get()) end_line(text, record(tag, o->transform().position()));
  for (const Ref<GameObject>& entry : c->dirt_pices)
    if (const GameObject* o = entry.get()) {
      std::string line = record("dp", o->transform().position());
      append(line, o->transform().local_scale());
      end_line(text, line);
    }
  for (const Ref<GameObject>& entry : c->nest_wall)
    if (const GameObject* o = entry.get()) {
      std::string line = record("wall", o->transform().position());
      append(line, rotation_to_save(o->transform()));
      end_line(text, line);
    }
  // Eggs are found by tag across the scene, not through a colony list. The template egg is left
  // out, or it would come back as a real egg on loading.
  for (const GameObject* o : scene().find_all_with_tag("egg"))
    if (const Egg* egg = o->get_component<Egg>(); egg && !egg->is_template)
      end_line(text, record("e", o->transform().position()));
  // The scene brings its first kOwnChambers pieces itself, so only those after them are saved.
  if (const Nest_Info* n = nest.get())
    for (size_t i = kOwnChambers; i < n->chmaber_list.size(); ++i) {
      const GameObject* piece = n->chmaber_list[i].get();
      if (!piece) continue;
      const Chamber* chamber = piece->get_component<Chamber>();
      std::string line = record("n", piece->transform().position());
      append_text(line, template_name(piece->name));
      append(line, rotation_to_save(piece->transform()));
      // A piece without a Chamber has nothing to dig and counts as finished.
      const bool finished = !chamber || chamber->is_active;
      append(line, finished);
      // Only a closed piece needs its rocks: for each, its place relative to the parent and the
      // start of its dig path, from which the progress can be worked out again. A rock without
      // DirtBlock writes zeros to keep the field count.
      if (!finished)
        for (const Ref<GameObject>& rock : chamber->rock)
          if (const GameObject* stone = rock.get()) {
            append(line, stone->transform().local_position());
            const auto* block = stone->get_component<DirtBlock>();
            append(line, block ? block->start_vector : Vec3(0.f));
          }
      end_line(text, line);
    }
  return text;
}

bool Data_Manager::save_game(const std::string& /*filename*/) {
  // A Game_Info in the scene wins over the path set in start(), and its path stays in
  // save_game_path for reloade_chambers().
  if (const GameObject* holder = scene().find(Game_Info::kObjectName))
    if (const auto* info = holder->get_component<Game_Info>()) save_game_path = info->save_path;
  save_error.clear();
  // Writing now would replace a file the game never took in with a world that lacks its contents.
  // The block lasts until a later load clears load_error.
  if (!load_error.empty())
    save_error = "the save file could not be read when the game was loaded; it is kept as it was";
  else if (save_game_path.empty())
    save_error = "no save file chosen";
  if (save_error.empty()) {
    const FileResult written = write_file_atomically(save_game_path, save_text(),
                                                     file_ops ? *file_ops : system_file_ops());
    if (!written) save_error = written.error;
  }
  if (!save_error.empty()) {
    log_error("Save Error: {}", save_error);
    return false;
  }
  log_info("saved {}", save_game_path);
  return true;
}

bool Data_Manager::load_saved_game(const std::string& save_game_pth) {
  load_error.clear();
  std::string text = read_file(save_game_pth, load_error);
  if (!load_error.empty()) {
    log_error("Read Error: {}", load_error);
    return false;
  }
  if (!load_save_text(text)) {
    load_error = save_game_pth + ": " + load_error;
    return false;
  }
  return true;
}

bool Data_Manager::load_save_text(std::string_view text) {
  load_error.clear();
  // The lines are views into text, so the caller's buffer must stay alive and unchanged until the
  // loop ends.
  const std::vector<std::string_view> lines = save_lines(text);
  const std::optional<SaveHeader> header =
      lines.empty() ? std::nullopt : read_save_header(lines.front());
  if (!header) {
    load_error =
        lines.empty() ? "the file is empty" : "the first line is not a saved game's (scene;mode)";
    log_error("Read Error: {}", load_error);
    return false;
  }
  is_sandbox_mode = header->mode;
  for (size_t i = 1; i < lines.size(); ++i) {
    apply(read_save_record(lines[i]), i + 1);
    if (on_record) on_record(i, lines.size() - 1);
  }
  return true;
}

void Data_Manager::apply(const SaveRecord& r, size_t line_number) {
  if (!r.has_position || r.kind == RecordKind::unknown) {
    // a tag not ours is skipped, but only once its position has been read like any other
    if (!r.error.empty()) log_error("{}: line {}: {}", r.log_text(), line_number, r.error);
    return;
  }
  AntColony* c = colony.get();
  Loader* loader = generator.get();
  std::string fault = r.error;
  // True when the object is there and the record was read without error. A read error is kept as
  // the fault, as it came first; otherwise the missing object is named. Since a read error also
  // gives false, nothing that depends on this check is made from a half-read record.
  auto need = [&](bool present, const char* what) {
    if (!present && fault.empty()) fault = std::string("no ") + what + " in the scene";
    return present && r.error.empty();
  };
  auto move = [&](const Ref<Transform>* marker, Vec3 to) {
    // c is tested first: without a colony, marker is null and must not be dereferenced.
    if (need(c && marker->get(), "chamber marker")) (*marker)->set_position(to);
  };
  switch (r.kind) {
    case RecordKind::player:
      // Fields that could not be read keep the player's present values, and the position is taken
      // even if the record has an error.
      if (Player_Brain* p = player.get()) {
        p->transform().set_position(r.pos);
        if (r.energy) p->enegy_level = *r.energy;
        if (r.farest_z) p->farest_z = *r.farest_z;
      } else {
        need(false, "player");
      }
      break;
    case RecordKind::queen:
      if (need(loader && c, "loader")) {
        const Vec3 at = c->nest ? c->nest->position() : r.pos;
        loader->generate_queens2(1, 1, loader->pregab_queen.get(), at, true,
                                 r.energy.value_or(1.f));
      }
      break;
    case RecordKind::chamber_and_queen:
      if (c && c->food_chamber)
        c->food_chamber->set_position(r.pos);
      else
        need(false, "food chamber marker");
      if (r.queen_pos && need(c && c->ant_queen, "queen"))
        c->ant_queen->transform().set_position(*r.queen_pos);
      break;
    case RecordKind::food_chamber:
      move(c ? &c->food_chamber : nullptr, r.pos);
      break;
    case RecordKind::larva_chamber:
      move(c ? &c->larva_chamber : nullptr, r.pos);
      break;
    case RecordKind::protein_chamber:
      move(c ? &c->protein_chamber : nullptr, r.pos);
      break;
    case RecordKind::puppae_chamber:
      move(c ? &c->puppae_chamber : nullptr, r.pos);
      break;
    case RecordKind::kills:
      if (c)
        for (size_t j = 0; j < r.killed.size(); ++j)
          if (r.killed[j]) c->killed_insect[j] = *r.killed[j];
      break;
    case RecordKind::ant:
      // Workers, young queens and males share one call with different templates and a number: 0
      // here, 1 for young queens, 2 for males. Only this one passes the soldier flag on.
      if (need(loader != nullptr, "loader"))
        loader->generate_ants(1, r.caste, loader->pregab_ant.get(), r.pos, false, true, 0,
                              r.is_soldier);
      break;
    case RecordKind::young_queen:
      if (need(loader != nullptr, "loader"))
        loader->generate_ants(1, r.caste, loader->pregab_queen.get(), r.pos, false, true, 1, false);
      break;
    case RecordKind::male:
      if (need(loader != nullptr, "loader"))
        loader->generate_ants(1, r.caste, loader->template_male.get(), r.pos, false, true, 2,
                              false);
      break;
    case RecordKind::food_source:
      if (need(bool(source_generator), "food source generator"))
        source_generator->load_food_source(r.pos, r.type, r.size, r.scale);
      break;
    case RecordKind::larva:
      if (need(loader != nullptr, "loader"))
        loader->generate_larvas(1, r.pos, r.food, r.growth, 0.f);
      break;
    case RecordKind::apple:
    case RecordKind::protein:
    case RecordKind::berry:
      if (need(loader != nullptr, "loader")) {
        GameObject* item = r.kind == RecordKind::apple     ? loader->generate_apple(1, r.pos, 0.f)
                           : r.kind == RecordKind::protein ? loader->generate_protein(1, r.pos, 0.f)
                                                           : loader->generate_berry(1, r.pos, 0.f);
        // a stored item is food the nest ants can take to the larvae, as it was when saved
        if (item && c) c->food.emplace_back(item);
      }
      break;
    case RecordKind::dirt:
      if (need(loader != nullptr, "loader")) loader->generate_dirt(1, r.pos, r.scale, 0.f);
      break;
    case RecordKind::wall:
      if (need(loader != nullptr, "loader")) loader->generate_nest_wall(1, r.pos, r.rot);
      break;
    case RecordKind::egg:
      if (need(loader != nullptr, "loader")) loader->generate_eggs(1, r.pos, 0.f);
      break;
    case RecordKind::nest_piece:
      if (need(loader != nullptr, "loader") && !rebuild_chamber(r))
        fault = "no nest piece named \"" + r.name + "\"";
      break;
    case RecordKind::unknown:
      break;
  }
  if (!fault.empty()) log_error("{}: line {}: {}", r.log_text(), line_number, fault);
}

// False without a loader or when generate_nest() reports failure. Two rock places and two starts
// are passed, matching the two rocks a Chamber handles.
bool Data_Manager::rebuild_chamber(const SaveRecord& r) {
  Loader* loader = generator.get();
  return loader && loader->generate_nest(r.name, r.is_active, r.pos, r.rot, r.rock_pos[0],
                                         r.rock_pos[1], r.rock_start[0], r.rock_start[1]);
}

// Returns the first field of the first line, the header's scene index, without loading anything.
// An empty file gives 1; a file that cannot be read or starts with something else gives no value
// and a logged error.
std::optional<int> Data_Manager::read_ant_species(const std::string& save_game_pth) {
  std::string error;
  const std::string text = read_file(save_game_pth, error);
  if (error.empty()) {
    const std::vector<std::string_view> lines = save_lines(text);
    if (lines.empty()) return 1;
    if (auto index = save_format::parse_int(save_format::split_fields(lines.front()).front()))
      return index;
    error = save_game_pth + ": the first field is not a scene index";
  }
  log_error("Read Error: {}", error);
  return std::nullopt;
}

void Data_Manager::reloade_chambers(const std::string& /*save_game_pth*/) {
  // Saving comes first because the pieces removed below are rebuilt from this file; it also
  // settles save_game_path, which the routine gets.
  save_game();
  if (Player_Brain* p = player.get()) p->respawn_cklciked();
  AntColony* c = colony.get();
  // Otherwise the places of the removed pieces would stay in the list.
  if (c) c->nest_chambers = {};
  if (Nest_Info* n = nest.get())
    while (n->chmaber_list.size() > kOwnChambers) {
      scene().destroy(n->chmaber_list[kOwnChambers]);
      n->chmaber_list.erase(n->chmaber_list.begin() + kOwnChambers);
    }
  start_routine(reload_nest_chamber(save_game_path));
  const Nest_Info* info = c ? c->nest_info.get() : nullptr;
  // Opens the third piece's build point again: a point hidden by leave() becomes active once more,
  // and check_connection() gives it a fresh look-ahead.
  if (info && info->chmaber_list.size() > 2)
    if (const GameObject* piece = info->chmaber_list[2].get())
      if (const auto* chamber = piece->get_component<Chamber>())
        if (GameObject* builder = chamber->builder.get()) {
          builder->set_active(true);
          if (auto* initiator = builder->get_component<Build_Initiator>())
            initiator->check_connection();
        }
}

// The path is taken by value: the routine is still running after its caller has returned, so it
// needs its own copy. Only nest pieces are rebuilt, but the other records are read too, and a read
// error in one of them, say a larva's, also stops the pieces after it.
Routine Data_Manager::reload_nest_chamber(std::string save_game_pth) {
  co_await wait_seconds(kChamberReloadDelay);
  std::string error;
  const std::string text = read_file(save_game_pth, error);
  const std::vector<std::string_view> lines = save_lines(text);
  for (size_t i = 1; i < lines.size() && error.empty(); ++i) {
    const SaveRecord r = read_save_record(lines[i]);
    if (!r.error.empty()) {
      error = "line " + std::to_string(i + 1) + ": " + r.error;
    } else if (r.kind == RecordKind::nest_piece && !rebuild_chamber(r)) {
      error = "line " + std::to_string(i + 1) + ": no nest piece named \"" + r.name + "\"";
    }
  }
  // one fault ends the reload: the chambers after it stay away until the next load
  if (!error.empty()) log_error("Read Error: {}", error);
}

void Data_Manager::visit_refs(RefVisitor& visit) {
  visit(player);
  visit(colony);
  visit(nest);
  visit(source_generator);
  visit(generator);
}

}  // namespace myrmex
