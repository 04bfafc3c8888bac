#pragma once
// Spawner: an invisible trigger sphere that creates its creatures on the terrain the first time
// the player walks into it, then removes itself. Creatures appear only where the player goes.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace myrmex {

class SphereCollider;
class Terrain;

class Spawner final : public ComponentOf<Spawner> {
 public:
  Ref<GameObject> spawn_template;
  Ref<Terrain> terrain;
  int N = 1;
  bool is_generator = false;  // scatter the copies around the centre instead of on it
  Ref<SphereCollider> col;    // its own trigger sphere, found at start

  void start() override;
  void on_trigger_enter(Collider& other) override;
  void create_object();

  void visit_refs(RefVisitor& visit) override;

 private:
  // The terrain height at the spawner's own position (its own height without a terrain).
  Vec3 ground_below() const;
  bool fired_ = false;  // a second contact in the same step must not fire it again
};

}  // namespace myrmex
