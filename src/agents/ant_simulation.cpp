/*
 * Steps the ant brains from one dense array, each slot pairing a brain with its motion, which the
 * motor reaches through a raw pointer. Joining copies the motion in and leaving copies it back
 * out, so that pointer must be renewed whenever slots move. Each step closes gaps, takes the
 * camera's view, runs animator then brain slot by slot, and finally admits brains that joined
 * meanwhile.
 */
#include "agents/ant_simulation.h"

#include <algorithm>

#include "agents/ant_brain.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "player/animator_object.h"

namespace myrmex {

AntSimulation::~AntSimulation() {
  for (Slot& slot : ants_)
    if (slot.brain) leave(*slot.brain);
}

void AntSimulation::join(Ant_Brain& brain) {
  if (brain.sim_slot_.index >= 0 ||
      std::find(joining_.begin(), joining_.end(), &brain) != joining_.end())
    return;
  // Growing the array now could move the motion that a running tick still refers to.
  if (stepping_) {
    joining_.push_back(&brain);
    return;
  }
  take_in(brain);
}

void AntSimulation::take_in(Ant_Brain& brain) {
  AntCore& core = brain.core();
  const Slot* before = ants_.data();
  // The motion is copied before the parked one is freed, since motion() still reads the parked one
  // here.
  ants_.push_back({&brain, core.motion()});
  core.parked_.reset();
  brain.sim_slot_.index = static_cast<int>(ants_.size() - 1);
  // If the array was reallocated every slot has a new address, otherwise only the last needs
  // wiring.
  rewire(ants_.data() == before ? ants_.size() - 1 : 0);
}

void AntSimulation::leave(Ant_Brain& brain) {
  std::erase(joining_, &brain);
  const int index = brain.sim_slot_.index;
  if (index < 0 || static_cast<size_t>(index) >= ants_.size() || ants_[index].brain != &brain)
    return;
  if (Animator_Object* driver = brain.animator.get()) scene().update_elsewhere(*driver, false);
  AntCore& core = brain.core();
  core.motion_ = nullptr;
  core.simulation_ = nullptr;
  core.parked() = ants_[index].motion;
  brain.sim_slot_.index = -1;
  // The slot is emptied, not erased, so a loop over the array and the other motors' pointers stay
  // good until compact().
  ants_[index].brain = nullptr;
  ++vacant_;
}

void AntSimulation::rewire(size_t from) {
  for (size_t i = from; i < ants_.size(); ++i) {
    Slot& slot = ants_[i];
    if (!slot.brain) continue;
    slot.brain->sim_slot_.index = static_cast<int>(i);
    slot.brain->core().motion_ = &slot.motion;
    slot.brain->core().simulation_ = this;
  }
}

void AntSimulation::compact() {
  if (vacant_ == 0) return;
  const auto first_gap =
      std::find_if(ants_.begin(), ants_.end(), [](const Slot& s) { return !s.brain; });
  // Slots before the first gap do not move: with A, gap, C, only C is rewired, from index 2 to 1.
  const size_t from = static_cast<size_t>(first_gap - ants_.begin());
  std::erase_if(ants_, [](const Slot& s) { return !s.brain; });
  vacant_ = 0;
  rewire(from);
}

void AntSimulation::step_driver(Ant_Brain& brain) {
  Animator_Object* driver = brain.animator.get();
  if (!driver || &driver->game_object() != &brain.game_object()) return;
  if (!driver->updated_elsewhere()) {
    // Taken over from the scene's update pass, which has stepped it this frame already.
    scene().update_elsewhere(*driver, true);
    return;
  }
  if (driver->has_started() && driver->is_active_and_enabled()) driver->update();
}

void AntSimulation::look(const Camera* camera) {
  view_.camera = camera;
  if (!camera) return;
  view_.version = camera->transform().version();
  view_.frustum = camera->frustum();
}

bool AntSimulation::sees(const Renderer& renderer) {
  if (!view_taken_) return renderer.is_visible();
  const Camera* camera = view_.camera;
  if (!camera) return false;
  // A camera moved during the step gets a fresh frustum.
  if (camera->transform().version() != view_.version) look(camera);
  return renderer.is_visible_in(*camera, view_.frustum);
}

void AntSimulation::simulate(float /*dt*/) {
  compact();
  look(Camera::live(scene()));
  view_taken_ = true;
  stepping_ = true;
  for (size_t i = 0; i < ants_.size(); ++i) {
    Ant_Brain* brain = ants_[i].brain;
    if (!brain) continue;
    step_driver(*brain);
    if (brain->has_started() && brain->is_active_and_enabled()) brain->tick();
  }
  stepping_ = false;
  view_taken_ = false;
  std::vector<Ant_Brain*> arrived;
  arrived.swap(joining_);
  for (Ant_Brain* brain : arrived) take_in(*brain);
}

}  // namespace myrmex
