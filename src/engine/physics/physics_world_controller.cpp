// Character controller moves: sweeps and push-outs through the query trees, remembered while
// nothing around changes.

#include "engine/physics/detail/physics_world_impl.h"

#include <bit>
#include <cstring>
#include <optional>

namespace myrmex {

namespace {

// Surfaces one move may slide along before it gives up.
constexpr int kControllerSlides = 6;

// The solid collider behind `co`, unless it is the controller's own or on a layer it passes.
const ColliderEntry* meets_solid(const PhysicsWorldImpl& w, const ColliderEntry& self,
                                 const btCollisionObject* co) {
  const ColliderEntry* e = w.entry_of(co);
  if (!e || e == &self || e->collider->is_trigger || e->object == self.object ||
      !w.owner.collision_matrix().collides(self.layer, e->layer))
    return nullptr;
  const auto& controller = static_cast<const CharacterController&>(*self.collider);
  if (Layers::contains(controller.passes_layers, e->layer)) return nullptr;
  return e;
}

struct SweepCollector final : btCollisionWorld::ClosestConvexResultCallback {
  SweepCollector(const PhysicsWorldImpl* w, const ColliderEntry* me, const btVector3& from,
                 const btVector3& to)
      : ClosestConvexResultCallback(from, to), impl(w), self(me) {}
  const PhysicsWorldImpl* impl;
  const ColliderEntry* self;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return meets_solid(*impl, *self,
                       static_cast<const btCollisionObject*>(proxy->m_clientObject)) != nullptr;
  }
  // A surface the move runs along or away from does not stop it: touching it already (within
  // the skin), the sweep would meet it at once and the controller could never walk a slope.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normal_in_world) override {
    btVector3 n = normal_in_world ? result.m_hitNormalLocal
                                  : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                        result.m_hitNormalLocal;
    const btVector3 motion = m_convexToWorld - m_convexFromWorld;
    if (n.dot(motion) >= -kGrazing * motion.length()) return 1.f;
    return ClosestConvexResultCallback::addSingleResult(result, normal_in_world);
  }
  static constexpr float kGrazing = 1e-3f;
};

struct PenetrationCollector final : btCollisionWorld::ContactResultCallback {
  PenetrationCollector(const PhysicsWorldImpl* w, const ColliderEntry* me) : impl(w), self(me) {}
  const PhysicsWorldImpl* impl;
  const ColliderEntry* self;
  Vec3 push{0.f};
  float deepest = 0.f;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return meets_solid(*impl, *self,
                       static_cast<const btCollisionObject*>(proxy->m_clientObject)) != nullptr;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float d = cp.getDistance();
    if (d >= 0.f) return 0.f;
    // normalWorldOnB points from B towards A; we want the direction that pushes us out.
    Vec3 n = to_vec(cp.m_normalWorldOnB);
    if (w0->getCollisionObject() != &self->co) n = -n;
    if (d < deepest) {
      deepest = d;
      push = n * -d;
    }
    return 0.f;
  }
};

// A collider a move could meet, with its pose and the box it was found by.
ControllerMemo::Seen seen_item(const PhysicsWorldImpl& w, const ColliderEntry& e, int tree,
                               const btVector3& box_min, const btVector3& box_max) {
  ControllerMemo::Seen item{tree,
                            e.serial,
                            e.co.getCollisionShape(),
                            w.watch[static_cast<size_t>(e.slot)].shape_revision,
                            {}};
  const btTransform& pose = e.co.getWorldTransform();
  const btVector3 parts[6] = {pose.getBasis()[0],
                              pose.getBasis()[1],
                              pose.getBasis()[2],
                              pose.getOrigin(),
                              box_min,
                              box_max};
  for (size_t p = 0; p < 6; ++p)
    for (size_t k = 0; k < 3; ++k) item.pose_and_box[p * 3 + k] = parts[p][static_cast<int>(k)];
  return item;
}

// The colliders of the query tree in [lo, hi] that a controller's sweeps and tests could meet.
struct RegionCollector final : btBroadphaseAabbCallback {
  RegionCollector(const PhysicsWorldImpl* w, const ColliderEntry* me) : impl(w), self(me) {}
  const PhysicsWorldImpl* impl;
  const ColliderEntry* self;
  std::vector<ControllerMemo::Seen>* seen = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    const ColliderEntry* e =
        meets_solid(*impl, *self, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (e) seen->push_back(seen_item(*impl, *e, 0, proxy->m_aabbMin, proxy->m_aabbMax));
    return true;
  }
};

