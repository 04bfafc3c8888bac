/*
 * Checks the spider, wasp and ladybug models leg by leg in three poses: at rest in every detail
 * level, in mid-stride, and dead. Each case carries the function that supplies its model, and the
 * fixture's helpers pose the vertices and reduce them to their lowest height. The tests rely on
 * the legs being joints 1 to the leg count, ordered in left and right pairs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "render/insect_models.h"

namespace myrmex::render {
namespace {

struct CreatureCase {
  std::string name;
  // A function pointer instead of a model, so one case can ask for every detail level.
  const JointedModel& (*model)(int level);
  int legs;
};

class Creature : public testing::TestWithParam<CreatureCase> {
 protected:
  // Posed vertices of one leg (joints 1..legs are the legs on every creature).
  static std::vector<Vec3> leg(const JointedModel& m, const Pose& pose, int index) {
    // The index counts legs from 0, so leg 0 is joint 1.
    std::vector<Vec3> out;
    for (const Vertex& v : m.mesh.vertices)
      if (static_cast<int>(v.joint) == 1 + index)
        out.push_back(Vec3(pose.body * Vec4(apply_pose(m, v, pose.channels), 1.f)));
    return out;
  }
  static float lowest(const std::vector<Vec3>& points) {
    // An empty set of points stays at 1e9, so a leg without vertices fails the standing test.
    float y = 1e9f;
    for (const Vec3& p : points) y = std::min(y, p.y);
    return y;
  }
  static float lowest(const JointedModel& m, const Pose& pose) {
    std::vector<Vec3> all;
    for (const Vertex& v : m.mesh.vertices)
      all.push_back(Vec3(pose.body * Vec4(apply_pose(m, v, pose.channels), 1.f)));
    return lowest(all);
  }
};

TEST_P(Creature, StandsOnAllItsFeetInEveryCut) {
  for (int level = 0; level < kInsectDetailLevels; ++level) {
    const JointedModel& m = GetParam().model(level);
    const Pose rest = pose_ant(PoseInput{}, m.back_height);
    // The whole model and each single leg must bottom out at 0: the first shows that nothing sinks
    // into the ground, the second that no foot hangs in the air.
    EXPECT_NEAR(lowest(m, rest), 0.f, 0.03f) << "level " << level;
    for (int i = 0; i < GetParam().legs; ++i)
      EXPECT_NEAR(lowest(leg(m, rest, i)), 0.f, 0.03f) << "leg " << i;
    EXPECT_LE(static_cast<int>(m.joints.size()), kMaxJoints);
  }
  EXPECT_LT(GetParam().model(1).mesh.triangle_count(), GetParam().model(0).mesh.triangle_count());
}

TEST_P(Creature, WalksWithAlternatingLegs) {
  const JointedModel& m = GetParam().model(0);
  PoseInput walking;
  walking.gait_amount = 1.f;
  const Pose pose = pose_ant(walking, m.back_height);  // phase 0: one set lifted, the other down
  std::vector<bool> lifted;
  // The 0.04 limit lies above the 0.03 allowed to a standing foot, so a foot that passes as
  // standing cannot count as lifted.
  for (int i = 0; i < GetParam().legs; ++i) lifted.push_back(lowest(leg(m, pose, i)) > 0.04f);
  for (int i = 0; i + 1 < GetParam().legs; i += 2)
    EXPECT_NE(lifted[i], lifted[i + 1])
        << "pair " << i / 2 << " steps together";  // left and right alternate
  // Legs i and i + 2 are on the same side. With the pair check above, only two patterns pass for
  // six legs: 0, 3, 4 lifted or 1, 2, 5.
  for (int i = 0; i + 2 < GetParam().legs; ++i)
    EXPECT_NE(lifted[i], lifted[i + 2])
        << "legs " << i << " and " << i + 2;  // and so do neighbours
}

TEST_P(Creature, DiesOnItsBackRestingOnTheGround) {
  const JointedModel& m = GetParam().model(0);
  PoseInput dead;
  dead.death = 1.f;
  const Pose pose = pose_ant(dead, m.back_height);
  // The lowest point overall touches the ground while the lowest point of each leg must stay above
  // 0.05, so the body carries the weight and the legs are in the air.
  EXPECT_NEAR(lowest(m, pose), 0.f, 0.05f);
  for (int i = 0; i < GetParam().legs; ++i)
    EXPECT_GT(lowest(leg(m, pose, i)), 0.05f) << "leg " << i;
}

INSTANTIATE_TEST_SUITE_P(Models, Creature,
                         testing::Values(CreatureCase{"spider", spider_model, 8},
                                         CreatureCase{"wasp", wasp_model, 6},
                                         CreatureCase{"ladybug", ladybug_model, 6}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace myrmex::render
