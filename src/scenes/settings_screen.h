#pragma once
// The graphics and sound settings screen: preset buttons, the fine sliders, apply and the sound
// effects toggle, all wired to a Performance_manager. The menu's settings panel and the game's
// settings screen are both this.

#include <functional>

#include "engine/core/scene.h"

namespace myrmex {

class Performance_manager;

// Builds the screen's widgets under `parent` (a widget object or a canvas) and makes them the
// manager's sliders and buttons. With `back`, a "Back" button runs it. Returns the panel, shown;
// build before the manager starts, so that its start fills the sliders.
GameObject& build_settings_screen(Scene& scene, Transform& parent, Performance_manager& manager,
                                  std::function<void()> back = {});

}  // namespace myrmex
