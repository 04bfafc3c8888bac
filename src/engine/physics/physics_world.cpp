// How the world is built, for the scale of tens of thousands of colliders of which thousands move
// every step:
// - Every collider is a btCollisionObject in a query world that is never stepped: a tree that
//   rays, overlaps and controller sweeps search. Colliders that code moves are filed there with
//   padded bounds, so the tree changes only when one has walked out of its padding. Queries see
//   the poses of the last step whatever the padding (spheres and capsules are tested directly).
// - Trigger pairs are found by our own search: each moving collider looks in a grid of cells
//   around it (triggers in one grid, still solids in another) and tests what it finds, spheres and
//   capsules directly, other shapes with Bullet's algorithm for the pair. The pairs touching now
//   are diffed with those of the last step to find the new ones.
// - Rigid bodies live in a small btDiscreteDynamicsWorld with stand-ins ("twins") for the still
//   solid colliders they can land on; its contacts give on_collision_enter.
// - Transforms report their moves to the world's move log, so each step visits only the
//   colliders that moved; trigger flag, layer and shape are polled in turns.
#include "engine/physics/physics_world.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/physics/bounds_grid.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/round_grid.h"

namespace myrmex {

namespace {

btVector3 bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
Vec3 to_vec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion bt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
Quat to_quat(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

enum Kind : int { kColliderKind = 0, kBodyKind = 1 };

// Longest ray we trace; the world is a few kilometres across.
constexpr float kMaxRayLength = 1e5f;
// Bodies fall and bounce in steps of at most this long whatever the scene's step, so that a
// long step does not carry a small falling piece through a thin floor.
constexpr float kMaxBodyStep = 0.02f;
// How much wider than its shapes' boxes a controller move's region is kept (metres): Bullet
// widens the boxes it searches with by the shapes' margins.
constexpr float kControllerRegionSlack = 0.1f;
// Solid contacts count while the surfaces are this close, so resting bodies do not flicker.
constexpr float kSolidTouchDistance = 0.01f;
// A body slower than this (m/s, rad/s) for two seconds falls asleep; Bullet's defaults would
// freeze a piece still rolling at walking pace.
constexpr float kSleepLinear = 0.15f;
constexpr float kSleepAngular = 1.f;
// How far around a solid that moves or leaves sleeping bodies are woken.
constexpr float kWakeMargin = 0.1f;

uint64_t pair_key(uint64_t a, uint64_t b) {
  return a < b ? (a << 32 | b) : (b << 32 | a);
}

// Moving colliders sit in the ray index and in the trigger grid with bounds this much larger than
// their shape, so that one walking a few centimetres per step only touches them now and then.
constexpr float kQueryMargin = 0.3f;
// Nearest-hit rays meet moving spheres and capsules through the round grid, so their own tree
// serves sweeps, overlaps, all-hit rays and the rare nearest ray too long for the grid, and can
// afford a wider padding.
constexpr float kRoundQueryMargin = 1.f;
constexpr float kTriggerGridMargin = 0.5f;
// Grid cells: about the size of markers and of what walks into them; tall, because most things
// lie within a few metres of the ground.
constexpr float kGridCell = 4.f;
constexpr float kGridCellHeight = 16.f;
// A grid item's data: its layer and these flags.
constexpr int32_t kItemTrigger = 1 << 8;
constexpr int32_t kItemMover = 1 << 9;
// A collider's trigger flag, layer and shape are polled once in this many steps (each step after
// it joins or is told of a change, for kSettleSteps steps).
constexpr size_t kPollRound = 8;
constexpr uint8_t kSettleSteps = 2;
// Still colliders take a few nanoseconds each: prefetch far enough ahead to hide a memory load.
constexpr size_t kPollAhead = 32;
constexpr size_t kMoverAhead = 4;
// Round grid: cell side (m), the longest walk through it before a ray takes the tree instead,
// and how many changed shapes are tried one by one before the grid is filed anew.
constexpr float kRoundCell = 1.f;
constexpr int kMaxRoundCells = 64;
constexpr size_t kMaxRoundPending = 512;
// Steps between sweeps of the exact pair answers no longer asked for.
constexpr uint64_t kExactMemoRound = 64;

// Shapes whose overlap we test directly: a sphere is a capsule without length.
enum class Round : uint8_t { none, sphere, capsule };

// The closest points of segments p0 + s * d0 and p1 + t * d1 (s, t in 0..1).
void closest_on_segments(Vec3 p0, Vec3 d0, Vec3 p1, Vec3 d1, Vec3& c0, Vec3& c1) {
  Vec3 r = p0 - p1;
  float a = glm::dot(d0, d0), e = glm::dot(d1, d1), f = glm::dot(d1, r);
  float s = 0.f, t = 0.f;
  if (a <= 1e-12f && e <= 1e-12f) {
    // two points
  } else if (a <= 1e-12f) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    float c = glm::dot(d0, r);
    if (e <= 1e-12f) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      float b = glm::dot(d0, d1);
      float denom = a * e - b * b;
      s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      if (t < 0.f) {
        t = 0.f;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1.f) {
        t = 1.f;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  c0 = p0 + d0 * s;
  c1 = p1 + d1 * t;
}

}  // namespace

// What the step polls for every collider, packed so that the scan stays in cache.
struct Watch {
  Collider* collider = nullptr;  // null for a free slot
  Transform* transform = nullptr;
  GameObject* object = nullptr;
  uint64_t version = 0;         // transform version last seen
  uint64_t shape_revision = 0;  // shape revision last built
  int layer = 0;
  bool trigger = false;
  bool settling = false;  // on the settling list
  uint8_t settle = 0;     // steps left in which everything is polled, not only the transform
  // The other colliders whose moves their transform reports under one token, that of the first
  // (-1: none).
  int32_t next_on_transform = -1;
  int32_t prev_on_transform = -1;
};

// Sphere or capsule as a segment with a radius, for the direct trigger test.
struct RoundShape {
  Vec3 center{0.f};
  Vec3 axis{0.f, 1.f, 0.f};
  float radius = 0.f;
  float half = 0.f;
  uint32_t serial = 0;
  Round round = Round::none;
  uint32_t stamp = 0;    // counts the changes of a collider in the round tree (see RoundGrid)
  bool pending = false;  // changed since the round grid was built: on round_pending
  bool in_tree = false;  // in the query tree of moving spheres and capsules
};

// What the trigger search reads about a candidate, packed by slot.
struct Near {
  Bounds box;  // tight world bounds
  GameObject* object = nullptr;
  int layer = 0;
  bool trigger = false;
  bool mover = false;
};

// What a controller's move last found from a given start: the same move through the same
// surroundings finds the same again, so a controller standing still costs no sweeps.
struct ControllerMemo {
  // A collider the move could have met, as Bullet saw it.
  struct Seen {
    int tree = 0;
    uint32_t serial = 0;
    const btCollisionShape* shape = nullptr;
    uint64_t shape_revision = 0;
    std::array<float, 18> pose_and_box{};  // basis rows, origin, broadphase box
    bool operator==(const Seen&) const = default;
  };
  struct Move {
    bool valid = false;
    Vec3 start{0.f};
    Vec3 displacement{0.f};
    std::array<float, 3> setup{};         // skin, slope cosine, least move
    uint64_t shape_revision = 0;          // its own shape's
    btVector3 region_min{0.f, 0.f, 0.f};  // everything its sweeps and tests looked at
    btVector3 region_max{0.f, 0.f, 0.f};
    std::vector<Seen> seen;
    Vec3 end{0.f};
    CollisionFlags flags;
  };
  // A walking controller makes two moves a frame: a step along its facing and one with gravity.
  std::array<Move, 2> moves;
  size_t last = 0;
};

// One collider in the world.
struct ColliderEntry {
  int32_t slot = -1;
  Collider* collider = nullptr;
  Transform* transform = nullptr;
  GameObject* object = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  // Stand-in in the dynamics world for solid colliders that bodies land on and bump into.
  std::unique_ptr<btCollisionObject> twin;
  btVector3 fat_min{0.f, 0.f, 0.f};
  btVector3 fat_max{0.f, 0.f, 0.f};
  bool fat = false;
  Bounds grid_box;  // the bounds it is filed under in its grid
  bool in_grid = false;
  bool grid_trigger = false;  // which grid
  int32_t mover_index = -1;
  uint32_t serial = 0;
  Vec3 scale{1.f};
  int layer = 0;
  bool trigger = false;
  bool moved = false;  // code moved it after it joined, or it is a controller
  bool in_bullet = false;
  bool controller = false;
  int32_t body = -1;  // slot of the rigid body on the same object
  // New, not yet seen by a step: it is filed in a grid and given a twin only then, once it is
  // known whether code moves it (most new colliders belong to things that walk at once).
  bool joining = true;
  bool mover() const { return moved || controller || body >= 0; }
  std::unique_ptr<ControllerMemo> memo;  // controllers only
  btCollisionObject co;                  // in the query world; last, it is large and cold
};

// One rigid body; it simulates with the solid colliders of its object.
struct BodyEntry {
  RigidBody* body = nullptr;
  Transform* transform = nullptr;
  GameObject* object = nullptr;
  std::unique_ptr<btCompoundShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> parts;
  std::unique_ptr<btRigidBody> rb;
  std::vector<int32_t> colliders;  // slots of the object's colliders, lowest serial first
  uint32_t serial = 0;
  uint64_t seen_version = 0;
  bool shape_dirty = true;
  bool in_bullet = false;
  // settings as last applied
  float mass = -1.f;
  bool kinematic = false;
  bool gravity = true;
  float drag = -1.f;
  float angular_drag = -1.f;
  RigidBodyConstraints constraints;
  int layer = 0;
  bool dynamic() const { return !kinematic; }
};

struct ContactRecord {
  uint64_t key;
  int32_t a;  // collider slots
  int32_t b;
  Vec3 point;
  Vec3 normal;  // from b towards a
  bool trigger;
};

// One side of a new pair, as its object's components hear it.
struct ContactEvent {
  Collider* self;
  Collider* other;
  Vec3 point;
  Vec3 normal;
  bool trigger;
};

struct PhysicsWorldImpl {
  PhysicsWorldImpl(PhysicsWorld& owner, Scene& scene);
  ~PhysicsWorldImpl();

  PhysicsWorld& owner;
  Scene& scene;

  struct BodyFilter final : btOverlapFilterCallback {
    PhysicsWorldImpl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->may_touch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };
  btDefaultCollisionConfiguration configuration;
  // Every collider lives in the query world, an index for rays, overlaps and sweeps. It is never
  // stepped and keeps no pairs, so its size costs nothing per step.
  btCollisionDispatcher query_dispatcher{&configuration};
  btNullPairCache no_pairs;
  btDbvtBroadphase query_broadphase{&no_pairs};
  btCollisionWorld query{&query_dispatcher, &query_broadphase, &configuration};
  // Moving spheres and capsules (the crowd) have a tree of their own, so that a nearest-hit ray
  // meets them through the round grid below instead of walking a crowd of boxes.
  btDbvtBroadphase round_broadphase{&no_pairs};
  btCollisionWorld round_query{&query_dispatcher, &round_broadphase, &configuration};
  btCollisionWorld& tree_of(const ColliderEntry& e) {
    return in_round_tree(e) ? round_query : query;
  }
  // Queries other than nearest-hit rays search both trees.
  template <class Query>
  void for_each_tree(Query&& query_tree) {
    query_tree(query);
    query_tree(round_query);
  }
  // The round tree's shapes as of the last step, for nearest-hit rays; those changed since are
  // listed on round_pending and their filed copies no longer match their stamp.
  RoundGrid round_grid{kRoundCell};
  std::vector<int32_t> round_pending;
  bool round_grid_stale = true;
  // Every layer a shape of the round tree has had: a ray that sees none of them (the camera's,
  // looking for walls) neither walks nor rebuilds the grid.
  LayerMask round_layers = 0;
  void round_changed(int32_t slot) {
    // A stale grid is filed afresh from the shapes as they are: nothing to note.
    if (round_grid_stale) return;
    RoundShape& r = rounds[static_cast<size_t>(slot)];
    ++r.stamp;
    if (r.pending) return;
    r.pending = true;
    round_pending.push_back(slot);
    if (round_pending.size() > kMaxRoundPending) round_grid_stale = true;
  }
  void rebuild_round_grid();
  // Trigger pairs are found by searching near each moving collider: triggers in one grid, still
  // solid colliders in another (only a moving trigger looks there). Moving solids are in neither.
  BoundsGrid trigger_grid{kGridCell, kGridCellHeight};
  BoundsGrid solid_grid{2.f * kGridCell, kGridCellHeight};
  std::vector<int32_t> movers;  // slots
  std::vector<Near> near;       // by slot
  // Rigid bodies and the solid colliders they meet are simulated in a small world of their own.
  btCollisionDispatcher body_dispatcher{&configuration};
  btDbvtBroadphase body_broadphase;
  btSequentialImpulseConstraintSolver solver;
  BodyFilter body_filter;
  btDiscreteDynamicsWorld world{&body_dispatcher, &body_broadphase, &solver, &configuration};

  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::vector<Watch> watch;        // by slot
  std::vector<RoundShape> rounds;  // by slot
  std::vector<int32_t> free_colliders;
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  std::vector<int32_t> free_bodies;
  size_t live_colliders = 0;
  size_t live_bodies = 0;
  uint32_t next_serial = 1;
  std::vector<uint64_t> touching;  // sorted pair keys of the last step
  // Buffers of the step, kept so that it allocates nothing once warm.
  std::vector<ContactRecord> scratch;
  std::vector<ContactRecord> fresh_pairs;
  std::vector<uint64_t> now_touching;
  std::vector<ContactEvent> event_buffer;
  // Transforms append the token of their first collider here when they move (see
  // Transform::set_move_log); the step takes the list.
  std::vector<int32_t> move_log;
  std::vector<int32_t> moves_taken;
  // Slots read in full at every step for a few steps: new colliders and those told of a change.
  std::vector<int32_t> settling;

  bool may_touch(const btCollisionObject* a, const btCollisionObject* b) const;
  void file(ColliderEntry& e, const Bounds& box);
  void unfile(ColliderEntry& e);
  void find_triggers_near(int32_t mover, const BoundsGrid::Search& search);
  // What a controller's move through [lo, hi] could meet, in a fixed order.
  std::vector<ControllerMemo::Seen> seen_in(const ColliderEntry& e, const btVector3& lo,
                                            const btVector3& hi);
  void test_exactly(int32_t a, int32_t b);
  // Exact answers of pairs that are not two round shapes, by pair key; unused ones are dropped.
  struct ExactMemo {
    uint64_t version_a = 0;
    uint64_t version_b = 0;
    const btCollisionShape* shape_a = nullptr;
    const btCollisionShape* shape_b = nullptr;
    uint64_t used_on = 0;
    bool touching = false;
    Vec3 point{0.f};
    Vec3 normal{0.f};
  };
  std::unordered_map<uint64_t, ExactMemo> exact_memo;
  uint64_t contact_steps = 0;
  void forget_old_exact_pairs();
  // Mover `a` against a sphere or capsule (segment centre, half length, axis, radius) of slot b.
  void test_round(int32_t a, const RoundShape& ra, int32_t b, uint32_t b_serial, Vec3 center,
                  float half, Vec3 axis, float radius);
  bool body_may_touch(const BodyEntry& body, const ColliderEntry& c) const;

  static int32_t slot_of(const ColliderEntry& e) { return e.slot; }
  bool in_round_tree(const ColliderEntry& e) const {
    return rounds[static_cast<size_t>(e.slot)].in_tree;
  }
  ColliderEntry* entry_of(const btCollisionObject* co) const {
    return co->getUserIndex2() == kColliderKind ? colliders[co->getUserIndex()].get() : nullptr;
  }
  BodyEntry* body_of(const btCollisionObject* co) const {
    return co->getUserIndex2() == kBodyKind ? bodies[co->getUserIndex()].get() : nullptr;
  }

  btTransform pose_of(const ColliderEntry& e) const;
  void place(ColliderEntry& e);
  void rebuild_shape(ColliderEntry& e);
  void insert(ColliderEntry& e);
  void withdraw(ColliderEntry& e);
  void refilter(ColliderEntry& e) {
    withdraw(e);
    insert(e);
  }
  void update_twin(ColliderEntry& e);
  void drop_twin(ColliderEntry& e);
  int32_t body_slot_of(const GameObject& object) const;
  void attach_colliders(int32_t body_slot);

  // Dynamic bodies fall asleep at rest (kinematic ones never, so that they keep pushing); a
  // sleeping body wakes when code moves or pushes it and when a solid near it moves or leaves.
  void wake(btRigidBody& rb);
  void wake_bodies_near(const btCollisionObject& co);
  void rebuild_body(BodyEntry& b);
  void insert_body(BodyEntry& b);
  void withdraw_body(BodyEntry& b);
  void apply_settings(BodyEntry& b, bool force);
  btTransform body_pose(const BodyEntry& b) const {
    return btTransform(bt(b.transform->rotation()), bt(b.transform->position()));
  }

  void watch_transform(int32_t slot);
  void unwatch_transform(int32_t slot, bool transform_alive);
  void settle(int32_t slot);
  void sync(bool everything);
  // Brings one collider up to date: its pose if its transform moved (looked at only when
  // `look_at_version`), and its settings when `full`.
  void check(int32_t slot, bool full, bool look_at_version);
  size_t sync_count = 0;
  // Bumped by every change of what a query sees other than a collider joining or leaving;
  // remembered rays hold within one. Those that join meanwhile are listed: a remembered ray
  // is checked against them. One that leaves forgets the rays that ended on it.
  uint64_t epoch = 0;
  std::vector<int32_t> joined;  // slots, since the epoch began
  bool inserting = false;
  void bump() {
    ++epoch;
    joined.clear();
  }
  struct RayMemo {
    Vec3 origin{0.f};
    Vec3 direction{0.f};
    float length = 0.f;
    LayerMask mask = 0;
    QueryTriggers triggers = QueryTriggers::ignore;
    uint64_t epoch = ~uint64_t{0};
    size_t joined_seen = 0;
    float fraction = 1.f;
    uint32_t serial = 0;
    std::optional<RaycastHit> hit;
  };
  // Ants standing on one spot cast the same ray: between two changes it has the same answer.
  // Big enough for the standing part of a large colony (a 64-entry table kept 4 % of rays).
  std::array<RayMemo, 512> ray_memo;
  void write_back();
  void gather_contacts();
  void deliver(const std::vector<ContactRecord>& fresh);
};

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& o, Scene& s) : owner(o), scene(s) {
  // Tree updates only: the query world never looks for pairs.
  query_broadphase.m_deferedcollide = true;
  query.setForceUpdateAllAabbs(false);
  round_broadphase.m_deferedcollide = true;
  round_query.setForceUpdateAllAabbs(false);
  body_filter.impl = this;
  body_broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&body_filter);
  // Twins sleep as far as Bullet is concerned: we update the bounds of those that moved.
  world.setForceUpdateAllAabbs(false);
  world.setGravity(btVector3(0.f, 0.f, 0.f));
}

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

// ---- pair rules ----

bool PhysicsWorldImpl::body_may_touch(const BodyEntry& body, const ColliderEntry& c) const {
  return body.dynamic() && c.object != body.object &&
         owner.collision_matrix().collides(body.layer, c.layer);
}

bool PhysicsWorldImpl::may_touch(const btCollisionObject* a, const btCollisionObject* b) const {
  const ColliderEntry* ca = entry_of(a);
  const ColliderEntry* cb = entry_of(b);
  if (ca && cb) return false;  // twins never meet each other
  const BodyEntry* ba = body_of(a);
  const BodyEntry* bb = body_of(b);
  if (ba && bb)
    return ba->object != bb->object && (ba->dynamic() || bb->dynamic()) &&
           owner.collision_matrix().collides(ba->layer, bb->layer);
  if (ba && cb) return body_may_touch(*ba, *cb);
  if (bb && ca) return body_may_touch(*bb, *ca);
  return false;
}

// ---- colliders ----

btTransform PhysicsWorldImpl::pose_of(const ColliderEntry& e) const {
  const Transform& t = *e.transform;
  if (e.collider->upright())
    return btTransform(btQuaternion::getIdentity(), bt(t.position() + e.collider->shape_origin()));
  return btTransform(bt(t.rotation()), bt(t.transform_point(e.collider->shape_origin())));
}

void PhysicsWorldImpl::place(ColliderEntry& e) {
  if (!inserting) bump();
  const btTransform pose = pose_of(e);
  e.co.setWorldTransform(pose);
  watch[slot_of(e)].version = e.transform->version();
  RoundShape& r = rounds[slot_of(e)];
  r.center = to_vec(pose.getOrigin());
  r.axis = to_vec(pose.getBasis().getColumn(1));
  if (in_round_tree(e)) round_changed(slot_of(e));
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
    query.updateSingleAabb(&e.co);
    return;
  }
  bool inside = e.fat && lo.x() >= e.fat_min.x() && lo.y() >= e.fat_min.y() &&
                lo.z() >= e.fat_min.z() && hi.x() <= e.fat_max.x() && hi.y() <= e.fat_max.y() &&
                hi.z() <= e.fat_max.z();
  if (inside) return;
  const float pad = in_round_tree(e) ? kRoundQueryMargin : kQueryMargin;
  btVector3 margin(pad, pad, pad);
  e.fat_min = lo - margin;
  e.fat_max = hi + margin;
  e.fat = true;
  tree_of(e).getBroadphase()->setAabb(e.co.getBroadphaseHandle(), e.fat_min, e.fat_max,
                                      &query_dispatcher);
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
  if (round.in_tree) round_layers |= Layers::mask(e.layer);
  tree_of(e).addCollisionObject(&e.co, static_cast<int>(e.co.getUserIndex()), -1);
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
  if (!e.in_bullet) return;
  if (in_round_tree(e)) round_changed(slot_of(e));
  for (RayMemo& memo : ray_memo)
    if (memo.hit && memo.hit->collider == e.collider) memo.epoch = ~uint64_t{0};
  tree_of(e).removeCollisionObject(&e.co);
  e.in_bullet = false;
  unfile(e);
  if (e.mover_index >= 0) {
    int32_t last = movers.back();
    movers[e.mover_index] = last;
    colliders[last]->mover_index = e.mover_index;
    movers.pop_back();
    e.mover_index = -1;
  }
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
  e.twin->setWorldTransform(e.co.getWorldTransform());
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

// ---- bodies ----

void PhysicsWorldImpl::rebuild_body(BodyEntry& b) {
  b.shape_dirty = false;
  bool was_in = b.in_bullet;
  withdraw_body(b);
  b.parts.clear();
  b.shape = std::make_unique<btCompoundShape>(false, static_cast<int>(b.colliders.size()));
  Vec3 scale = glm::abs(b.transform->lossy_scale());
  for (int32_t slot : b.colliders) {
    const ColliderEntry& e = *colliders[slot];
    if (e.trigger) continue;
    auto part = e.collider->build_body_shape(scale);
    Vec3 origin =
        e.collider->upright() ? e.collider->shape_origin() : e.collider->shape_origin() * scale;
    b.shape->addChildShape(btTransform(btQuaternion::getIdentity(), bt(origin)), part.get());
    b.parts.push_back(std::move(part));
  }
  if (!b.rb) {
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
    b.rb->setCollisionShape(b.shape.get());
  }
  apply_settings(b, true);
  if (was_in || !b.in_bullet) insert_body(b);
}

void PhysicsWorldImpl::apply_settings(BodyEntry& b, bool force) {
  RigidBody& s = *b.body;
  bool changed = force || s.mass != b.mass || s.is_kinematic != b.kinematic ||
                 s.use_gravity != b.gravity || s.drag != b.drag ||
                 s.angular_drag != b.angular_drag || !(s.constraints == b.constraints) ||
                 b.object->layer != b.layer;
  if (!changed) return;
  bool refilter_needed = b.kinematic != s.is_kinematic || b.layer != b.object->layer;
  b.mass = s.mass;
  b.kinematic = s.is_kinematic;
  b.gravity = s.use_gravity;
  b.drag = s.drag;
  b.angular_drag = s.angular_drag;
  b.constraints = s.constraints;
  b.layer = b.object->layer;
  btRigidBody& rb = *b.rb;
  float mass = std::max(b.mass, 1e-3f);
  btVector3 inertia(0.f, 0.f, 0.f);
  if (b.shape->getNumChildShapes() > 0) {
    b.shape->calculateLocalInertia(mass, inertia);
  } else {
    inertia = btVector3(mass, mass, mass) * 0.1f;
  }
  if (b.kinematic) {
    rb.setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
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
  rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb.setGravity(b.gravity && !b.kinematic ? bt(owner.gravity()) : btVector3(0.f, 0.f, 0.f));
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
  if (refilter_needed && b.in_bullet && !force) {
    withdraw_body(b);
    insert_body(b);
  }
}

void PhysicsWorldImpl::wake(btRigidBody& rb) {
  if (rb.isKinematicObject()) {
    rb.forceActivationState(DISABLE_DEACTIVATION);
    return;
  }
  rb.forceActivationState(ACTIVE_TAG);
  rb.setDeactivationTime(0.f);
}

void PhysicsWorldImpl::wake_bodies_near(const btCollisionObject& co) {
  if (live_bodies == 0 || !co.getBroadphaseHandle()) return;
  struct Waker final : btBroadphaseAabbCallback {
    PhysicsWorldImpl* impl;
    const btCollisionObject* self;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (other == self || !impl->body_of(other)) return true;
      auto* rb = btRigidBody::upcast(other);
      if (rb && !rb->isActive()) impl->wake(*rb);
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
  world.addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  wake(*b.rb);
  b.in_bullet = true;
}

void PhysicsWorldImpl::withdraw_body(BodyEntry& b) {
  if (!b.in_bullet) return;
  wake_bodies_near(*b.rb);
  world.removeRigidBody(b.rb.get());
  b.in_bullet = false;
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

void PhysicsWorldImpl::sync(bool everything) {
  const size_t phase = sync_count++ % kPollRound;
  // Colliders whose transforms reported a move, in slot order. A token is stale when its
  // transform has handed the chain to another slot since; that slot is on the list too.
  moves_taken.swap(move_log);
  std::sort(moves_taken.begin(), moves_taken.end());
  moves_taken.erase(std::unique(moves_taken.begin(), moves_taken.end()), moves_taken.end());
  const size_t moved_count = moves_taken.size();
  for (size_t k = 0; k < moved_count; ++k) {
    // Each moved collider misses the cache several times: fetch a few ahead.
    if (k + 2 * kMoverAhead < moved_count)
      __builtin_prefetch(&watch[moves_taken[k + 2 * kMoverAhead]]);
    if (k + kMoverAhead < moved_count) {
      const int32_t ahead = moves_taken[k + kMoverAhead];
      const char* transform = reinterpret_cast<const char*>(watch[ahead].transform);
      const char* entry = reinterpret_cast<const char*>(colliders[ahead].get());
      if (transform) {
        __builtin_prefetch(entry);
        __builtin_prefetch(entry + 64);
        __builtin_prefetch(entry + 128);
        __builtin_prefetch(transform);
        __builtin_prefetch(transform + 64);
        __builtin_prefetch(transform + 128);
        __builtin_prefetch(transform + sizeof(Transform) - 64);
        __builtin_prefetch(&rounds[ahead]);
        __builtin_prefetch(&near[ahead]);
      }
    }
    const int32_t head = moves_taken[k];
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
      if (i + kPollAhead * kPollRound < count) {
        const Watch& ahead = watch[i + kPollAhead * kPollRound];
        if (ahead.collider) {
          __builtin_prefetch(&ahead.collider->is_trigger);
          __builtin_prefetch(&ahead.object->layer);
        }
      }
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

void PhysicsWorldImpl::write_back() {
  for (auto& slot : bodies) {
    if (!slot) continue;
    BodyEntry& b = *slot;
    if (b.kinematic) continue;
    const bool was_sleeping = b.body->sleeping_;
    b.body->sleeping_ = !b.rb->isActive();
    b.body->velocity_ = to_vec(b.rb->getLinearVelocity());
    b.body->angular_velocity_ = to_vec(b.rb->getAngularVelocity());
    // A sleeping body has not moved: leaving its transform alone keeps it off the move log.
    if (was_sleeping && b.body->sleeping_ && b.seen_version == b.transform->version()) continue;
    const btTransform& pose = b.rb->getWorldTransform();
    b.transform->set_position_and_rotation(to_vec(pose.getOrigin()), to_quat(pose.getRotation()));
    b.seen_version = b.transform->version();
    for (int32_t c : b.colliders) place(*colliders[c]);
  }
}

void PhysicsWorldImpl::find_triggers_near(int32_t mover, const BoundsGrid::Search& search) {
  const Near& self = near[mover];
  const Bounds box = self.box;
  const LayerMask touches = owner.collision_matrix().row(self.layer);
  const RoundShape& me = rounds[mover];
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
    if (item.radius >= 0.f && me.round != Round::none) {
      test_round(mover, me, other, item.serial, item.center, 0.f, kVecUp, item.radius);
    } else {
      test_exactly(mover, other);
    }
  };
  trigger_grid.visit(search, consider);
  if (self.trigger) solid_grid.visit(box, consider);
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
    query.contactPairTest(&ea.co, &eb.co, probe);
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

void PhysicsWorldImpl::rebuild_round_grid() {
  round_grid.clear();
  for (int32_t slot : movers) {
    // Movers are all in the world: withdrawing one takes it off the list.
    const RoundShape& r = rounds[static_cast<size_t>(slot)];
    if (!r.in_tree) continue;
    round_grid.add(
        {r.center, r.axis * r.half, r.radius, r.serial, slot, r.stamp, r.round == Round::capsule});
  }
  round_grid.build();
  for (int32_t slot : round_pending) rounds[static_cast<size_t>(slot)].pending = false;
  round_pending.clear();
  round_grid_stale = false;
}

void PhysicsWorldImpl::gather_contacts() {
  scratch.clear();
  forget_old_exact_pairs();
  // Trigger pairs: every moving collider looks around itself.
  // Searches are started a few movers ahead so that their memory loads overlap.
  constexpr size_t kBeginAhead = 12, kLoadAhead = 6, kRing = 16;
  std::array<BoundsGrid::Search, kRing> ring;
  const size_t mover_count = movers.size();
  for (size_t i = 0; i < std::min(kBeginAhead, mover_count); ++i)
    ring[i % kRing] = trigger_grid.begin(near[movers[i]].box);
  for (size_t i = 0; i < std::min(kLoadAhead, mover_count); ++i) trigger_grid.load(ring[i % kRing]);
  for (size_t i = 0; i < mover_count; ++i) {
    if (i + kBeginAhead < mover_count)
      ring[(i + kBeginAhead) % kRing] = trigger_grid.begin(near[movers[i + kBeginAhead]].box);
    if (i + kLoadAhead < mover_count) trigger_grid.load(ring[(i + kLoadAhead) % kRing]);
    find_triggers_near(movers[i], ring[i % kRing]);
  }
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

// ---- queries ----

namespace {

struct QueryFilter {
  const PhysicsWorldImpl* impl;
  LayerMask mask;
  QueryTriggers triggers;
  bool accepts(const btCollisionObject* co) const {
    ColliderEntry* e = impl->entry_of(co);
    if (!e) return false;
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
    const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The proxy's filter group is the slot: a crowd's misses cost no visit to their entries.
    const auto slot = static_cast<int32_t>(proxy->m_collisionFilterGroup);
    const RoundShape& round = filter.impl->rounds[static_cast<size_t>(slot)];
    if (round.round == Round::none) return filter.accepts(co);
    const_cast<RayCollector*>(this)->consider_round(round.center, round.axis * round.half,
                                                    round.radius, round.round == Round::capsule,
                                                    round.serial, slot, [] { return true; });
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

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Scene& scene)
    : SceneSystem(scene), impl_(std::make_unique<PhysicsWorldImpl>(*this, scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::add(Collider& collider) {
  if (collider.world_) return;
  PhysicsWorldImpl& w = *impl_;
  int32_t slot;
  if (!w.free_colliders.empty()) {
    slot = w.free_colliders.back();
    w.free_colliders.pop_back();
  } else {
    slot = static_cast<int32_t>(w.colliders.size());
    w.colliders.emplace_back();
    w.watch.emplace_back();
    w.rounds.emplace_back();
    w.near.emplace_back();
  }
  auto entry = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *entry;
  e.collider = &collider;
  e.transform = &collider.transform();
  e.object = &collider.game_object();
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
  w.rebuild_shape(e);
  w.place(e);
  e.body = w.body_slot_of(*e.object);
  w.insert(e);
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
  body.world_ = this;
  body.slot_ = slot;
  ++w.live_bodies;
  w.attach_colliders(slot);
  w.rebuild_body(b);
}

void PhysicsWorld::remove(RigidBody& body) {
  if (body.world_ != this || body.slot_ < 0) return;
  PhysicsWorldImpl& w = *impl_;
  int32_t slot = body.slot_;
  BodyEntry& b = *w.bodies[slot];
  w.withdraw_body(b);
  if (b.rb) {
    body.velocity_ = to_vec(b.rb->getLinearVelocity());
    body.angular_velocity_ = to_vec(b.rb->getAngularVelocity());
  }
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
  if (!b.rb || b.kinematic) return;
  b.rb->setLinearVelocity(bt(linear));
  b.rb->setAngularVelocity(bt(angular));
  b.rb->activate(true);
}

void PhysicsWorld::add_body_force(RigidBody& body, Vec3 force, int mode) {
  if (body.world_ != this || body.slot_ < 0) return;
  BodyEntry& b = *impl_->bodies[body.slot_];
  if (!b.rb || b.kinematic) return;
  btRigidBody& rb = *b.rb;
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
  body.velocity_ = to_vec(rb.getLinearVelocity());
}

void PhysicsWorld::set_gravity(Vec3 gravity) {
  gravity_ = gravity;
  for (auto& b : impl_->bodies)
    if (b && b->rb && b->gravity && !b->kinematic) {
      b->rb->setGravity(bt(gravity));
      impl_->wake(*b->rb);
    }
}

void PhysicsWorld::ignore_layer_collision(int a, int b, bool ignore) {
  matrix_.set(a, b, !ignore);
  // Pairs already in the cache were admitted under the old matrix.
  for (auto& e : impl_->colliders)
    if (e && (e->layer == a || e->layer == b)) impl_->refilter(*e);
  for (auto& body : impl_->bodies)
    if (body && body->in_bullet && (body->layer == a || body->layer == b)) {
      impl_->withdraw_body(*body);
      impl_->insert_body(*body);
    }
}

void PhysicsWorld::sync_transforms() {
  impl_->bump();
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
  w.bump();
  // Everything moves in this step: the round grid is filed afresh at the next nearest-hit ray.
  w.round_grid_stale = true;
  // The ray index never runs Bullet's pair pass, which would also keep its tree in shape.
  w.query_broadphase.m_sets[0].optimizeIncremental(1);
  w.round_broadphase.m_sets[0].optimizeIncremental(1);
  w.sync(false);
  if (w.live_bodies > 0) {
    const int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxBodyStep - 1e-3f)));
    const float step = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) w.world.stepSimulation(step, 0, step);
  }
  w.write_back();
  w.gather_contacts();
}

void PhysicsWorld::hash_state(StateHasher& hasher) const {
  hasher.add(static_cast<uint64_t>(impl_->live_colliders));
  hasher.add(static_cast<uint64_t>(impl_->live_bodies));
  hasher.add(static_cast<uint64_t>(impl_->touching.size()));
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

// The round tree's part of a nearest-hit ray: the grid's cells under the ray (or the tree for
// a ray crossing many cells), then the shapes changed since the grid was filed.
void nearest_round_walk(PhysicsWorldImpl& w, RayCollector& collector) {
  if ((collector.filter.mask & w.round_layers) == 0) return;
  if (w.round_grid_stale) w.rebuild_round_grid();
  const float length = collector.length;
  const bool walked = w.round_grid.walk(
      collector.origin, collector.direction, length, kMaxRoundCells, [&](const RoundItem& it) {
        // Most of a cell's shapes are off the ray: their bounding sphere tells cheaply.
        const Vec3 m = it.center - collector.origin;
        const float along = glm::dot(m, collector.direction);
        if (glm::dot(m, m) - along * along > it.bound * it.bound)
          return collector.m_closestHitFraction * length + 1e-4f;
        collector.consider_round(it.center, it.half_axis, it.radius, it.capsule, it.serial, it.slot,
                                 [&] {
                                   // A filed copy stands while its slot holds the same collider,
                                   // unchanged.
                                   const RoundShape& now = w.rounds[static_cast<size_t>(it.slot)];
                                   return now.stamp == it.stamp && now.serial == it.serial;
                                 });
        return collector.m_closestHitFraction * length + 1e-4f;
      });
  if (!walked) {
    nearest_ray_walk(w.round_broadphase, collector);
    return;
  }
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
// The nearest hit. A sphere or capsule likely to be met first (`expected`, a slot) is taken in
// before the search: the search then prunes what lies beyond it, and finds the same answer.
std::optional<RaycastHit> nearest_hit(PhysicsWorldImpl& w, Vec3 origin, Vec3 direction,
                                      float max_distance, LayerMask mask, QueryTriggers triggers,
                                      int32_t expected) {
  float length = std::min(max_distance, kMaxRayLength);
  Vec3 dir = math::normalized(direction);
  if (length <= 0.f || dir == kVecZero) return std::nullopt;
  auto& memo = w.ray_memo[ray_memo_index(origin, dir, length)];
  if (memo.epoch == w.epoch && memo.origin == origin && memo.direction == dir &&
      memo.length == length && memo.mask == mask && memo.triggers == triggers) {
    // Bring it up to date with those that joined since; any but a sphere or capsule asks anew.
    RayCollector update({&w, mask, triggers}, origin, dir, length, false);
    update.m_closestHitFraction = memo.fraction;
    update.best_serial = memo.serial;
    update.nearest = memo.hit;
    bool known = true;
    for (size_t i = memo.joined_seen; i < w.joined.size() && known; ++i) {
      ColliderEntry* e = w.colliders[static_cast<size_t>(w.joined[i])].get();
      if (e && e->in_bullet) known = !update.needsCollision(e->co.getBroadphaseHandle());
    }
    if (known) {
      memo.joined_seen = w.joined.size();
      memo.fraction = update.m_closestHitFraction;
      memo.serial = update.best_serial;
      if (update.nearest) memo.hit = update.nearest;
      return memo.hit;
    }
  }
  RayCollector collector({&w, mask, triggers}, origin, dir, length, false);
  if (expected >= 0) {
    const ColliderEntry* e = w.colliders[static_cast<size_t>(expected)].get();
    const RoundShape& r = w.rounds[static_cast<size_t>(expected)];
    if (e && w.in_round_tree(*e) && e->in_bullet)
      collector.consider_round(r.center, r.axis * r.half, r.radius, r.round == Round::capsule,
                               r.serial, expected, [] { return true; });
  }
  nearest_ray_walk(w.query_broadphase, collector);
  nearest_round_walk(w, collector);
  const std::optional<RaycastHit> hit = collector.nearest;
  if (!collector.reads_moved_pose)
    memo = {origin,
            dir,
            length,
            mask,
            triggers,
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

std::optional<RaycastHit> PhysicsWorld::raycast_expecting(const Collider& first, Vec3 origin,
                                                          Vec3 direction, float max_distance,
                                                          LayerMask mask, QueryTriggers triggers) {
  const int32_t slot = first.world_ == this ? first.slot_ : -1;
  return nearest_hit(*impl_, origin, direction, max_distance, mask, triggers, slot);
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(Vec3 origin, Vec3 direction, float max_distance,
                                                  LayerMask mask, QueryTriggers triggers) {
  float length = std::min(max_distance, kMaxRayLength);
  Vec3 dir = math::normalized(direction);
  if (length <= 0.f || dir == kVecZero) return {};
  RayCollector collector({impl_.get(), mask, triggers}, origin, dir, length, true);
  impl_->for_each_tree([&](btCollisionWorld& tree) {
    tree.rayTest(bt(origin), bt(origin + dir * length), collector);
  });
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
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
  ContactCollector collector({&w, mask, triggers});
  collector.probe = &probe;
  w.for_each_tree([&](btCollisionWorld& tree) { tree.contactTest(&probe, collector); });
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

// ---- character controller ----

namespace {

// The solid collider behind `proxy`, unless it is the controller's own or on a layer it passes.
const ColliderEntry* meets_solid(const PhysicsWorldImpl& w, const ColliderEntry& self,
                                 const btBroadphaseProxy* proxy) {
  const ColliderEntry* e = w.entry_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  if (!e || e == &self || e->collider->is_trigger || e->object == self.object ||
      !w.owner.collision_matrix().collides(self.layer, e->layer))
    return nullptr;
  return e;
}

struct SweepCollector final : btCollisionWorld::ClosestConvexResultCallback {
  SweepCollector(const PhysicsWorldImpl* w, const ColliderEntry* me, const btVector3& from,
                 const btVector3& to)
      : ClosestConvexResultCallback(from, to), impl(w), self(me) {}
  const PhysicsWorldImpl* impl;
  const ColliderEntry* self;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return meets_solid(*impl, *self, proxy) != nullptr;
  }
};

struct PenetrationCollector final : btCollisionWorld::ContactResultCallback {
  PenetrationCollector(const PhysicsWorldImpl* w, const ColliderEntry* me) : impl(w), self(me) {}
  const PhysicsWorldImpl* impl;
  const ColliderEntry* self;
  Vec3 push{0.f};
  float deepest = 0.f;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return meets_solid(*impl, *self, proxy) != nullptr;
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

// The colliders in [lo, hi] that a controller's sweeps and tests could meet.
struct RegionCollector final : btBroadphaseAabbCallback {
  RegionCollector(const PhysicsWorldImpl* w, const ColliderEntry* me, int tree_index)
      : impl(w), self(me), tree(tree_index) {}
  const PhysicsWorldImpl* impl;
  const ColliderEntry* self;
  int tree;
  std::vector<ControllerMemo::Seen>* seen = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    const ColliderEntry* e = meets_solid(*impl, *self, proxy);
    if (!e) return true;
    const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    ControllerMemo::Seen item{tree,
                              e->serial,
                              co->getCollisionShape(),
                              impl->watch[static_cast<size_t>(e->slot)].shape_revision,
                              {}};
    const btTransform& pose = co->getWorldTransform();
    const btVector3 parts[6] = {pose.getBasis()[0], pose.getBasis()[1], pose.getBasis()[2],
                                pose.getOrigin(),   proxy->m_aabbMin,   proxy->m_aabbMax};
    for (size_t p = 0; p < 6; ++p)
      for (size_t k = 0; k < 3; ++k) item.pose_and_box[p * 3 + k] = parts[p][static_cast<int>(k)];
    seen->push_back(item);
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

}  // namespace

std::vector<ControllerMemo::Seen> PhysicsWorldImpl::seen_in(const ColliderEntry& e,
                                                            const btVector3& lo,
                                                            const btVector3& hi) {
  std::vector<ControllerMemo::Seen> seen;
  int tree = 0;
  for_each_tree([&](btCollisionWorld& world) {
    RegionCollector collect(this, &e, tree++);
    collect.seen = &seen;
    world.getBroadphase()->aabbTest(lo, hi, collect);
  });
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

  if (!e.memo) e.memo = std::make_unique<ControllerMemo>();
  ControllerMemo& memo = *e.memo;
  const std::array<float, 3> setup{skin, cos_slope, controller.min_move_distance};
  const uint64_t own_revision = w.watch[static_cast<size_t>(controller.slot_)].shape_revision;
  auto same_move = [&](const ControllerMemo::Move& m) {
    return m.valid && same_bits(m.start, pos) && same_bits(m.displacement, displacement) &&
           m.setup == setup && m.shape_revision == own_revision;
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

  auto classify = [&](Vec3 n) {
    if (n.y >= cos_slope) {
      flags.below = true;
    } else if (n.y <= -cos_slope) {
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
    for (int iteration = 0; iteration < 4; ++iteration) {
      float len = glm::length(remaining);
      if (len < 1e-6f) break;
      Vec3 dir = remaining / len;
      // Sweep a little further than asked so that surfaces within the skin count as touched.
      btTransform from(btQuaternion::getIdentity(), bt(pos));
      btTransform to(btQuaternion::getIdentity(), bt(pos + dir * (len + skin)));
      look_at(from);
      look_at(to);
      SweepCollector sweep(&w, &e, from.getOrigin(), to.getOrigin());
      w.for_each_tree(
          [&](btCollisionWorld& tree) { tree.convexSweepTest(shape, from, to, sweep); });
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
      remaining -= n * glm::dot(remaining, n);
    }
  }
  // Push out of anything the sweep started inside of (or that moved into us).
  for (int iteration = 0; iteration < 4; ++iteration) {
    e.co.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(pos)));
    look_at(e.co.getWorldTransform());
    PenetrationCollector pen(&w, &e);
    w.for_each_tree([&](btCollisionWorld& tree) { tree.contactTest(&e.co, pen); });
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