void grow_region(ControllerMemo::Move& move, const btVector3& lo, const btVector3& hi) {
  move.region_min.setMin(lo);
  move.region_max.setMax(hi);
}

bool same_bits(Vec3 a, Vec3 b) {
  return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

// The sweep against the moving spheres and capsules near its path, as Bullet's sweep does it
// for what it finds in the tree.
void sweep_rounds(PhysicsWorldImpl& w, const ColliderEntry& self, const btConvexShape& shape,
                  const btTransform& from, const btTransform& to, SweepCollector& sweep) {
  btVector3 lo, hi, to_lo, to_hi;
  shape.getAabb(from, lo, hi);
  shape.getAabb(to, to_lo, to_hi);
  lo.setMin(to_lo);
  hi.setMax(to_hi);
  for (int32_t slot : w.rounds_in(to_vec(lo), to_vec(hi))) {
    if (sweep.m_closestHitFraction == 0.f) return;
    ColliderEntry& round = *w.colliders[static_cast<size_t>(slot)];
    if (!meets_solid(w, self, &round.co)) continue;
    btCollisionObject& co = w.posed(round);
    btCollisionWorld::objectQuerySingle(&shape, from, to, &co, co.getCollisionShape(),
                                        co.getWorldTransform(), sweep, 0.f);
  }
}

}  // namespace

std::vector<ControllerMemo::Seen> PhysicsWorldImpl::seen_in(const ColliderEntry& e,
                                                            const btVector3& lo,
                                                            const btVector3& hi) {
  std::vector<ControllerMemo::Seen> seen;
  RegionCollector collect(this, &e);
  collect.seen = &seen;
  query_broadphase.aabbTest(lo, hi, collect);
  for (int32_t slot : rounds_in(to_vec(lo), to_vec(hi))) {
    ColliderEntry& round = *colliders[static_cast<size_t>(slot)];
    const Near& n = near[static_cast<size_t>(slot)];
    if (!meets_solid(*this, e, &round.co)) continue;
    posed(round);
    seen.push_back(seen_item(*this, round, 1, bt(n.box.min), bt(n.box.max)));
  }
  std::sort(seen.begin(), seen.end(),
            [](const ControllerMemo::Seen& a, const ControllerMemo::Seen& b) {
              return a.tree != b.tree ? a.tree < b.tree : a.serial < b.serial;
            });
  return seen;
}

