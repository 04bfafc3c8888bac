#pragma once
// How the world is built, for the scale of tens of thousands of colliders of which thousands move
// every step:
// - Every collider but the moving spheres and capsules is a btCollisionObject in a query world
//   that is never stepped: a tree that rays, overlaps and controller sweeps search. Colliders
//   that code moves are filed there with padded bounds, so the tree changes only when one has
//   walked out of its padding. Queries see the poses of the last step whatever the padding.
// - Moving spheres and capsules (the crowd) are in no tree: the round grid, filed afresh once a
//   step, finds those near a ray or a box, and they are tested one by one (in closed form for
//   rays, with Bullet's algorithm for the pair otherwise). Keeping thousands of them filed in a
//   tree cost most of a step, for the few sweeps and overlaps a frame makes.
// - Trigger pairs are found by our own search: each moving collider looks in a grid of cells
//   around it (triggers in one grid, still solids in another) and tests what it finds, spheres and
//   capsules directly, other shapes with Bullet's algorithm for the pair. The pairs touching now
//   are diffed with those of the last step to find the new ones.
// - Rigid bodies live in a small btDiscreteDynamicsWorld with stand-ins ("twins") for the still
//   solid colliders they can land on; its contacts give on_collision_enter.
// - Transforms report their moves to the world's move log, so each step visits only the
//   colliders that moved; trigger flag, layer and shape are polled in turns.
//
// Shared by the physics_world*.cpp files only.

#include "engine/core/worker_pool.h"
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
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/bounds_grid.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/round_grid.h"

