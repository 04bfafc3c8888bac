/*
 * Passes a component's requests on to its object and scene; the methods that reach for the scene
 * need an owner, so a constructor cannot call them.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace myrmex {

Transform& Component::transform() const {
  return owner_->transform();
}
Scene& Component::scene() const {
  return owner_->scene();
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_) owner_->scene().notify_enable_state(*this);
}

bool Component::is_active_and_enabled() const {
  return enabled_ && owner_ && owner_->active_in_hierarchy() && !destroy_pending_;
}

RoutineId Component::start_routine(Routine routine) {
  return scene().start_routine(*this, std::move(routine));
}
void Component::stop_routine(RoutineId id) {
  scene().stop_routine(id);
}
void Component::stop_all_routines() {
  scene().stop_routines_of(*this);
}

namespace {
// Takes the action by value so that it lives in the coroutine until the wait ends; a reference to
// invoke_after's parameter would dangle by then.
Routine delayed_call(double seconds, std::function<void()> action) {
  co_await wait_seconds(seconds);
  action();
}
}  // namespace

RoutineId Component::invoke_after(float seconds, std::function<void()> action) {
  return start_routine(delayed_call(seconds, std::move(action)));
}

}  // namespace myrmex
