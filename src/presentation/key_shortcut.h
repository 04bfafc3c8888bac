#pragma once
// Key_Shortcut: a keyboard key that presses the button on its object, exactly as a click would
// (only while the button could be clicked: shown and interactable).

#include "engine/core/component.h"
#include "engine/input/keys.h"

namespace myrmex {

class Key_Shortcut final : public ComponentOf<Key_Shortcut> {
 public:
  Key_Shortcut() = default;
  explicit Key_Shortcut(Key k) : key(k) {}

  Key key = Key::None;

  void update() override;
  // A dialog's keys work in a paused game too.
  bool runs_while_paused() const override { return true; }
};

}  // namespace myrmex
