/*
 * Builds a world of twenty random walkers from a seed, steps it a given number of frames and
 * compares state hashes between runs.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace myrmex {
namespace {

// Wanders randomly: enough to make the world's state depend on the seed.
struct Wanderer : ComponentOf<Wanderer> {
  void update() override {
    // The walkers draw from one scene generator, so their update order decides which numbers each
    // gets.
    Random& r = scene().random();
    transform().translate({r.range(-1.f, 1.f), 0.f, r.range(-1.f, 1.f)});
    // The upper end is excluded, so the chance is 1 in 100: about 60 crumbs from 20 walkers in 300
    // frames.
    if (r.range(0, 100) == 0)
      scene().create("crumb").transform().set_position(transform().position());
  }
};

uint64_t run_world(uint64_t seed, int frames) {
  Engine engine(seed);
  engine.register_scene(1, [](Scene& scene) {
    for (int i = 0; i < 20; ++i) scene.create("ant").add_component<Wanderer>();
  });
  engine.load(1);
  for (int i = 0; i < frames; ++i) engine.frame(1.f / 60.f);
  return engine.scene()->state_hash();
}

TEST(Determinism, SameSeedSameWorldDifferentSeedDifferentWorld) {
  EXPECT_EQ(run_world(5, 300), run_world(5, 300));
  EXPECT_NE(run_world(5, 300), run_world(6, 300));
  EXPECT_NE(run_world(5, 300), run_world(5, 301));
}

}  // namespace
}  // namespace myrmex
