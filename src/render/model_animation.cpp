/*
 * Eases five stored weights toward on/off targets read from the animator, then copies them into a
 * pose together with the clock. The weights live in the caller's struct, so each model needs its
 * own, passed in again on the next frame.
 */
#include "render/model_animation.h"

#include <algorithm>

#include <glm/gtc/constants.hpp>

namespace myrmex::render {

namespace {

// Stops exactly at the target however long the frame is; rate 5 goes from 0 to 1 in 0.2 s.
float approach(float value, float target, float rate, float dt) {
  const float step = rate * dt;
  return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

float weight(bool on) {
  return on ? 1.f : 0.f;
}

}  // namespace

PoseInput animate(ModelMotion& m, const Animator& a, float dt) {
  const bool walking =
      a.get_bool("walk") || a.get_bool("run") || a.get_bool("turnleft") || a.get_bool("turnright");
  const bool dead = a.get_bool("die");
  // Death overrides walking, so the legs come to rest during the roll.
  m.gait = approach(m.gait, weight(walking && !dead), 5.f, dt);
  m.bite = approach(m.bite, weight(a.get_bool("attack") || a.get_bool("attack0")), 10.f, dt);
  m.chew = approach(m.chew, weight(a.get_bool("eat")), 4.f, dt);
  m.flinch = approach(m.flinch, weight(a.get_bool("hit")), 12.f, dt);
  m.death = approach(m.death, weight(dead), 2.5f, dt);

  PoseInput in;
  const auto clock = static_cast<float>(a.clock());
  in.gait_phase = clock * kGaitCyclesPerSecond * glm::two_pi<float>();
  in.gait_amount = m.gait;
  in.bite = m.bite;
  in.chew = m.chew;
  in.flinch = m.flinch;
  in.death = m.death;
  in.time = clock;
  return in;
}

}  // namespace myrmex::render
