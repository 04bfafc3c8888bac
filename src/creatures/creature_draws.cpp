#include "creatures/creature_draws.h"

#include "engine/core/scene.h"

namespace myrmex {

namespace {
// Keeps the creatures' stream apart from the scene's, which starts from the bare seed.
constexpr uint64_t kStreamSalt = 0x6372656174757265ull;
}  // namespace

CreatureDraws::CreatureDraws(Scene& scene)
    : SceneSystem(scene), random(scene.seed() ^ kStreamSalt) {}

Random& creature_draws(Scene& scene) {
  return scene.system<CreatureDraws>().random;
}

}  // namespace myrmex
