// Saving in a real window: F5 pressed as a key on the keyboard, the ticker's answer, the game
// continued by `myrmex play --continue`, and a save that cannot be loaded shown on the loading
// screen with its way out. Pictures of the ticker and the error screen go to the build's
// screens/ folder to be looked at.

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "colony/colony_report.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "persistence/game_info.h"
#include "persistence/loader.h"
#include "presentation/load_failure.h"
#include "render/front_end.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "support/temp_folder.h"
#include "window/test_window.h"
#include "window/window_events.h"

namespace myrmex::render {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.f / 60.f;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A game scene in a window, new or continued, run until its world has loaded.
struct SaveWindow {
  SaveWindow(const fs::path& save, bool continued) : engine(5) {
    register_scenes(engine, {cache.path(), 1});
    front = std::make_unique<FrontEnd>(engine, myrmex::test::test_window_options(kWidth, kHeight));
    engine.load(1);
    Game_Info& info = choose_new_game(*engine.scene(), 0, 0);
    info.save_path = save.string();
    info.new_game = !continued;
    for (int i = 0; i < 1200 && !loaded(); ++i) frame();
  }
  Scene& scene() { return *engine.scene(); }
  bool loaded() {
    auto* builder = scene().find_component<WorldBuilder>();
    auto* loader = scene().find_component<Loader>();
    return builder && builder->done() && loader && loader->is_loaded;
  }
  void frame() {
    front->pump_events();
    engine.frame(kFrame);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void key(SDL_Keycode code, bool down) {
    myrmex::test::push_key(SDL_GetWindowID(front->window().sdl_window()), code, down);
  }
  void press(SDL_Keycode code) {
    key(code, true);
    frame();
    key(code, false);
    frame();
  }
  std::string ticker() {
    const GameObject* line = scene().find("Info_Text");
    return line ? line->get_component<Text>()->text : "<no ticker>";
  }
  void shoot(const std::string& name) {
    const RgbaImage image = front->capture(kWidth, kHeight, kFrame);
    const fs::path folder = MYRMEX_SCREENS_DIR;
    fs::create_directories(folder);
    EXPECT_TRUE(write_png(folder / name, image));
  }

  test::TempFolder cache;
  Engine engine;
  std::unique_ptr<FrontEnd> front;
};

// A folder the game takes as its own: its marker is there.
void make_data_folder(const fs::path& folder) {
  fs::create_directories(folder);
  std::ofstream(folder / ".myrmex-data").put('\n');
}

int run_myrmex(const std::string& arguments) {
  const std::string command = std::string(MYRMEX_EXECUTABLE) + " " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The "name=value" words of the log line a continued game writes once it has loaded.
std::map<std::string, std::string> continued_census(const std::string& log) {
  std::map<std::string, std::string> census;
  std::smatch line;
  if (!std::regex_search(log, line, std::regex("continued [^:]*: ([^\n]*)"))) return census;
  const std::string words = line[1];
  const std::regex word("([a-z_]+)=([^ ]+)");
  for (auto it = std::sregex_iterator(words.begin(), words.end(), word);
       it != std::sregex_iterator(); ++it)
    census[(*it)[1]] = (*it)[2];
  return census;
}

TEST(SaveWindow, F5SavesTheGameAndPlayContinueBringsItBack) {
  test::TempFolder data;
  make_data_folder(data.path());
  const fs::path save = data.path() / "quick_savegame.dat";
  ColonyReport saved;
  {
    SaveWindow game(save, false);
    ASSERT_TRUE(game.loaded());
    game.key(SDLK_w, true);
    game.frames(90);
    game.key(SDLK_w, false);
    game.frames(30);
    ASSERT_FALSE(fs::exists(save));
    game.press(SDLK_F5);
    saved = take_colony_report(game.scene());
    ASSERT_TRUE(fs::exists(save));
    EXPECT_EQ(game.ticker(), "Game saved.");
    game.frames(20);
    game.shoot("save_ticker_saved.png");
  }
  ASSERT_GT(saved.foragers + saved.nest_ants, 0);

  ASSERT_EQ(run_myrmex("play --data-dir " + data.path().string() +
                       " --continue quick --seconds 20 --width 800 --height 600"),
            0);
  const auto census = continued_census(read_file(data.path() / "myrmex.log"));
  ASSERT_FALSE(census.empty()) << "no 'continued' line in the log";
  const std::map<std::string, int> expected{{"foragers", saved.foragers},
                                            {"nest_ants", saved.nest_ants},
                                            {"soldiers", saved.soldiers},
                                            {"males", saved.males},
                                            {"princesses", saved.princesses},
                                            {"queen_alive", saved.queen_alive ? 1 : 0},
                                            {"eggs", saved.eggs},
                                            {"larvae", saved.larvae},
                                            {"pupae", saved.pupae},
                                            {"stored_apple", saved.stored_apple},
                                            {"stored_berry", saved.stored_berry},
                                            {"stored_protein", saved.stored_protein},
                                            {"kills", saved.kills}};
  for (const auto& [name, value] : expected) {
    ASSERT_TRUE(census.count(name)) << name;
    EXPECT_EQ(census.at(name), std::to_string(value)) << name;
  }
}

TEST(SaveWindow, ASaveThatFailsSaysSoAndNeverSaved) {
  test::TempFolder data;
  // the folder the save should go to is not there
  const fs::path save = data.path() / "gone" / "quick_savegame.dat";
  SaveWindow game(save, false);
  ASSERT_TRUE(game.loaded());
  game.press(SDLK_F5);
  EXPECT_FALSE(fs::exists(save));
  EXPECT_EQ(game.ticker(), "The game could not be saved: your last save is kept.");
  // a good save after a failed one replaces its message, and the failure does not come round
  fs::create_directories(save.parent_path());
  game.press(SDLK_F5);
  EXPECT_EQ(game.ticker(), "Game saved.");
  for (int i = 0; i < 5; ++i) {
    game.frames(static_cast<int>(4.f / kFrame));
    EXPECT_NE(game.ticker(), "The game could not be saved: your last save is kept.");
  }
}

TEST(SaveWindow, AnUnreadableSaveShowsItsErrorOnTheLoadingScreenAndEscLeaves) {
  test::TempFolder data;
  make_data_folder(data.path());
  const fs::path save = data.path() / "bad_savegame.dat";
  const std::string broken = "this is no header\np;1;2;3;1;1\n";
  std::ofstream(save) << broken;
  {
    SaveWindow game(save, true);
    ASSERT_TRUE(game.loaded());
    game.frames(2);
    const auto* failure = game.scene().find_component<Load_Failure>();
    ASSERT_NE(failure, nullptr);
    ASSERT_TRUE(failure->shown());
    ASSERT_NE(failure->message(), nullptr);
    EXPECT_NE(failure->message()->text.find("cannot be loaded"), std::string::npos);
    const GameObject* screen = game.scene().find("Loading_Screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->active_self());
    // F5 behind the error must not write an empty world over the player's file
    game.press(SDLK_F5);
    EXPECT_EQ(read_file(save), broken);
    game.shoot("save_load_error.png");
    EXPECT_FALSE(game.engine.quit_requested());
    game.press(SDLK_ESCAPE);
    EXPECT_TRUE(game.engine.quit_requested());
  }
  // the command ends by itself with the error, not behind a screen that never goes
  EXPECT_EQ(run_myrmex("play --data-dir " + data.path().string() +
                       " --continue bad --seconds 20 --width 800 --height 600"),
            1);
  EXPECT_EQ(run_myrmex("play --data-dir " + data.path().string() +
                       " --continue missing --seconds 20 --width 800 --height 600"),
            1);
}

}  // namespace
}  // namespace myrmex::render
