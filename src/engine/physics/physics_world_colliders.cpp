// Collider sync: shapes and poses filed in the query trees and grids, and each step's visit to the
// colliders that moved or are due a poll.

#include "engine/physics/detail/physics_world_impl.h"

#include <atomic>
#include <bit>

#include "engine/core/worker_pool.h"

namespace myrmex {

namespace {

// Where a batched collider waits: far outside the world and apart from the others, so that the
// trees file it in a few steps down.
btVector3 stand_in_spot(uint32_t serial) {
  uint64_t h = serial * 0x9E3779B97F4A7C15ull;
  auto coordinate = [&h] {
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return 1e6f + static_cast<float>(h >> 40) * (1e5f / 16777216.f);
  };
  const float x = coordinate();
  const float y = coordinate();
  return {x, y, coordinate()};
}

}  // namespace

// ---- colliders ----

btQuaternion PhysicsWorldImpl::rotation_of(const ColliderEntry& e) const {
  return e.collider->upright() ? btQuaternion::getIdentity() : bt(e.transform->rotation());
}

btVector3 PhysicsWorldImpl::origin_of(const ColliderEntry& e) const {
  const Transform& t = *e.transform;
  if (e.collider->upright()) return bt(t.position() + e.collider->shape_origin());
  return bt(t.transform_point(e.collider->shape_origin()));
}

void PhysicsWorldImpl::place(ColliderEntry& e) {
  if (!inserting) bump();
  const btQuaternion rotation = rotation_of(e);
  const btTransform pose(rotation, origin_of(e));
  if (in_round_tree(e))
    round_rotations[static_cast<size_t>(slot_of(e))] = rotation;
  else
    e.co.setWorldTransform(pose);
  watch[slot_of(e)].version = e.transform->version();
  RoundShape& r = rounds[slot_of(e)];
  r.center = to_vec(pose.getOrigin());
  r.axis = to_vec(pose.getBasis().getColumn(1));
  if (in_round_tree(e)) round_changed(slot_of(e));
  watch[slot_of(e)].quick = false;  // until its shape and flags are read below
  if (e.twin) {
    // A still body does not feel a solid moving into it or away from under it.
    wake_bodies_near(*e.twin);
    e.twin->setWorldTransform(pose);
    world.updateSingleAabb(e.twin.get());
    wake_bodies_near(*e.twin);
  }
  if (!e.in_bullet) return;
  btVector3 lo, hi;
  if (r.round != Round::none) {
    Vec3 reach = glm::abs(r.axis) * r.half + Vec3(r.radius);
    lo = bt(r.center - reach);
    hi = bt(r.center + reach);
  } else {
    e.shape->getAabb(pose, lo, hi);
  }
  Near& n = near[slot_of(e)];
  n.box = {to_vec(lo), to_vec(hi)};
  Watch& w = watch[slot_of(e)];
  w.quick = in_round_tree(e) && !e.joining && e.moved && !e.controller && !e.trigger &&
            !e.in_grid && !e.twin && e.body < 0 && !e.collider->upright();
  w.shape_origin = e.collider->shape_origin();
  w.scale = e.scale;
  if (e.joining) {
    // filed at its first step
  } else if (e.mover() && !e.trigger) {
    unfile(e);  // a moving solid finds its pairs itself
  } else if (!e.in_grid || !(e.grid_box.contains(n.box.min) && e.grid_box.contains(n.box.max))) {
    unfile(e);
    float margin = e.mover() ? kTriggerGridMargin : 0.f;
    file(e, {n.box.min - Vec3(margin), n.box.max + Vec3(margin)});
  }
  if (!e.mover()) {
    if (!e.batched) query.updateSingleAabb(&e.co);
    return;
  }
  if (in_round_tree(e)) return;  // the round grid has it from its shape
  bool inside = e.fat && lo.x() >= e.fat_min.x() && lo.y() >= e.fat_min.y() &&
                lo.z() >= e.fat_min.z() && hi.x() <= e.fat_max.x() && hi.y() <= e.fat_max.y() &&
                hi.z() <= e.fat_max.z();
  if (inside) return;
  btVector3 margin(kQueryMargin, kQueryMargin, kQueryMargin);
  e.fat_min = lo - margin;
  e.fat_max = hi + margin;
  e.fat = true;
  if (e.batched) return;
  query_broadphase.setAabb(e.co.getBroadphaseHandle(), e.fat_min, e.fat_max, &query_dispatcher);
}

void PhysicsWorldImpl::place_quickly(int32_t slot, Watch& w) {
  bump();
  place_in_crowd(slot, w);
}

void PhysicsWorldImpl::place_in_crowd(int32_t slot, Watch& w) {
  const Transform& t = *w.transform;
  const btQuaternion rotation = bt(t.rotation());
  const btTransform pose(rotation, bt(t.transform_point(w.shape_origin)));
  const auto i = static_cast<size_t>(slot);
  round_rotations[i] = rotation;
  w.version = t.version();
  RoundShape& r = rounds[i];
  r.center = to_vec(pose.getOrigin());
  r.axis = to_vec(pose.getBasis().getColumn(1));
  round_changed(slot);
  const Vec3 reach = glm::abs(r.axis) * r.half + Vec3(r.radius);
  near[i].box = {r.center - reach, r.center + reach};
}

void PhysicsWorldImpl::rebuild_shape(ColliderEntry& e) {
  if (e.in_bullet) bump();
  drop_twin(e);
  e.scale = glm::abs(e.transform->lossy_scale());
  watch[slot_of(e)].shape_revision = e.collider->shape_revision();
  e.shape = e.collider->build_shape(e.scale);
  e.co.setCollisionShape(e.shape.get());
  RoundShape& r = rounds[slot_of(e)];
  r.serial = e.serial;
  r.round = Round::none;
  if (e.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    r.round = Round::sphere;
    r.radius = static_cast<btSphereShape&>(*e.shape).getRadius();
    r.half = 0.f;
  } else if (e.shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    auto& capsule = static_cast<btCapsuleShape&>(*e.shape);
    r.round = Round::capsule;
    r.radius = capsule.getRadius();
    r.half = capsule.getHalfHeight();
  }
}

void PhysicsWorldImpl::insert(ColliderEntry& e) {
  if (e.in_bullet) return;
  e.co.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  // The proxy's filter group carries the slot: the trigger pass reads it without touching the
  // object.
  RoundShape& round = rounds[slot_of(e)];
  round.in_tree = e.mover() && round.round != Round::none;
  if (round.in_tree) {
    round_layers |= Layers::mask(e.layer);
  } else {
    if (++joins_since_read > kBatchAfter) {
      e.batched = true;
      batched.push_back(slot_of(e));
      e.co.setWorldTransform(btTransform(btQuaternion::getIdentity(), stand_in_spot(e.serial)));
    }
    query.addCollisionObject(&e.co, static_cast<int>(e.co.getUserIndex()), -1);
  }
  e.in_bullet = true;
  e.fat = false;
  Near& n = near[slot_of(e)];
  n.object = e.object;
  n.layer = e.layer;
  n.trigger = e.trigger;
  n.mover = e.mover();
  if (n.mover && e.mover_index < 0) {
    e.mover_index = static_cast<int32_t>(movers.size());
    movers.push_back(slot_of(e));
  }
  inserting = true;
  place(e);
  inserting = false;
  joined.push_back(slot_of(e));
  update_twin(e);
}

void PhysicsWorldImpl::withdraw(ColliderEntry& e) {
  watch[slot_of(e)].quick = false;
  if (!e.in_bullet) return;
  if (in_round_tree(e)) round_changed(slot_of(e));
  for (RayMemo& memo : ray_memo)
    if (memo.hit && memo.hit->collider == e.collider) memo.epoch = ~uint64_t{0};
  if (!in_round_tree(e)) query.removeCollisionObject(&e.co);
  e.in_bullet = false;
  e.batched = false;
  unfile(e);
  if (e.mover_index >= 0) {
    int32_t last = movers.back();
    movers[e.mover_index] = last;
    colliders[last]->mover_index = e.mover_index;
    movers.pop_back();
    e.mover_index = -1;
  }
}

void PhysicsWorldImpl::read_trees() {
  joins_since_read = 0;
  if (batched.empty()) return;
  bool query_changed = false;
  for (int32_t slot : batched) {
    ColliderEntry* e = colliders[static_cast<size_t>(slot)].get();
    if (!e || !e->batched) continue;
    e->batched = false;
    // The bounds the tree would hold had the collider been filed in turn.
    btVector3 lo = e->fat_min, hi = e->fat_max;
    if (!e->mover()) {
      e->shape->getAabb(e->co.getWorldTransform(), lo, hi);
      const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                                gContactBreakingThreshold);
      lo -= threshold;
      hi += threshold;
    }
    auto* proxy = static_cast<btDbvtProxy*>(e->co.getBroadphaseHandle());
    proxy->m_aabbMin = lo;
    proxy->m_aabbMax = hi;
    proxy->leaf->volume = btDbvtVolume::FromMM(lo, hi);
    query_changed = true;
  }
  batched.clear();
  if (query_changed) query_broadphase.m_sets[0].optimizeTopDown();
}

