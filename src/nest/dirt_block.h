#pragma once
// DirtBlock: a rock closing an opening of a new nest piece. Each dig step pushes it a tenth of its
// path along its dig direction and throws out a spray of loose dirt; once it has gone far enough
// (60 % of the path, or all of it) the piece it closes removes it and becomes usable. Dirt thrown
// out after the player has dug the rock is booked with the player's colony.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace myrmex {

class AntColony;

class DirtBlock final : public ComponentOf<DirtBlock> {
 public:
  static constexpr int kDirtPerStep = 30;
  static constexpr float kStepShare = 0.1f;       // of the whole path, per dig step
  static constexpr float kDoneShare = 0.6f;       // with percentage_measure
  static constexpr float kDirtBehind = 2.f;       // metres behind the rock where dirt appears
  static constexpr float kRoundingSlack = 1e-4f;  // of the path

  Vec3 gub_direction{0.f, 0.f, -1.f};  // world space: the rock moves along it
  int grub_dir = 0;  // 0 the chamber's back, 1 its right, 2 its left; others keep the direction
  float start_pos = 0.f;
  Vec3 start_vector{0.f};
  Ref<Transform> end_pos;
  Ref<GameObject> dirt_pice;
  bool percentage_measure = false;
  Ref<AntColony> colony1;  // set once the player digs this rock

  // Takes the start values where the rock stands, and closes its opening to walkers.
  void start() override;

  void set_grub_direction(const Transform& chamber_trafo);
  // After 1 s, takes `pos` as the start (a saved rock coming back).
  void calculate_start_pos(Vec3 pos);
  // Takes `pos` as the start at once and keeps it through start(), so that a rock loaded part-dug
  // shows and saves its progress from the first frame.
  void hold_saved_start(Vec3 pos);
  // One dig step by an ant.
  void grub();
  // One dig step by the player: from now on the thrown-out dirt is booked with `colony`, which
  // forgets the dirt it knew of first.
  void grub(AntColony& colony);
  // Progress in whole percent, halves to the even neighbour.
  float get_build_process() const;
  void generate_dirt_blocks(int N);

  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;

 private:
  bool start_held_ = false;

  float end_value() const;
  float progress() const;
  // Moves the rock one step on and hands it to its chamber when it is done.
  void dig_step();
};

}  // namespace myrmex
