#pragma once
// Load_Failure: when a saved game cannot be loaded, the loading screen comes back with the
// reason and a way out (its Quit button, or Esc), instead of leaving the player before an empty
// world or behind a screen that never goes. The message and the button are made only then.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace myrmex {

class Loader;
class Text;

class Load_Failure final : public ComponentOf<Load_Failure> {
 public:
  Ref<Loader> loader;
  Ref<GameObject> screen;  // the loading screen, a canvas

  void update() override;
  bool shown() const { return shown_; }
  const Text* message() const { return message_.get(); }
  // The way back: ends the game (the window closes).
  void leave();

  void visit_refs(RefVisitor& visit) override;

 private:
  void show(const std::string& reason);

  bool shown_ = false;
  Ref<Text> message_;
};

// What the player reads when `reason` stops a saved game from loading.
std::string load_failure_text(const std::string& reason);

}  // namespace myrmex