void PhysicsWorldImpl::file(ColliderEntry& e, const Bounds& box) {
  int32_t data = e.layer | (e.trigger ? kItemTrigger : 0) | (e.mover() ? kItemMover : 0);
  BoundsGrid::Item item{box, e.object, slot_of(e), data, e.serial};
  // A still sphere is tested straight from the grid.
  const RoundShape& r = rounds[slot_of(e)];
  if (!e.mover() && r.round == Round::sphere) {
    item.center = r.center;
    item.radius = r.radius;
  }
  (e.trigger ? trigger_grid : solid_grid).insert(item);
  e.grid_trigger = e.trigger;
  e.grid_box = box;
  e.in_grid = true;
}

void PhysicsWorldImpl::unfile(ColliderEntry& e) {
  if (!e.in_grid) return;
  (e.grid_trigger ? trigger_grid : solid_grid).remove(slot_of(e), e.grid_box);
  e.in_grid = false;
}

void PhysicsWorldImpl::update_twin(ColliderEntry& e) {
  bool wanted = !e.joining && e.in_bullet && !e.trigger && e.body < 0 &&
                (!e.moved || e.controller) && e.shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE;
  if (!wanted) {
    drop_twin(e);
    return;
  }
  if (e.twin) {
    // Layers decide what bodies meet: re-admit the twin's pairs.
    wake_bodies_near(*e.twin);
    world.removeCollisionObject(e.twin.get());
  } else {
    e.twin = std::make_unique<btCollisionObject>();
    e.twin->setCollisionShape(e.shape.get());
    e.twin->setUserIndex(e.co.getUserIndex());
    e.twin->setUserIndex2(kColliderKind);
    e.twin->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  }
  e.twin->setWorldTransform(posed(e).getWorldTransform());
  world.addCollisionObject(e.twin.get(), btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter);
  e.twin->setActivationState(ISLAND_SLEEPING);
  wake_bodies_near(*e.twin);
}

