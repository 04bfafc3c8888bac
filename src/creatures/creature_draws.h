#pragma once
// CreatureDraws: the random stream of the insects and of the bodies they leave. It starts from
// the scene's seed but never draws on the scene's own stream, so a meadow with insects gives every
// ant, fruit and dig the same draws as one without them.

#include "engine/core/random.h"
#include "engine/core/scene_system.h"

namespace myrmex {

class CreatureDraws final : public SceneSystem {
 public:
  explicit CreatureDraws(Scene& scene);

  Random random;
};

// The creatures' stream of `scene`, made on first use.
Random& creature_draws(Scene& scene);

}  // namespace myrmex
