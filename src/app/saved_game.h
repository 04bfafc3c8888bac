#pragma once
// The command line's and the window's side of saved games: which scene a file continues, a
// game scene told to continue a file, whether its load has finished or failed, and the world
// written to a file on request.

#include <filesystem>
#include <optional>
#include <string>

namespace myrmex {

class Scene;
struct ColonyReport;

// The file a game named `name` is saved in, inside the data folder.
std::string save_file_name(const std::string& name);

struct SavedGameScene {
  int scene = -1;         // the game scene the file was written in; -1 when it cannot be read
  bool readable = false;  // the file could be opened and read (its first line may still be bad)
  std::string error;      // why there is no scene, for the player
};

// The game scene a save file continues, from its first line.
SavedGameScene saved_game_scene(const std::filesystem::path& file);

// Makes `scene` continue the game in `file` (its Game_Info asks for a load, not a new world).
void choose_saved_game(Scene& scene, const std::filesystem::path& file);

// The scene's world is there: built, and populated or loaded. A scene without a Loader counts
// as loaded.
bool world_loaded(const Scene& scene);
// Why the scene's saved game could not be loaded; empty when it was, or is still loading.
std::string load_failure(const Scene& scene);

// The report's numbers as "name=value" words, for a log line that tests can read back.
std::string census_line(const ColonyReport& report);

// Writes the scene's world to `file`; empty on success, else why it failed.
std::string save_world(Scene& scene, const std::filesystem::path& file);

}  // namespace myrmex
