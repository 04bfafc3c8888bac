#pragma once
// Egg: hatches into a larva after a random time. Every call of Init starts its own hatch timer;
// the first one to run out hatches the egg, which drops the others with it.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace myrmex {

class Info;

class Egg final : public ComponentOf<Egg> {
 public:
  static constexpr float kMinHatchSeconds = 30.f;
  static constexpr float kMaxHatchSeconds = 180.f;

  Ref<GameObject> larva_template;
  Ref<Info> msg_system;
  bool is_template = true;  // template eggs never hatch

  void start() override { Init(); }
  void Init();

  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;

 private:
  Routine becoome_larva();
};

}  // namespace myrmex
