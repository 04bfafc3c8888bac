// Ray and overlap queries against the query trees.

#include "engine/physics/detail/physics_world_impl.h"

#include "engine/core/worker_pool.h"

#include <bit>

namespace myrmex {

namespace {

struct QueryFilter {
  const PhysicsWorldImpl* impl;
  LayerMask mask;
  QueryTriggers triggers;
  int32_t ignored = -1;  // a slot the query passes through
  bool accepts(const btCollisionObject* co) const {
    ColliderEntry* e = impl->entry_of(co);
    if (!e || e->slot == ignored) return false;
    if (!Layers::contains(mask, e->layer)) return false;
    if (triggers == QueryTriggers::ignore && e->collider->is_trigger) return false;
    return true;
  }
};

// First entry of the ray o + t * d (d of unit length, t >= 0) into a sphere; none when it misses
// or starts inside.
std::optional<float> ray_enters_sphere(Vec3 o, Vec3 d, Vec3 center, float radius) {
  Vec3 m = o - center;
  float b = glm::dot(m, d);
  float c = glm::dot(m, m) - radius * radius;
  if (c < 0.f || b > 0.f) return std::nullopt;
  float disc = b * b - c;
  if (disc < 0.f) return std::nullopt;
  return std::max(0.f, -b - std::sqrt(disc));
}

// The same for a capsule: the segment from a to b swept by a sphere. A capsule is the union of a
// cylinder and two spheres, so the first entry is the earliest entry into any of them.
std::optional<float> ray_enters_capsule(Vec3 o, Vec3 d, Vec3 a, Vec3 b, float radius) {
  Vec3 ab = b - a;
  Vec3 ao = o - a;
  float abab = glm::dot(ab, ab);
  float abd = glm::dot(ab, d);
  float abao = glm::dot(ab, ao);
  float along = abab > 0.f ? std::clamp(abao / abab, 0.f, 1.f) : 0.f;
  Vec3 off = ao - ab * along;
  if (glm::dot(off, off) < radius * radius) return std::nullopt;  // starts inside
  std::optional<float> first;
  auto take = [&](std::optional<float> t) {
    if (t && (!first || *t < *first)) first = t;
  };
  // The cylinder: |(ao + t d) x ab|^2 = r^2 |ab|^2, entered where 0 < projection < |ab|^2.
  float qa = abab - abd * abd;
  if (qa > 1e-8f * abab) {
    float qb = abab * glm::dot(d, ao) - abao * abd;
    float qc = abab * glm::dot(ao, ao) - abao * abao - radius * radius * abab;
    float disc = qb * qb - qa * qc;
    if (disc >= 0.f) {
      float t = (-qb - std::sqrt(disc)) / qa;
      float y = abao + t * abd;
      if (t >= 0.f && y > 0.f && y < abab) take(t);
    }
  }
  take(ray_enters_sphere(o, d, a, radius));
  take(ray_enters_sphere(o, d, b, radius));
  return first;
}

// Collects the nearest hit (or all hits). Spheres and capsules, most of what walks, are tested
// here in closed form as the tree reaches them; Bullet's narrow phase sees only the other shapes.
struct RayCollector final : btCollisionWorld::RayResultCallback {
  RayCollector(QueryFilter f, Vec3 o, Vec3 d, float len, bool want_all)
      : filter(f), origin(o), direction(d), length(len), all(want_all) {
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  QueryFilter filter;
  Vec3 origin;
  Vec3 direction;
  float length;
  bool all;
  // Filled from needsCollision, which Bullet declares const.
  mutable std::vector<RaycastHit> hits;  // every hit, when all are wanted
  std::optional<RaycastHit> nearest;     // otherwise the nearest so far (no allocation per ray)
  uint32_t best_serial = 0;              // of the nearest hit so far
  bool reads_moved_pose = false;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // The proxy's filter group is the slot: a crowd's misses cost no visit to their entries.
    return const_cast<RayCollector*>(this)->consider_slot(
        static_cast<int32_t>(proxy->m_collisionFilterGroup),
        static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  // Decides a sphere or capsule here; true when Bullet's narrow phase must test the collider.
  bool consider_slot(int32_t slot, const btCollisionObject* co) {
    const RoundShape& round = filter.impl->rounds[static_cast<size_t>(slot)];
    if (round.round == Round::none) return filter.accepts(co);
    consider_round(round.center, round.axis * round.half, round.radius,
                   round.round == Round::capsule, round.serial, slot, [] { return true; });
    return false;
  }
  // A sphere or capsule in the ray's way; `current` tells whether the caller's copy of it
  // still holds, and is asked only when it would be the nearest hit.
  template <class Current>
  void consider_round(Vec3 center, Vec3 half_axis, float radius, bool capsule, uint32_t serial,
                      int32_t slot, Current&& current) {
    if (capsule) {
      // Most capsules near a ray miss it: the distance between the ray and the capsule's
      // segment says so without the entry computation.
      Vec3 on_ray, on_axis;
      closest_on_segments(origin, direction * length, center - half_axis, 2.f * half_axis, on_ray,
                          on_axis);
      const Vec3 gap = on_ray - on_axis;
      if (glm::dot(gap, gap) > radius * radius * 1.0001f + 1e-8f) return;
    }
    std::optional<float> t = capsule ? ray_enters_capsule(origin, direction, center - half_axis,
                                                          center + half_axis, radius)
                                     : ray_enters_sphere(origin, direction, center, radius);
    if (!t || *t > length) return;
    const float fraction = *t / length;
    // Equal distances go to the earlier joined, so the answer does not hang on the search order.
    if (!all && (fraction > m_closestHitFraction ||
                 (fraction == m_closestHitFraction && nearest && best_serial <= serial)))
      return;
    if (!current()) return;
    const ColliderEntry& e = *filter.impl->colliders[static_cast<size_t>(slot)];
    if (!filter.accepts(&e.co)) return;
    const Vec3 point = origin + direction * *t;
    Vec3 core = center;
    if (capsule) {
      const float s =
          glm::dot(point - center, half_axis) / std::max(glm::dot(half_axis, half_axis), 1e-12f);
      core = center + half_axis * std::clamp(s, -1.f, 1.f);
    }
    record(e, fraction, &e.co, point - core);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const ColliderEntry* e = filter.impl->entry_of(r.m_collisionObject);
    // The inside test reads the transform of now: the answer holds only while it has not moved.
    if (e->transform->version() != filter.impl->watch[static_cast<size_t>(e->slot)].version)
      reads_moved_pose = true;
    if (e->collider->contains_point(origin)) return m_closestHitFraction;
    Vec3 normal = to_vec(normal_in_world ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal);
    return record(*e, r.m_hitFraction, r.m_collisionObject, normal);
  }
  btScalar record(const ColliderEntry& e, float fraction, const btCollisionObject* co,
                  Vec3 normal) {
    float distance = fraction * length;
    RaycastHit hit{e.collider, origin + direction * distance, math::normalized(normal), distance};
    if (all) {
      hits.push_back(hit);
      return m_closestHitFraction;
    }
    nearest = hit;
    best_serial = e.serial;
    m_closestHitFraction = fraction;
    m_collisionObject = co;
    return fraction;
  }
};

struct ContactCollector final : btCollisionWorld::ContactResultCallback {
  explicit ContactCollector(QueryFilter f) : filter(f) {}
  QueryFilter filter;
  const btCollisionObject* probe = nullptr;
  std::vector<const ColliderEntry*> found;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0.f) return 0.f;
    const btCollisionObject* other =
        w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
    found.push_back(filter.impl->entry_of(other));
    return 0.f;
  }
};

std::vector<Collider*> in_serial_order(std::vector<const ColliderEntry*> found) {
  std::sort(found.begin(), found.end(),
            [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<Collider*> result;
  result.reserve(found.size());
  for (const ColliderEntry* e : found) result.push_back(e->collider);
  return result;
}

}  // namespace

const std::vector<int32_t>& PhysicsWorldImpl::rounds_in(Vec3 lo, Vec3 hi) {
  ensure_round_grid();
  rounds_found.clear();
  const Bounds region{lo - Vec3(kRoundRegionSlack), hi + Vec3(kRoundRegionSlack)};
  auto touches = [&](const RoundShape& r) {
    const Vec3 reach = glm::abs(r.axis) * r.half + Vec3(r.radius);
    return region.intersects({r.center - reach, r.center + reach});
  };
  round_grid.gather(region.min, region.max, [&](const RoundItem& it) {
    if (round_current(it) && touches(rounds[static_cast<size_t>(it.slot)]))
      rounds_found.push_back(it.slot);
  });
  for (int32_t slot : round_pending) {
    const ColliderEntry* e = colliders[static_cast<size_t>(slot)].get();
    if (e && in_round_tree(*e) && e->in_bullet && touches(rounds[static_cast<size_t>(slot)]))
      rounds_found.push_back(slot);
  }
  std::sort(rounds_found.begin(), rounds_found.end(), [this](int32_t a, int32_t b) {
    return rounds[static_cast<size_t>(a)].serial < rounds[static_cast<size_t>(b)].serial;
  });
  rounds_found.erase(std::unique(rounds_found.begin(), rounds_found.end()), rounds_found.end());
  return rounds_found;
}

void PhysicsWorldImpl::rebuild_round_grid() {
  round_grid.clear();
  // Measuring a shape reads only its own slot: blocks of movers are measured on the worker pool,
  // then filed in the movers' order.
  const size_t blocks = (movers.size() + kRoundMeasureBlock - 1) / kRoundMeasureBlock;
  if (round_blocks.size() < blocks) round_blocks.resize(blocks);
  scene.services().get<WorkerPool>().parallel_for(blocks, [this](size_t begin, size_t end) {
    for (size_t block = begin; block < end; ++block) {
      std::vector<RoundItem>& out = round_blocks[block].items;
      out.clear();
      const size_t last = std::min(movers.size(), (block + 1) * kRoundMeasureBlock);
      for (size_t i = block * kRoundMeasureBlock; i < last; ++i) {
        // Movers are all in the world: withdrawing one takes it off the list.
        const int32_t slot = movers[i];
        const RoundShape& r = rounds[static_cast<size_t>(slot)];
        if (!r.in_tree) continue;
        out.push_back(RoundGrid::measured({r.center, r.axis * r.half, r.radius, r.serial, slot,
                                           r.stamp, r.round == Round::capsule}));
      }
    }
  });
  for (size_t block = 0; block < blocks; ++block)
    for (const RoundItem& item : round_blocks[block].items) round_grid.add_measured(item);
  round_grid.build();
  for (int32_t slot : round_pending) rounds[static_cast<size_t>(slot)].pending = false;
  round_pending.clear();
  round_grid_stale = false;
}

namespace {
size_t ray_memo_index(Vec3 origin, Vec3 direction, float length) {
  uint64_t h = 1469598103934665603ull;
  for (float f : {origin.x, origin.y, origin.z, direction.x, direction.y, direction.z, length}) {
    h ^= std::bit_cast<uint32_t>(f);
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h ^ (h >> 29)) %
         std::tuple_size_v<decltype(PhysicsWorldImpl::ray_memo)>;
}
}  // namespace

namespace {
// Nearest-hit ray through the query tree, nearer child first, skipping every node that starts
// beyond the best hit so far (Bullet's own walk visits every node the ray crosses). Leaves go
// to the collector as in Bullet's walk: round shapes are decided in needsCollision, the others
// by Bullet's narrow phase.
void nearest_ray_walk(const btDbvtBroadphase& tree, RayCollector& collector) {
  const Vec3 o = collector.origin;
  const Vec3 d = collector.direction;
  const float length = collector.length;
  Vec3 inv;
  for (int i = 0; i < 3; ++i) inv[i] = d[i] != 0.f ? 1.f / d[i] : std::copysign(1e30f, d[i]);
  // Entry distance of the ray into a box, or a value beyond `length` when it misses.
  auto entry = [&](const btDbvtVolume& v) {
    float near = 0.f;
    float far = length;
    for (int i = 0; i < 3; ++i) {
      float t0 = (v.Mins()[i] - o[i]) * inv[i];
      float t1 = (v.Maxs()[i] - o[i]) * inv[i];
      if (t0 > t1) std::swap(t0, t1);
      near = std::max(near, t0);
      far = std::min(far, t1);
    }
    return near <= far ? near : PhysicsWorld::kInfinity;
  };
  const btTransform from(btQuaternion::getIdentity(), bt(o));
  const btTransform to(btQuaternion::getIdentity(), bt(o + d * length));
  // Never skip a node that might hold an equal hit: ties go to the earlier joined collider.
  auto beyond_best = [&](float t) { return t > collector.m_closestHitFraction * length + 1e-4f; };
  struct Pending {
    const btDbvtNode* node;
    float entry;
  };
  thread_local std::vector<Pending> stack;
  stack.clear();
  for (const btDbvt& set : tree.m_sets)
    if (set.m_root) {
      const float t = entry(set.m_root->volume);
      if (t <= length) stack.push_back({set.m_root, t});
    }
  while (!stack.empty()) {
    const Pending p = stack.back();
    stack.pop_back();
    if (beyond_best(p.entry)) continue;
    if (collector.m_closestHitFraction == 0.f) break;
    if (p.node->isleaf()) {
      auto* proxy = static_cast<btBroadphaseProxy*>(p.node->data);
      auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (collector.needsCollision(proxy))
        btCollisionWorld::rayTestSingle(from, to, co, co->getCollisionShape(),
                                        co->getWorldTransform(), collector);
      continue;
    }
    const btDbvtNode* a = p.node->childs[0];
    const btDbvtNode* b = p.node->childs[1];
    float ta = entry(a->volume);
    float tb = entry(b->volume);
    if (ta > tb) {
      std::swap(a, b);
      std::swap(ta, tb);
    }
    if (tb <= length) stack.push_back({b, tb});
    if (ta <= length) stack.push_back({a, ta});
  }
}

// The round shapes' part of a ray (nearest or all hits): the grid's cells under the ray (or
// every shape, for a ray crossing many cells), then the shapes changed since the grid was filed.
void round_ray_walk(PhysicsWorldImpl& w, RayCollector& collector) {
  if ((collector.filter.mask & w.round_layers) == 0) return;
  w.ensure_round_grid();
  const float length = collector.length;
  auto visit = [&](const RoundItem& it) {
    // Most of a cell's shapes are off the ray: their bounding sphere tells cheaply.
    const Vec3 m = it.center - collector.origin;
    const float along = glm::dot(m, collector.direction);
    if (glm::dot(m, m) - along * along > it.bound * it.bound)
      return collector.m_closestHitFraction * length + 1e-4f;
    // A filed copy stands while its slot holds the same collider, unchanged.
    collector.consider_round(it.center, it.half_axis, it.radius, it.capsule, it.serial, it.slot,
                             [&] { return w.round_current(it); });
    return collector.m_closestHitFraction * length + 1e-4f;
  };
  const int max_cells =
      std::max(kMaxRoundCells, static_cast<int>(w.round_grid.size() / kShapesPerRoundCell));
  if (!w.round_grid.walk(collector.origin, collector.direction, length, max_cells, visit))
    w.round_grid.for_each(visit);
  for (int32_t slot : w.round_pending) {
    const ColliderEntry* e = w.colliders[static_cast<size_t>(slot)].get();
    if (!e || !w.in_round_tree(*e) || !e->in_bullet) continue;
    const RoundShape& r = w.rounds[static_cast<size_t>(slot)];
    collector.consider_round(r.center, r.axis * r.half, r.radius, r.round == Round::capsule,
                             r.serial, slot, [] { return true; });
  }
}
}  // namespace

namespace {
// The nearest hit, passing through the collider in slot `ignored` (none when negative).
std::optional<RaycastHit> nearest_hit(PhysicsWorldImpl& w, Vec3 origin, Vec3 direction,
                                      float max_distance, LayerMask mask, QueryTriggers triggers,
                                      int32_t ignored) {
  w.read_trees();
  float length = std::min(max_distance, kMaxRayLength);
  Vec3 dir = math::normalized(direction);
  if (length <= 0.f || dir == kVecZero) return std::nullopt;
  const QueryFilter filter{&w, mask, triggers, ignored};
  auto& memo = w.ray_memo[ray_memo_index(origin, dir, length)];
  if (memo.epoch == w.epoch && memo.origin == origin && memo.direction == dir &&
      memo.length == length && memo.mask == mask && memo.triggers == triggers &&
      memo.ignored == ignored) {
    // Bring it up to date with those that joined since; any but a sphere or capsule asks anew.
    RayCollector update(filter, origin, dir, length, false);
    update.m_closestHitFraction = memo.fraction;
    update.best_serial = memo.serial;
    update.nearest = memo.hit;
    bool known = true;
    for (size_t i = memo.joined_seen; i < w.joined.size() && known; ++i) {
      ColliderEntry* e = w.colliders[static_cast<size_t>(w.joined[i])].get();
      if (e && e->in_bullet) known = !update.consider_slot(e->slot, &e->co);
    }
    if (known) {
      memo.joined_seen = w.joined.size();
      memo.fraction = update.m_closestHitFraction;
      memo.serial = update.best_serial;
      if (update.nearest) memo.hit = update.nearest;
      return memo.hit;
    }
  }
  RayCollector collector(filter, origin, dir, length, false);
  nearest_ray_walk(w.query_broadphase, collector);
  round_ray_walk(w, collector);
  const std::optional<RaycastHit> hit = collector.nearest;
  if (!collector.reads_moved_pose)
    memo = {origin,
            dir,
            length,
            mask,
            triggers,
            ignored,
            w.epoch,
            w.joined.size(),
            collector.m_closestHitFraction,
            collector.best_serial,
            hit};
  return hit;
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                LayerMask mask, QueryTriggers triggers) {
  return nearest_hit(*impl_, origin, direction, max_distance, mask, triggers, -1);
}

std::optional<RaycastHit> PhysicsWorld::raycast_ignoring(const Collider& own, Vec3 origin,
                                                         Vec3 direction, float max_distance,
                                                         LayerMask mask, QueryTriggers triggers) {
  const int32_t slot = own.world_ == this ? own.slot_ : -1;
  return nearest_hit(*impl_, origin, direction, max_distance, mask, triggers, slot);
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(Vec3 origin, Vec3 direction, float max_distance,
                                                  LayerMask mask, QueryTriggers triggers) {
  float length = std::min(max_distance, kMaxRayLength);
  Vec3 dir = math::normalized(direction);
  if (length <= 0.f || dir == kVecZero) return {};
  impl_->read_trees();
  RayCollector collector({impl_.get(), mask, triggers, -1}, origin, dir, length, true);
  impl_->query.rayTest(bt(origin), bt(origin + dir * length), collector);
  round_ray_walk(*impl_, collector);
  std::vector<RaycastHit>& hits = collector.hits;
  // Nearest first, one hit per collider; ties broken by join order so the result is stable.
  auto serial = [this](const RaycastHit& h) { return impl_->colliders[h.collider->slot_]->serial; };
  std::sort(hits.begin(), hits.end(), [&](const RaycastHit& a, const RaycastHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : serial(a) < serial(b);
  });
  std::vector<RaycastHit> unique;
  for (const RaycastHit& h : hits)
    if (std::none_of(unique.begin(), unique.end(),
                     [&](const RaycastHit& u) { return u.collider == h.collider; }))
      unique.push_back(h);
  return unique;
}

std::optional<RaycastHit> PhysicsWorld::linecast(Vec3 from, Vec3 to, LayerMask mask,
                                                 QueryTriggers triggers) {
  return raycast(from, to - from, glm::length(to - from), mask, triggers);
}

namespace {
std::vector<const ColliderEntry*> contact_probe(PhysicsWorldImpl& w, btCollisionShape& shape,
                                                Vec3 center, LayerMask mask,
                                                QueryTriggers triggers) {
  w.read_trees();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
  ContactCollector collector({&w, mask, triggers, -1});
  collector.probe = &probe;
  w.query.contactTest(&probe, collector);
  btVector3 lo, hi;
  shape.getAabb(probe.getWorldTransform(), lo, hi);
  for (int32_t slot : w.rounds_in(to_vec(lo), to_vec(hi))) {
    ColliderEntry& e = *w.colliders[static_cast<size_t>(slot)];
    if (collector.filter.accepts(&e.co)) w.query.contactPairTest(&probe, &w.posed(e), collector);
  }
  return collector.found;
}
}  // namespace

std::vector<Collider*> PhysicsWorld::overlap_box(Vec3 center, Vec3 half_extents, LayerMask mask,
                                                 QueryTriggers triggers) {
  Vec3 half = glm::max(glm::abs(half_extents), Vec3(1e-4f));
  btBoxShape box(bt(half));
  box.setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
  return in_serial_order(contact_probe(*impl_, box, center, mask, triggers));
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(Vec3 center, float radius, LayerMask mask,
                                                    QueryTriggers triggers) {
  btSphereShape sphere(std::max(radius, 1e-4f));
  return in_serial_order(contact_probe(*impl_, sphere, center, mask, triggers));
}

}  // namespace myrmex
