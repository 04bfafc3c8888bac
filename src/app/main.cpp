// myrmex: the game's command line. Sub-commands: play (the window, also the default), run
// (headless simulation) and screenshot (a PNG of the scene).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/colony_bench.h"
#include "app/command_line_values.h"
#include "app/headless_run.h"
#include "app/save_check_command.h"
#include "app/saved_game.h"
#include "app/window_app.h"
#include "engine/core/log.h"
#include "engine/files/data_folder.h"
#include "persistence/loader.h"
#include "scenes/build_panel_setup.h"

namespace {

// One line on stderr, exit 2: the usage-error contract of every sub-command.
int usage_error(const std::string& message) {
  // The message is passed as an argument, not as the format, so a percent sign typed on the
  // command line prints as it is.
  std::fprintf(stderr, "myrmex: %s (see myrmex --help)\n", message.c_str());
  return 2;
}

// Simulated seconds: finite and at most ten years of game time, so a run always ends.
const CLI::Validator kSeconds = myrmex::cli::real(0.0, myrmex::cli::kMostSeconds);
// A measurement past an hour of game time is a mistake, and its frame count would overflow.
const CLI::Validator kBenchSeconds = myrmex::cli::real(0.0, 3600.0);
const CLI::Validator kFrameTime = myrmex::cli::real(0.0001, 1.0);
const CLI::Validator kScene = myrmex::cli::whole(0, 3);

// The Loader's size table decides which world sizes exist.
constexpr int kLargestWorldSize = static_cast<int>(myrmex::Loader::kWorldSizes.size()) - 1;
// Indexes run from 0 to the table's length less one, so a table of five sizes would accept 0..4.
// Validators see only values that were typed, which lets the options keep -1 as their "not given"
// default.
const CLI::Validator kWorldSize = myrmex::cli::whole(0, kLargestWorldSize);
const std::string kSizeHelp = "World size of a new game: 0.." + std::to_string(kLargestWorldSize);

// A game's name becomes a file name in the data folder.
const CLI::Validator kGameName(
    [](const std::string& name) -> std::string {
      // An empty string accepts the name and any other text is the error shown. The check runs on
      // the finished file name, suffix included; a name of no letters would still give a non-empty
      // file name, hence the separate test for empty.
      return !name.empty() && myrmex::DataFolder::is_safe_name(myrmex::save_file_name(name))
                 ? ""
                 : "a game's name must make a file name in the data folder (not empty, no '/')";
    },
    "NAME");

}  // namespace

