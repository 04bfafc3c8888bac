/*
 * Checks a built game world through its colony, its piece and creature templates, and copies made
 * from them. The first two tests only read, while the other two instantiate a template, run frames
 * by hand so physics and animation can act, and then destroy the copy. The world sits in static
 * state of the fixture, so a copy left behind would stay in it.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "colony/ant_colony.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/animator.h"
#include "engine/ui/graphic.h"
#include "player/animator_object.h"
#include "scenes/game_world.h"
#include "scenes/world_layout.h"
#include "support/shared_world.h"
#include "world/grabable_object.h"

namespace myrmex {
namespace {

class ColonyWorldTest : public test::SharedGameWorld<ColonyWorldTest, 3> {
 protected:
  static AntColony& colony() { return *world_->colony->get_component<AntColony>(); }
};

TEST_F(ColonyWorldTest, ColonyKnowsTheNestPlacesAndAForagingAreaOnTheTerrain) {
  ASSERT_TRUE(world_->colony);
  AntColony& c = colony();
  EXPECT_LT(glm::distance(c.nest_entrance_pos, layout::kNestEntrance), 0.01f);
  EXPECT_LT(glm::distance(c.nest_pos, layout::nest_place()), 0.01f);
  // Pointers to the references are listed, so each check reads the colony's own field.
  for (const Ref<Transform>* chamber :
       {&c.food_chamber, &c.larva_chamber, &c.protein_chamber, &c.puppae_chamber})
    EXPECT_TRUE(*chamber);
  EXPECT_LT(glm::distance(c.food_chamber->position(), layout::food_chamber_place()), 0.01f);
  // every wander target lies on the terrain and outside the nest strip
  const Vec2 lo{c.nest_entrance_pos.x + c.terrain_area_x.x,
                c.nest_entrance_pos.z + c.terrain_area_z.x};
  // The areas are offsets from the entrance, with .x the low end and .y the high end. The y of
  // these Vec2 corners carries world z.
  const Vec2 hi{c.nest_entrance_pos.x + c.terrain_area_x.y,
                c.nest_entrance_pos.z + c.terrain_area_z.y};
  EXPECT_GT(lo.x, 10.f);
  EXPECT_LT(hi.x, 980.f);
  EXPECT_GT(lo.y, 29.f);
  EXPECT_LT(hi.y, 1000.f);
}

TEST_F(ColonyWorldTest, PieceTemplatesAreGrabbableByTheirKind) {
  struct Case {
    const char* name;
    bool is_food;
    const char* type;
  };
  for (Case c : {Case{"Apple piece", true, "default"}, Case{"Berry", true, "default"},
                 Case{"Insect protein", true, "default"}, Case{"Dirt", false, "dirt"}}) {
    SCOPED_TRACE(c.name);
    GameObject* piece = world_->find_template(c.name);
    ASSERT_NE(piece, nullptr);
    auto* grabable = piece->get_component<Grabable_Object>();
    ASSERT_NE(grabable, nullptr);
    EXPECT_EQ(grabable->piece_name, c.name);
    EXPECT_EQ(grabable->is_food, c.is_food);
    EXPECT_EQ(grabable->type, c.type);
    EXPECT_EQ(grabable->colony.get(), &colony());
    EXPECT_TRUE(grabable->icon);
    // Comparing two bools ties them both ways: food must give energy, and dirt must give none.
    EXPECT_EQ(grabable->is_food, grabable->enegy_amount > 0.f);
  }
}

TEST_F(ColonyWorldTest, PieceDroppedOutOfTheWorldLandsInTheFoodChamber) {
  GameObject& piece = scene_->instantiate(*world_->find_template("Apple piece"),
                                          Vec3(470.f, -150.f, 100.f), kQuatIdentity);
  // 180 frames of 1/60 s make 3 s, time for the rescue and the fall.
  for (int i = 0; i < 180; ++i) scene_->frame(1.f / 60.f);
  const Vec3 chamber = colony().food_chamber->position();
  const Vec3 at = piece.transform().position();
  // Height is left out here and bounded on its own below. For a chamber at y = 10, the piece must
  // rest between 9.5 and 12.
  EXPECT_LT(glm::distance(Vec2(at.x, at.z), Vec2(chamber.x, chamber.z)), 1.f);
  EXPECT_GT(at.y, chamber.y - 0.5f) << "caught by the chamber floor";
  EXPECT_LT(at.y, chamber.y + 2.f) << "fell from 2 m above it";
  scene_->destroy(piece);
}

TEST_F(ColonyWorldTest, CopiedCreaturesPoseFromTheirDriver) {
  for (const char* name : {"Ant_soldier", "Ant_queen", "Insect_Wasp"}) {
    SCOPED_TRACE(name);
    GameObject& creature =
        scene_->instantiate(*world_->find_template(name), Vec3(500.f, 140.f, 200.f), kQuatIdentity);
    auto* driver = creature.get_component<Animator_Object>();
    ASSERT_NE(driver, nullptr);
    scene_->frame(1.f / 60.f);
    EXPECT_TRUE(creature.get_component<Animator>()->get_bool("walk")) << "born walking";
    // The order goes to the driver but is read from the copy's own Animator a frame later, so a
    // driver still tied to the template's Animator would fail.
    driver->play("die");
    scene_->frame(1.f / 60.f);
    EXPECT_TRUE(creature.get_component<Animator>()->get_bool("die"));
    scene_->destroy(creature);
  }
}

}  // namespace
}  // namespace myrmex
