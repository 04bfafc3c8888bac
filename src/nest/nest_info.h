#pragma once
// Nest_Info: the list of the nest's pieces. The scene's own pieces come first; pieces built or
// loaded in the game are appended.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace myrmex {

class Nest_Info final : public ComponentOf<Nest_Info> {
 public:
  std::vector<Ref<GameObject>> chmaber_list;

  void visit_refs(RefVisitor& visit) override {
    for (Ref<GameObject>& piece : chmaber_list) visit(piece);
  }
};

}  // namespace myrmex
