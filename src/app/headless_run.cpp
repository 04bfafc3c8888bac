#include "app/headless_run.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"

namespace myrmex {

int run_headless(const HeadlessOptions& options) {
  Engine engine(options.seed);
  engine.register_scene(0, [](Scene& scene) { scene.create("Main Camera"); });
  engine.load(0);
  const auto frames = static_cast<uint64_t>(std::llround(options.seconds / options.frame_time));
  for (uint64_t i = 0; i < frames && !engine.quit_requested(); ++i)
    engine.frame(options.frame_time);
  Scene& scene = *engine.scene();
  std::printf("frames: %" PRIu64 "\n", scene.time().frame_count);
  std::printf("simulated seconds: %.3f\n", scene.time().time);
  std::printf("state hash: %016" PRIx64 "\n", scene.state_hash());
  return 0;
}

}  // namespace myrmex
