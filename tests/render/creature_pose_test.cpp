#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "render/creature_model.h"

namespace myrmex::render {
namespace {

constexpr int kFirstLegJoint = 1;
constexpr int kMandibleJoints[2] = {7, 8};

std::vector<Vec3> posed(const Pose& pose) {
  const JointedModel& model = ant_model();
  std::vector<Vec3> out;
  for (const Vertex& v : model.mesh.vertices)
    out.push_back(Vec3(pose.body * Vec4(apply_pose(model, v, pose.channels), 1.f)));
  return out;
}

// The lowest vertex of a leg: its foot.
Vec3 foot(const std::vector<Vec3>& points, int leg) {
  const auto& vertices = ant_model().mesh.vertices;
  Vec3 lowest(0.f, 1e9f, 0.f);
  for (size_t i = 0; i < vertices.size(); ++i)
    if (static_cast<int>(vertices[i].joint) == kFirstLegJoint + leg && points[i].y < lowest.y)
      lowest = points[i];
  return lowest;
}

// The foremost vertex of a joint: a mandible's tip.
Vec3 front_of(const std::vector<Vec3>& points, int joint) {
  const auto& vertices = ant_model().mesh.vertices;
  Vec3 front(0.f, 0.f, -1e9f);
  for (size_t i = 0; i < vertices.size(); ++i)
    if (static_cast<int>(vertices[i].joint) == joint && points[i].z > front.z) front = points[i];
  return front;
}

PoseInput walking(float phase) {
  PoseInput in;
  in.gait_amount = 1.f;
  in.gait_phase = phase;
  return in;
}

TEST(AntModel, StandsOnItsSixFeet) {
  const std::vector<Vec3> rest = posed(pose_ant(PoseInput{}));
  float lowest = 1e9f;
  for (const Vec3& p : rest) lowest = std::min(lowest, p.y);
  for (int leg = 0; leg < 6; ++leg) {
    EXPECT_NEAR(foot(rest, leg).y, lowest, 0.03f) << "leg " << leg;
    // Even legs on the left (-x), odd on the right.
    EXPECT_EQ(foot(rest, leg).x < 0.f, leg % 2 == 0) << "leg " << leg;
  }
  EXPECT_NEAR(lowest, 0.f, 0.03f);
}

// Coarser cuts keep the model's size, its footing and its joints; they only lose triangles.
TEST(AntModel, CoarserCutsKeepShapeAndJoints) {
  const JointedModel& finest = ant_model(0);
  for (int level = 1; level < kAntDetailLevels; ++level) {
    const JointedModel& cut = ant_model(level);
    EXPECT_LT(cut.mesh.triangle_count(), ant_model(level - 1).mesh.triangle_count())
        << "level " << level;
    EXPECT_EQ(cut.joints.size(), finest.joints.size());
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(cut.mesh.min_corner()[axis], finest.mesh.min_corner()[axis], 0.03f)
          << "level " << level;
      EXPECT_NEAR(cut.mesh.max_corner()[axis], finest.mesh.max_corner()[axis], 0.03f)
          << "level " << level;
    }
    // Every part still hangs on the joint it moves with: each leg keeps vertices of its own.
    for (int leg = 0; leg < 6; ++leg) {
      const auto& v = cut.mesh.vertices;
      EXPECT_TRUE(std::any_of(v.begin(), v.end(),
                              [leg](const Vertex& x) {
                                return static_cast<int>(x.joint) == kFirstLegJoint + leg &&
                                       x.position.y < 0.02f;
                              }))
          << "level " << level << " leg " << leg;
    }
  }
  EXPECT_LT(ant_model(kAntDetailLevels - 1).mesh.triangle_count(),
            200u);  // cheap enough for crowds
}

TEST(AntPose, LegsWalkInAlternatingTripods) {
  const std::vector<Vec3> rest = posed(pose_ant(PoseInput{}));
  const int tripod_a[] = {0, 3, 4}, tripod_b[] = {1, 2, 5};
  // At phase 0 tripod A is lifted in mid-swing while B carries the body; half a cycle later
  // they trade places.
  for (float phase : {0.f, glm::pi<float>()}) {
    const std::vector<Vec3> p = posed(pose_ant(walking(phase)));
    const auto& up = phase == 0.f ? tripod_a : tripod_b;
    const auto& down = phase == 0.f ? tripod_b : tripod_a;
    for (int leg : up)
      EXPECT_GT(foot(p, leg).y - foot(rest, leg).y, 0.05f) << "phase " << phase << " leg " << leg;
    for (int leg : down)
      EXPECT_NEAR(foot(p, leg).y, foot(rest, leg).y, 0.01f) << "phase " << phase << " leg " << leg;
  }
  // A quarter cycle on, A has swung forward and B pushed back, on both sides.
  const std::vector<Vec3> quarter = posed(pose_ant(walking(glm::half_pi<float>())));
  for (int leg : tripod_a)
    EXPECT_GT(foot(quarter, leg).z - foot(rest, leg).z, 0.08f) << "leg " << leg;
  for (int leg : tripod_b)
    EXPECT_LT(foot(quarter, leg).z - foot(rest, leg).z, -0.08f) << "leg " << leg;
}

TEST(AntPose, StandingStillMovesNoLeg) {
  PoseInput still = walking(1.3f);
  still.gait_amount = 0.f;
  const Pose pose = pose_ant(still);
  for (int c = 0; c < 12; ++c) EXPECT_EQ(pose.channels[c], 0.f) << "channel " << c;
}

TEST(AntPose, BitingSnapsTheMandiblesShut) {
  auto tip_gap = [](const Pose& pose) {
    const std::vector<Vec3> p = posed(pose);
    return glm::length(front_of(p, kMandibleJoints[0]) - front_of(p, kMandibleJoints[1]));
  };
  const float resting = tip_gap(pose_ant(PoseInput{}));
  PoseInput bite;
  bite.bite = 1.f;
  bite.time = 1.5f * glm::pi<float>() / 18.f;  // the snap's closed moment
  const float shut = tip_gap(pose_ant(bite));
  bite.time = 0.5f * glm::pi<float>() / 18.f;  // wide open between snaps
  const float open = tip_gap(pose_ant(bite));
  EXPECT_LT(shut, resting * 0.6f);
  EXPECT_GT(open, resting * 1.3f);
}

TEST(AntPose, DeadAntLiesOnItsBackWithLegsUp) {
  PoseInput dead = walking(0.4f);
  dead.death = 1.f;
  const Pose pose = pose_ant(dead);
  EXPECT_NEAR(glm::dot(Vec3(pose.body * Vec4(kVecUp, 0.f)), -kVecUp), 1.f, 1e-4f);
  const std::vector<Vec3> p = posed(pose);
  const auto& vertices = ant_model().mesh.vertices;
  float lowest = 1e9f, body_top = -1e9f;
  std::vector<float> leg_top(6, -1e9f);
  for (size_t i = 0; i < p.size(); ++i) {
    lowest = std::min(lowest, p[i].y);
    const int joint = static_cast<int>(vertices[i].joint);
    if (joint == 0) body_top = std::max(body_top, p[i].y);
    if (joint >= kFirstLegJoint && joint < kFirstLegJoint + 6)
      leg_top[joint - kFirstLegJoint] = std::max(leg_top[joint - kFirstLegJoint], p[i].y);
  }
  EXPECT_NEAR(lowest, 0.f, 0.05f);  // resting on the ground, neither sunk nor floating
  for (int leg = 0; leg < 6; ++leg) EXPECT_GT(leg_top[leg], body_top + 0.15f) << "leg " << leg;
}

}  // namespace
}  // namespace myrmex::render
