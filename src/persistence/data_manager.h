#pragma once
// Data_Manager: the save and load component on the scene object named "Saver". It writes the
// whole world into the game's save file and rebuilds a saved world from it, record by record,
// through the Loader's creation operations. A save replaces the file in one step: a failed or
// interrupted one leaves the previous save as it was.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/files/data_folder.h"

namespace myrmex {

class AntColony;
class FileOps;
class FoodSourceGenerator;
class Loader;
class Nest_Info;
class Player_Brain;
struct SaveRecord;

class Data_Manager final : public ComponentOf<Data_Manager> {
 public:
  static constexpr const char* kObjectName = "Saver";
  static constexpr const char* kSavePattern = "*savegame.dat";
  static constexpr const char* kSaveSuffix = "_savegame.dat";
  static constexpr float kChamberReloadDelay = 0.3f;
  // The scene's own nest pieces lead the chamber list and are never written.
  static constexpr size_t kOwnChambers = 4;

  Ref<Player_Brain> player;
  Ref<AntColony> colony;
  Ref<Nest_Info> nest;
  Ref<FoodSourceGenerator> source_generator;
  Ref<Loader> generator;
  std::string save_game_name = "quick";
  std::string save_game_path;
  int is_sandbox_mode = 0;  // 0 normal, 1 sandbox
  int scene_index = 1;      // written in the header: the game scene of this species
  // The app's data folder; at start the engine's DataFolder service, when there is one.
  std::filesystem::path data_folder;
  // Why the last load failed as a whole (an unreadable file or first line); empty after a good
  // one. The file is then kept as it is: save_game refuses to write over it.
  std::string load_error;
  std::string save_error;       // why the last save failed; empty after a good one
  FileOps* file_ops = nullptr;  // none: the real file system (tests make it fail)
  // Told after each record a load has read: how many of how many.
  std::function<void(size_t done, size_t total)> on_record;

  // The save file of a game named `name` in `folder`.
  static std::filesystem::path save_path_for(const std::filesystem::path& folder,
                                             std::string_view name);

  // Sets the default save path (in the data folder; none without one), clears dead saves'
  // temporaries and logs the saves present.
  void start() override;

  // Writes the world to save_game_path (the argument is not used). False, with save_error and
  // "Save Error" in the log, when the file could not be written: the previous save stands.
  bool save_game(const std::string& filename = {});
  // The file's text as save_game writes it.
  std::string save_text() const;
  // Rebuilds the saved world. False, with load_error, when the file cannot be read or its first
  // line does not parse; a bad record line only skips that line ("Read Error" in the log).
  bool load_saved_game(const std::string& save_game_pth);
  bool load_save_text(std::string_view text);
  // The scene index in the file's first line; 1 for a file without lines, none (logged) when the
  // file cannot be read or the field is not an integer.
  static std::optional<int> read_ant_species(const std::string& save_game_pth);
  void reloade_chambers(const std::string& save_game_pth);
  Routine reload_nest_chamber(std::string save_game_pth);
  // Names of the save files in the data folder (also to the log); leftovers of saves that died
  // part-way are removed first.
  std::vector<std::string> check_saves();

  void visit_refs(RefVisitor& visit) override;

 private:
  void apply(const SaveRecord& record, size_t line_number);
  bool rebuild_chamber(const SaveRecord& record);
};

}  // namespace myrmex
