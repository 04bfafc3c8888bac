#pragma once
// Grabable_Object: what a thing that can be taken into mandibles is — its piece name and type,
// whether somebody has claimed it, the energy and protein it holds, how the player holds it and
// the picture that stands for it. Carriers read and write the fields directly. Its one behaviour
// of its own: a piece that falls out of the world is put back into the colony's food chamber.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/graphic.h"

namespace myrmex {

class AntColony;

class Grabable_Object final : public ComponentOf<Grabable_Object> {
 public:
  // Piece names the game logic recognises.
  static constexpr const char* kInsectProtein = "Insect protein";
  static constexpr const char* kApplePiece = "Apple piece";
  static constexpr const char* kBerry = "Berry";
  static constexpr const char* kDirt = "Dirt";
  // Below this height (and not beyond kRescueMaxZ) a piece counts as fallen out of the world.
  static constexpr float kRescueBelowY = -100.f;
  static constexpr float kRescueMaxZ = 800.f;

  bool is_reservated = false;  // claimed by a carrier
  float kind = 0.f;
  bool is_food = false;
  std::string type = "default";  // "default" or "dirt"
  std::string piece_name;
  float mandibeloffset = 0.f;  // how far ahead of the player's mandible point it is held
  Ref<Image> icon;
  Ref<AntColony> colony;  // whose food chamber receives it when it falls; none: not rescued
  float enegy_amount = 0.f;
  float protein_amout = 0.f;
  Ref<RigidBody> body;
  Ref<MeshCollider> col;
  bool is_static = false;

  void awake() override;
  void fixed_update() override;  // the fall rescue

  // After 4 s: clears is_static and pins the body (kinematic, no gravity).
  void get_static_rigidboy();

  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;

 private:
  Routine freeze_after_settling();
};

}  // namespace myrmex
