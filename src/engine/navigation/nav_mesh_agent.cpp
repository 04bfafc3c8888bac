/*
 * Forwards commands to the scene's NavigationWorld through handle_, and answers the queries other
 * than velocity from answers_, the copy the world writes into the agent. on_enable obtains the
 * handle and on_disable gives it up. Without a handle the setters only store their values, and the
 * queries fall back to the object's position, zero, false or an invalid status.
 */
#include "engine/navigation/nav_mesh_agent.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace myrmex {

NavigationWorld& NavMeshAgent::world() const {
  return scene().system<NavigationWorld>();
}

void NavMeshAgent::set_settings(const NavMeshAgentSettings& settings) {
  settings_ = settings;
  if (handle_) world().agent_settings_changed(handle_);
}

void NavMeshAgent::set_speed(float speed) {
  settings_.speed = speed;
  if (handle_) world().agent_settings_changed(handle_);
}

void NavMeshAgent::set_radius(float radius) {
  settings_.radius = radius;
  if (handle_) world().agent_settings_changed(handle_);
}

void NavMeshAgent::set_is_stopped(bool stopped) {
  if (stopped_ == stopped) return;
  stopped_ = stopped;
  if (handle_) world().agent_settings_changed(handle_);
}

bool NavMeshAgent::is_on_nav_mesh() const {
  return handle_ && answers_.on_mesh;
}

bool NavMeshAgent::set_destination(Vec3 target) {
  // The agent's own answers go along so that the world can recognise a repeated destination
  // without looking the agent up.
  return handle_ && world().agent_set_destination(handle_, answers_, target);
}

void NavMeshAgent::reset_path() {
  if (handle_) world().agent_reset_path(handle_);
}

Vec3 NavMeshAgent::destination() const {
  return handle_ && answers_.has_target ? answers_.destination : transform().position();
}

bool NavMeshAgent::has_path() const {
  // A partial path counts as a path too.
  return handle_ && answers_.has_target && answers_.status != NavPathStatus::invalid;
}

NavPathStatus NavMeshAgent::path_status() const {
  return handle_ && answers_.has_target ? answers_.status : NavPathStatus::invalid;
}

bool NavMeshAgent::is_path_stale() const {
  return handle_ && answers_.stale;
}

Vec3 NavMeshAgent::steering_target() const {
  return handle_ && answers_.has_corner ? answers_.steering_corner : transform().position();
}

Vec3 NavMeshAgent::velocity() const {
  return handle_ ? world().agent_velocity(handle_) : kVecZero;
}

// Adding the agent writes its answers; without a handle none is read.
void NavMeshAgent::on_enable() {
  handle_ = world().add_agent(*this);
}

void NavMeshAgent::on_disable() {
  if (handle_) world().remove_agent(handle_);
  // Removal leaves has_target and the destination in answers_, so it is the cleared handle that
  // sends the queries to their fallbacks.
  handle_ = {};
}

}  // namespace myrmex
