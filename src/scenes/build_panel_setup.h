#pragma once
// The build panel's contents: a button for each kind of nest piece, each testing whether its
// kind fits at the build point, and a closing button last.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace myrmex {

struct GameWorld;
class Build_Panel;

// Fills `panel` (its earlier children stay first) and gives it its Build_Panel (needs the nest and
// the piece templates). `close` runs when the player closes the panel without building.
Build_Panel& build_kind_buttons(Scene& scene, GameWorld& world, GameObject& panel,
                                std::function<void()> close);

// The kinds of piece the player can build, by template name.
std::vector<std::string> buildable_piece_kinds();
// Starts building `kind` at the open tunnel's build point, as the nest view does (it stands a
// tenth of a second later); false for an unknown kind or a used-up point.
bool build_at_open_end(GameWorld& world, const std::string& kind);

}  // namespace myrmex
