#pragma once
// Build_Initiator: a build point at an open end of a nest piece. The player (or the nest view)
// opens the build panel here; a chosen piece is placed with its "Dock_in" on the point's
// stick_point, closed by its rocks unless the game is a sandbox. Every 3 s the point looks ahead:
// ground or dirt in front of it means nothing can be built here, and the point goes.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/layers.h"

namespace myrmex {

class Build_Panel;
class Nest_Info;

class Build_Initiator final : public ComponentOf<Build_Initiator> {
 public:
  static constexpr float kPlayerBuildTime = 4.f;  // the player digs the start for so long
  static constexpr float kQuickBuildTime = 0.1f;  // without the player
  static constexpr float kCheckEvery = 3.f;
  static constexpr float kLookAhead = 3.f;  // metres beyond the point, along its forward
  static constexpr float kLookDown = 15.f;

  bool is_initaor = false;  // used up or blocked: hidden rather than destroyed
  Ref<Transform> stick_point;
  Ref<GameObject> player;  // the player, when the player opened the panel here
  float build_timer = kPlayerBuildTime;

  // Starts the look-ahead check.
  void start() override;

  void show_build_panel(Build_Panel& build_panel);
  // Whether a trial piece of this kind placed here would overlap a collider on `mask`, tried with
  // an axis-aligned box of the trial piece's local scale times `scale_modifier`.
  bool check_collison(const GameObject& piece_template, const Nest_Info* nest, LayerMask mask,
                      float scale_modifier);
  // A new piece of this kind, its "Dock_in" on the stick point, facing out of this piece.
  GameObject& set_cave(const GameObject& piece_template);
  void start_build(GameObject& piece_template, Nest_Info* nest);
  void check_connection();
  void recheck();

  void visit_refs(RefVisitor& visit) override;

 private:
  Routine look_ahead();
  Routine build(Ref<GameObject> piece_template, Ref<Nest_Info> nest);
  void leave();  // hidden or destroyed

  RoutineId check_routine_{};
};

}  // namespace myrmex
