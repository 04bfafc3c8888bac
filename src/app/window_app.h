#pragma once
// The windowed commands: play (open the window on the menu, on a game scene, where the player
// walks, or on the demo) and screenshot (render the scene offscreen after some frames and write a
// PNG).

#include <cstdint>
#include <filesystem>
#include <string>

namespace myrmex {

struct PlayOptions {
  uint64_t seed = 1;
  bool fullscreen = false;
  int width = 1280;
  int height = 720;
  double seconds = 0.0;  // 0: until the window is closed
  int scene = 0;         // -1: the demo scene; 0 the menu, 1..3 a species
  int size = -1;         // index into Loader::kWorldSizes; -1: the scene's own counts
  bool sandbox = false;  // the new game's mode
  std::filesystem::path data_folder;
  std::string save_name = "quick";  // F5 saves the game to <data folder>/NAME_savegame.dat
  std::string continue_name;        // a saved game to continue (and save to); empty: a new one
};

struct ScreenshotOptions {
  std::string out;
  int width = 1280;
  int height = 720;
  int frames = 30;
  uint64_t seed = 1;
  int scene = -1;       // -1: the demo scene
  std::string camera;   // Camera1..3 or "nest"; empty: the scene's own
  bool lineup = false;  // every model side by side (with a scene: every template)
  std::string build;    // a nest piece kind built at the open tunnel's end; empty: none
  int size = -1;        // world size of a new game; -1: the scene's own
  std::string show;     // the name of a hidden object shown before the frames run; empty: none
  float frame_time = 1.f / 60.f;
  std::filesystem::path data_folder;
};

// Both return the process exit code: 0 on success, 1 when the window or file fails.
int run_window(const PlayOptions& options);
int take_screenshot(const ScreenshotOptions& options);

}  // namespace myrmex
