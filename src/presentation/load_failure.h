#pragma once
// Load_Failure: when a saved game cannot be loaded, the loading screen comes back with the
// reason and two ways out (back to the main menu, or Enter; Quit, or Esc), instead of leaving the
// player before an empty world or behind a screen that never goes. The message and the buttons
// are made only then.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/keys.h"

namespace myrmex {

class Loader;
class Text;
class Transform;

class Load_Failure final : public ComponentOf<Load_Failure> {
 public:
  static constexpr int kMenuScene = 0;

  Ref<Loader> loader;
  Ref<GameObject> screen;  // the loading screen, a canvas

  void update() override;
  bool shown() const { return shown_; }
  const Text* message() const { return message_.get(); }
  // The ways out: the main menu (the broken file stays as it is), or ending the game.
  void back_to_menu();
  void leave();

  void visit_refs(RefVisitor& visit) override;

 private:
  void show(const std::string& reason);
  void add_button(Transform& root, const char* name, float x, const char* label, Key key,
                  void (Load_Failure::*action)());

  bool shown_ = false;
  Ref<Text> message_;
};

// What the player reads when `reason` stops a saved game from loading.
std::string load_failure_text(const std::string& reason);

}  // namespace myrmex
