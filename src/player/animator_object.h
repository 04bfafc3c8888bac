#pragma once
// Animator_Object: the animation driver of every animated creature. Other components write a
// command word into `animate_string` ("idle", "walk", "run", "left", "right", "attack",
// "attack0", "eat", "eat_walk", "hit", "die", "lunch"); once per frame the driver turns the
// current command into the animation controller's bool parameters and "Speed". One-shot poses
// fall back to idle half a second later. A simulated creature told "idle" while it still moves
// is shown walking.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/animator.h"

namespace myrmex {

class Animator_Object final : public ComponentOf<Animator_Object> {
 public:
  // How far a creature told "idle" may drift between idle frames and still be shown idle.
  static constexpr float kIdleMoveThreshold = 0.2f;
  static constexpr float kWalkSpeed = 0.7f;
  static constexpr float kRunSpeed = 1.1f;
  static constexpr float kResetDelay = 0.5f;

  Ref<Animator> ant;
  Ref<GameObject> mesh;
  std::string animate_string = "walk";
  float time_step = 0.f;  // seconds left of a timed command
  bool perament = false;  // a timed command is running
  bool is_run = false;
  Vec3 old_Pos{0.f};  // position at the last "idle" frame
  bool is_ant = false;
  bool is_player = false;

  void start() override;
  void update() override;  // the translation step

  void play(std::string_view name);
  // `name` for `dt` seconds, then "idle".
  void play_2(std::string_view name, float dt);
  // Puts the controller back into the idle pose (the command stays) 0.5 s after each one-shot
  // frame, as long as resets are due.
  Routine idle();

  void visit_refs(RefVisitor& visit) override {
    visit(ant);
    visit(mesh);
  }
  void hash_state(StateHasher& hasher) const override;

 private:
  enum class Command : uint8_t {
    none,
    idle,
    walk,
    run,
    left,
    right,
    attack,
    attack0,
    eat,
    eat_walk,
    hit,
    die,
    lunch
  };
  static Command parse(std::string_view word);
  void apply(Command command, Animator& controller);
  void start_reset();

  // The last command parsed, so a command that stays is not parsed again every frame: the word
  // still reads as its spelling.
  Command parsed_ = Command::none;
  static std::string_view spelling(Command command);
  // What the controller was last given. The driver is the controller's only writer, so a held
  // command whose parameters are already in place is not written again; the reset routine
  // clears this record when it changes the pose.
  struct Applied {
    Command command = Command::none;
    bool walking = false;  // "idle" shown as walking
    bool is_run = false;
    const Animator* controller = nullptr;
    bool operator==(const Applied&) const = default;
  };
  Applied applied_;
  // When the resets asked for fall due, in order: half a second of one-shot frames at most. A held
  // one-shot command asks again every frame: one routine serves them all, rather than one routine
  // each. A copy starts with none, as it starts with no routines.
  struct DueResets {
    std::vector<double> due;
    RoutineId routine = 0;
    DueResets() = default;
    DueResets(const DueResets&) {}
    DueResets& operator=(const DueResets&) = delete;
  };
  DueResets resets_;
};

}  // namespace myrmex
