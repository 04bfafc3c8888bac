#pragma once
// Scene: owns its objects and runs the frame:
//   services' begin_frame (input) → fixed steps (fixed_update, systems' fixed_step: physics and
//   contacts) as many as the elapsed time needs → start (before a component's first update) →
//   update → systems' simulate (the ants) → systems' update → routines → late_update → systems'
//   late_update → end-of-frame destruction.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/frame_profile.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene_system.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/core/type_lookup.h"

namespace myrmex {

class Engine;

class Scene {
 public:
  // A scene standing alone (tests, tools) owns its registry; scenes of an Engine share one so
  // that objects kept across loads stay valid.
  explicit Scene(uint64_t seed = 1, ObjectRegistry* registry = nullptr, Engine* engine = nullptr);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  GameObject& create(std::string name, Transform* parent = nullptr);
  // Deep copy of `original` and its hierarchy. Refs that pointed inside the copied hierarchy
  // point at the copy; Refs to outside objects are kept. The root copy is named after the
  // original plus "(Clone)" and is active even when the original (a template) is not.
  GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);
  static constexpr std::string_view kCloneSuffix = "(Clone)";

  // Take effect at the end of the frame (or after `delay` seconds).
  void destroy(GameObject& object, float delay = 0.f);
  void destroy(Component& component);
  void destroy(const Ref<GameObject>& object, float delay = 0.f) {
    if (auto* o = object.get()) destroy(*o, delay);
  }

  GameObject* find(std::string_view name) const;  // active objects only, like a player's view
  GameObject* find_including_inactive(std::string_view name) const;
  GameObject* find_with_tag(std::string_view tag) const;
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  template <class T>
  T* find_component() const {
    for (Component* c : components_)
      if (auto* typed = dynamic_cast<T*>(c);
          typed && !c->destroy_pending_ && c->is_active_and_enabled())
        return typed;
    return nullptr;
  }
  template <class T>
  std::vector<T*> find_components(bool include_inactive = false) const {
    std::vector<T*> found;
    for (Component* c : components_)
      if (auto* typed = dynamic_cast<T*>(c);
          typed && !c->destroy_pending_ && (include_inactive || c->is_active_and_enabled()))
        found.push_back(typed);
    return found;
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  size_t object_count() const { return objects_.size(); }

  // Returns the scene's system of type T, creating it on first use.
  template <class T>
  T& system() {
    if (T* found = find_system<T>()) return *found;
    systems_.push_back(std::make_unique<T>(*this));
    system_types_.push_back(&typeid(T));
    return static_cast<T&>(*systems_.back());
  }
  // Asked thousands of times a frame (every agent and ray).
  template <class T>
  T* find_system() const {
    const auto it =
        find_by_type(system_types_, typeid(T), [](const std::type_info* t) { return t; });
    if (it == system_types_.end()) return nullptr;
    return static_cast<T*>(systems_[static_cast<size_t>(it - system_types_.begin())].get());
  }

  // Runs one frame of `dt` seconds.
  void frame(float dt);
  // A paused scene keeps its game time and its world as they are: its frames only read input
  // and run the updates that answer the player while paused (Component::runs_while_paused).
  void set_paused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  // The seed the scene's random source started from; a system that keeps a stream of its own
  // derives it from this, so its draws leave the scene's stream alone.
  uint64_t seed() const { return seed_; }
  ObjectRegistry& registry() { return *registry_; }
  Engine* engine() const { return engine_; }
  // Engine-wide services (the engine's, or this scene's own when it stands alone).
  Services& services();
  template <class T>
  T& service() {
    return services().get<T>();
  }
  uint64_t state_hash() const;
  FrameProfile& profile() { return profile_; }

  // Routines (normally reached through Component::start_routine).
  RoutineId start_routine(Component& owner, Routine routine);
  void stop_routine(RoutineId id);
  void stop_routines_of(const Component& owner);
  size_t running_routine_count() const;
  // Whether `owner`'s routine `id` still runs here: false once it has finished or was stopped, and
  // for an id this scene never gave `owner` (one from another scene, before a move).
  bool routine_running(const Component& owner, RoutineId id) const;

  // A system that runs `component`'s update in a loop of its own takes it off the update pass
  // (true) and gives it back (false); the pass changes from the next frame on.
  void update_elsewhere(Component& component, bool elsewhere);

  // Hands an object (with its hierarchy) to another scene; used for objects kept across loads.
  void move_to(GameObject& root, Scene& target);

 private:
  friend class GameObject;
  friend class Component;
  struct RoutineEntry {
    RoutineId id;
    Handle owner;
    Routine::Handle handle;
    double wake_at;
    uint64_t last_frame;
    bool finished;
  };
  struct DelayedDestroy {
    Ref<GameObject> object;
    double at;
  };

  GameObject& adopt(std::unique_ptr<GameObject> object, Transform* parent);
  void register_component(Component& component);
  void awake_if_active(Component& component);
  void notify_enable_state(Component& component);
  void notify_active_changed(GameObject& object);
  GameObject& copy_hierarchy(const GameObject& original, Transform* parent,
                             std::unordered_map<uint32_t, Object*>& copies,
                             std::vector<GameObject*>& created);
  // The copy stands at `pose` (world position and rotation) before any of its components wakes.
  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  GameObject& instantiate_posed(const GameObject& original, Transform* parent, const Pose* pose);
  void mark_for_destroy(GameObject& object);
  void run_fixed_steps(float dt);
  void run_hook(const std::vector<Component*>& list, void (Component::*hook)());
  bool due(const RoutineEntry& r) const;
  template <class Call>
  void run_systems(Call call);
  void list_hooks(Component& component);
  void relist_updaters();
  void paused_frame(float dt);
  // Drops the components `doomed(c)` picks from every list of components (defined in scene.cpp).
  template <class Doomed>
  void unlist_where(const Doomed& doomed);
  void run_starts();
  void run_routines();
  void resume(size_t index);
  void compact_routines();
  void destroy_pending();
  void release_object(GameObject& object);

  std::unique_ptr<ObjectRegistry> own_registry_;
  Services own_services_;
  ObjectRegistry* registry_;
  Engine* engine_;
  Time time_;
  uint64_t seed_;
  Random random_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  // The components whose type overrides each per-frame hook, in creation order.
  std::vector<Component*> updaters_, late_updaters_, fixed_updaters_;
  std::vector<Component*> pending_start_;
  std::vector<GameObject*> pending_destroy_objects_;
  std::vector<Component*> pending_destroy_components_;
  std::vector<DelayedDestroy> delayed_destroys_;
  std::vector<RoutineEntry> routines_;
  RoutineId next_routine_id_ = 1;
  RoutineId running_routine_ = 0;
  bool suppress_awake_ = false;
  bool updaters_dirty_ = false;  // a component's update moved to or from a system
  bool tearing_down_ = false;
  bool paused_ = false;

  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::vector<const std::type_info*> system_types_;  // by system, in the order of systems_
  FrameProfile profile_;
};

}  // namespace myrmex
