/*
 * Turns a command word into the flags of a creature's Animator. The play methods only store the
 * word; update counts down a timed word, parses the word when it has changed and passes the
 * command to apply, which writes flags only if something differs from its last writing. One-shot
 * commands also call start_reset, which queues a due time for a single shared routine, idle, that
 * puts the flags back. That reset leaves the word itself alone, so a one-shot word still in place
 * is applied again by the next update.
 */
#include "player/animator_object.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"

namespace myrmex {

namespace {

void set_all(Animator& controller, std::initializer_list<std::string_view> names, bool value) {
  for (std::string_view name : names) controller.set_bool(name, value);
}

}  // namespace

void Animator_Object::start() {
  // a model may carry its controller on a child of the creature's object
  Animator* controller = game_object().get_component<Animator>();
  if (!controller) controller = game_object().get_component_in_children<Animator>(true);
  ant = Ref<Animator>(controller);
}

void Animator_Object::play(std::string_view name) {
  animate_string = name;
}

void Animator_Object::play_2(std::string_view name, float dt) {
  animate_string = name;
  time_step = dt;
  perament = true;
}

namespace {

// The command words, in the order of Animator_Object::Command after `none`.
constexpr std::string_view kWords[] = {"idle",    "walk", "run",      "left", "right", "attack",
                                       "attack0", "eat",  "eat_walk", "hit",  "die",   "lunch"};

}  // namespace

Animator_Object::Command Animator_Object::parse(std::string_view word) {
  // The value is the index plus one because none comes first: "idle" at index 0 becomes 1.
  // spelling undoes this by subtracting one.
  for (size_t i = 0; i < std::size(kWords); ++i)
    if (kWords[i] == word) return static_cast<Command>(i + 1);
  return Command::none;
}

std::string_view Animator_Object::spelling(Command command) {
  return command == Command::none ? std::string_view() : kWords[static_cast<size_t>(command) - 1];
}

void Animator_Object::update() {
  // A word given for 1 second at 0.4 seconds a frame leaves 0.6, 0.2 and then -0.2, so the third
  // update switches to "idle" and applies it at once.
  if (perament) {
    time_step -= scene().time().delta_time;
    if (time_step <= 0.f) {
      perament = false;
      animate_string = "idle";
    }
  }
  // Comparing the text catches a change of the word by whatever way, the switch to "idle" above
  // included. An unknown word parses to none and is looked up again on each update.
  if (parsed_ == Command::none || spelling(parsed_) != animate_string)
    parsed_ = parse(animate_string);
  Animator* controller = ant.get();
  // The countdown has already run by now, so a timed word ends on time even without a controller.
  if (!controller) return;
  apply(parsed_, *controller);
}

void Animator_Object::apply(Command command, Animator& c) {
  const float walk_speed = is_run ? kRunSpeed : kWalkSpeed;
  bool walking = false;
  if (command == Command::idle) {
    // A creature other than the player that is told to idle but has moved is shown walking.
    // old_Pos is updated only under the idle command, so after another command the distance covers
    // all the way since the last idle update.
    Vec3 here = transform().position();
    walking = !is_player && glm::distance(here, old_Pos) > kIdleMoveThreshold;
    old_Pos = here;
  }
  // The key holds all that the flags and speed depend on. The controller's address is part of it
  // so that a replaced controller gets its flags written anew.
  const Applied now{command, walking, is_run, &c};
  if (now == applied_) return;
  applied_ = now;
  switch (command) {
    case Command::idle: {
      if (!walking) {
        c.set_bool("idle", true);
        set_all(c, {"walk", "run", "eat", "attack", "attack0"}, false);
      } else {
        c.set_bool("walk", true);
        set_all(c, {"idle", "run", "eat", "attack", "attack0"}, false);
        c.set_float(Animator::kSpeed, walk_speed);
      }
      break;
    }
    case Command::walk:
      c.set_bool("walk", true);
      set_all(c, {"idle", "run", "eat", "attack", "attack0"}, false);
      c.set_float(Animator::kSpeed, walk_speed);
      break;
    case Command::run:
      c.set_bool("run", true);
      set_all(c, {"walk", "idle", "eat"}, false);
      break;
    case Command::left:
      c.set_bool("turnleft", true);
      set_all(c, {"turnright", "walk", "idle", "run", "eat"}, false);
      start_reset();
      break;
    case Command::right:
      c.set_bool("turnright", true);
      set_all(c, {"turnleft", "walk", "idle", "run", "eat"}, false);
      start_reset();
      break;
    case Command::attack:
      c.set_bool("attack", true);
      set_all(c, {"attack0", "idle", "run", "walk"}, false);
      start_reset();
      break;
    case Command::eat_walk:
      set_all(c, {"eat", "walk"}, true);
      set_all(c, {"idle", "run"}, false);
      break;
    case Command::attack0:
      c.set_bool("attack0", true);
      set_all(c, {"attack", "idle", "run", "walk"}, false);
      start_reset();
      break;
    case Command::hit:
      c.set_bool("hit", true);
      set_all(c, {"idle", "run", "walk"}, false);
      start_reset();
      break;
    case Command::die:
      // No reset is started and nothing here clears this flag, so it stays set.
      c.set_bool("die", true);
      set_all(c, {"idle", "attack0", "attack", "run", "walk"}, false);
      break;
    case Command::eat:
      c.set_bool("eat", true);
      set_all(c, {"idle", "walk", "run"}, false);
      break;
    case Command::lunch:
      // The command word is "lunch" but the controller's flag is "launch", the spelling the reset
      // in idle clears too.
      c.set_bool("launch", true);
      c.set_bool("idle", false);
      start_reset();
      break;
    case Command::none:
      break;
  }
}

void Animator_Object::start_reset() {
  applied_ = {};  // one-shot commands are written again every frame
  std::vector<double>& due = resets_.due;
  // A routine stopped with the object's other routines takes its due resets with it.
  if (!due.empty() && !scene().routine_running(*this, resets_.routine)) due.clear();
  // An empty list means no routine is waiting, so this must be read before the push below. If a
  // stopped routine's times were left in the list, they would pass for a waiting routine, none
  // would be started and the flags would never be reset.
  const bool routine_waits = !due.empty();
  // The delay is the same for every entry and the clock does not run back, so the list stays in
  // ascending order and its front is the next one due.
  due.push_back(scene().time().time + kResetDelay);
  if (!routine_waits) resets_.routine = start_routine(idle());
}

Routine Animator_Object::idle() {
  std::vector<double>& due = resets_.due;
  while (!due.empty()) {
    // Due times lie less than the delay ahead, so the wait ends exactly at the due time.
    co_await wait_seconds(due.front() - scene().time().time);
    const double now = scene().time().time;
    // Drops the times that have come, with a small margin for rounding. With 1.0, 1.02 and 1.5
    // queued and the clock at 1.03, the first two go and 1.5 sends the loop round for another
    // wait.
    due.erase(due.begin(), std::find_if(due.begin(), due.end(),
                                        [now](double at) { return at > now + Time::kEpsilon; }));
    // The controller is fetched after the wait, since it may have gone or changed meanwhile.
    if (Animator* c = ant.get()) {
      // The flags are about to change outside apply, so its record of the last writing no longer
      // holds; clearing it makes the next update write the current command again.
      applied_ = {};
      c->set_bool("idle", true);
      set_all(*c, {"turnleft", "turnright", "walk", "attack", "attack0", "hit", "launch"}, false);
    }
  }
}

void Animator_Object::hash_state(StateHasher& hasher) const {
  hasher.add(std::string_view(animate_string));
  hasher.add(perament);
  hasher.add(time_step);
  hasher.add(old_Pos);
}

}  // namespace myrmex
