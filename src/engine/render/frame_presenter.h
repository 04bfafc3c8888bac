#pragma once
// FramePresenter (an engine service): lets work that takes many frames' time inside one frame
// (populating a colony of thousands, reading a large save) show how far it has got. The window
// sets `draw` to put the current scene's widgets on the screen at once; headless it stays empty
// and presenting does nothing. Calls closer together than `min_interval` are skipped, so that
// showing progress costs the work almost nothing.

#include <chrono>
#include <functional>

namespace myrmex {

class FramePresenter {
 public:
  using Clock = std::chrono::steady_clock;

  std::function<void()> draw;
  Clock::duration min_interval = std::chrono::milliseconds(33);

  // Draws now, unless the last draw was less than min_interval ago; true when it drew.
  bool present() {
    if (!draw) return false;
    const Clock::time_point now = Clock::now();
    if (drawn_ && now - last_ < min_interval) return false;
    drawn_ = true;
    last_ = now;
    draw();
    return true;
  }

 private:
  bool drawn_ = false;
  Clock::time_point last_{};
};

}  // namespace myrmex
