#include "app/headless_run.h"

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"

namespace myrmex {

int run_headless(const HeadlessOptions& options) {
  Engine engine(options.seed);
  int index = options.scene;
  if (index < 0) {
    index = 1000;
    engine.register_scene(index, [](Scene& scene) { scene.create("Main Camera"); });
  } else {
    SceneSetup setup;
    if (!options.data_folder.empty()) setup.navigation_cache = options.data_folder / "navcache";
    register_scenes(engine, setup);
  }
  if (!engine.load(index)) {
    std::fprintf(stderr, "myrmex: no scene %d\n", options.scene);
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  double load_seconds = -1.0;
  const auto frames = static_cast<uint64_t>(std::llround(options.seconds / options.frame_time));
  for (uint64_t i = 0; i < frames && !engine.quit_requested(); ++i) {
    engine.frame(options.frame_time);
    if (load_seconds < 0.0) {
      auto* builder = engine.scene()->find_component<WorldBuilder>();
      if (!builder || builder->done())
        load_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
  }
  Scene& scene = *engine.scene();
  std::printf("frames: %" PRIu64 "\n", scene.time().frame_count);
  std::printf("simulated seconds: %.3f\n", scene.time().time);
  if (auto* builder = scene.find_component<WorldBuilder>()) {
    std::printf("world: species %d, %s in %.2f s (navigation %.2f s%s), %zu objects\n",
                builder->world().species, builder->done() ? "loaded" : "still loading",
                load_seconds, builder->navigation_seconds(),
                builder->navigation_from_cache() ? ", cached" : "", scene.object_count());
  }
  std::printf("state hash: %016" PRIx64 "\n", scene.state_hash());
  return 0;
}

}  // namespace myrmex
