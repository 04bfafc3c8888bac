#pragma once
// The build panel's contents: a button for each kind of nest piece, each testing whether its
// kind fits at the build point, and a closing button last.

#include <functional>

#include "engine/core/scene.h"

namespace myrmex {

struct GameWorld;
class Build_Panel;

// Fills `panel` (its earlier children stay first) and gives it its Build_Panel (needs the nest and
// the piece templates). `close` runs when the player closes the panel without building.
Build_Panel& build_kind_buttons(Scene& scene, GameWorld& world, GameObject& panel,
                                std::function<void()> close);

}  // namespace myrmex
