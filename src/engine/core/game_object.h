/*
 * Gives scene objects their flags, component list and typed lookups. The lookups test with
 * dynamic_cast, so asking for a base type also finds derived components, and they pass over those
 * marked for destruction. Searches down and up follow the Transform tree, which is where the
 * hierarchy is kept. Scene is a friend because it sets the Transform, the scene pointer and the
 * flags directly.
 */
#pragma once
// GameObject: a named scene object with a tag, a layer (0..31), an active flag, a Transform and
// components. Owned by its Scene.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace myrmex {

class Scene;

class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Scene& scene() const { return *scene_; }
  // Usable only once the scene has attached the Transform, as transform_ starts out null.
  Transform& transform() const { return *transform_; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);
  bool compare_tag(std::string_view t) const { return tag == t; }
  bool is_being_destroyed() const { return destroy_pending_; }

  // The reference outlives the move, since only the owning pointer changes hands. On an active
  // object awake() has normally run before this returns, so settings made on the result come after
  // it.
  template <class T, class... Args>
  T& add_component(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component));
    return ref;
  }
  // With several matches, the one attached first wins.
  template <class T>
  T* get_component() const {
    for (const auto& c : components_)
      if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroy_pending_) return typed;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> found;
    for (const auto& c : components_)
      if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroy_pending_)
        found.push_back(typed);
    return found;
  }
  // Searches this object, then its descendants depth first.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    // An inactive object ends the search for its whole branch, as nothing beneath it can be
    // active.
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* own = get_component<T>()) return own;
    for (Transform* child : transform_->children())
      if (T* found = child->game_object().get_component_in_children<T>(include_inactive))
        return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<T*> found;
    collect_in_children<T>(found, include_inactive);
    return found;
  }
  // Starts at the object itself and, unlike the downward searches, takes no account of inactive
  // objects.
  template <class T>
  T* get_component_in_parent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (T* found = t->game_object().get_component<T>()) return found;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Transform;
  template <class T>
  void collect_in_children(std::vector<T*>& found, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    // One list is shared by the whole recursion, so a parent's components come before its
    // children's.
    for (T* c : get_components<T>()) found.push_back(c);
    for (Transform* child : transform_->children())
      child->game_object().collect_in_children<T>(found, include_inactive);
  }
  void attach(std::unique_ptr<Component> component);
  void on_parent_changed();
  void refresh_active_in_hierarchy();

  // The flags first: they fill the space after `layer`.
  bool active_self_ = true;
  // The stored result of this object's flag and its ancestors' flags, so that reading it needs no
  // walk up the tree.
  bool active_in_hierarchy_ = true;
  bool destroy_pending_ = false;
  Scene* scene_;
  // Points into components_, which owns the Transform.
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// Show or hide a referenced object, or the object of a referenced component, if it still exists.
inline bool shown(const Ref<GameObject>& object) {
  // Asks for the object's own flag, so one switched on under a hidden parent still counts as
  // shown.
  return object && object->active_self();
}
template <class C>
bool shown(const Ref<C>& component) {
  return component && component->game_object().active_self();
}
inline void set_shown(const Ref<GameObject>& object, bool on) {
  if (object) object->set_active(on);
}
template <class C>
void set_shown(const Ref<C>& component, bool on) {
  if (component) component->game_object().set_active(on);
}

}  // namespace myrmex
