// Rigid bodies: the small dynamics world, which pairs it may simulate, and the poses it writes
// back.

#include "engine/physics/detail/physics_world_impl.h"

namespace myrmex {

// ---- pair rules ----

bool PhysicsWorldImpl::body_may_touch(const BodyEntry& body, const ColliderEntry& c) const {
  // A kinematic body is not stopped by colliders, and a dynamic one ignores those of its own
  // object, which are already part of its shape or are triggers.
  return body.dynamic() && c.object != body.object &&
         owner.collision_matrix().collides(body.layer, c.layer);
}

bool PhysicsWorldImpl::may_touch(const btCollisionObject* a, const btCollisionObject* b) const {
  const ColliderEntry* ca = entry_of(a);
  const ColliderEntry* cb = entry_of(b);
  // A body meets colliders through their twins, so two twins have nothing to resolve between them.
  if (ca && cb) return false;  // twins never meet each other
  const BodyEntry* ba = body_of(a);
  const BodyEntry* bb = body_of(b);
  // Two bodies need at least one dynamic side: a pair of kinematic bodies is turned down, since
  // neither could be pushed.
  if (ba && bb)
    return ba->object != bb->object && (ba->dynamic() || bb->dynamic()) &&
           owner.collision_matrix().collides(ba->layer, bb->layer);
  if (ba && cb) return body_may_touch(*ba, *cb);
  if (bb && ca) return body_may_touch(*bb, *ca);
  return false;
}

// ---- bodies ----

void PhysicsWorldImpl::rebuild_body(BodyEntry& b) {
  b.shape_dirty = false;
  bool was_in = b.in_bullet;
  // The body leaves the simulation before its shape is replaced, because the old shape and its
  // parts are destroyed below while rb still points to them.
  withdraw_body(b);
  b.parts.clear();
  // The compound goes without its own bounds tree; the second argument merely reserves room for
  // the children.
  b.shape = std::make_unique<btCompoundShape>(false, static_cast<int>(b.colliders.size()));
  // Mirrored objects have negative scale, while shape sizes must be positive: -2 counts as 2.
  Vec3 scale = glm::abs(b.transform->lossy_scale());
  for (int32_t slot : b.colliders) {
    const ColliderEntry& e = *colliders[slot];
    // Triggers stop nothing, so they add no part. A body with triggers alone ends up with an empty
    // compound.
    if (e.trigger) continue;
    auto part = e.collider->build_body_shape(scale);
    // An upright collider's origin is taken as given; another's is scaled, so (0, 1, 0) at scale 2
    // becomes (0, 2, 0).
    Vec3 origin =
        e.collider->upright() ? e.collider->shape_origin() : e.collider->shape_origin() * scale;
    b.shape->addChildShape(btTransform(btQuaternion::getIdentity(), bt(origin)), part.get());
    // Bullet's compound does not own its children, so parts keeps them alive as long as the shape.
    b.parts.push_back(std::move(part));
  }
  if (!b.rb) {
    // There is no motion state: write_back reads the pose from the body itself. The mass of 1 is a
    // placeholder until apply_settings runs.
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b.shape.get());
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(b.body->slot_);
    b.rb->setUserIndex2(kBodyKind);
    b.rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
    b.rb->setWorldTransform(body_pose(b));
    b.rb->setLinearVelocity(bt(b.body->velocity_));
    b.rb->setAngularVelocity(bt(b.body->angular_velocity_));
    b.seen_version = b.transform->version();
  } else {
    // An existing body keeps its pose and velocities and changes only its shape.
    b.rb->setCollisionShape(b.shape.get());
  }
  // Forced, because inertia depends on the new shape even when no setting has changed.
  apply_settings(b, true);
  if (was_in || !b.in_bullet) insert_body(b);
}