void PhysicsWorldImpl::drop_twin(ColliderEntry& e) {
  if (!e.twin) return;
  wake_bodies_near(*e.twin);
  world.removeCollisionObject(e.twin.get());
  e.twin.reset();
}

int32_t PhysicsWorldImpl::body_slot_of(const GameObject& object) const {
  for (const auto& c : object.components())
    if (auto* body = dynamic_cast<RigidBody*>(c.get());
        body && body->slot_ >= 0 && body->world_ == &owner)
      return body->slot_;
  return -1;
}

// Hands the object's colliders to the body (or back to themselves when the body went away).
void PhysicsWorldImpl::attach_colliders(int32_t body_slot) {
  BodyEntry& b = *bodies[body_slot];
  b.colliders.clear();
  for (const auto& c : b.object->components()) {
    auto* collider = dynamic_cast<Collider*>(c.get());
    if (!collider || collider->world_ != &owner || collider->slot_ < 0) continue;
    ColliderEntry& e = *colliders[collider->slot_];
    b.colliders.push_back(collider->slot_);
    if (e.body != body_slot) {
      e.body = body_slot;
      refilter(e);
    }
  }
  std::sort(b.colliders.begin(), b.colliders.end(),
            [this](int32_t x, int32_t y) { return colliders[x]->serial < colliders[y]->serial; });
  b.shape_dirty = true;
}

