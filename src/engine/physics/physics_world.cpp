// PhysicsWorld's own calls: colliders and bodies join and leave, settings, the fixed step.

#include "engine/physics/detail/physics_world_impl.h"

#include "engine/core/state_hash.h"

namespace myrmex {

// Admits colliders and rigid bodies to the scene's physics, releases them again and drives the
// fixed step. One Bullet world serves queries and a second one simulates bodies, with body_filter
// installed to rule on the second one's pairs. A joining component gets a slot, kept in its slot_
// and in its Bullet object's user index, and freed slots are handed out again. A step takes in
// moved transforms first, then simulates, writes poses back and gathers contacts last, because
// each stage works on what the one before it left.
PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& o, Scene& s) : owner(o), scene(s) {
  // Tree updates only: the query world never looks for pairs.
  query_broadphase.m_deferedcollide = true;
  query.setForceUpdateAllAabbs(false);
  body_filter.impl = this;
  body_broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&body_filter);
  // Twins sleep as far as Bullet is concerned: we update the bounds of those that moved.
  world.setForceUpdateAllAabbs(false);
  // World gravity stays zero: each body carries its own, set in apply_settings and set_gravity, so
  // use_gravity can differ per body.
  world.setGravity(btVector3(0.f, 0.f, 0.f));
}

// Components may outlive the world, so their world_ and slot_ are cleared here. Their transforms
// must still be alive at this point, since unwatch_transform is told that they are.
PhysicsWorldImpl::~PhysicsWorldImpl() {
  for (auto& b : bodies)
    if (b) {
      withdraw_body(*b);
      b->body->world_ = nullptr;
      b->body->slot_ = -1;
    }
  for (auto& c : colliders)
    if (c) {
      unwatch_transform(c->slot, true);
      withdraw(*c);
      drop_twin(*c);
      c->collider->world_ = nullptr;
      c->collider->slot_ = -1;
    }
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Scene& scene)
    : SceneSystem(scene), impl_(std::make_unique<PhysicsWorldImpl>(*this, scene)) {}

// Defaulted here, where PhysicsWorldImpl is a complete type, as the unique_ptr needs for its
// deletion.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::add(Collider& collider) {
  // A collider that already belongs to a world, this one or another, is left as it is.
  if (collider.world_) return;
  PhysicsWorldImpl& w = *impl_;
  int32_t slot;
  // The slot freed last is reused first: after 3 and then 7 are freed, the next collider gets 7.
  if (!w.free_colliders.empty()) {
    slot = w.free_colliders.back();
    w.free_colliders.pop_back();
  } else {
    // colliders, watch, rounds, round_rotations and near are indexed by the same slot, so they
    // must grow together.
    slot = static_cast<int32_t>(w.colliders.size());
    w.colliders.emplace_back();
    w.watch.emplace_back();
    w.rounds.emplace_back();
    w.round_rotations.emplace_back(btQuaternion::getIdentity());
    w.near.emplace_back();
  }
  auto entry = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *entry;
  e.collider = &collider;
  e.transform = &collider.transform();
  e.object = &collider.game_object();
  // Slots are recycled but serials are not; colliders and bodies draw from one counter, so a
  // serial gives the order of joining.
  e.serial = w.next_serial++;
  e.trigger = collider.is_trigger;
  e.layer = e.object->layer;
  e.controller = dynamic_cast<CharacterController*>(&collider) != nullptr;
  e.slot = slot;
  e.co.setUserIndex(slot);
  e.co.setUserIndex2(kColliderKind);
  w.colliders[slot] = std::move(entry);
  Watch& watch = w.watch[slot];
  watch = {};
  watch.collider = &collider;
  watch.transform = e.transform;
  watch.object = e.object;
  watch.layer = e.layer;
  watch.trigger = e.trigger;
  w.settle(slot);
  w.watch_transform(slot);
  collider.world_ = this;
  collider.slot_ = slot;
  ++w.live_colliders;
  // The shape has to exist before it is placed, and both come before the entry is inserted.
  w.rebuild_shape(e);
  w.place(e);
  e.body = w.body_slot_of(*e.object);
  w.insert(e);
  // The body gathers its colliders again, now that this one is registered under its slot.
  if (e.body >= 0) w.attach_colliders(e.body);
}