void PhysicsWorldImpl::apply_settings(BodyEntry& b, bool force) {
  RigidBody& s = *b.body;
  // Settings are plain fields on the component, so changes are found by comparing them with the
  // copies used last time.
  bool changed = force || s.mass != b.mass || s.is_kinematic != b.kinematic ||
                 s.use_gravity != b.gravity || s.drag != b.drag ||
                 s.angular_drag != b.angular_drag || !(s.constraints == b.constraints) ||
                 b.object->layer != b.layer;
  if (!changed) return;
  // Must be worked out before the copies below are overwritten.
  bool refilter_needed = b.kinematic != s.is_kinematic || b.layer != b.object->layer;
  b.mass = s.mass;
  b.kinematic = s.is_kinematic;
  b.gravity = s.use_gravity;
  b.drag = s.drag;
  b.angular_drag = s.angular_drag;
  b.constraints = s.constraints;
  b.layer = b.object->layer;
  btRigidBody& rb = *b.rb;
  // Bullet takes zero mass to mean immovable, so a dynamic body gets at least 0.001.
  float mass = std::max(b.mass, 1e-3f);
  btVector3 inertia(0.f, 0.f, 0.f);
  if (b.shape->getNumChildShapes() > 0) {
    b.shape->calculateLocalInertia(mass, inertia);
  } else {
    // Without parts there is no extent to derive inertia from, and zero would mean the body cannot
    // turn. A tenth of the mass per axis stands in: mass 5 gives 0.5.
    inertia = btVector3(mass, mass, mass) * 0.1f;
  }
  if (b.kinematic) {
    rb.setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
    // Zero mass makes Bullet mark the body static, so that flag is cleared after setMassProps and
    // the kinematic one is set instead.
    rb.setCollisionFlags((rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                         ~btCollisionObject::CF_STATIC_OBJECT);
    rb.setLinearVelocity(btVector3(0.f, 0.f, 0.f));
    rb.setAngularVelocity(btVector3(0.f, 0.f, 0.f));
  } else {
    rb.setMassProps(mass, inertia);
    rb.setCollisionFlags(rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                    btCollisionObject::CF_STATIC_OBJECT));
  }
  rb.updateInertiaTensor();
  // Keeps addRigidBody from replacing the body's own gravity with the world's zero.
  rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Comes after setMassProps, because Bullet turns the acceleration into a force using the current
  // mass.
  rb.setGravity(b.gravity && !b.kinematic ? bt(owner.gravity()) : btVector3(0.f, 0.f, 0.f));
  // Bullet multiplies velocity by (1 - damping)^dt, so this form gives exp(-drag * dt). Drag 2
  // becomes damping 0.865, and half a second leaves 0.368 of the speed. Negative drag counts as
  // zero.
  rb.setDamping(1.f - std::exp(-std::max(b.drag, 0.f)),
                1.f - std::exp(-std::max(b.angular_drag, 0.f)));
  const RigidBodyConstraints& c = b.constraints;
  rb.setLinearFactor(btVector3(c.freeze_position_x ? 0.f : 1.f, c.freeze_position_y ? 0.f : 1.f,
                               c.freeze_position_z ? 0.f : 1.f));
  rb.setAngularFactor(btVector3(c.freeze_rotation_x ? 0.f : 1.f, c.freeze_rotation_y ? 0.f : 1.f,
                                c.freeze_rotation_z ? 0.f : 1.f));
  if (c.freeze_position_y) {
    btVector3 v = rb.getLinearVelocity();
    rb.setLinearVelocity(btVector3(v.x(), 0.f, v.z()));
  }
  wake(rb);
  // Pairs were admitted under the old layer or kinematic state, so the body is inserted afresh. A
  // forced call comes from rebuild_body, which does the insertion itself.
  if (refilter_needed && b.in_bullet && !force) {
    withdraw_body(b);
    insert_body(b);
  }
}

void PhysicsWorldImpl::wake(btRigidBody& rb) {
  if (rb.isKinematicObject()) {
    // A kinematic body is moved by its transform, so it must not fall asleep.
    rb.forceActivationState(DISABLE_DEACTIVATION);
    return;
  }
  // Forced, because a plain state change cannot leave DISABLE_DEACTIVATION, which a formerly
  // kinematic body still has. Resetting the timer gives it the full delay before it may sleep
  // again.
  rb.forceActivationState(ACTIVE_TAG);
  rb.setDeactivationTime(0.f);
}

void PhysicsWorldImpl::wake_bodies_near(const btCollisionObject& co) {
  // The search box comes from the broadphase proxy, so an object that is not in the broadphase
  // wakes nothing.
  if (live_bodies == 0 || !co.getBroadphaseHandle()) return;
  struct Waker final : btBroadphaseAabbCallback {
    PhysicsWorldImpl* impl;
    const btCollisionObject* self;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (other == self || !impl->body_of(other)) return true;
      auto* rb = btRigidBody::upcast(other);
      if (rb && !rb->isActive()) impl->wake(*rb);
      // Returning true continues the search, so all bodies in the box are visited.
      return true;
    }
  } waker;
  waker.impl = this;
  waker.self = &co;
  const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
  const btBroadphaseProxy* proxy = co.getBroadphaseHandle();
  body_broadphase.aabbTest(proxy->m_aabbMin - margin, proxy->m_aabbMax + margin, waker);
}

void PhysicsWorldImpl::insert_body(BodyEntry& b) {
  if (b.in_bullet || !b.rb) return;
  // The filter callback on the pair cache replaces Bullet's group and mask test, so these values
  // exclude nothing.
  world.addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  wake(*b.rb);
  b.in_bullet = true;
}

void PhysicsWorldImpl::withdraw_body(BodyEntry& b) {
  if (!b.in_bullet) return;
  // Before removal, while the proxy still exists: bodies resting on this one must wake to notice
  // that it has gone.
  wake_bodies_near(*b.rb);
  world.removeRigidBody(b.rb.get());
  b.in_bullet = false;
}

void PhysicsWorldImpl::write_back() {
  for (auto& slot : bodies) {
    if (!slot) continue;
    BodyEntry& b = *slot;
    // Kinematic bodies take their pose from the transform, so nothing is written back to it.
    if (b.kinematic) continue;
    const bool was_sleeping = b.body->sleeping_;
    b.body->sleeping_ = !b.rb->isActive();
    b.body->velocity_ = to_vec(b.rb->getLinearVelocity());
    b.body->angular_velocity_ = to_vec(b.rb->getAngularVelocity());
    // A sleeping body has not moved: leaving its transform alone keeps it off the move log.
    if (was_sleeping && b.body->sleeping_ && b.seen_version == b.transform->version()) continue;
    const btTransform& pose = b.rb->getWorldTransform();
    b.transform->set_position_and_rotation(to_vec(pose.getOrigin()), to_quat(pose.getRotation()));
    // Read after our own write, so that the write is not taken for a move made by code.
    b.seen_version = b.transform->version();
    // The step's sync ran before the simulation, so owned colliders are placed again at the new
    // pose.
    for (int32_t c : b.colliders) place(*colliders[c]);
  }
}

}  // namespace myrmex
