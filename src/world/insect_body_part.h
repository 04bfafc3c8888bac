#pragma once
// Insect_Body_Part: marks a collider (a leg, an abdomen) as part of a larger creature, so that
// touching or focusing the part means the whole creature.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace myrmex {

class Insect_Body_Part final : public ComponentOf<Insect_Body_Part> {
 public:
  Ref<GameObject> insect_main_body;

  void visit_refs(RefVisitor& visit) override { visit(insect_main_body); }
};

}  // namespace myrmex
