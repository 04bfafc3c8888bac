#pragma once
// Chamber: a nest piece, chamber or tunnel. A built piece starts closed by its rocks; as soon as
// one of them is dug away the piece is finished and its "pos_point" children become places of
// the colony's nest. Each call that finishes it appends those places again.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace myrmex {

class AntColony;

class Chamber final : public ComponentOf<Chamber> {
 public:
  static constexpr int kDirtWhenFinishedAtOnce = 50;  // per rock

  bool is_active = false;  // finished
  bool is_template = true;
  Ref<AntColony> colony;
  std::vector<Ref<GameObject>> rock;  // at most two are handled
  Ref<GameObject> builder;            // the piece's own build point
  bool is_chamber = false;            // false: a tunnel

  // A finished piece books its places; the rocks learn which way they are dug.
  void start() override;
  // Finished at once (the rocks turn to dirt and go) or left closed.
  void initiate(bool activate);
  // A piece rebuilt from a save: a finished one loses its rocks without throwing their dirt
  // again, since the dirt of that time was saved with the world.
  void restore(bool finished);
  void set_active();
  // A rock is done: it goes, and the piece is finished.
  void remove_wall(GameObject& current_rock);

  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;
};

}  // namespace myrmex