void PhysicsWorld::remove(Collider& collider, bool transform_alive) {
  if (collider.world_ != this || collider.slot_ < 0) return;
  PhysicsWorldImpl& w = *impl_;
  int32_t slot = collider.slot_;
  ColliderEntry& e = *w.colliders[slot];
  w.unwatch_transform(slot, transform_alive);
  w.withdraw(e);
  w.drop_twin(e);
  // The body's slot is copied out because reset() below destroys the entry that e refers to. The
  // body gathers its colliders only once the slot is empty, so that it does not keep the departed
  // one.
  int32_t body = e.body;
  collider.world_ = nullptr;
  collider.slot_ = -1;
  w.colliders[slot].reset();
  w.watch[slot] = {};
  w.rounds[slot] = {};
  w.near[slot] = {};
  w.free_colliders.push_back(slot);
  --w.live_colliders;
  if (body >= 0) w.attach_colliders(body);
}

void PhysicsWorld::add(RigidBody& body) {
  if (body.world_) return;
  PhysicsWorldImpl& w = *impl_;
  int32_t slot;
  if (!w.free_bodies.empty()) {
    slot = w.free_bodies.back();
    w.free_bodies.pop_back();
  } else {
    slot = static_cast<int32_t>(w.bodies.size());
    w.bodies.emplace_back();
  }
  auto entry = std::make_unique<BodyEntry>();
  BodyEntry& b = *entry;
  b.body = &body;
  b.transform = &body.transform();
  b.object = &body.game_object();
  b.serial = w.next_serial++;
  w.bodies[slot] = std::move(entry);
  // rebuild_body reads slot_ for the Bullet user index, so it must be set before that call.
  body.world_ = this;
  body.slot_ = slot;
  ++w.live_bodies;
  // Colliders first: rebuild_body makes the compound shape out of b.colliders.
  w.attach_colliders(slot);
  w.rebuild_body(b);
}

void PhysicsWorld::remove(RigidBody& body) {
  if (body.world_ != this || body.slot_ < 0) return;
  PhysicsWorldImpl& w = *impl_;
  int32_t slot = body.slot_;
  BodyEntry& b = *w.bodies[slot];
  w.withdraw_body(b);
  // The component keeps the final velocities, and rebuild_body starts from them if the body joins
  // again.
  if (b.rb) {
    body.velocity_ = to_vec(b.rb->getLinearVelocity());
    body.angular_velocity_ = to_vec(b.rb->getAngularVelocity());
  }
  // A copy, because the list dies with the entry, while its colliders stay in the world and must
  // be detached from the body.
  std::vector<int32_t> owned = b.colliders;
  body.world_ = nullptr;
  body.slot_ = -1;
  w.bodies[slot].reset();
  w.free_bodies.push_back(slot);
  --w.live_bodies;
  for (int32_t c : owned) {
    ColliderEntry& e = *w.colliders[c];
    e.body = -1;
    e.moved = true;  // it was moving with the body; it may keep moving
    w.refilter(e);
  }
}

void PhysicsWorld::set_body_velocity(RigidBody& body, Vec3 linear, Vec3 angular) {
  if (body.world_ != this || body.slot_ < 0) return;
  BodyEntry& b = *impl_->bodies[body.slot_];
  // A kinematic body follows its transform, so velocities set on it are ignored.
  if (!b.rb || b.kinematic) return;
  b.rb->setLinearVelocity(bt(linear));
  b.rb->setAngularVelocity(bt(angular));
  // A sleeping body is not integrated, so without this the new velocity would have no effect.
  b.rb->activate(true);
}

