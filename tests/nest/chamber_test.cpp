/*
 * Digs out or finishes the rocks closing a nest piece and checks what reaches the colony's list of
 * places. Setup comes first, then one frame so that the objects start, and only then digging or
 * initiate. A further frame lets destroyed rocks go, after which their Refs test false.
 */
#include <gtest/gtest.h>

#include "nest_rig.h"

namespace myrmex {
namespace {

using test::NestRig;

TEST(Chamber, FinishedAtOnceEveryRockTurnsToFiftyPiecesAndGoesButStaysListed) {
  NestRig rig;
  rig.add_rock(0, {0.f, 1.f, 0.f}, {0.f, 1.f, -11.f});
  rig.add_rock(1, {2.f, 1.f, -3.f}, {13.f, 1.f, -3.f});
  rig.scene.frame(test::kDt);
  rig.chamber.initiate(true);
  EXPECT_TRUE(rig.chamber.is_active);
  EXPECT_EQ(rig.dirt_pieces(), 2 * Chamber::kDirtWhenFinishedAtOnce);
  EXPECT_EQ(rig.colony.nest_chambers.size(), 2u);
  rig.scene.frame(test::kDt);
  // Finishing at once destroys the rocks but leaves their entries, so the size stays 2 while both
  // Refs test false.
  ASSERT_EQ(rig.chamber.rock.size(), 2u);
  EXPECT_FALSE(rig.chamber.rock[0]);
  EXPECT_FALSE(rig.chamber.rock[1]);
}

TEST(Chamber, LeftClosedItBooksNothingAndKeepsItsRocks) {
  NestRig rig;
  rig.add_rock(0, {0.f, 1.f, 0.f}, {0.f, 1.f, -11.f});
  rig.scene.frame(test::kDt);
  rig.chamber.initiate(false);
  rig.scene.frame(test::kDt);
  EXPECT_FALSE(rig.chamber.is_active);
  EXPECT_TRUE(rig.colony.nest_chambers.empty());
  EXPECT_EQ(rig.dirt_pieces(), 0);
  ASSERT_EQ(rig.chamber.rock.size(), 1u);
  EXPECT_TRUE(rig.chamber.rock[0]);
}

TEST(Chamber, TwoRocksFinishWithTheFirstAndTheSecondBooksThePlacesAgain) {
  NestRig rig;
  DirtBlock& first = rig.add_rock(1, {2.f, 1.f, -3.f}, {13.f, 1.f, -3.f}, true);
  DirtBlock& second = rig.add_rock(0, {0.f, 1.f, 0.f}, {0.f, 1.f, -11.f}, true);
  rig.scene.frame(test::kDt);
  // Six steps of 10 percent reach the 60 percent at which a rock with the measure is done.
  for (int i = 0; i < 6; ++i) first.grub();
  EXPECT_TRUE(rig.chamber.is_active);
  EXPECT_EQ(rig.colony.nest_chambers.size(), 2u);
  ASSERT_EQ(rig.chamber.rock.size(), 1u);
  // The dug rock left the list, so the second one moved to index 0.
  EXPECT_EQ(rig.chamber.rock[0], Ref<GameObject>(second.game_object()));
  rig.scene.frame(test::kDt);
  for (int i = 0; i < 6; ++i) second.grub();
  EXPECT_TRUE(rig.chamber.rock.empty());
  EXPECT_EQ(rig.colony.nest_chambers.size(), 4u) << "every finish appends the places";
  EXPECT_EQ(rig.colony.nest_chambers[0], rig.colony.nest_chambers[2]);
}

TEST(Chamber, AFinishedPieceBooksItsPlacesAtItsStart) {
  NestRig rig;
  rig.chamber.is_active = true;
  rig.piece.transform().set_position({10.f, 0.f, 0.f});
  rig.scene.frame(test::kDt);
  ASSERT_EQ(rig.colony.nest_chambers.size(), 2u);
  // The point's local (0, 0, -4) plus the piece's x of 10.
  EXPECT_EQ(rig.colony.nest_chambers[0], Vec3(10.f, 0.f, -4.f)) << "world positions";
}

}  // namespace
}  // namespace myrmex