// ---- the step ----

void PhysicsWorldImpl::watch_transform(int32_t slot) {
  Watch& w = watch[slot];
  Transform& t = *w.transform;
  w.prev_on_transform = w.next_on_transform = -1;
  if (t.move_log() != &move_log) {
    t.set_move_log(&move_log, slot);
    return;
  }
  // Another collider of this transform holds the token: join its chain.
  int32_t head = t.move_token();
  w.prev_on_transform = head;
  w.next_on_transform = watch[head].next_on_transform;
  if (w.next_on_transform >= 0) watch[w.next_on_transform].prev_on_transform = slot;
  watch[head].next_on_transform = slot;
}

void PhysicsWorldImpl::unwatch_transform(int32_t slot, bool transform_alive) {
  Watch& w = watch[slot];
  if (w.prev_on_transform >= 0) watch[w.prev_on_transform].next_on_transform = w.next_on_transform;
  if (w.next_on_transform >= 0) watch[w.next_on_transform].prev_on_transform = w.prev_on_transform;
  if (w.prev_on_transform < 0 && transform_alive && w.transform->move_log() == &move_log &&
      w.transform->move_token() == slot) {
    // The next collider of the chain takes the token.
    int32_t next = w.next_on_transform;
    w.transform->set_move_log(next >= 0 ? &move_log : nullptr, next);
  }
  w.prev_on_transform = w.next_on_transform = -1;
}

void PhysicsWorldImpl::settle(int32_t slot) {
  Watch& w = watch[slot];
  w.quick = false;
  w.settle = kSettleSteps;
  if (w.settling) return;
  w.settling = true;
  settling.push_back(slot);
}

void PhysicsWorldImpl::check(int32_t i, bool full, bool look_at_version) {
  Watch& w = watch[i];
  if (!w.collider) return;
  uint64_t version = look_at_version ? w.transform->version() : w.version;
  bool moved = version != w.version;
  if (!full && !moved) return;
  if (!full && w.quick && glm::abs(w.transform->lossy_scale()) == w.scale) {
    place_quickly(i, w);
    return;
  }
  bool trigger = full ? w.collider->is_trigger : w.trigger;
  int layer = full ? w.object->layer : w.layer;
  bool reshaped = full && w.collider->shape_revision() != w.shape_revision;
  if (trigger == w.trigger && layer == w.layer && !moved && !reshaped) return;
  ColliderEntry& e = *colliders[i];
  bool refilter_needed = trigger != w.trigger || layer != w.layer;
  if (trigger != w.trigger && e.body >= 0) bodies[e.body]->shape_dirty = true;
  w.trigger = e.trigger = trigger;
  w.layer = e.layer = layer;
  if (reshaped || (moved && glm::abs(e.transform->lossy_scale()) != e.scale)) {
    withdraw(e);
    rebuild_shape(e);
    refilter_needed = true;
    if (e.body >= 0) bodies[e.body]->shape_dirty = true;
  }
  if (moved || reshaped) {
    if (moved && !e.moved && e.body < 0) {
      e.moved = true;
      refilter_needed = true;
    }
    place(e);
  }
  if (refilter_needed) refilter(e);
}

