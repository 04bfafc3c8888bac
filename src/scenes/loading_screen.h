#pragma once
// The loading screen's look, one for the menu (while it opens a game) and the game scenes (while
// they are made and populated): the title, a line under it, the bar and its step.

#include <string>

#include "engine/core/scene.h"

namespace myrmex {

class Loading_Screen;

// A canvas named `name` over everything else, shown.
Loading_Screen& build_loading_screen(Scene& scene, const std::string& name,
                                     const std::string& subtitle);

}  // namespace myrmex
