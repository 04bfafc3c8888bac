#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/scene.h"

namespace myrmex {
namespace {

void expect_near(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct Rig : ::testing::Test {
  Scene scene;
  Transform* parent = nullptr;
  Transform* child = nullptr;
  void SetUp() override {
    parent = &scene.create("parent").transform();
    parent->set_position({10.f, 2.f, -3.f});
    parent->set_rotation(math::from_euler({0.f, 90.f, 0.f}));
    parent->set_local_scale({2.f, 2.f, 2.f});
    child = &scene.create("child", parent).transform();
    child->set_local_position({0.f, 0.f, 1.f});
  }
};

TEST_F(Rig, ChildFollowsParentPose) {
  // yaw 90 turns forward (+z) onto +x; scale 2 doubles the offset
  expect_near(child->position(), {12.f, 2.f, -3.f});
  expect_near(child->forward(), {1.f, 0.f, 0.f});
  expect_near(parent->right(), {0.f, 0.f, -1.f});
  parent->set_position({0.f, 0.f, 0.f});
  expect_near(child->position(), {2.f, 0.f, 0.f});
}

// Reading a root's pose and moving it again, in every order, must leave its child following it:
// root reads do not bring the root up to date, so the child's staleness rests on the root's.
TEST_F(Rig, ChildFollowsAParentMovedBetweenReads) {
  const Vec3 start = parent->position();
  for (int step = 1; step <= 6; ++step) {
    const Vec3 moved = start + Vec3(static_cast<float>(step), 0.f, 0.f);
    parent->set_position(moved);
    if (step % 2 == 0) (void)parent->local_to_world();  // leaves the root dirty
    if (step % 3 == 0) (void)child->position();         // brings the child and the root up
    expect_near(parent->position(), moved);
    parent->set_position(moved + Vec3(0.f, 1.f, 0.f));
    (void)parent->rotation();
    parent->set_position(moved);
    expect_near(child->position(), moved + Vec3(2.f, 0.f, 0.f));
  }
}

// A root's matrix reads the same bits whether or not a child's read has brought the root up to
// date in between.
TEST_F(Rig, RootMatrixIsTheSameReadDirtyOrBroughtUpToDate) {
  for (int step = 0; step < 3; ++step) {
    parent->set_position_and_rotation({1.5f * step, -2.f, 0.3f},
                                      math::from_euler({10.f * step, 33.f, -7.f}));
    const Mat4 dirty = parent->local_to_world();
    (void)child->position();
    const Mat4 cached = parent->local_to_world();
    EXPECT_EQ(std::memcmp(&dirty, &cached, sizeof(Mat4)), 0) << "step " << step;
    expect_near(Vec3(cached[3]), parent->position());
  }
}

// A point that is only read stands where a child at the same place would, to the bit, on a root
// and on a nested parent, turned and scaled: a body's points need not be objects.
TEST_F(Rig, ChildPoseIsAChildsPoseToTheBit) {
  const Vec3 offsets[] = {{0.f, 0.18f, 0.55f}, {0.f, 0.15f, -0.5f}, {-3.1f, 7.f, 0.013f}};
  for (int step = 0; step < 3; ++step) {
    parent->set_position_and_rotation({1.5f * step + 0.1f, -2.3f, 471.7f},
                                      math::from_euler({10.f * step + 3.f, 33.3f, -7.f}));
    child->set_local_rotation(math::from_euler({0.f, 17.f * step, 5.f}));
    for (Transform* body : {parent, child}) {
      for (Vec3 offset : offsets) {
        Transform& point = scene.create("point", body).transform();
        point.set_local_position(offset);
        const Vec3 at = point.position();
        const Quat turned = point.rotation();
        const Vec3 read = body->child_position(offset);
        const Quat read_turn = body->child_rotation();
        EXPECT_EQ(std::memcmp(&at, &read, sizeof at), 0) << "step " << step;
        EXPECT_EQ(std::memcmp(&turned, &read_turn, sizeof turned), 0) << "step " << step;
      }
    }
  }
}

TEST_F(Rig, PointsAndDirectionsRoundTrip) {
  const Vec3 points[] = {{0.f, 0.f, 0.f}, {1.f, -2.f, 3.f}, {-50.f, 7.f, 0.25f}};
  for (Vec3 p : points) {
    expect_near(child->inverse_transform_point(child->transform_point(p)), p);
    expect_near(parent->transform_direction(parent->inverse_transform_direction(p)), p);
  }
  expect_near(parent->inverse_transform_point(child->position()), {0.f, 0.f, 1.f});
}

TEST_F(Rig, ReparentingKeepsWorldPoseOrLocalPose) {
  Transform& other = scene.create("other").transform();
  other.set_position({-5.f, 1.f, 1.f});
  other.set_rotation(math::from_euler({30.f, 10.f, 0.f}));
  Vec3 world = child->position();
  Quat rotation = child->rotation();
  child->set_parent(&other, true);
  expect_near(child->position(), world);
  EXPECT_LT(math::angle_between(child->rotation(), rotation), 0.01f);
  EXPECT_EQ(parent->child_count(), 0u);
  EXPECT_EQ(other.child(0), child);

  Vec3 local = child->local_position();
  child->set_parent(parent, false);
  expect_near(child->local_position(), local);
  expect_near(child->position(), parent->transform_point(local));

  child->set_parent(nullptr, true);
  EXPECT_EQ(child->parent(), nullptr);
  parent->set_parent(child);  // no cycle: child is no longer below parent
  EXPECT_EQ(parent->parent(), child);
  child->set_parent(parent);  // would make a cycle: refused
  EXPECT_EQ(child->parent(), nullptr);
}

// A watched transform reports the first change of its world pose once, until rearmed, whatever
// changed it: its own setters, an ancestor's move or a new parent. Reading does not count.
TEST_F(Rig, MovesAreReportedOnceUntilRearmed) {
  Transform& other = scene.create("other").transform();
  struct Case {
    const char* name;
    void (*move)(Transform& parent, Transform& child, Transform& other);
  };
  const Case cases[] = {
      {"own position",
       [](Transform&, Transform& c, Transform&) {
         c.set_position({1, 2, 3});
       }},
      {"own rotation",
       [](Transform&, Transform& c, Transform&) {
         c.set_rotation(math::from_euler({0, 30, 0}));
       }},
      {"own scale",
       [](Transform&, Transform& c, Transform&) {
         c.set_local_scale({3, 3, 3});
       }},
      {"parent moved",
       [](Transform& p, Transform&, Transform&) {
         p.translate({0, 1, 0});
       }},
      {"grandparent moved",
       [](Transform&, Transform&, Transform& o) {
         o.rotate({0.f, 45.f, 0.f});
       }},
      {"new parent",
       [](Transform& p, Transform& c, Transform& o) { c.set_parent(c.parent() == &o ? &p : &o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parent->set_parent(&other);
    child->set_parent(parent);
    (void)child->position();  // bring every cached world pose up to date
    std::vector<int32_t> log;
    child->set_move_log(&log, 7);
    EXPECT_EQ(log, std::vector<int32_t>{7}) << "setting the log counts as a move";
    log.clear();
    child->rearm_move_log();
    (void)child->position();
    (void)other.position();
    EXPECT_TRUE(log.empty()) << "reading is no move";
    c.move(*parent, *child, other);
    c.move(*parent, *child, other);
    EXPECT_EQ(log, std::vector<int32_t>{7}) << "one report until rearmed";
    (void)child->position();
    child->rearm_move_log();
    c.move(*parent, *child, other);
    EXPECT_EQ(log, (std::vector<int32_t>{7, 7})) << "reported again after rearming";
    child->set_move_log(nullptr, 0);
    child->rearm_move_log();
    (void)child->position();
    c.move(*parent, *child, other);
    EXPECT_EQ(log.size(), 2u) << "no log, no reports";
    parent->set_parent(nullptr);
    child->set_parent(parent);
  }
}

TEST(Math, LookRotationPointsForwardAndKeepsUp) {
  const Vec3 directions[] = {
      {1.f, 0.f, 0.f}, {0.f, 0.f, -1.f}, {1.f, 1.f, 1.f}, {0.f, 1.f, 0.f}, {0.f, -3.f, 0.f}};
  for (Vec3 d : directions) {
    Quat q = math::look_rotation(d);
    expect_near(q * kVecForward, glm::normalize(d));
    EXPECT_NEAR(glm::dot(q * kVecRight, kVecUp), 0.f, 1e-4f) << "no roll";
  }
  expect_near(math::look_rotation({0.f, 0.f, 0.f}) * kVecForward, kVecForward);
}

TEST(Math, FromToRotationMapsDirections) {
  const std::pair<Vec3, Vec3> pairs[] = {{{0.f, 1.f, 0.f}, {1.f, 0.f, 0.f}},
                                         {{0.f, 1.f, 0.f}, {0.f, -1.f, 0.f}},
                                         {{1.f, 2.f, 3.f}, {-3.f, 0.f, 1.f}}};
  for (auto [from, to] : pairs)
    expect_near(math::from_to_rotation(from, to) * glm::normalize(from), glm::normalize(to));
}

TEST(Math, EulerRoundTripInZeroTo360) {
  const Vec3 angles[] = {{0.f, 0.f, 0.f},
                         {10.f, 20.f, 30.f},
                         {350.f, 270.f, 5.f},
                         {80.f, 181.f, 359.f},
                         {275.f, 45.f, 120.f}};
  for (Vec3 e : angles) {
    Vec3 back = math::to_euler(math::from_euler(e));
    expect_near(back, e, 1e-2f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.f);
      EXPECT_LT(back[i], 360.f);
    }
  }
  // the order is yaw * pitch * roll: a yaw of 90 then pitch of 90 points forward straight down
  expect_near(math::from_euler({90.f, 90.f, 0.f}) * kVecForward, {0.f, -1.f, 0.f});
  expect_near(math::to_euler(math::from_euler({-90.f, 0.f, 0.f})), {270.f, 0.f, 0.f}, 1e-2f);
}

TEST(Math, AnglesAndInterpolation) {
  EXPECT_NEAR(math::angle_between(Vec3(1, 0, 0), Vec3(0, 0, 1)), 90.f, 1e-4f);
  EXPECT_NEAR(math::angle_between(Vec3(1, 0, 0), Vec3(-2, 0, 0)), 180.f, 1e-3f);
  Quat a = kQuatIdentity, b = math::from_euler({0.f, 90.f, 0.f});
  EXPECT_NEAR(math::angle_between(math::slerp(a, b, 0.5f), a), 45.f, 1e-2f);
  expect_near(math::lerp(Vec3(0.f), Vec3(10.f), 0.25f), Vec3(2.5f));
  expect_near(math::lerp(Vec3(0.f), Vec3(10.f), 2.f), Vec3(10.f));
}

}  // namespace
}  // namespace myrmex
