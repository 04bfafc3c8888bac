#include "app/window_app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/demo_scene.h"
#include "app/frame_breakdown.h"
#include "app/lineup_scene.h"
#include "app/saved_game.h"
#include "colony/colony_report.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/files/data_folder.h"
#include "engine/files/settings_store.h"
#include "engine/render/quality.h"
#include "persistence/game_info.h"
#include "render/front_end.h"
#include "render/mesh_library.h"
#include "scenes/build_panel_setup.h"
#include "scenes/lineup.h"
#include "scenes/scene_registry.h"
#include "scenes/species.h"
#include "scenes/world_builder.h"

namespace myrmex {

namespace {

// The game scenes' graphics settings choose their own level; the demo shows the renderer at a
// good one.
constexpr int kDemoQuality = 4;

// The player's settings live in the data folder; without one they last as long as the process.
void use_settings_store(Engine& engine, const std::filesystem::path& data) {
  if (!data.empty()) engine.services().set(std::make_shared<SettingsStore>(DataFolder(data)));
}

void add_demo_terrain(render::GlRenderer& renderer) {
  const float half = demo::kTerrainHalfSize;
  // The grid is centred on the origin: it starts at -half on both axes and is twice half wide.
  const render::MeshId terrain = renderer.add_mesh(
      "terrain", render::make_terrain_grid(160, 160, {-half, -half}, {2.f * half, 2.f * half},
                                           demo::terrain_height, render::terrain_colour));
  // Gentle hills barely shade themselves; the depth map is for what stands on them.
  renderer.set_casts_shadows(terrain, false);
}

// The demo scene (index 0) or the game's scenes; returns the index to load.
int register_scenes_for(Engine& engine, render::FrontEnd& front, int scene,
                        const std::filesystem::path& data, bool model_lineup = false) {
  if (scene < 0) {
    engine.register_scene(0, model_lineup ? lineup::build : demo::build);
    add_demo_terrain(front.renderer());
    return 0;
  }
  SceneSetup setup;
  if (!data.empty()) setup.navigation_cache = data / "navcache";
  setup.data_folder = data;
  register_scenes(engine, setup);
  return scene;
}

// Runs frames until a game scene's world is built and populated (the loading screen is gone).
void finish_loading(Engine& engine, render::FrontEnd& front) {
  for (int i = 0; i < 900; ++i) {
    if (world_loaded(*engine.scene())) return;
    front.pump_events();
    engine.frame(1.f / 60.f);
  }
}

// The game the window plays: the scene to open and the save file F5 writes (and, for a
// continued game, the one it loads).
struct WindowGame {
  int scene = 1;
  std::filesystem::path save_file;
  bool continued = false;
};

// Empty when the saved game cannot be opened at all; a first line that does not parse is left
// to the load, which shows it on the loading screen.
std::optional<WindowGame> choose_window_game(const PlayOptions& options) {
  WindowGame game;
  game.scene = options.scene;
  const std::string& name =
      options.continue_name.empty() ? options.save_name : options.continue_name;
  game.save_file = options.data_folder / save_file_name(name);
  if (options.continue_name.empty()) return game;
  game.continued = true;
  const SavedGameScene saved = saved_game_scene(game.save_file);
  if (!saved.readable) {
    std::fprintf(stderr, "myrmex: cannot continue %s: %s\n", name.c_str(), saved.error.c_str());
    return std::nullopt;
  }
  // a file whose first line does not parse still opens a game scene, to show why it fails
  game.scene = saved.scene > 0 ? saved.scene : 1;
  return game;
}

}  // namespace

int run_window(const PlayOptions& options) {
  if (options.width < render::kMinWindowWidth || options.height < render::kMinWindowHeight) {
    std::fprintf(stderr, "myrmex: the window must be at least %dx%d (asked for %dx%d)\n",
                 render::kMinWindowWidth, render::kMinWindowHeight, options.width, options.height);
    return 2;
  }
  const std::optional<WindowGame> game = choose_window_game(options);
  if (!game) return 1;
  Engine engine(options.seed);
  engine.services().get<QualitySettings>().set_level(kDemoQuality);
  use_settings_store(engine, options.data_folder);
  if (!options.data_folder.empty())
    engine.services().set(std::make_shared<DataFolder>(options.data_folder));
  try {
    render::FrontEndOptions front_options;
    front_options.window.width = options.width;
    front_options.window.height = options.height;
    front_options.window.fullscreen = options.fullscreen;
    front_options.screenshot_folder = options.data_folder.empty()
                                          ? std::filesystem::path("screenshots")
                                          : options.data_folder / "screenshots";
    render::FrontEnd front(engine, front_options);
    engine.load(register_scenes_for(engine, front, game->scene, options.data_folder));
    if (game->scene > 0) {
      if (game->continued)
        choose_saved_game(*engine.scene(), game->save_file);
      else
        choose_new_game(*engine.scene(), options.size, options.sandbox ? 1 : 0).save_path =
            game->save_file.string();
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto started = last;
    uint64_t frames = 0;
    double render_seconds = 0.0;
    FrameOverlay overlay;
    // A line every ten seconds too: a colony's first seconds are not its usual ones.
    auto period_start = started;
    uint64_t period_frames = 0;
    double period_render = 0.0;
    bool load_reported = !game->continued;
    std::string load_failed;
    while (front.pump_events()) {
      const auto now = Clock::now();
      const float wall = std::chrono::duration<float>(now - last).count();
      // A stall (window dragged, debugger) must not turn into one huge step.
      const float dt = std::clamp(wall, 0.f, 0.1f);
      last = now;
      Scene* scene = engine.scene();
      if (scene) scene->profile().enabled = front.overlay_shown();
      engine.frame(dt);
      const auto drawn = Clock::now();
      front.present(dt);
      const double render = std::chrono::duration<double>(Clock::now() - drawn).count();
      render_seconds += render;
      period_render += render;
      ++period_frames;
      const double period = std::chrono::duration<double>(Clock::now() - period_start).count();
      if (period >= 10.0) {
        log_info("last {:.0f} s: {:.1f} frames per second, drawing {:.0f} % of the time", period,
                 period_frames / period, 100.0 * period_render / period);
        period_start = Clock::now();
        period_frames = 0;
        period_render = 0.0;
      }
      if (front.overlay_shown() && engine.scene())
        // the measured time, not the step's: a slow frame is a slow frame
        if (auto lines = overlay.add_frame(*engine.scene(), render, wall))
          front.set_overlay(*lines);
      ++frames;
      if (!load_reported && engine.scene() && world_loaded(*engine.scene())) {
        load_reported = true;
        load_failed = load_failure(*engine.scene());
        if (load_failed.empty())
          log_info("continued {}: {}", game->save_file.string(),
                   census_line(take_colony_report(*engine.scene())));
      }
      if (options.seconds > 0.0 &&
          std::chrono::duration<double>(now - started).count() >= options.seconds)
        break;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    log_info("{} frames in {:.1f} s ({:.1f} per second), drawing {:.0f} % of the time", frames,
             seconds, seconds > 0.0 ? frames / seconds : 0.0,
             seconds > 0.0 ? 100.0 * render_seconds / seconds : 0.0);
    if (!load_failed.empty()) {
      std::fprintf(stderr, "myrmex: cannot continue %s: %s\n", options.continue_name.c_str(),
                   load_failed.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "myrmex: cannot open the window: %s\n", e.what());
    return 1;
  }
  return 0;
}

int take_screenshot(const ScreenshotOptions& options) {
  Engine engine(options.seed);
  engine.services().get<QualitySettings>().set_level(kDemoQuality);
  use_settings_store(engine, options.data_folder);
  try {
    render::FrontEndOptions front_options;
    front_options.window.width = options.width;
    front_options.window.height = options.height;
    front_options.window.hidden = true;
    front_options.window.vsync = false;
    front_options.audio = false;
    render::FrontEnd front(engine, front_options);
    engine.load(
        register_scenes_for(engine, front, options.scene, options.data_folder, options.lineup));
    if (options.scene > 0 && options.size >= 0) choose_new_game(*engine.scene(), options.size, 0);
    if (options.scene >= 0) {
      finish_loading(engine, front);
      if (auto* builder = engine.scene()->find_component<WorldBuilder>()) {
        if (options.lineup) build_template_lineup(*engine.scene(), builder->world());
        if (!options.build.empty() && !build_at_open_end(builder->world(), options.build)) {
          std::fprintf(stderr, "myrmex: no nest piece kind %s\n", options.build.c_str());
          return 2;
        }
        if (!options.camera.empty() && !use_camera(builder->world(), options.camera)) {
          std::fprintf(stderr, "myrmex: no camera named %s (Camera1, Camera2, Camera3, nest)\n",
                       options.camera.c_str());
          return 2;
        }
      }
    }
    if (!options.show.empty()) {
      GameObject* shown =
          engine.scene() ? engine.scene()->find_including_inactive(options.show) : nullptr;
      if (!shown) {
        std::fprintf(stderr, "myrmex: no scene object named %s\n", options.show.c_str());
        return 2;
      }
      shown->set_active(true);
    }
    const float dt = options.frame_time;
    for (int i = 0; i < std::max(options.frames, 1); ++i) {
      front.pump_events();
      engine.frame(dt);
    }
    // Poses ease in over the frames the scene has run.
    const render::RgbaImage image =
        front.capture(options.width, options.height, dt * static_cast<float>(options.frames));
    if (std::string why; !render::write_png(options.out, image, &why)) {
      std::fprintf(stderr, "myrmex: cannot write %s: %s\n", options.out.c_str(), why.c_str());
      return 1;
    }
    std::printf("wrote %s (%dx%d after %d frames)\n", options.out.c_str(), image.width,
                image.height, options.frames);
    std::fflush(stdout);  // a sanitizer's exit after main would skip the flush
  } catch (const std::exception& e) {
    std::fprintf(stderr, "myrmex: cannot render: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace myrmex
