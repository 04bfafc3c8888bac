/*
 * Poses the vertices of each named creature on the CPU and measures the resulting points:
 * standing, walking, biting and dead. A PoseInput goes through pose_ant to give joint channels and
 * a body matrix, and posed() applies both to the mesh. Joints are found by the channel that drives
 * them, not by fixed numbers, so one set of tests serves rigs with four, six or eight walking
 * legs. The closing tests compare castes by proportion and check the answer for unknown names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "render/creature_models.h"

namespace myrmex::render {
namespace {

// The leg count covers only joints driven by a leg-lift channel, which is why the mantis is listed
// with 4.
struct CreatureCase {
  std::string name;
  int walking_legs;
};

// Walking legs are the joints driven by a leg-lift channel.
std::vector<int> leg_joints(const JointedModel& model) {
  // Joints are collected in ascending order, and the neighbour check in the walking test depends
  // on that order.
  std::vector<int> legs;
  // The search skips joint 0. Only six lift channels exist, so on an eight-legged creature some
  // legs share a channel; the result can therefore hold more than six joints.
  for (size_t j = 1; j < model.joints.size(); ++j)
    if (model.joints[j].first_channel >= ant_channel::kLegLift &&
        model.joints[j].first_channel < ant_channel::kLegLift + 6)
      legs.push_back(static_cast<int>(j));
  return legs;
}

// Joint channels bend each vertex in model space first, then the body matrix moves the whole
// creature. The result keeps the order and length of mesh.vertices, so index i means the same
// vertex in both, and two poses can be compared point by point.
std::vector<Vec3> posed(const JointedModel& model, const Pose& pose) {
  std::vector<Vec3> out;
  for (const Vertex& v : model.mesh.vertices)
    out.push_back(Vec3(pose.body * Vec4(apply_pose(model, v, pose.channels), 1.f)));
  return out;
}

// Needs points made by posed() from the same model, since it looks up each point's joint by index.
// A joint without vertices yields 1e9, which fails the ground check instead of passing it.
float lowest_of_joint(const JointedModel& model, const std::vector<Vec3>& points, int joint) {
  float lowest = 1e9f;
  for (size_t i = 0; i < points.size(); ++i)
    if (static_cast<int>(model.mesh.vertices[i].joint) == joint)
      lowest = std::min(lowest, points[i].y);
  return lowest;
}

class Creature : public testing::TestWithParam<CreatureCase> {
 protected:
  // Dereferences the lookup, so the name must be known; the first test asserts that before it
  // calls this.
  const JointedModel& model() const { return *creature_model(GetParam().name); }
};

TEST_P(Creature, IsAWellFormedModelStandingOnTheGround) {
  ASSERT_NE(creature_model(GetParam().name), nullptr);
  const JointedModel& m = model();
  ASSERT_GT(m.mesh.triangle_count(), 50u);
  ASSERT_LE(m.joints.size(), static_cast<size_t>(kMaxJoints));
  // The joint is stored in the vertex as a float and cast to an index, so it must stay below the
  // joint count.
  for (const Vertex& v : m.mesh.vertices) ASSERT_LT(static_cast<size_t>(v.joint), m.joints.size());
  for (const Joint& j : m.joints) {
    EXPECT_LT(j.first_channel, kPoseChannels);
    EXPECT_LT(j.second_channel, kPoseChannels);
  }
  // These bounds are in model units at rest: feet at y = 0, length along z between 0.85 and 1.3.
  // The larger of hi.x and -lo.x is the farthest reach to either side.
  const Vec3 lo = m.mesh.min_corner(), hi = m.mesh.max_corner();
  EXPECT_NEAR(lo.y, 0.f, 0.01f);
  EXPECT_GT(hi.z - lo.z, 0.85f);
  EXPECT_LT(hi.z - lo.z, 1.3f);
  EXPECT_LT(std::max(hi.x, -lo.x), 1.f);
  EXPECT_LT(hi.y, 1.f);
  // Every walking leg reaches the ground at rest.
  const std::vector<Vec3> rest = posed(m, pose_ant(PoseInput{}, m.back_height));
  for (int leg : leg_joints(m)) EXPECT_LT(lowest_of_joint(m, rest, leg), 0.03f) << "joint " << leg;
  // Coarser cuts keep the joints and cost less.
  for (int level = 1; level < creature_detail_levels(GetParam().name); ++level) {
    // Level 0 is the full model that the coarser cuts are measured against. A creature with a
    // single level skips this loop.
    const JointedModel& coarse = *creature_model(GetParam().name, level);
    EXPECT_EQ(coarse.joints.size(), m.joints.size()) << "level " << level;
    EXPECT_LT(coarse.mesh.triangle_count(), m.mesh.triangle_count()) << "level " << level;
  }
}

// Poses a full-strength walk at two moments half a cycle apart and notes which legs rise more than
// 0.02 above their own resting height. Measuring against rest keeps small differences between feet
// from counting as a step.
TEST_P(Creature, WalksInTwoAlternatingGroupsOfLegs) {
  const JointedModel& m = model();
  const std::vector<int> legs = leg_joints(m);
  ASSERT_EQ(static_cast<int>(legs.size()), GetParam().walking_legs);
  const std::vector<Vec3> rest = posed(m, pose_ant(PoseInput{}, m.back_height));
  std::set<int> lifted[2];
  for (int half = 0; half < 2; ++half) {
    PoseInput walk;
    walk.gait_amount = 1.f;
    // Phase 0 for the first half of the stride, pi for the second.
    walk.gait_phase = glm::pi<float>() * static_cast<float>(half);
    const std::vector<Vec3> p = posed(m, pose_ant(walk, m.back_height));
    for (int leg : legs)
      if (lowest_of_joint(m, p, leg) - lowest_of_joint(m, rest, leg) > 0.02f)
        lifted[half].insert(leg);
  }
  // Each half of the stride lifts half of the legs, and never the same ones.
  EXPECT_EQ(lifted[0].size(), legs.size() / 2);
  // Three legs out of six, four out of eight, two of the mantis's four.
  EXPECT_EQ(lifted[1].size(), legs.size() / 2);
  // Two disjoint sets of half the legs each also mean that every leg is lifted in exactly one of
  // the two poses.
  for (int leg : lifted[0]) EXPECT_FALSE(lifted[1].count(leg)) << "joint " << leg;
  // And on each side the lifted legs alternate with the standing ones: neighbours differ.
  for (size_t i = 0; i + 2 < legs.size(); i += 2)
    EXPECT_NE(lifted[0].count(legs[i]), lifted[0].count(legs[i + 2])) << "joint " << legs[i];
}

TEST_P(Creature, BitingMovesTheMouthparts) {
  const JointedModel& m = model();
  std::vector<int> mouth;
  for (size_t j = 1; j < m.joints.size(); ++j)
    if (m.joints[j].first_channel == ant_channel::kMandibles) mouth.push_back(static_cast<int>(j));
  // Exactly two mouthpart joints are expected, so a rig that lost one or gained a third fails
  // here.
  ASSERT_EQ(mouth.size(), 2u);
  PoseInput bite;
  bite.bite = 1.f;
  // 18 * time is 1.5 pi here and 0.5 pi below, half a cycle apart, at about 0.26 s and 0.09 s. Two
  // times a full cycle apart would show the same pose and no movement.
  bite.time = 1.5f * glm::pi<float>() / 18.f;
  const std::vector<Vec3> shut = posed(m, pose_ant(bite, m.back_height));
  bite.time = 0.5f * glm::pi<float>() / 18.f;
  const std::vector<Vec3> open = posed(m, pose_ant(bite, m.back_height));
  for (int joint : mouth) {
    // Takes the largest shift of any vertex of the joint, because those near the hinge hardly move
    // even when the tip swings wide.
    float moved = 0.f;
    for (size_t i = 0; i < shut.size(); ++i)
      if (static_cast<int>(m.mesh.vertices[i].joint) == joint)
        moved = std::max(moved, glm::distance(shut[i], open[i]));
    EXPECT_GT(moved, 0.01f) << "joint " << joint;
  }
}

TEST_P(Creature, DiesOnItsBackRestingOnTheGround) {
  const JointedModel& m = model();
  PoseInput dead;
  dead.death = 1.f;
  // The creature's own back height goes into the pose, so that bodies of different thickness all
  // come to rest at ground level.
  const Pose pose = pose_ant(dead, m.back_height);
  const std::vector<Vec3> p = posed(m, pose);
  float lowest = 1e9f;
  for (const Vec3& v : p) lowest = std::min(lowest, v.y);
  EXPECT_NEAR(lowest, 0.f, 0.06f);  // neither sunk into the ground nor floating
  // With w = 0 the body matrix only turns the up vector and its translation drops out. A dot
  // product of 1 with straight down means the creature is fully upside down.
  EXPECT_NEAR(glm::dot(Vec3(pose.body * Vec4(kVecUp, 0.f)), -kVecUp), 1.f, 1e-4f);
}

// The last argument names each case after its creature. GoogleTest accepts only letters, digits
// and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(All, Creature,
                         testing::Values(CreatureCase{"ant", 6}, CreatureCase{"ant_soldier", 6},
                                         CreatureCase{"ant_queen", 6}, CreatureCase{"ant_male", 6},
                                         CreatureCase{"spider", 8},
                                         CreatureCase{"spider_soldier", 8},
                                         CreatureCase{"spider_queen", 8},
                                         CreatureCase{"spider_male", 8}, CreatureCase{"mantis", 4},
                                         CreatureCase{"scorpion", 8}, CreatureCase{"wasp", 6},
                                         CreatureCase{"ladybug", 6}, CreatureCase{"tick", 8}),
                         [](const auto& info) { return info.param.name; });

TEST(CreatureModels, CastesDifferInTheirProportions) {
  auto extent = [](const std::string& name, int channel) {
    // Size of the parts turned by a channel (the head's, the abdomen's), along z.
    const JointedModel& m = *creature_model(name);
    // Measured on the unposed mesh, over every vertex whose joint has this first channel, so a
    // part built from several joints counts as one.
    float lo = 1e9f, hi = -1e9f;
    for (const Vertex& v : m.mesh.vertices)
      if (m.joints[static_cast<size_t>(v.joint)].first_channel == channel) {
        lo = std::min(lo, v.position.z);
        hi = std::max(hi, v.position.z);
      }
    return hi - lo;
  };
  using namespace ant_channel;
  // The limits are ratios to the plain worker or spider, so rescaling all models together keeps
  // them valid. If the ant's head were 0.2 long, the soldier's would have to exceed 0.25.
  EXPECT_GT(extent("ant_soldier", kHead), 1.25f * extent("ant", kHead));
  EXPECT_LT(extent("ant_male", kHead), 0.85f * extent("ant", kHead));
  EXPECT_GT(extent("ant_queen", kAbdomen), 1.3f * extent("ant", kAbdomen));
  EXPECT_GT(extent("spider_queen", kAbdomen), 1.2f * extent("spider", kAbdomen));
}

TEST(CreatureModels, UnknownNamesHaveNoModel) {
  EXPECT_EQ(creature_model("unicorn"), nullptr);
  // Zero levels means a loop over the levels of an unknown creature does nothing.
  EXPECT_EQ(creature_detail_levels("unicorn"), 0);
  EXPECT_EQ(creature_detail_levels("ant"), kAntDetailLevels);
}

}  // namespace
}  // namespace myrmex::render
