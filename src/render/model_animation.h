#pragma once
// Turns an animation controller's parameters into a pose input, easing between poses so a
// model never snaps: walking legs come to rest, a dying ant rolls over within half a second.

#include "engine/render/animator.h"
#include "render/creature_model.h"

namespace myrmex::render {

// The eased weights of one model; kept by the drawer from frame to frame.
struct ModelMotion {
  float gait = 0.f;
  float bite = 0.f;
  float chew = 0.f;
  float flinch = 0.f;
  float death = 0.f;
};

// Leg cycles per second of the animator's clock (which runs at "Speed").
inline constexpr float kGaitCyclesPerSecond = 2.2f;

// Moves `motion` toward the animator's parameters over `dt` real seconds:
// "walk", "run", "turnleft", "turnright" walk; "attack", "attack0" bite; "eat" chews;
// "hit" flinches; "die" lies dead.
PoseInput animate(ModelMotion& motion, const Animator& animator, float dt);

}  // namespace myrmex::render
