#pragma once
// Pause_Menu: Esc opens a small dialog that holds the game (resume, quit) and closes it again.
// While it is open the scene is paused: its frames run no game time and change nothing in the
// world, but the screen still answers.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/keys.h"

namespace myrmex {

class Pause_Menu final : public ComponentOf<Pause_Menu> {
 public:
  Ref<GameObject> dialog;
  Key key = Key::Escape;

  void start() override;
  void update() override;
  bool runs_while_paused() const override { return true; }

  bool paused() const;
  void pause();
  void resume();
  // Ends the game (asks the engine to stop; a scene standing alone only closes the dialog).
  void quit();

  // Whether the scene has an open pause dialog.
  static bool holds(const Scene& scene);

  void visit_refs(RefVisitor& visit) override { visit(dialog); }
};

}  // namespace myrmex
