#pragma once
// Quick_Save: a key (F5) that saves the running game to its save file, and says on the message
// ticker whether it did. A game that has not finished loading (or failed to) is never saved:
// its file would lose the world it holds.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/keys.h"

namespace myrmex {

class Data_Manager;
class Info;
class Loader;

class Quick_Save final : public ComponentOf<Quick_Save> {
 public:
  Key key = Key::F5;
  Ref<Data_Manager> data;
  Ref<Loader> loader;  // none: the scene has no world to wait for
  Ref<Info> msg_system;

  void update() override;
  // Saves now; true when the file was written. The ticker tells the player either way.
  bool save();

  void visit_refs(RefVisitor& visit) override;

 private:
  bool loaded() const;
  void tell(int message);
};

}  // namespace myrmex