CollisionFlags PhysicsWorld::move_controller(CharacterController& controller, Vec3 displacement) {
  CollisionFlags flags;
  if (controller.world_ != this || controller.slot_ < 0) return flags;
  PhysicsWorldImpl& w = *impl_;
  w.read_trees();
  ColliderEntry& e = *w.colliders[controller.slot_];
  if (e.collider->shape_revision() != w.watch[controller.slot_].shape_revision) {
    w.withdraw(e);
    w.rebuild_shape(e);
    w.insert(e);
  }
  auto* shape = static_cast<btConvexShape*>(e.shape.get());
  Transform& t = controller.transform();
  Vec3 pos = t.position() + controller.center;
  float skin = std::max(controller.skin_width, 1e-3f);
  float cos_slope = std::cos(glm::radians(controller.slope_limit));
  const Vec3 up = glm::length(controller.up) > 1e-6f ? glm::normalize(controller.up) : kVecUp;

  if (!e.memo) e.memo = std::make_unique<ControllerMemo>();
  ControllerMemo& memo = *e.memo;
  const std::array<float, 7> setup{skin,
                                   cos_slope,
                                   controller.min_move_distance,
                                   up.x,
                                   up.y,
                                   up.z,
                                   std::bit_cast<float>(controller.passes_layers)};
  const uint64_t own_revision = w.watch[static_cast<size_t>(controller.slot_)].shape_revision;
  auto same_move = [&](const ControllerMemo::Move& m) {
    return m.valid && same_bits(m.start, pos) && same_bits(m.displacement, displacement) &&
           std::memcmp(m.setup.data(), setup.data(), sizeof(setup)) == 0 &&
           m.shape_revision == own_revision;
  };
  for (size_t i = 0; i < memo.moves.size(); ++i) {
    ControllerMemo::Move& m = memo.moves[i];
    if (!same_move(m) || w.seen_in(e, m.region_min, m.region_max) != m.seen) continue;
    memo.last = i;
    t.set_position(m.end - controller.center);
    w.place(e);
    return m.flags;
  }
  ControllerMemo::Move& move = memo.moves[1 - memo.last];
  memo.last = 1 - memo.last;
  move = {true, pos, displacement, setup, own_revision, bt(pos), bt(pos), {}, pos, {}};

  auto is_ground = [&](Vec3 n) { return glm::dot(n, up) >= cos_slope; };
  auto classify = [&](Vec3 n) {
    const float along = glm::dot(n, up);
    if (along >= cos_slope) {
      flags.below = true;
    } else if (along <= -cos_slope) {
      flags.above = true;
    } else {
      flags.sides = true;
    }
  };
  auto look_at = [&](const btTransform& where) {
    btVector3 lo, hi;
    shape->getAabb(where, lo, hi);
    grow_region(move, lo, hi);
  };

  Vec3 remaining = displacement;
  if (glm::length(remaining) >= controller.min_move_distance) {
    std::optional<Vec3> last_plane;
    for (int iteration = 0; iteration < kControllerSlides; ++iteration) {
      float len = glm::length(remaining);
      if (len < 1e-6f) break;
      Vec3 dir = remaining / len;
      // Sweep a little further than asked so that surfaces within the skin count as touched.
      btTransform from(btQuaternion::getIdentity(), bt(pos));
      btTransform to(btQuaternion::getIdentity(), bt(pos + dir * (len + skin)));
      look_at(from);
      look_at(to);
      SweepCollector sweep(&w, &e, from.getOrigin(), to.getOrigin());
      w.query.convexSweepTest(shape, from, to, sweep);
      sweep_rounds(w, e, *shape, from, to, sweep);
      if (!sweep.hasHit()) {
        pos += remaining;
        break;
      }
      float hit_distance = sweep.m_closestHitFraction * (len + skin);
      float travel = std::clamp(hit_distance - skin, 0.f, len);
      pos += dir * travel;
      Vec3 n = math::normalized(to_vec(sweep.m_hitNormalWorld));
      classify(n);
      remaining = dir * (len - travel);
      // What presses onto ground stops there: sliding it along the slope would carry a
      // character standing still downhill.
      if (is_ground(n)) {
        const float into = glm::dot(remaining, up);
        if (into < 0.f) remaining -= up * into;
      }
      remaining -= n * glm::dot(remaining, n);
      // Between two surfaces, sliding along one drives into the other: follow the crease
      // where they meet, or stop in a corner.
      if (last_plane && glm::dot(remaining, *last_plane) < -1e-6f) {
        Vec3 crease = glm::cross(*last_plane, n);
        const float crease_length = glm::length(crease);
        if (crease_length < 1e-4f) break;
        crease /= crease_length;
        remaining = crease * glm::dot(remaining, crease);
      }
      last_plane = n;
    }
  }
  // Push out of anything the sweep started inside of (or that moved into us).
  for (int iteration = 0; iteration < 4; ++iteration) {
    e.co.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(pos)));
    look_at(e.co.getWorldTransform());
    PenetrationCollector pen(&w, &e);
    w.query.contactTest(&e.co, pen);
    btVector3 lo, hi;
    shape->getAabb(e.co.getWorldTransform(), lo, hi);
    for (int32_t slot : w.rounds_in(to_vec(lo), to_vec(hi))) {
      ColliderEntry& round = *w.colliders[static_cast<size_t>(slot)];
      if (meets_solid(w, e, &round.co)) w.query.contactPairTest(&e.co, &w.posed(round), pen);
    }
    if (pen.deepest >= -1e-4f) break;
    classify(math::normalized(pen.push));
    pos += pen.push;
  }
  // Room for the margins Bullet adds to the boxes it searches with.
  const btVector3 slack(kControllerRegionSlack, kControllerRegionSlack, kControllerRegionSlack);
  move.region_min -= slack;
  move.region_max += slack;
  move.seen = w.seen_in(e, move.region_min, move.region_max);
  move.end = pos;
  move.flags = flags;
  t.set_position(pos - controller.center);
  w.place(e);
  return flags;
}

}  // namespace myrmex
