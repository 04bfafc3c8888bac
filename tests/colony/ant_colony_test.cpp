/*
 * Exercises the colony's own records: its food lists, its larvae, the positions of nest and
 * entrance, and what happens to its references when it is copied. Each test fills the public lists
 * or references of a fresh ColonyFixture directly, calls one operation or runs a frame, and looks
 * at what is left. Where objects are destroyed, a frame has to run before the colony is asked to
 * tidy up, so that its references have really gone stale.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colony/ant_colony.h"
#include "engine/core/scene.h"

namespace myrmex {
namespace {

// The scene is declared first because members are initialised in that order and the colony is
// created inside it.
struct ColonyFixture {
  Scene scene;
  AntColony& colony = scene.create("colony").add_component<AntColony>();
  GameObject& item(const std::string& name) { return scene.create(name); }
};

using Lists = std::vector<Ref<GameObject>> AntColony::*;

// Lists are named by pointers to members, so one table can be applied to the colony of each case.
// Naming a list twice enters the item twice.
struct RemovalCase {
  const char* name;
  std::vector<Lists> holding;        // lists the item is entered in
  std::vector<Lists> still_holding;  // lists that keep it after one removal
};

// One call removes at most one entry from food and one from the kind lists. An item in food, apple
// and berry loses its food and berry entries and keeps the apple one, because berry is searched
// first.
TEST(ColonyFoodStock, RemovalTakesTheItemOutOfFoodAndTheFirstKindListHoldingIt) {
  const RemovalCase cases[] = {
      {"apple piece", {&AntColony::food, &AntColony::apple_list}, {}},
      {"protein only", {&AntColony::protein_list}, {}},
      {"in no list", {}, {}},
      // kind lists are searched berry, apple, protein; only the first one holding it loses it
      {"in two kind lists",
       {&AntColony::food, &AntColony::apple_list, &AntColony::berry_list},
       {&AntColony::apple_list}},
      {"in food twice", {&AntColony::food, &AntColony::food}, {&AntColony::food}},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ColonyFixture f;
    Ref<GameObject> other(f.item("other"));
    // A second item sits in all four lists, so a removal that takes the wrong entry or empties a
    // list shows up.
    for (Lists list : {&AntColony::food, &AntColony::berry_list, &AntColony::apple_list,
                       &AntColony::protein_list})
      (f.colony.*list).push_back(other);
    Ref<GameObject> piece(f.item("piece"));
    for (Lists list : c.holding) (f.colony.*list).push_back(piece);

    f.colony.remove_food_from_colony(piece);

    for (Lists list : {&AntColony::food, &AntColony::berry_list, &AntColony::apple_list,
                       &AntColony::protein_list}) {
      const auto& entries = f.colony.*list;
      // Counting the list's mentions gives the number of entries that should remain: for the item
      // in food twice, food is named once, so 1; an unnamed list gives 0.
      long expected = std::count(c.still_holding.begin(), c.still_holding.end(), list);
      EXPECT_EQ(std::count(entries.begin(), entries.end(), piece), expected);
      EXPECT_EQ(std::count(entries.begin(), entries.end(), other), 1) << "others are kept";
    }
  }
}

// Two entries in food are stale, yet one call drops just one of them. Among the kind lists, berry
// holds only a live item and is passed over, apple loses its stale entry, and protein keeps its
// own.
TEST(ColonyFoodStock, DestroyedItemDropsOneStaleEntryFromFoodAndFromTheFirstKindList) {
  ColonyFixture f;
  Ref<GameObject> eaten(f.item("eaten")), gone(f.item("gone")), kept(f.item("kept"));
  f.colony.food = {kept, eaten, gone};
  f.colony.berry_list = {kept};
  f.colony.apple_list = {eaten};
  f.colony.protein_list = {gone};
  f.scene.destroy(eaten);
  f.scene.destroy(gone);
  f.scene.frame(0.02f);

  f.colony.remove_food_from_colony(eaten);

  ASSERT_EQ(f.colony.food.size(), 2u);
  EXPECT_EQ(f.colony.food[0], kept);
  EXPECT_TRUE(f.colony.apple_list.empty()) << "first kind list with a stale entry";
  EXPECT_EQ(f.colony.protein_list.size(), 1u) << "the search stops at the first list";
  EXPECT_EQ(f.colony.berry_list.size(), 1u);
}

// The dead larvae stand on both sides of the living one, so a single update has to go through the
// whole list and not stop at the first stale entry.
TEST(ColonyBrood, LarvaeDestroyedInOneFrameAreAllForgotten) {
  ColonyFixture f;
  Ref<GameObject> a(f.item("larva a")), b(f.item("larva b")), c(f.item("larva c"));
  f.colony.larva = {a, b, c};
  f.scene.destroy(a);
  f.scene.destroy(c);
  f.scene.frame(0.02f);
  f.colony.update_larva_list();
  ASSERT_EQ(f.colony.larva.size(), 1u);
  EXPECT_EQ(f.colony.larva[0], b);
}

// The positions are read after one frame, which is when the colony has taken them over from its
// transforms. No chambers are needed for that, and without any transforms both places stay at
// (481, 113, 18).
TEST(ColonyPlaces, PositionsComeFromTheTransformsWithoutNestInfoOrChambers) {
  ColonyFixture f;
  GameObject& nest = f.item("nest");
  nest.transform().set_position({468.f, 121.f, -12.f});
  GameObject& entrance = f.item("entrance");
  entrance.transform().set_position({481.f, 113.f, 18.f});
  f.colony.nest = Ref<Transform>(nest.transform());
  f.colony.nest_entrance = Ref<Transform>(entrance.transform());
  f.scene.frame(0.02f);
  EXPECT_EQ(f.colony.nest_pos, Vec3(468.f, 121.f, -12.f));
  EXPECT_EQ(f.colony.nest_entrance_pos, Vec3(481.f, 113.f, 18.f));
  EXPECT_TRUE(f.colony.nest_chambers.empty());

  // a colony the scene left bare keeps its default places
  ColonyFixture bare;
  bare.scene.frame(0.02f);
  EXPECT_EQ(bare.colony.nest_pos, Vec3(481.f, 113.f, 18.f));
  EXPECT_EQ(bare.colony.nest_entrance_pos, Vec3(481.f, 113.f, 18.f));
}

// Copying has to redirect references that point into the copied hierarchy and leave the others
// alone. The queen is a child of the colony's object, so the copy must refer to its own queen; the
// apple lies outside, so both colonies share it.
TEST(ColonyCopy, ListsOfACopiedColonyPointInsideTheCopy) {
  // a colony kept in a template and copied: its queen child is the copy's, outside items stay
  ColonyFixture f;
  GameObject& outside = f.item("apple");
  GameObject& root = f.colony.game_object();
  GameObject& queen = f.scene.create("queen", &root.transform());
  f.colony.ant_queen = Ref<GameObject>(queen);
  f.colony.food = {Ref<GameObject>(outside)};
  GameObject& copy = f.scene.instantiate(root);
  AntColony* copied = copy.get_component<AntColony>();
  ASSERT_NE(copied, nullptr);
  ASSERT_TRUE(copied->ant_queen);
  EXPECT_NE(copied->ant_queen.get(), &queen);
  EXPECT_EQ(&copied->ant_queen->transform().parent()->game_object(), &copy);
  EXPECT_EQ(copied->food[0].get(), &outside);
}

}  // namespace
}  // namespace myrmex
