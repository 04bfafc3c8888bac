// Trigger search and contacts: the pairs that touch this step, diffed with the last, and the calls
// that announce new ones.

#include "engine/physics/detail/physics_world_impl.h"

#include "engine/core/worker_pool.h"

namespace myrmex {

void PhysicsWorldImpl::find_triggers_near(int32_t mover,
                                          std::vector<TriggerCandidate>& found) const {
  const Near& self = near[mover];
  const Bounds box = self.box;
  const LayerMask touches = owner.collision_matrix().row(self.layer);
  auto consider = [&](const BoundsGrid::Item& item) {
    int32_t other = item.id;
    if (other == mover || item.tag == self.object || !Layers::contains(touches, item.data & 0xff))
      return;
    if (!self.trigger && !(item.data & kItemTrigger)) return;
    if (item.data & kItemMover) {
      // A moving trigger. Two of them find each other, and the one in the lower slot tests the
      // pair; a moving solid is in no grid, so it tests its pairs with moving triggers itself.
      // Movers are filed with room to move: check their own bounds too.
      if ((self.trigger && other < mover) || !near[other].box.intersects(box)) return;
    }
    found.push_back({mover, other, item.serial, item.radius, item.center});
  };
  trigger_grid.visit(box, consider);
  if (self.trigger) solid_grid.visit(box, consider);
}

void PhysicsWorldImpl::test_candidate(const TriggerCandidate& c) {
  const RoundShape& me = rounds[c.mover];
  if (c.radius >= 0.f && me.round != Round::none) {
    test_round(c.mover, me, c.other, c.serial, c.center, 0.f, kVecUp, c.radius);
  } else {
    test_exactly(c.mover, c.other);
  }
}

void PhysicsWorldImpl::find_trigger_pairs() {
  WorkerPool& pool = scene.services().get<WorkerPool>();
  trigger_lanes.resize(static_cast<size_t>(pool.lanes()));
  for (TriggerLane& lane : trigger_lanes) {
    lane.found.clear();
    lane.spans.clear();
  }
  pool.parallel_for(
      movers.size(),
      [this](size_t first, size_t last, int lane_index) {
        TriggerLane& lane = trigger_lanes[static_cast<size_t>(lane_index)];
        const size_t begin = lane.found.size();
        for (size_t k = first; k < last; ++k) find_triggers_near(movers[k], lane.found);
        lane.spans.push_back({first, static_cast<size_t>(lane_index), begin, lane.found.size()});
      },
      kTriggerSearchChunk);
  // The pairs in the order of the movers that found them, as one thread would have.
  trigger_spans.clear();
  for (const TriggerLane& lane : trigger_lanes)
    trigger_spans.insert(trigger_spans.end(), lane.spans.begin(), lane.spans.end());
  std::sort(trigger_spans.begin(), trigger_spans.end(),
            [](const TriggerLane::Span& a, const TriggerLane::Span& b) {
              return a.first_mover < b.first_mover;
            });
  for (const TriggerLane::Span& span : trigger_spans) {
    const std::vector<TriggerCandidate>& found = trigger_lanes[span.lane].found;
    for (size_t i = span.begin; i < span.end; ++i) test_candidate(found[i]);
  }
}

namespace {
struct PairProbe final : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* first = nullptr;
  bool touching = false;
  Vec3 point{0.f};
  Vec3 normal{0.f};  // from the second object towards the first
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() > 0.f || touching) return 0.f;
    touching = true;
    bool first_is_a = w0->getCollisionObject() == first;
    point = to_vec(first_is_a ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
    normal = to_vec(first_is_a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
    return 0.f;
  }
};
}  // namespace

void PhysicsWorldImpl::test_round(int32_t a, const RoundShape& ra, int32_t b, uint32_t b_serial,
                                  Vec3 center, float half, Vec3 axis, float radius) {
  Vec3 ca, cb;
  closest_on_segments(ra.center - ra.axis * ra.half, ra.axis * (2.f * ra.half),
                      center - axis * half, axis * (2.f * half), ca, cb);
  Vec3 gap = ca - cb;
  float reach = ra.radius + radius;
  float d2 = glm::dot(gap, gap);
  if (d2 >= reach * reach) return;
  float d = std::sqrt(d2);
  Vec3 normal = d > 1e-6f ? gap / d : kVecUp;  // from b towards a
  scratch.push_back({pair_key(ra.serial, b_serial), a, b, cb + normal * radius, normal, true});
}

void PhysicsWorldImpl::test_exactly(int32_t a, int32_t b) {
  const RoundShape& ra = rounds[a];
  const RoundShape& rb = rounds[b];
  if (ra.round != Round::none && rb.round != Round::none) {
    test_round(a, ra, b, rb.serial, rb.center, rb.half, rb.axis, rb.radius);
    return;
  }
  // Other shapes: Bullet's algorithm for the pair, whose answer holds while neither has moved
  // or changed shape (a piece at rest on the terrain asks the same every step).
  ColliderEntry& ea = *colliders[a];
  ColliderEntry& eb = *colliders[b];
  const uint64_t key = pair_key(ra.serial, rb.serial);
  ExactMemo& memo = exact_memo[key];
  memo.used_on = contact_steps;
  if (memo.version_a != watch[a].version || memo.version_b != watch[b].version ||
      memo.shape_a != ea.shape.get() || memo.shape_b != eb.shape.get()) {
    // A new entry has no shapes, so it is always asked.
    PairProbe probe;
    probe.first = &ea.co;
    query.contactPairTest(&posed(ea), &posed(eb), probe);
    memo = {watch[a].version, watch[b].version, ea.shape.get(), eb.shape.get(),
            contact_steps,    probe.touching,   probe.point,    probe.normal};
  }
  if (memo.touching) scratch.push_back({key, a, b, memo.point, memo.normal, true});
}

