/*
 * Links the command line and the window to the game's own loading and saving by finding components
 * in a scene and setting or reading their fields. To continue a game, a caller gets the scene
 * number from saved_game_scene, loads that scene, marks it with choose_saved_game, then runs
 * frames until world_loaded is true and asks load_failure how it went.
 */
#include "app/saved_game.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "colony/colony_report.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "persistence/data_manager.h"
#include "persistence/game_info.h"
#include "persistence/loader.h"
#include "scenes/world_builder.h"

namespace myrmex {

namespace fs = std::filesystem;

std::string save_file_name(const std::string& name) {
  return name + Data_Manager::kSaveSuffix;
}

SavedGameScene saved_game_scene(const fs::path& file) {
  SavedGameScene saved;
  std::error_code ec;
  // A folder can open as a stream on some platforms, so the probe below would not reliably catch
  // it.
  if (fs::is_directory(file, ec)) {
    saved.error = file.string() + " is a folder";
    return saved;
  }
  if (std::ifstream probe(file); !probe) {
    saved.error = "cannot read " + file.string() + ": " + std::strerror(errno);
    return saved;
  }
  // Stays true when the first line is bad, which lets the window open a scene and show the reason
  // there.
  saved.readable = true;
  const std::optional<int> scene = Data_Manager::read_ant_species(file.string());
  if (!scene) {
    saved.error = "its first line is not a saved game's (scene;mode)";
  } else if (*scene < 1 || *scene > 3) {
    saved.error = "its first line names scene " + std::to_string(*scene) + ", which is no game";
  } else {
    saved.scene = *scene;
  }
  return saved;
}

void choose_saved_game(Scene& scene, const fs::path& file) {
  // The size and mode are only fillers here, since the file brings its own.
  Game_Info& info = choose_new_game(scene, -1, 0);
  info.new_game = false;
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  info.save_path = (ec ? file : absolute).string();
}

bool world_loaded(const Scene& scene) {
  if (const auto* builder = scene.find_component<WorldBuilder>(); builder && !builder->done())
    return false;
  const auto* loader = scene.find_component<Loader>();
  return !loader || loader->is_loaded;
}

// Empty also means "still loading", so ask only after world_loaded.
std::string load_failure(const Scene& scene) {
  const auto* loader = scene.find_component<Loader>();
  return loader && loader->is_loaded ? loader->load_error : std::string();
}

std::string census_line(const ColonyReport& report) {
  const std::string names = colony_report_csv_header();
  const std::string values = to_csv_row(report);
  std::string line;
  size_t n = 0, v = 0;
  // Walks both rows in step, one comma at a time. For "a,b" and "3,7" the first pass adds "a=3"
  // and moves both to 2, the second adds "b=7" and moves both to 4, past the end. The "<=" keeps
  // an empty last field.
  while (n <= names.size() && v <= values.size()) {
    const size_t n_end = std::min(names.find(',', n), names.size());
    const size_t v_end = std::min(values.find(',', v), values.size());
    if (!line.empty()) line += ' ';
    line += names.substr(n, n_end - n) + '=' + values.substr(v, v_end - v);
    n = n_end + 1;
    v = v_end + 1;
  }
  return line;
}

std::string save_world(Scene& scene, const fs::path& file) {
  GameObject* saver = scene.find(Data_Manager::kObjectName);
  Data_Manager* data = saver ? saver->get_component<Data_Manager>() : nullptr;
  if (!data) return "the scene has no game to save";
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  const std::string path = (ec ? file : absolute).string();
  // the writer takes the path from the game's choice when there is one
  if (GameObject* holder = scene.find(Game_Info::kObjectName))
    if (auto* info = holder->get_component<Game_Info>()) info->save_path = path;
  data->save_game_path = path;
  if (data->save_game(path)) return {};
  // An empty string means success, so a failure without a reason needs words of its own.
  return data->save_error.empty() ? "the save failed" : data->save_error;
}

}  // namespace myrmex