void PhysicsWorld::add_body_force(RigidBody& body, Vec3 force, int mode) {
  if (body.world_ != this || body.slot_ < 0) return;
  BodyEntry& b = *impl_->bodies[body.slot_];
  if (!b.rb || b.kinematic) return;
  btRigidBody& rb = *b.rb;
  // The same floor as in apply_settings, so that acceleration comes out exact: with mass 0 and
  // acceleration 10 the force is 0.01, which on the 0.001 that Bullet holds gives 10 again.
  float mass = std::max(b.mass, 1e-3f);
  switch (static_cast<ForceMode>(mode)) {
    case ForceMode::force:
      rb.applyCentralForce(bt(force));
      break;
    case ForceMode::acceleration:
      rb.applyCentralForce(bt(force * mass));
      break;
    case ForceMode::impulse:
      rb.applyCentralImpulse(bt(force));
      break;
    case ForceMode::velocity_change:
      rb.setLinearVelocity(rb.getLinearVelocity() + bt(force));
      break;
  }
  rb.activate(true);
  // An impulse or velocity change shows at once: impulse 4 on mass 2 adds 2. A force or
  // acceleration shows only after the next step has integrated it.
  body.velocity_ = to_vec(rb.getLinearVelocity());
}

void PhysicsWorld::set_gravity(Vec3 gravity) {
  // Stored even when no body uses it now, because apply_settings reads it for bodies that join or
  // turn gravity on later.
  gravity_ = gravity;
  for (auto& b : impl_->bodies)
    if (b && b->rb && b->gravity && !b->kinematic) {
      b->rb->setGravity(bt(gravity));
      // A body asleep under the old gravity would otherwise stay where it is.
      impl_->wake(*b->rb);
    }
}

void PhysicsWorld::ignore_layer_collision(int a, int b, bool ignore) {
  matrix_.set(a, b, !ignore);
  // Pairs already in the cache were admitted under the old matrix.
  for (auto& e : impl_->colliders)
    if (e && (e->layer == a || e->layer == b)) impl_->refilter(*e);
  // Taking a body out drops its cached pairs, and putting it back has them judged under the new
  // matrix.
  for (auto& body : impl_->bodies)
    if (body && body->in_bullet && (body->layer == a || body->layer == b)) {
      impl_->withdraw_body(*body);
      impl_->insert_body(*body);
    }
}

void PhysicsWorld::sync_transforms() {
  impl_->read_trees();
  impl_->bump();
  // Passing true covers every collider's settings now, where the fixed step passes false and
  // checks part of them in turn.
  impl_->sync(true);
}

void PhysicsWorld::changed(Collider& collider) {
  if (collider.world_ == this && collider.slot_ >= 0) impl_->settle(collider.slot_);
}
size_t PhysicsWorld::collider_count() const {
  return impl_->live_colliders;
}
size_t PhysicsWorld::body_count() const {
  return impl_->live_bodies;
}

void PhysicsWorld::fixed_step(float dt) {
  PhysicsWorldImpl& w = *impl_;
  w.read_trees();
  w.bump();
  // Everything moves in this step: the round grid is filed afresh at the next nearest-hit ray.
  w.round_grid_stale = true;
  // The ray index never runs Bullet's pair pass, which would also keep its tree in shape.
  w.query_broadphase.m_sets[0].optimizeIncremental(1);
  w.sync(false);
  if (w.live_bodies > 0) {
    // The small subtraction absorbs rounding: a ratio of 2.0005 becomes 1.9995 and gives 2 steps,
    // not 3. At least one step is taken, however short dt is.
    const int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxBodyStep - 1e-3f)));
    const float step = dt / static_cast<float>(steps);
    // With 0 as the substep limit Bullet advances by exactly this step and carries no remainder
    // over to the next call.
    for (int i = 0; i < steps; ++i) w.world.stepSimulation(step, 0, step);
  }
  // Poses go back to the transforms before contacts are gathered, so contacts reflect where the
  // bodies ended up.
  w.write_back();
  w.gather_contacts();
}

void PhysicsWorld::hash_state(StateHasher& hasher) const {
  // Counts are widened to 64 bits so that the hash does not depend on the platform's size_t. Poses
  // and velocities are not part of it.
  hasher.add(static_cast<uint64_t>(impl_->live_colliders));
  hasher.add(static_cast<uint64_t>(impl_->live_bodies));
  hasher.add(static_cast<uint64_t>(impl_->touching.size()));
}

}  // namespace myrmex
