/*
 * Digs single rocks step by step and follows progress, direction, thrown dirt and the colony's
 * record of that dirt. Each test builds its own rig and runs one frame before digging, because a
 * block takes its direction and start from the piece at that point. Progress is measured along the
 * dig direction, from the start to the end of the path. Calling grub with the colony is the
 * player's step, and without it an ant's.
 */
#include <gtest/gtest.h>

#include "nest_rig.h"

namespace myrmex {
namespace {

using test::NestRig;

// Each rock's path is 10 m long and a step moves it 1 m. Near the origin progress is exact at
// every step; far out and turned, as the game's rocks stand, the steps add up only within rounding
// and the rock must still go at the same step.
TEST(Digging, RockGoesAtSixtyPercentWithTheMeasureAndAtTheEndWithout) {
  struct Case {
    bool percentage_measure;
    int steps_to_done;
    Vec3 piece_at;
    float yaw;
  };
  for (Case c : {Case{true, 6, {0.f, 0.f, 0.f}, 0.f}, Case{false, 10, {0.f, 0.f, 0.f}, 0.f},
                 Case{true, 6, {470.3f, 121.f, -31.7f}, 37.f},
                 Case{false, 10, {470.3f, 121.f, -31.7f}, 37.f},
                 Case{true, 6, {-233.1f, 87.3f, 611.9f}, 211.f},
                 Case{false, 10, {-233.1f, 87.3f, 611.9f}, 211.f}}) {
    SCOPED_TRACE(testing::Message() << c.percentage_measure << " yaw " << c.yaw);
    NestRig rig;
    rig.piece.transform().set_position(c.piece_at);
    rig.piece.transform().set_rotation(math::from_euler({0.f, c.yaw, 0.f}));
    DirtBlock& block = rig.add_rock(0, {0.f, 1.f, 0.f}, {0.f, 1.f, -11.f}, c.percentage_measure);
    // Taken before digging because block refers to a component that goes with the rock. After the
    // final step's frame only this Ref may be asked, and the loop ends there.
    const Ref<GameObject> rock(block.game_object());
    rig.scene.frame(test::kDt);
    EXPECT_EQ(block.get_build_process(), 0.f) << "an undug rock";
    for (int step = 1; step <= c.steps_to_done; ++step) {
      block.grub();
      // One metre of a 10 m path is 10 percent, so step 6 reads 60. The comparison is exact, so
      // rounding far from the origin must not show in the result.
      EXPECT_EQ(block.get_build_process(), 10.f * step) << step;
      EXPECT_EQ(rig.chamber.is_active, step == c.steps_to_done) << step;
      EXPECT_EQ(rig.dirt_pieces(), DirtBlock::kDirtPerStep * step) << "the final step too";
      rig.scene.frame(test::kDt);
      EXPECT_EQ(static_cast<bool>(rock), step < c.steps_to_done) << step;
    }
    EXPECT_TRUE(rig.chamber.rock.empty());
    EXPECT_EQ(rig.colony.nest_chambers.size(), 2u) << "the piece's two places";
    EXPECT_TRUE(rig.colony.dirt_pices.empty()) << "only ants dug: nothing booked";
  }
}

TEST(Digging, DirectionFollowsThePieceByGrubDirAndAnUnknownOneKeepsItsOwn) {
  struct Case {
    int grub_dir;
    Vec3 expected;
  };
  // The piece is turned a quarter to the right: its forward is +x, its right -z.
  for (Case c : {Case{0, {-1.f, 0.f, 0.f}}, Case{1, {0.f, 0.f, -1.f}}, Case{2, {0.f, 0.f, 1.f}},
                 Case{3, {0.f, 0.f, -1.f}}}) {
    NestRig rig;
    rig.piece.transform().set_rotation(math::from_euler({0.f, 90.f, 0.f}));
    DirtBlock& block = rig.add_rock(c.grub_dir, {0.f, 1.f, 0.f}, {0.f, 1.f, -11.f});
    rig.scene.frame(test::kDt);
    // With forward at +x, 0 digs backward along -x, 1 to the right along -z and 2 to the left
    // along +z. Value 3 is unknown and keeps the world's -z whatever the piece's turn; it equals
    // the vector for 1 only because of this yaw.
    EXPECT_NEAR(glm::distance(block.gub_direction, c.expected), 0.f, 1e-5f) << c.grub_dir;
    // start_pos is a distance along the dig direction, not a point, so it can be negative.
    EXPECT_NEAR(block.start_pos, glm::dot(block.gub_direction, block.transform().position()), 1e-4f)
        << c.grub_dir;
  }
}

TEST(Digging, DirtIsBookedOnlyAfterThePlayerDugAndAPlayersStepForgetsTheOldDirt) {
  NestRig rig;
  DirtBlock& block = rig.add_rock(0, {0.f, 1.f, 0.f}, {0.f, 1.f, -11.f});
  rig.scene.frame(test::kDt);
  GameObject& earlier = rig.scene.create("earlier dirt");
  rig.colony.update_dirt(Ref<GameObject>(earlier));

  block.grub();
  EXPECT_EQ(rig.colony.dirt_pices.size(), 1u) << "an ant's step books nothing";
  block.grub(rig.colony);
  // The player's step clears the list before booking its own 30 pieces, so the count is 30 and not
  // 31.
  EXPECT_EQ(rig.colony.dirt_pices.size(), 30u) << "the old list is gone, the new dirt booked";
  EXPECT_EQ(std::count(rig.colony.dirt_pices.begin(), rig.colony.dirt_pices.end(),
                       Ref<GameObject>(earlier)),
            0);
  block.grub();
  EXPECT_EQ(rig.colony.dirt_pices.size(), 60u) << "an ant's step after the player's books";
  block.grub(rig.colony);
  EXPECT_EQ(rig.colony.dirt_pices.size(), 30u);
  // Clearing the list only forgets dirt. Four steps threw 120 pieces that are all still in the
  // scene, though the list holds 30.
  EXPECT_EQ(rig.dirt_pieces(), 4 * DirtBlock::kDirtPerStep) << "none destroyed";
}

TEST(Digging, DirtFallsFreelyBehindTheRockAtAFifthToAHalfOfItsSize) {
  NestRig rig;
  DirtBlock& block = rig.add_rock(0, {3.f, 1.f, 0.f}, {3.f, 1.f, -11.f});
  rig.scene.frame(test::kDt);
  block.generate_dirt_blocks(12);
  int seen = 0;
  for (GameObject* o : rig.scene.find_all_with_tag("obj")) {
    if (!o->active_in_hierarchy()) continue;
    ++seen;
    // The rock stands at (3, 1, 0) and digs towards -z, so the dirt appears 2 m further along that
    // way.
    EXPECT_NEAR(glm::distance(o->transform().position(), Vec3(3.f, 1.f, -2.f)), 0.f, 1e-4f);
    const float s = o->transform().local_scale().x;
    EXPECT_GE(s, 0.1f);
    EXPECT_LE(s, 0.5f);
    const RigidBody* body = o->get_component<RigidBody>();
    // The template's body is kinematic, so each copy must have been released for this to hold.
    EXPECT_FALSE(body->is_kinematic);
    EXPECT_TRUE(body->use_gravity);
  }
  EXPECT_EQ(seen, 12);
}

TEST(Digging, SavedStartReplacesTheStartOneSecondLater) {
  NestRig rig;
  DirtBlock& block = rig.add_rock(0, {0.f, 1.f, 0.f}, {0.f, 1.f, -11.f});
  rig.scene.frame(test::kDt);
  block.calculate_start_pos({0.f, 1.f, 4.f});
  for (int i = 0; i < 50; ++i) rig.scene.frame(test::kDt);
  // The start is still the rock's own: (0, 1, 0) projected on (0, 0, -1) gives 0.
  EXPECT_EQ(block.start_pos, 0.f) << "not before a second";
  for (int i = 0; i < 15; ++i) rig.scene.frame(test::kDt);
  // The saved z of 4 projected on (0, 0, -1) gives -4.
  EXPECT_EQ(block.start_pos, -4.f);
  EXPECT_EQ(block.start_vector, Vec3(0.f, 1.f, 4.f));
  // 4 / 14 is 28.57 percent, which is reported as the whole number 29.
  EXPECT_EQ(block.get_build_process(), 29.f) << "4 m of a 14 m path gone";
}

}  // namespace
}  // namespace myrmex
