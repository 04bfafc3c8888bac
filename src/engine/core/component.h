#pragma once
// Component: behaviour attached to a GameObject. The engine calls the hooks in the frame order
// (see scene.h). Concrete components derive from ComponentOf<Self> so instantiation can copy them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeindex>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace myrmex {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;
class StateHasher;

class Component : public Object {
 public:
  Component() = default;
  // Copies carry the fields, never the attachment or lifecycle state.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& game_object() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool is_active_and_enabled() const;
  bool is_being_destroyed() const { return destroy_pending_; }
  bool has_started() const { return started_; }
  // Whether a scene system runs this component's update in a loop of its own (Scene::
  // update_elsewhere).
  bool updated_elsewhere() const { return updated_elsewhere_; }

  // Lifecycle hooks, called by the engine.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void fixed_update() {}
  virtual void on_trigger_enter(Collider& /*other*/) {}
  virtual void on_collision_enter(Collision& /*collision*/) {}
  virtual void on_destroy() {}

  // Lists every Ref field so that a copied hierarchy can be re-pointed at the copy.
  virtual void visit_refs(RefVisitor& /*visit*/) {}
  // Adds the component's simulation state to the determinism hash.
  virtual void hash_state(StateHasher& /*hasher*/) const {}
  virtual std::unique_ptr<Component> clone() const = 0;

  // Which per-frame hooks the concrete type overrides: the scene calls only those.
  enum Hook : uint8_t { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4 };
  virtual uint8_t hook_mask() const { return kHookUpdate | kHookLateUpdate | kHookFixedUpdate; }
  // Whether its update runs in a paused scene too (what answers the player there: the pause
  // dialog's keys); everything else waits for the game to go on.
  virtual bool runs_while_paused() const { return false; }
  virtual std::type_index component_type() const { return typeid(*this); }

  // Timed routines owned by this component; they die with it and when its object goes inactive.
  RoutineId start_routine(Routine routine);
  void stop_routine(RoutineId id);
  void stop_all_routines();
  // Runs `action` after `seconds`, as a routine of this component.
  RoutineId invoke_after(float seconds, std::function<void()> action);

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabled_notified_ = false;  // on_enable has been called without a matching on_disable
  bool destroy_pending_ = false;
  bool updated_elsewhere_ = false;
};

// CRTP helper providing clone() through the derived class's copy constructor.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  uint8_t hook_mask() const override {
    // A hook left alone is still Component's own; its member pointer type says so.
    constexpr auto own = [](auto hook) {
      return !std::is_same_v<decltype(hook), void (Component::*)()>;
    };
    return (own(&Derived::update) ? Component::kHookUpdate : 0) |
           (own(&Derived::late_update) ? Component::kHookLateUpdate : 0) |
           (own(&Derived::fixed_update) ? Component::kHookFixedUpdate : 0);
  }
  std::type_index component_type() const override { return typeid(Derived); }
};

}  // namespace myrmex
