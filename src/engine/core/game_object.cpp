/*
 * Keeps an object's active state in step with its ancestors and hands new components to the scene.
 * A changed flag or parent recomputes the effective state, tells the scene, then goes down to the
 * children.
 */
#include "engine/core/game_object.h"

#include "engine/core/scene.h"

namespace myrmex {

GameObject::GameObject(Scene& scene, std::string object_name)
    : name(std::move(object_name)), scene_(&scene) {}

GameObject::~GameObject() = default;

void GameObject::attach(std::unique_ptr<Component> component) {
  // The reference is taken before the move empties the pointer. Owner and list entry come before
  // registering, which may run awake() at once.
  Component& c = *component;
  c.owner_ = this;
  components_.push_back(std::move(component));
  scene_->register_component(c);
}

void GameObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  refresh_active_in_hierarchy();
}

void GameObject::on_parent_changed() {
  refresh_active_in_hierarchy();
}

void GameObject::refresh_active_in_hierarchy() {
  Transform* parent = transform_->parent();
  bool now = active_self_ && (!parent || parent->game_object().active_in_hierarchy_);
  // An unchanged state here means nothing below changes either, so the walk stops.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  scene_->notify_active_changed(*this);
  for (Transform* child : transform_->children())
    child->game_object().refresh_active_in_hierarchy();
}

}  // namespace myrmex