namespace myrmex {

inline btVector3 bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 to_vec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat to_quat(const btQuaternion& q) {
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

inline uint64_t pair_key(uint64_t a, uint64_t b) {
  return a < b ? (a << 32 | b) : (b << 32 | a);
}

// Moving colliders sit in the ray index and in the trigger grid with bounds this much larger than
// their shape, so that one walking a few centimetres per step only touches them now and then.
constexpr float kQueryMargin = 0.3f;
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
// Round grid: cell side (m), the longest walk through it before a ray reads every shape instead
// (a cell costs a few shapes' tests), and how many changed shapes are tried one by one before
// the grid is filed anew.
constexpr float kRoundCell = 1.f;
constexpr int kMaxRoundCells = 64;
constexpr size_t kShapesPerRoundCell = 4;
// Round shapes are taken for a sweep or an overlap when their bounds come this near its region.
constexpr float kRoundRegionSlack = 0.05f;
constexpr size_t kMaxRoundPending = 512;
// Fewer movers than this per chunk of the trigger search are not worth another thread.
constexpr size_t kTriggerSearchChunk = 1024;
// Movers measured as one block when the round grid is filed afresh.
constexpr size_t kRoundMeasureBlock = 1024;
// Fewer moves than this per chunk of the crowd's placing are not worth another thread.
constexpr size_t kCrowdPlaceChunk = 1024;
// How many moved colliders ahead the step asks for a transform.
constexpr size_t kSyncAhead = 8;
// Joins since the trees were last read after which new colliders are filed in a batch.
constexpr size_t kBatchAfter = 2048;
// Steps between sweeps of the exact pair answers no longer asked for.
constexpr uint64_t kExactMemoRound = 64;

// Shapes whose overlap we test directly: a sphere is a capsule without length.
enum class Round : uint8_t { none, sphere, capsule };

// The closest points of segments p0 + s * d0 and p1 + t * d1 (s, t in 0..1).
inline void closest_on_segments(Vec3 p0, Vec3 d0, Vec3 p1, Vec3 d1, Vec3& c0, Vec3& c1) {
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
  // A moving sphere or capsule of the round grid with nothing else to keep up (no grid, twin or
  // body): a move is a new pose from shape_origin and scale alone, without reading its entry or
  // collider. Set by each full placing, cleared by whatever could change it.
  bool quick = false;
  // The other colliders whose moves their transform reports under one token, that of the first
  // (-1: none).
  int32_t next_on_transform = -1;
  int32_t prev_on_transform = -1;
  Vec3 shape_origin{0.f};
  Vec3 scale{1.f};
};

// Sphere or capsule as a segment with a radius, for the direct trigger test.
struct RoundShape {
  Vec3 center{0.f};
  Vec3 axis{0.f, 1.f, 0.f};
  float radius = 0.f;
  float half = 0.f;
  uint32_t serial = 0;
  Round round = Round::none;
  uint32_t stamp = 0;    // counts the changes of a collider in the round grid (see RoundGrid)
  bool pending = false;  // changed since the round grid was built: on round_pending
  bool in_tree = false;  // a moving sphere or capsule: in the round grid, not in the query tree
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
    std::array<float, 7> setup{};         // skin, slope cosine, least move, up, passed layers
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
  // In its tree at a stand-in spot until the batch is filed (see PhysicsWorldImpl::batched).
  bool batched = false;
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
  // The moving spheres and capsules as of the last step; those changed since are listed on
  // round_pending and their filed copies no longer match their stamp.
  RoundGrid round_grid{kRoundCell};
  std::vector<int32_t> round_pending;
  bool round_grid_stale = true;
  // Every layer a shape of the round grid has had: a ray that sees none of them (the camera's,
  // looking for walls) neither walks nor rebuilds the grid.
  LayerMask round_layers = 0;
  void ensure_round_grid() {
    if (round_grid_stale) rebuild_round_grid();
  }
  // The round shapes whose bounds (as queries see them) touch [lo, hi], each once, in join
  // order; valid until the next call.
  const std::vector<int32_t>& rounds_in(Vec3 lo, Vec3 hi);
  std::vector<int32_t> rounds_found;
  bool round_current(const RoundItem& item) const {
    const RoundShape& now = rounds[static_cast<size_t>(item.slot)];
    return now.stamp == item.stamp && now.serial == item.serial;
  }
  // A tree files a new leaf by walking down towards the leaves nearest it, and never rebalances:
  // thousands of colliders joining on one spot (a colony placed at its entrance) would each walk
  // past all the others. Past kBatchAfter joins between two reads of the trees, new colliders
  // go in at stand-in spots of their own, far away, and the trees are built anew with their
  // true bounds before anything reads them: linear in the joins instead of quadratic.
  std::vector<int32_t> batched;  // slots (never a round shape: those are in no tree)
  size_t joins_since_read = 0;
  // Files the batch; every query, sweep and step calls this first.
  void read_trees();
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
  struct alignas(kLaneScratchAlign) RoundBlock {
    std::vector<RoundItem> items;
  };
  std::vector<RoundBlock> round_blocks;  // the rebuild's measured shapes, by block of movers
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
  // The step's rotations of the round grid's shapes, by slot (their origins are the shapes'
  // centres): a crowd's poses are written here, in one dense array, and made a collider's Bullet
  // pose only when Bullet tests it.
  std::vector<btQuaternion> round_rotations;
  // The collider's Bullet object, posed as queries see it.
  btCollisionObject& posed(ColliderEntry& e) {
    if (in_round_tree(e)) {
      const auto slot = static_cast<size_t>(e.slot);
      e.co.setWorldTransform(btTransform(round_rotations[slot], bt(rounds[slot].center)));
    }
    return e.co;
  }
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
  std::vector<uint64_t> moved_bits;  // by slot
  // Slots read in full at every step for a few steps: new colliders and those told of a change.
  std::vector<int32_t> settling;

  bool may_touch(const btCollisionObject* a, const btCollisionObject* b) const;
  void file(ColliderEntry& e, const Bounds& box);
  void unfile(ColliderEntry& e);
  // A pair the trigger search found, tested afterwards on the scene's thread in the order found.
  struct TriggerCandidate {
    int32_t mover = -1;
    int32_t other = -1;
    uint32_t serial = 0;  // the other's, as filed
    float radius = -1.f;  // a still sphere's, as filed (below zero: none)
    Vec3 center{0.f};
  };
  // The search only reads, so the movers are shared out among the worker pool's lanes; each lane
  // keeps what its chunks found, and the chunks are put back in order before the tests.
  struct TriggerLane {
    struct Span {
      size_t first_mover = 0;
      size_t lane = 0;
      size_t begin = 0, end = 0;  // in the lane's found
    };
    std::vector<TriggerCandidate> found;
    std::vector<Span> spans;
  };
  std::vector<TriggerLane> trigger_lanes;
  std::vector<TriggerLane::Span> trigger_spans;
  void find_triggers_near(int32_t mover, std::vector<TriggerCandidate>& found) const;
  void test_candidate(const TriggerCandidate& c);
  void find_trigger_pairs();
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

  // The Bullet pose of a collider's shape, from its transform (a pose is always made of the two).
  btQuaternion rotation_of(const ColliderEntry& e) const;
  btVector3 origin_of(const ColliderEntry& e) const;
  void place(ColliderEntry& e);
  // place() for a collider whose watch is quick.
  void place_quickly(int32_t slot, Watch& w);
  // Its pose and bounds only: what place_quickly writes to the collider's own slot.
  void place_in_crowd(int32_t slot, Watch& w);
  // Places the step's quick moves on the worker pool (see sync).
  void place_crowd(size_t phase);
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
    int32_t ignored = -1;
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

}  // namespace myrmex
