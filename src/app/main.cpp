// myrmex: the game's command line. Sub-commands: run (headless simulation).

#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "app/headless_run.h"
#include "engine/core/log.h"
#include "engine/files/data_folder.h"

namespace {

// One line on stderr, exit 2: the usage-error contract of every sub-command.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "myrmex: %s (see myrmex --help)\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Myrmex: an ant-colony game. Without a sub-command it starts a headless run."};
  app.require_subcommand(0, 1);
  std::string data_dir;
  app.add_option("--data-dir", data_dir, "Folder for saves, settings and the log");

  myrmex::HeadlessOptions run_options;
  CLI::App* run = app.add_subcommand("run", "Run the simulation without a window and print a report");
  bool headless = false;
  run->add_flag("--headless", headless, "Run without a window (the only mode for now)");
  run->add_option("--seconds", run_options.seconds, "Simulated seconds")->check(CLI::NonNegativeNumber);
  run->add_option("--seed", run_options.seed, "Random seed");
  run->add_option("--dt", run_options.frame_time, "Fixed frame time in seconds")
      ->check(CLI::Range(0.0001, 1.0));
  run->add_option("--scene", run_options.scene, "Scene to load: 0 the menu, 1..3 the species")
      ->check(CLI::Range(0, 3));

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return usage_error(e.what());
  }

  myrmex::DataFolder folder(data_dir.empty() ? myrmex::DataFolder::default_root()
                                             : std::filesystem::path(data_dir));
  if (folder.ensure_exists()) myrmex::configure_log(folder.root() / "myrmex.log");

  run_options.data_folder = folder.root();
  return myrmex::run_headless(run_options);
}
