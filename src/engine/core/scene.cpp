/*
 * Runs the life of a scene's objects: creation, cloning, waking, the frame, timed routines and
 * removal. A component enters through register_component, which puts it on lists of raw pointers
 * that the frame walks, and leaves in destroy_pending, which takes it off those lists before its
 * memory goes. Destroying in mid-frame only marks and queues, so the pointers stay valid while
 * hooks run. Routines sit in one vector in order of their ids, are resumed between the updates and
 * the late updates, and have their coroutines freed when the vector is compacted.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/state_hash.h"

namespace myrmex {

namespace {

// A few addresses, tested against many: a bitmap over address bits turns almost every other
// address away before the sorted list is searched.
class PointerSet {
 public:
  // The list must be sorted for the binary search in contains.
  explicit PointerSet(std::vector<const void*> items) : items_(std::move(items)) {
    std::sort(items_.begin(), items_.end());
    // Each address sets one bit: number 130 is bit 2 of word 2.
    for (const void* p : items_) bits_[bit(p) / 64] |= uint64_t{1} << (bit(p) % 64);
  }
  bool contains(const void* p) const {
    // A clear bit proves the address absent. A set bit may belong to another address with the same
    // number, so the sorted list decides.
    return (bits_[bit(p) / 64] >> (bit(p) % 64) & 1u) != 0 &&
           std::binary_search(items_.begin(), items_.end(), p);
  }

 private:
  static constexpr size_t kBits = 4096;
  static size_t bit(const void* p) {
    const auto v = reinterpret_cast<uintptr_t>(p);
    // Address 0x12340 gives 0x1234 ^ 0x1 = 0x1235, and the mask leaves 0x235, which is bit 565.
    // The mask works because kBits is a power of two.
    return ((v >> 4) ^ (v >> 16)) & (kBits - 1);
  }
  std::vector<const void*> items_;
  std::array<uint64_t, kBits / 64> bits_{};
};

}  // namespace

// Re-points Refs into a copied hierarchy; lives here because it needs RefBase's internals.
class RefRemapper final : public RefVisitor {
 public:
  // Only a reference is kept, so the map has to outlive the remapper.
  explicit RefRemapper(const std::unordered_map<uint32_t, Object*>& copies) : copies_(copies) {}
  void visit(RefBase& ref) override {
    Object* target = ref.resolve_object();
    if (!target) return;
    // The key holds the registry number as well as the slot, so equal slots of two registries
    // cannot be confused.
    auto it = copies_.find(target->handle().index);
    // A target outside the copied hierarchy has no copy, and the Ref goes on pointing at the
    // original.
    if (it == copies_.end()) return;
    ref.handle_ = it->second->handle();
  }

 private:
  const std::unordered_map<uint32_t, Object*>& copies_;
};

// Without a registry from the caller the scene makes its own. registry_ is read from
// own_registry_, so the class must declare own_registry_ first.
Scene::Scene(uint64_t seed, ObjectRegistry* registry, Engine* engine)
    : own_registry_(registry ? nullptr : std::make_unique<ObjectRegistry>()),
      registry_(registry ? registry : own_registry_.get()),
      engine_(engine),
      seed_(seed),
      random_(seed) {}

Scene::~Scene() {
  // Set before any hook runs: from here on destroy() returns at once and start_routine refuses new
  // work.
  tearing_down_ = true;
  for (Component* c : components_) {
    if (c->enabled_notified_) c->on_disable();
    if (c->awoken_) c->on_destroy();
  }
  // Destroying a suspended coroutine runs the destructors of its locals, so it is done while the
  // objects still exist.
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  // Unregistering everything before the first destructor runs makes Refs among the dying objects
  // read as none.
  for (auto& object : objects_) {
    for (auto& c : object->components_) registry_->remove(*c);
    registry_->remove(*object);
  }
  for (auto* list : {&components_, &updaters_, &late_updaters_, &fixed_updaters_}) list->clear();
  objects_.clear();
  // The systems outlast the objects, whose destructors have run by now.
  systems_.clear();
}

GameObject& Scene::adopt(std::unique_ptr<GameObject> object, Transform* parent) {
  GameObject& o = *object;
  registry_->add(o);
  objects_.push_back(std::move(object));
  // transform_ is null until this line, so the Transform has to be the first component, and
  // parenting must wait for it.
  o.transform_ = &o.add_component<Transform>();
  if (parent) o.transform_->set_parent(parent, false);
  return o;
}

GameObject& Scene::create(std::string name, Transform* parent) {
  return adopt(std::make_unique<GameObject>(*this, std::move(name)), parent);
}

// Gives the component its handle and puts it on the lists the frame walks.
void Scene::register_component(Component& component) {
  registry_->add(component);
  // A Transform counts as awoken and started without either hook being called, and stays off the
  // component lists. Code that goes through components_ of an object has to allow for it.
  if (dynamic_cast<Transform*>(&component)) {
    component.awoken_ = component.started_ = true;
    return;
  }
  components_.push_back(&component);
  list_hooks(component);
  pending_start_.push_back(&component);
  // Comes last because awake() may run inside this call; the component already has its handle and
  // its places on the lists.
  awake_if_active(component);
}

// Sorting by hook mask keeps components without a given hook out of that hook's pass. One that is
// updated elsewhere still gets its late and fixed updates.
void Scene::list_hooks(Component& component) {
  const uint8_t hooks = component.hook_mask();
  if ((hooks & Component::kHookUpdate) && !component.updated_elsewhere_)
    updaters_.push_back(&component);
  if (hooks & Component::kHookLateUpdate) late_updaters_.push_back(&component);
  if (hooks & Component::kHookFixedUpdate) fixed_updaters_.push_back(&component);
}

template <class Doomed>
void Scene::unlist_where(const Doomed& doomed) {
  for (auto* list : {&components_, &updaters_, &late_updaters_, &fixed_updaters_})
    std::erase_if(*list, doomed);
}

// Does nothing while the object is inactive; notify_active_changed tries again when the object
// becomes active. instantiate_posed holds waking back through suppress_awake_.
void Scene::awake_if_active(Component& c) {
  if (c.awoken_ || c.destroy_pending_ || !c.owner_->active_in_hierarchy() || suppress_awake_)
    return;
  // Set before the call, so that a hook which toggles its own object does not get awake() a second
  // time.
  c.awoken_ = true;
  c.awake();
  notify_enable_state(c);
}

// Compares what should hold with what the component was last told, so calling this without a real
// change sends nothing.
void Scene::notify_enable_state(Component& c) {
  bool should = c.awoken_ && c.enabled_ && c.owner_->active_in_hierarchy() && !c.destroy_pending_;
  if (should == c.enabled_notified_) return;
  // Recorded before the hook runs, since the hook may change the state and come back here.
  c.enabled_notified_ = should;
  if (should) {
    c.on_enable();
  } else {
    c.on_disable();
  }
}

void Scene::notify_active_changed(GameObject& object) {
  // Goes by index because a hook may add components to this object and move the vector's storage.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (!c.awoken_) {
      awake_if_active(c);
    } else {
      notify_enable_state(c);
    }
    // Deactivation ends routines for good: reactivating the object does not resume them.
    if (!object.active_in_hierarchy_) stop_routines_of(c);
  }
}

// Copies parents before children and records each original's handle index with its copy. The
// copies' Refs still point at the originals when this returns; the caller fixes them once the
// whole hierarchy exists.
GameObject& Scene::copy_hierarchy(const GameObject& original, Transform* parent,
                                  std::unordered_map<uint32_t, Object*>& copies,
                                  std::vector<GameObject*>& created) {
  GameObject& copy = create(original.name, parent);
  copy.tag = original.tag;
  copy.layer = original.layer;
  copy.active_self_ = original.active_self_;
  // Written directly rather than through set_active, so no notification goes out for a half-built
  // copy.
  copy.active_in_hierarchy_ =
      copy.active_self_ && (!parent || parent->game_object().active_in_hierarchy_);
  Transform& t = copy.transform();
  t.local_position_ = original.transform_->local_position_;
  t.local_rotation_ = original.transform_->local_rotation_;
  t.local_scale_ = original.transform_->local_scale_;
  // The pose fields were written straight into the Transform, so it has to be marked by hand.
  t.mark_dirty();
  copies[original.handle().index] = &copy;
  copies[original.transform_->handle().index] = &t;
  created.push_back(&copy);
  // Thousands of copies of one template: each list exactly as long as the template's.
  copy.components_.reserve(original.components_.size());
  for (const auto& c : original.components_) {
    // create() has already given the copy a Transform of its own.
    if (c.get() == original.transform_ || c->destroy_pending_) continue;
    std::unique_ptr<Component> clone = c->clone();
    Component& cloned = *clone;
    copy.attach(std::move(clone));
    copies[c->handle().index] = &cloned;
  }
  for (Transform* child : original.transform_->children()) {
    if (child->game_object().destroy_pending_) continue;
    copy_hierarchy(child->game_object(), &t, copies, created);
  }
  return copy;
}

GameObject& Scene::instantiate(const GameObject& original, Transform* parent) {
  return instantiate_posed(original, parent, nullptr);
}

// Works in fixed stages: copy with waking held back, place the root, re-point Refs, settle the
// active flags, then wake. An awake() therefore sees a complete hierarchy whose Refs lead to its
// own copies.
GameObject& Scene::instantiate_posed(const GameObject& original, Transform* parent,
                                     const Pose* pose) {
  std::unordered_map<uint32_t, Object*> copies;
  std::vector<GameObject*> created;
  // The former value is put back rather than false, so a call made while waking is already held
  // back leaves it so.
  bool was_suppressed = suppress_awake_;
  suppress_awake_ = true;
  GameObject& root = copy_hierarchy(original, parent, copies, created);
  root.name.append(kCloneSuffix);
  // The copy's root is switched on even when the template is kept inactive.
  root.active_self_ = true;
  // Placed before waking: a collider joining the physics world where it stands has not moved.
  if (pose) root.transform().set_position_and_rotation(pose->position, pose->rotation);
  suppress_awake_ = was_suppressed;

  // Has to wait for the whole copy, since a Ref may point at an object that is copied later than
  // its holder.
  RefRemapper remap(copies);
  for (GameObject* object : created)
    for (auto& c : object->components_) c->visit_refs(remap);
  // Active flags below the root follow the (now active) root.
  for (GameObject* object : created) {
    // created lists parents before children, so the parent's flag is already final when a child
    // reads it.
    Transform* p = object->transform_->parent();
    object->active_in_hierarchy_ =
        object->active_self_ && (!p || p->game_object().active_in_hierarchy_);
  }
  // The inner loop reads the size anew, as awake() may add components to the object.
  for (GameObject* object : created)
    for (size_t i = 0; i < object->components_.size(); ++i)
      awake_if_active(*object->components_[i]);
  return root;
}

GameObject& Scene::instantiate(const GameObject& original, Vec3 position, Quat rotation,
                               Transform* parent) {
  const Pose pose{position, rotation};
  return instantiate_posed(original, parent, &pose);
}

// Flags the whole subtree at once, so that lookups pass over it, but queues only the top object.
// destroy_pending walks down from there again.
void Scene::mark_for_destroy(GameObject& object) {
  if (object.destroy_pending_) return;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroy_pending_ = true;
    for (Transform* child : o->transform_->children()) stack.push_back(&child->game_object());
  }
  pending_destroy_objects_.push_back(&object);
}

void Scene::destroy(GameObject& object, float delay) {
  if (tearing_down_) return;
  if (delay > 0.f) {
    // Held as a Ref, so an object that dies sooner leaves an entry that reads as none and is
    // dropped. At time 10 a delay of 2.5 falls due at 12.5.
    delayed_destroys_.push_back({Ref<GameObject>(object), time_.time + delay});
    return;
  }
  mark_for_destroy(object);
}

void Scene::destroy(Component& component) {
  if (tearing_down_ || component.destroy_pending_) return;
  if (dynamic_cast<Transform*>(&component)) {
    log_error("a Transform cannot be removed from its object; destroy the object instead");
    return;
  }
  // Makes a second call return early and hides the component from get_component until it is
  // removed.
  component.destroy_pending_ = true;
  pending_destroy_components_.push_back(&component);
}

// Searches every object in list order and returns the first match, so the cost grows with the
// scene.
GameObject* Scene::find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->name == name && o->active_in_hierarchy_ && !o->destroy_pending_) return o.get();
  return nullptr;
}

GameObject* Scene::find_including_inactive(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->name == name && !o->destroy_pending_) return o.get();
  return nullptr;
}

GameObject* Scene::find_with_tag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o->tag == tag && o->active_in_hierarchy_ && !o->destroy_pending_) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::find_all_with_tag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& o : objects_)
    if (o->tag == tag && o->active_in_hierarchy_ && !o->destroy_pending_) found.push_back(o.get());
  return found;
}

// ---- routines ----

RoutineId Scene::start_routine(Component& owner, Routine routine) {
  // The scene takes over the coroutine here. From this point each way out must either destroy the
  // handle or store it in routines_.
  Routine::Handle handle = routine.release();
  if (!handle) return 0;
  if (!owner.owner_ || !owner.owner_->active_in_hierarchy() || owner.destroy_pending_ ||
      tearing_down_) {
    handle.destroy();
    // 0 tells the caller that nothing was started.
    return 0;
  }
  RoutineId id = next_routine_id_++;
  routines_.push_back({id, owner.handle(), handle, time_.time, time_.frame_count, false});
  // The coroutine is created suspended, so this runs its first part. The entry is stored
  // beforehand because resume works on an index into routines_.
  resume(routines_.size() - 1);
  return id;
}

void Scene::resume(size_t index) {
  // Copied out because the routine may start others, which can move the entries while it runs.
  Routine::Handle handle = routines_[index].handle;
  RoutineId id = routines_[index].id;
  running_routine_ = id;
  handle.resume();
  running_routine_ = 0;
  // Only appends happen while a routine runs, so the index still holds this entry.
  RoutineEntry& entry = routines_[index];
  // Keeps due() from picking the routine again in the same frame, even after a wait of zero.
  entry.last_frame = time_.frame_count;
  if (handle.done()) {
    // The coroutine stays allocated at its final suspension until compact_routines destroys it.
    entry.finished = true;
  } else {
    // A wait counts from the frame that resumed the routine, not from when it was due. Due at 5.0
    // but resumed at 5.02, a further wait of one second ends at 6.02.
    entry.wake_at = time_.time + handle.promise().wait_seconds;
  }
}

// Only marks the entry, so a routine may stop itself while it is running.
void Scene::stop_routine(RoutineId id) {
  for (auto& r : routines_)
    if (r.id == id) r.finished = true;
}

void Scene::stop_routines_of(const Component& owner) {
  // Matches by handle, so this must come before the registry removes the owner, which clears the
  // handle.
  for (auto& r : routines_)
    if (r.owner == owner.handle()) r.finished = true;
}

bool Scene::routine_running(const Component& owner, RoutineId id) const {
  // Ids grow with each start, appends keep them in order and compaction keeps the order.
  const auto it = std::lower_bound(routines_.begin(), routines_.end(), id,
                                   [](const RoutineEntry& r, RoutineId i) { return r.id < i; });
  return it != routines_.end() && it->id == id && it->owner == owner.handle() && !it->finished;
}

size_t Scene::running_routine_count() const {
  return std::count_if(routines_.begin(), routines_.end(),
                       [](const RoutineEntry& r) { return !r.finished; });
}

bool Scene::due(const RoutineEntry& r) const {
  // The tolerance keeps a rounding error in the summed time from putting a routine off by a frame.
  return !r.finished && r.last_frame != time_.frame_count &&
         time_.time + Time::kEpsilon >= r.wake_at;
}

void Scene::run_routines() {
  // Routines started during the pass have already run to their first wait, so the loop leaves them
  // out.
  size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& r = routines_[i];
    if (!due(r)) continue;
    // A routine works for its owner, so it is not resumed once the owner no longer resolves.
    if (!registry_->resolve(r.owner)) {
      r.finished = true;
      continue;
    }
    resume(i);
  }
  compact_routines();
}

void Scene::compact_routines() {
  std::erase_if(routines_, [this](RoutineEntry& r) {
    // Destroying a coroutine that is not suspended is undefined, hence the exception for the
    // running id.
    if (!r.finished || r.id == running_routine_) return false;
    r.handle.destroy();
    return true;
  });
}

// ---- frame ----

void Scene::run_fixed_steps(float dt) {
  time_.fixed_accumulator += dt;
  int steps = 0;
  const double step = time_.fixed_delta_time;
  // With steps of 0.02, a frame of 0.05 runs two and carries 0.01 over to the next.
  while (time_.fixed_accumulator + Time::kEpsilon >= step && steps < time_.max_fixed_steps) {
    time_.fixed_accumulator -= step;
    ++steps;
    ++time_.fixed_step_count;
    time_.in_fixed_step = true;
    // During a step delta_time reads as the step's length; the frame's own value is put back after
    // the loop.
    time_.delta_time = time_.fixed_delta_time;
    run_hook(fixed_updaters_, &Component::fixed_update);
    const float fixed_dt = time_.fixed_delta_time;
    run_systems([fixed_dt](SceneSystem& s) { s.fixed_step(fixed_dt); });
    time_.in_fixed_step = false;
  }
  // At the limit the backlog is cut to one step at most, so a slow frame does not burden those
  // after it. With steps of 0.02 and a limit of 5, a frame of 0.5 leaves 0.4, cut to 0.02.
  if (steps == time_.max_fixed_steps)
    time_.fixed_accumulator = std::min(time_.fixed_accumulator, step);
  time_.delta_time = dt;
}

void Scene::run_starts() {
  // Starting a component may add others; they start on a later frame.
  std::vector<Component*> batch;
  batch.swap(pending_start_);
  for (Component* c : batch) {
    if (c->started_ || c->destroy_pending_) continue;
    if (!c->is_active_and_enabled()) {
      // An inactive or disabled component goes back on the queue and is tried again on the next
      // call.
      pending_start_.push_back(c);
      continue;
    }
    c->started_ = true;
    c->start();
  }
}

void Scene::update_elsewhere(Component& component, bool elsewhere) {
  if (component.updated_elsewhere_ == elsewhere) return;
  component.updated_elsewhere_ = elsewhere;
  // The list is rebuilt just before it is next walked, so calling this from inside an update does
  // not disturb the running pass.
  updaters_dirty_ = true;
}

// In creation order again, as the components list keeps them.
void Scene::relist_updaters() {
  updaters_dirty_ = false;
  updaters_.clear();
  for (Component* c : components_)
    if ((c->hook_mask() & Component::kHookUpdate) && !c->updated_elsewhere_) updaters_.push_back(c);
}

void Scene::frame(float dt) {
  if (paused_) {
    paused_frame(dt);
    return;
  }
  // Moves before anything runs, as routines compare last_frame with it.
  ++time_.frame_count;
  time_.time += dt;
  time_.delta_time = dt;
  time_.frame_delta_time = dt;

  services().begin_frame(dt);
  run_starts();  // a component's start comes before its first fixed_update too
  run_fixed_steps(dt);
  // Catches components added during the fixed steps, so that they too start before their first
  // update.
  run_starts();
  if (updaters_dirty_) relist_updaters();
  run_hook(updaters_, &Component::update);
  run_systems([dt](SceneSystem& s) { s.simulate(dt); });
  run_systems([dt](SceneSystem& s) { s.update(dt); });
  if (profile_.enabled) {
    const auto since = FrameProfile::Clock::now();
    run_routines();
    profile_.add(profile_.entry(std::string("routines")), since);
  } else {
    run_routines();
  }
  run_hook(late_updaters_, &Component::late_update);
  run_systems([dt](SceneSystem& s) { s.late_update(dt); });
  // Waits until the hooks of this frame are done, because their passes hold raw pointers. The
  // systems' end_frame comes after the removals.
  destroy_pending();
  run_systems([](SceneSystem& s) { s.end_frame(); });
}

// No game frame: neither the clock nor the frame count moves, no step, routine or system runs.
void Scene::paused_frame(float dt) {
  time_.delta_time = 0.f;
  time_.frame_delta_time = 0.f;
  // Services still get the real elapsed time, although the scene's own delta reads zero.
  services().begin_frame(dt);
  if (updaters_dirty_) relist_updaters();
  const size_t count = updaters_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = updaters_[i];
    // Nothing is started while paused, so a component has to have started before the pause to run
    // here.
    if (c->started_ && c->runs_while_paused() && c->is_active_and_enabled()) c->update();
  }
  // Marked objects still go during a pause; delayed ones make no progress because the clock stands
  // still.
  destroy_pending();
}

void Scene::run_hook(const std::vector<Component*>& list, void (Component::*hook)()) {
  // Indexed: components created by a hook are appended and wait for the next frame.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    // Tested at each turn, since an earlier hook in the same pass may have disabled or marked this
    // component.
    if (!c->started_ || !c->is_active_and_enabled()) continue;
    if (!profile_.enabled) {
      (c->*hook)();
      continue;
    }
    const auto since = FrameProfile::Clock::now();
    (c->*hook)();
    // The time covers whatever the hook itself calls, and also the entry lookup, as add() reads
    // the clock last.
    profile_.add(profile_.entry(c->component_type()), since);
  }
}

template <class Call>
void Scene::run_systems(Call call) {
  // The size is read on every turn, so a system added during the pass is called in that same pass,
  // unlike components in run_hook.
  for (size_t i = 0; i < systems_.size(); ++i) {
    SceneSystem& system = *systems_[i];
    if (!profile_.enabled) {
      call(system);
      continue;
    }
    const auto since = FrameProfile::Clock::now();
    call(system);
    profile_.add(profile_.entry(std::type_index(typeid(system))), since);
  }
}

void Scene::destroy_pending() {
  for (auto& d : delayed_destroys_)
    if (d.at <= time_.time + Time::kEpsilon)
      if (GameObject* o = d.object.get()) mark_for_destroy(*o);
  // Uses the same time test as the loop above, so what was just marked leaves the list, along with
  // entries whose object is already gone.
  std::erase_if(delayed_destroys_, [this](const DelayedDestroy& d) {
    return !d.object || d.at <= time_.time + Time::kEpsilon;
  });

  // on_destroy may destroy more; repeat until nothing is left (bounded against runaway loops)
  for (int round = 0; round < 16; ++round) {
    if (pending_destroy_objects_.empty() && pending_destroy_components_.empty()) break;
    // The queues are emptied into locals first, so whatever the hooks below destroy collects for
    // the next round.
    std::vector<Component*> components;
    components.swap(pending_destroy_components_);
    std::vector<GameObject*> roots;
    roots.swap(pending_destroy_objects_);

    // Gathers each root with its descendants, parents before children.
    std::vector<GameObject*> doomed;
    for (GameObject* root : roots) {
      std::vector<GameObject*> stack{root};
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        doomed.push_back(o);
        for (Transform* child : o->transform_->children()) stack.push_back(&child->game_object());
      }
    }
    for (Component* c : components) {
      if (c->owner_->destroy_pending_) continue;  // handled with its object
      if (c->enabled_notified_) {
        c->enabled_notified_ = false;
        c->on_disable();
      }
      if (c->awoken_) c->on_destroy();
      stop_routines_of(*c);
    }
    for (GameObject* o : doomed) {
      for (auto& c : o->components_) {
        // Hides the component from get_component before the on_destroy calls begin.
        c->destroy_pending_ = true;
        if (c->enabled_notified_) {
          c->enabled_notified_ = false;
          c->on_disable();
        }
      }
    }
    // A separate pass, so every on_disable of the doomed objects comes before their first
    // on_destroy.
    for (GameObject* o : doomed)
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        // Transforms carry the awoken flag without having had awake(), so they are left out by
        // type.
        if (c.awoken_ && c.owner_ == o && dynamic_cast<Transform*>(&c) == nullptr) c.on_destroy();
        stop_routines_of(c);
      }

    // Unhook and forget: first the lists that hold raw pointers, then the objects themselves.
    std::erase_if(components, [](Component* c) { return c->owner_->destroy_pending_; });
    for (Component* c : components) {
      std::erase(pending_start_, c);
      for (auto* list : {&components_, &updaters_, &late_updaters_, &fixed_updaters_})
        std::erase(*list, c);
      auto& owned = c->owner_->components_;
      auto it =
          std::find_if(owned.begin(), owned.end(), [c](const auto& p) { return p.get() == c; });
      // Must come before the erase below, which frees the component.
      registry_->remove(*c);
      if (it != owned.end()) owned.erase(it);
    }
    if (!doomed.empty()) {
      // Only the roots can hang from a surviving parent, which must not keep a pointer to them.
      for (GameObject* root : roots) root->transform_->detach_from_parent();
      // The few that die are looked up by address: the lists' entries are never dereferenced,
      // so a frame that removes a handful of objects does not touch every live one.
      std::vector<const void*> gone_components;
      for (GameObject* o : doomed)
        for (auto& c : o->components_) gone_components.push_back(c.get());
      const PointerSet gone(std::move(gone_components));
      const auto is_gone = [&gone](Component* c) { return gone.contains(c); };
      unlist_where(is_gone);
      std::erase_if(pending_start_, is_gone);
      // Handles are withdrawn while the objects still exist; erasing from objects_ below frees
      // them.
      for (GameObject* o : doomed) {
        for (auto& c : o->components_) registry_->remove(*c);
        registry_->remove(*o);
      }
      const PointerSet dead(std::vector<const void*>(doomed.begin(), doomed.end()));
      std::erase_if(objects_, [&dead](const std::unique_ptr<GameObject>& o) {
        return dead.contains(o.get());
      });
    }
  }
  // Frees the coroutines of the routines stopped above.
  compact_routines();
}

// Moves ownership of the object and its descendants without changing any address. Handles are not
// issued anew, so both scenes need to share one registry: remove() ignores a handle that carries
// another registry's number.
void Scene::move_to(GameObject& root, Scene& target) {
  if (&target == this || root.destroy_pending_) return;
  // The parent stays behind in this scene, so the link is cut first.
  root.transform_->set_parent(nullptr, true);
  std::vector<GameObject*> moving;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    moving.push_back(o);
    for (Transform* child : o->transform_->children()) stack.push_back(&child->game_object());
  }
  for (GameObject* o : moving) {
    auto it =
        std::find_if(objects_.begin(), objects_.end(), [o](const auto& p) { return p.get() == o; });
    target.objects_.push_back(std::move(*it));
    objects_.erase(it);
    o->scene_ = &target;
    for (auto& c : o->components_) {
      if (dynamic_cast<Transform*>(c.get())) continue;
      for (auto* list : {&components_, &updaters_, &late_updaters_, &fixed_updaters_})
        std::erase(*list, c.get());
      std::erase(pending_start_, c.get());
      // Routines do not move along; they end here.
      stop_routines_of(*c);
      target.components_.push_back(c.get());
      target.list_hooks(*c);
      // A component that has not started yet will get its start() from the target scene.
      if (!c->started_) target.pending_start_.push_back(c.get());
    }
  }
}

Services& Scene::services() {
  return engine_ ? engine_->services() : own_services_;
}

uint64_t Scene::state_hash() const {
  StateHasher hasher;
  hasher.add(time_.frame_count);
  for (const auto& o : objects_) {
    // Objects marked for destruction are left out, but a marked component of a remaining object
    // still counts.
    if (o->destroy_pending_) continue;
    hasher.add(std::string_view(o->name));
    hasher.add(o->active_self_);
    hasher.add(o->layer);
    for (const auto& c : o->components_) c->hash_state(hasher);
  }
  for (const auto& s : systems_) s->hash_state(hasher);
  return hasher.value();
}

}  // namespace myrmex