void PhysicsWorldImpl::forget_old_exact_pairs() {
  if (++contact_steps % kExactMemoRound != 0) return;
  std::erase_if(exact_memo, [this](const auto& entry) {
    return contact_steps - entry.second.used_on > kExactMemoRound;
  });
}

void PhysicsWorldImpl::gather_contacts() {
  scratch.clear();
  forget_old_exact_pairs();
  // Trigger pairs: every moving collider looks around itself.
  find_trigger_pairs();
  // Solid pairs: what the bodies touched in the simulation.
  auto collider_slot = [this](const btCollisionObject* o) -> int32_t {
    if (entry_of(o)) return o->getUserIndex();
    // A body speaks through its first solid collider.
    if (const BodyEntry* body = body_of(o))
      for (int32_t c : body->colliders)
        if (!colliders[c]->trigger) return c;
    return -1;
  };
  int count = live_bodies > 0 ? body_dispatcher.getNumManifolds() : 0;
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = body_dispatcher.getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    int32_t a = collider_slot(m->getBody0());
    int32_t b = collider_slot(m->getBody1());
    if (a < 0 || b < 0 || a == b) continue;
    int deepest = -1;
    float depth = kSolidTouchDistance;
    for (int p = 0; p < points; ++p) {
      float d = m->getContactPoint(p).getDistance();
      if (d <= depth) {
        depth = d;
        deepest = p;
      }
    }
    if (deepest < 0) continue;
    const btManifoldPoint& cp = m->getContactPoint(deepest);
    // normalWorldOnB points from B towards A.
    scratch.push_back({pair_key(colliders[a]->serial, colliders[b]->serial), a, b,
                       to_vec(cp.getPositionWorldOnB()), to_vec(cp.m_normalWorldOnB), false});
  }
  std::sort(scratch.begin(), scratch.end(),
            [](const ContactRecord& x, const ContactRecord& y) { return x.key < y.key; });
  scratch.erase(
      std::unique(scratch.begin(), scratch.end(),
                  [](const ContactRecord& x, const ContactRecord& y) { return x.key == y.key; }),
      scratch.end());

  // Callbacks may run another step (through a scene they drive): deliver from a list of our own.
  std::vector<ContactRecord> fresh;
  fresh.swap(fresh_pairs);
  fresh.clear();
  now_touching.clear();
  auto old = touching.begin();
  for (const ContactRecord& r : scratch) {
    now_touching.push_back(r.key);
    while (old != touching.end() && *old < r.key) ++old;
    if (old == touching.end() || *old != r.key) fresh.push_back(r);
  }
  touching.swap(now_touching);
  if (!fresh.empty()) deliver(fresh);
  if (fresh_pairs.capacity() < fresh.capacity()) fresh_pairs.swap(fresh);
}

void PhysicsWorldImpl::deliver(const std::vector<ContactRecord>& fresh) {
  // Resolve everything first: callbacks may take colliders out of the world.
  std::vector<ContactEvent> events;
  events.swap(event_buffer);
  events.clear();
  for (const ContactRecord& r : fresh) {
    Collider* a = colliders[r.a]->collider;
    Collider* b = colliders[r.b]->collider;
    // Lower serial first so the order never depends on how Bullet stored the pair.
    if (colliders[r.a]->serial < colliders[r.b]->serial) {
      events.push_back({a, b, r.point, r.normal, r.trigger});
      events.push_back({b, a, r.point, -r.normal, r.trigger});
    } else {
      events.push_back({b, a, r.point, -r.normal, r.trigger});
      events.push_back({a, b, r.point, r.normal, r.trigger});
    }
  }
  for (const ContactEvent& ev : events) {
    if (!ev.self->in_world() || !ev.other->in_world()) continue;
    GameObject& object = ev.self->game_object();
    Collision collision;
    if (!ev.trigger) {
      collision.collider = ev.other;
      collision.point = ev.point;
      collision.normal = ev.normal;
      RigidBody* mine = ev.self->attached_rigidbody();
      RigidBody* theirs = ev.other->attached_rigidbody();
      collision.relative_velocity =
          (theirs ? theirs->velocity() : kVecZero) - (mine ? mine->velocity() : kVecZero);
    }
    // Index by position: a callback may add components to this object.
    for (size_t i = 0; i < object.components().size(); ++i) {
      Component* c = object.components()[i].get();
      if (!c->is_active_and_enabled()) continue;
      if (ev.trigger) {
        c->on_trigger_enter(*ev.other);
      } else {
        c->on_collision_enter(collision);
      }
    }
  }
  if (event_buffer.capacity() < events.capacity()) event_buffer.swap(events);
}

}  // namespace myrmex