// Works in a fixed order: declare every option, parse, refuse combinations that make no sense,
// settle and claim the data folder, open the log there, then run exactly one command. Usage errors
// and folder problems return 2 before any game starts; otherwise the command's own code is
// returned. With no sub-command the last branch of the choice opens the window on play's defaults.
int main(int argc, char** argv) {
  // Logging starts without a file, since the data folder is known only after parsing; the second
  // call below adds one.
  myrmex::configure_log();
  CLI::App app{"Myrmex: an ant-colony game. Without a sub-command it opens the game window."};
  app.require_subcommand(0, 1);
  // --data-dir is taken before the sub-command and after it, and listed in each one's help.
  std::string data_dir;
  // The options are kept so that their counts can be asked later: the shared string alone cannot
  // tell an empty folder name from an option that was not given.
  std::vector<CLI::Option*> data_dir_options;
  // Each command gets its own option object, but they all write to the same data_dir.
  auto add_data_dir = [&](CLI::App* command) {
    data_dir_options.push_back(command->add_option(
        "--data-dir", data_dir,
        "Folder for saves, settings and the log: new, empty, or one myrmex made"));
  };
  add_data_dir(&app);

  // Options are bound to these fields by reference, so each struct must live until parsing is
  // over. A field whose option is absent keeps the default from its declaration.
  myrmex::HeadlessOptions run_options;
  CLI::App* run =
      app.add_subcommand("run", "Run the simulation without a window and print a report");
  bool headless = false;
  run->add_flag("--headless", headless, "Run without a window (run always does)");
  run->add_option("--seconds", run_options.seconds, "Simulated seconds")->check(kSeconds);
  run->add_option("--seed", run_options.seed, "Random seed")->check(myrmex::cli::seed());
  run->add_option("--dt", run_options.frame_time, "Fixed frame time in seconds")->check(kFrameTime);
  run->add_option("--scene", run_options.scene, "Scene to load: 0 the menu, 1..3 the species")
      ->check(kScene);
  run->add_option("--size", run_options.size, kSizeHelp)->check(kWorldSize);
  run->add_flag("--sandbox", run_options.sandbox, "The new game is a sandbox game");
  run->add_option("--report-every", run_options.report_every,
                  "Print a colony report every this many simulated seconds")
      ->check(kSeconds);
  run->add_option("--csv", run_options.csv, "Write the colony reports to this CSV file");
  run->add_option("--save", run_options.save, "Save the world to this file at the end");
  run->add_option("--save-every", run_options.save_every,
                  "With --save: save also every this many simulated seconds")
      ->check(kSeconds);
  run->add_option("--load", run_options.load,
                  "Continue the game saved in this file (for --seconds after its load)");

  myrmex::PlayOptions play_options;
  CLI::App* play = app.add_subcommand("play", "Open the game window (the default)");
  play->add_flag("--fullscreen", play_options.fullscreen, "Start in fullscreen (F11 toggles)");
  play->add_option("--width", play_options.width, "Window width in pixels")
      ->check(myrmex::cli::whole(320, 16384));
  play->add_option("--height", play_options.height, "Window height in pixels")
      ->check(myrmex::cli::whole(200, 16384));
  play->add_option("--seed", play_options.seed, "Random seed")->check(myrmex::cli::seed());
  play->add_option("--scene", play_options.scene,
                   "Scene: 0 the menu, 1..3 a game of that species (default: 0)")
      ->check(kScene);
  play->add_option("--size", play_options.size, kSizeHelp)->check(kWorldSize);
  play->add_flag("--sandbox", play_options.sandbox, "The new game is a sandbox game");
  // Kept apart from play_options because it becomes a scene number only after the combination
  // checks, which need to know that --demo itself was typed.
  bool demo = false;
  play->add_flag("--demo", demo, "Open the demo meadow instead of a game scene");
  play->add_option("--seconds", play_options.seconds,
                   "Close the window after this many seconds (0: never)")
      ->check(kSeconds);
  play->add_option("--save-name", play_options.save_name,
                   "The game's name: F5 saves it to NAME_savegame.dat in the data folder")
      ->check(kGameName);
  // Takes the same validator as --save-name because both names go through save_file_name to reach
  // the same file.
  play->add_option("--continue", play_options.continue_name,
                   "Continue the game saved under this name (F5 saves it there again)")
      ->check(kGameName);

  myrmex::ScreenshotOptions shot_options;
  CLI::App* shot =
      app.add_subcommand("screenshot", "Render the scene after some frames and write a PNG");
  shot->add_option("--out", shot_options.out, "PNG file to write")->required();
  shot->add_option("--width", shot_options.width, "Image width in pixels")
      ->check(myrmex::cli::whole(16, 8192));
  shot->add_option("--height", shot_options.height, "Image height in pixels")
      ->check(myrmex::cli::whole(16, 8192));
  shot->add_option("--frames", shot_options.frames, "Frames to run before the picture")
      ->check(myrmex::cli::whole(1, 100000));
  shot->add_option("--seed", shot_options.seed, "Random seed")->check(myrmex::cli::seed());
  shot->add_option("--scene", shot_options.scene,
                   "Scene: 0 the menu, 1..3 the species (default: demo)")
      ->check(kScene);
  shot->add_option("--camera", shot_options.camera, "Camera1, Camera2, Camera3 or nest")
      ->check(CLI::IsMember({"Camera1", "Camera2", "Camera3", "nest"}));
  shot->add_option("--size", shot_options.size, kSizeHelp)->check(kWorldSize);
  shot->add_option("--dt", shot_options.frame_time, "Fixed frame time in seconds")
      ->check(kFrameTime);
  shot->add_flag("--lineup", shot_options.lineup,
                 "Every model side by side; with --scene, every template in front of the nest");
  // The allowed words come from the build panel's own list, so a new piece kind is accepted here
  // without an edit.
  shot->add_option("--build", shot_options.build,
                   "With --scene: a nest piece of this kind built at the open tunnel's end first")
      ->check(CLI::IsMember(myrmex::buildable_piece_kinds()));
  shot->add_option("--show", shot_options.show,
                   "A hidden scene object shown for the picture (e.g. Settings_Screen)");

  std::string checked_file;
  CLI::App* check = app.add_subcommand(
      "save-check", "Tell what a save file holds and every line a load would skip (exit 1)");
  check->add_option("FILE", checked_file, "The save file")->required();

  // The colony bench is created further down and gets its --data-dir there. save-check accepts the
  // option too, but returns before the folder is looked at.
  for (CLI::App* command : {run, play, shot, check}) add_data_dir(command);

  myrmex::ColonyBenchOptions bench_options;
  CLI::App* bench = app.add_subcommand("bench", "Measure the game");
  // A plain "bench" with nothing after it is a parse error and ends with exit code 2.
  bench->require_subcommand(1);
  CLI::App* colony_bench =
      bench->add_subcommand("colony", "Frame cost of a colony of N ants in a game scene");
  colony_bench
      ->add_option("--ants", bench_options.ants, "Number of ants (7 foragers : 3 nest ants)")
      ->check(myrmex::cli::whole(1, 1000000));
  colony_bench->add_option("--seconds", bench_options.seconds, "Simulated seconds to measure")
      ->check(kBenchSeconds);
  colony_bench->add_option("--warmup", bench_options.warmup, "Simulated seconds before measuring")
      ->check(kBenchSeconds);
  colony_bench->add_option("--scene", bench_options.scene, "Game scene 1..3")
      ->check(myrmex::cli::whole(1, 3));
  colony_bench->add_option("--seed", bench_options.seed, "Random seed")->check(myrmex::cli::seed());
  colony_bench->add_option("--dt", bench_options.frame_time, "Fixed frame time in seconds")
      ->check(kFrameTime);
  colony_bench
      ->add_option("--threads", bench_options.threads,
                   "Worker threads beside the game's (0: none; default: up to 4)")
      ->check(myrmex::cli::whole(0, 64));
  colony_bench->add_option("--csv", bench_options.csv, "Write every measured frame's time here");
  // The transformer turns the word into its enum value during parsing and ignores case, so "Both"
  // and "both" give the same result; a word outside the map is a parse error.
  colony_bench
      ->add_option("--insects", bench_options.insects,
                   "The meadow's insects: alive, none, or both in turn, side by side")
      ->transform(CLI::CheckedTransformer(
          std::map<std::string, myrmex::BenchInsects>{{"alive", myrmex::BenchInsects::alive},
                                                      {"none", myrmex::BenchInsects::none},
                                                      {"both", myrmex::BenchInsects::both}},
          CLI::ignore_case));
  add_data_dir(colony_bench);

  try {
    // A request for help also arrives as an exception. Its types derive from ParseError, so they
    // have to be caught first; otherwise --help would print one error line and return 2 instead of
    // the help text and 0.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return usage_error(e.what());
  }

  // A new game's choices mean something only in a game scene.
  if (*run && run_options.scene < 1 && run_options.load.empty() &&
      (run_options.size >= 0 || run_options.sandbox || run_options.report_every > 0.0 ||
       !run_options.csv.empty()))
    return usage_error("--size, --sandbox, --report-every and --csv need --scene 1..3 or --load");
  // Scene 0 is the menu, where the player has no world yet to apply a size or mode to. The play
  // checks are skipped when no sub-command was typed, which is fine because play's options can
  // then only hold their defaults.
  if (*play && play_options.scene < 1 && (play_options.size >= 0 || play_options.sandbox))
    return usage_error("--size and --sandbox need --scene 1..3");
  // A saved game brings its own scene, world and mode.
  if (*run && !run_options.load.empty() &&
      (run->count("--scene") > 0 || run_options.size >= 0 || run_options.sandbox))
    return usage_error(
        "--load takes its scene, size and mode from the file: drop --scene, "
        "--size and --sandbox");
  // The menu and the empty scene hold no world to write, so this is refused before simulating
  // rather than after the whole run.
  if (*run && !run_options.save.empty() && run_options.scene < 1 && run_options.load.empty())
    return usage_error("--save needs a game: --scene 1..3 or --load");
  if (*run && run_options.save_every > 0.0 && run_options.save.empty())
    return usage_error("--save-every needs --save");
  // The scene is tested by count and not by value, because a typed "--scene 0" conflicts as well
  // and looks the same as the default. Size needs no count: a typed one is at least 0.
  if (*play && !play_options.continue_name.empty()) {
    if (play->count("--scene") > 0 || play_options.size >= 0 || play_options.sandbox || demo)
      return usage_error(
          "--continue takes its scene, size and mode from the save: drop "
          "--scene, --size, --sandbox and --demo");
    if (play->count("--save-name") > 0)
      return usage_error("--continue saves under the name it continues: drop --save-name");
  }
  // Has to come before the next check, which would also catch the demo but answer with advice
  // about the menu.
  if (*play && demo && play->count("--save-name") > 0)
    return usage_error("--save-name needs a game scene, not the demo");
  if (*play && play_options.scene < 1 && play->count("--save-name") > 0)
    return usage_error(
        "--save-name names a game started with --scene 1..3 (the menu names its own)");

  // Both a picture of the demo and one of the menu are refused here, since the named cameras are
  // looked up in a game scene's built world.
  if (*shot && !shot_options.camera.empty() && shot_options.scene < 1)
    return usage_error("--camera needs --scene 1..3");
  if (*shot && !shot_options.build.empty() && shot_options.scene < 1)
    return usage_error("--build needs --scene 1..3");

  // save-check only reads the file it is given: no data folder, no log file.
  if (*check) return myrmex::run_save_check(checked_file);

  // True when the option was typed in any of its places, before the sub-command or after it.
  const bool data_dir_given = std::any_of(data_dir_options.begin(), data_dir_options.end(),
                                          [](const CLI::Option* o) { return o->count() > 0; });
  // An empty name, as from an unset shell variable, is an error; falling back to the default
  // folder would put files where the user did not ask for them.
  if (data_dir_given && data_dir.empty()) return usage_error("--data-dir needs a folder name");
  // Only the default can come back empty; a folder that was typed is taken as it stands.
  const std::optional<std::filesystem::path> root =
      data_dir_given ? std::optional(std::filesystem::path(data_dir))
                     : myrmex::DataFolder::default_root();
  if (!root) {
    std::fprintf(stderr, "myrmex: no data folder: set --data-dir or HOME\n");
    return 2;
  }
  const myrmex::DataFolder folder(*root);
  // The argument is true only for the default folder, so claim can tell it from one the user
  // named. Nothing may be written under the root until this has succeeded.
  if (const myrmex::FileResult claimed = folder.claim(!data_dir_given); !claimed) {
    std::fprintf(stderr, "myrmex: %s\n", claimed.error.c_str());
    return 2;
  }
  // Comes after the claim, so a refused folder does not get a log file.
  myrmex::configure_log(folder.root() / "myrmex.log");

  // Every command that runs the game shares one root, so saves and settings written by one are
  // found by the others.
  shot_options.data_folder = play_options.data_folder = folder.root();
  run_options.data_folder = bench_options.data_folder = folder.root();
  // A negative scene is what register_scenes_for takes as the demo. Set this late, it also wins
  // over a typed scene: "--demo --scene 2" opens the demo.
  if (demo) play_options.scene = -1;
  // `run` never opens a window; --headless says so explicitly.
  int code = *shot           ? myrmex::take_screenshot(shot_options)
             : *run          ? myrmex::run_headless(run_options)
             : *colony_bench ? myrmex::run_colony_bench(bench_options)
                             : myrmex::run_window(play_options);
  // A log that could not be written is a failed run, though its work was done.
  spdlog::default_logger()->flush();
  // The flush above comes first so that a write still waiting in the buffer can fail in time to be
  // seen here. Only a 0 is replaced, which keeps a command's own failure code.
  if (code == 0 && myrmex::log_file_failed()) code = 1;
  return code;
}