void PhysicsWorldImpl::place_crowd(size_t phase) {
  // Most moves are a crowd's: quick colliders alone on a root transform, each writing only its
  // own slot. Their share of the list is placed on the worker pool, and taken off the list (-1);
  // the rest (chains, colliders due a poll, anything that may change more than its slot) stay
  // for the walk in slot order. Nothing but the slot depends on the order, and the round grid
  // is stale (filed afresh later), so no change need be noted.
  std::atomic<bool> placed{false};
  scene.services().get<WorkerPool>().parallel_for(
      moves_taken.size(),
      [&](size_t first, size_t last) {
        bool any = false;
        for (size_t k = first; k < last; ++k) {
          // The transforms lie apart on the heap: ask for one a few moves ahead.
          if (k + kSyncAhead < last)
            __builtin_prefetch(watch[moves_taken[k + kSyncAhead]].transform);
          const int32_t head = moves_taken[k];
          Watch& w = watch[head];
          if (!w.collider || w.next_on_transform >= 0 ||
              static_cast<size_t>(head) % kPollRound == phase)
            continue;
          Transform& t = *w.transform;
          if (t.parent() || t.move_log() != &move_log || t.move_token() != head) continue;
          const bool moved = t.version() != w.version;
          if (moved && (!w.quick || glm::abs(t.lossy_scale()) != w.scale)) continue;
          t.rearm_move_log();
          if (moved) place_in_crowd(head, w);
          any |= moved;
          moves_taken[k] = -1;
        }
        if (any) placed = true;
      },
      kCrowdPlaceChunk);
  if (placed) bump();
}

void PhysicsWorldImpl::sync(bool everything) {
  const size_t phase = sync_count++ % kPollRound;
  // Colliders whose transforms reported a move, in slot order. A token is stale when its
  // transform has handed the chain to another slot since; that slot is on the list too.
  // A bitmap over the slots puts the log in order in one pass (a crowd logs every slot).
  moved_bits.assign((watch.size() + 63) / 64, 0);
  for (const int32_t slot : move_log)
    moved_bits[static_cast<size_t>(slot) >> 6] |= uint64_t{1} << (slot & 63);
  move_log.clear();
  moves_taken.clear();
  for (size_t word = 0; word < moved_bits.size(); ++word)
    for (uint64_t bits = moved_bits[word]; bits != 0; bits &= bits - 1)
      moves_taken.push_back(static_cast<int32_t>(word * 64 + std::countr_zero(bits)));
  const size_t moved_count = moves_taken.size();
  if (!everything && round_grid_stale) place_crowd(phase);
  for (size_t k = 0; k < moved_count; ++k) {
    const int32_t head = moves_taken[k];
    if (head < 0) continue;  // placed with the crowd
    const Watch& w = watch[head];
    if (!w.collider || w.transform->move_log() != &move_log || w.transform->move_token() != head)
      continue;
    w.transform->rearm_move_log();
    for (int32_t slot = head; slot >= 0; slot = watch[slot].next_on_transform)
      check(slot, everything || static_cast<size_t>(slot) % kPollRound == phase, true);
  }
  moves_taken.clear();
  const size_t count = watch.size();
  if (everything) {
    for (size_t i = 0; i < count; ++i) check(static_cast<int32_t>(i), true, true);
  } else {
    // Settings in turns, one slot in kPollRound per step. Moves have all been reported.
    for (size_t i = phase; i < count; i += kPollRound) {
      check(static_cast<int32_t>(i), true, false);
    }
  }
  // New colliders and those told of a change are read in full for a few steps.
  std::sort(settling.begin(), settling.end());
  settling.erase(std::unique(settling.begin(), settling.end()), settling.end());
  size_t kept = 0;
  for (int32_t slot : settling) {
    Watch& w = watch[slot];
    if (!w.collider || !w.settling) continue;
    if (!everything) check(slot, true, true);
    ColliderEntry& e = *colliders[slot];
    if (e.joining) {
      e.joining = false;
      if (e.in_bullet) {
        place(e);
        update_twin(e);
      }
    }
    if (w.settle > 0) --w.settle;
    if (w.settle > 0) {
      settling[kept++] = slot;
    } else {
      w.settling = false;
    }
  }
  settling.resize(kept);
  for (auto& slot : bodies) {
    if (!slot) continue;
    BodyEntry& b = *slot;
    if (b.shape_dirty) rebuild_body(b);
    apply_settings(b, false);
    uint64_t version = b.transform->version();
    if (version != b.seen_version) {
      wake(*b.rb);
      b.rb->setWorldTransform(body_pose(b));
      b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
      b.seen_version = version;
      if (b.in_bullet) world.updateSingleAabb(b.rb.get());
    }
  }
}

}  // namespace myrmex
