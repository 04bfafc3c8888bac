/*
 * Runs pieces and the panel that describes them in small scenes built by hand, with no game around
 * them. The first test puts a piece near the limits of the world, plays one frame and checks
 * whether it was moved to the food chamber. The second steps the clock until a requested freeze
 * takes hold. The panel tests play no frames: they fill in a piece, call show_object_info directly
 * and read the result from the text and image the fixture linked to the panel.
 */
#include <gtest/gtest.h>

#include <string>

#include "colony/ant_colony.h"
#include "colony/larva_brain.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/graphic.h"
#include "world/grabable_object.h"
#include "world/grabbable_panel.h"

namespace myrmex {
namespace {

constexpr Vec3 kChamber{449.f, 121.f, -13.f};

// Members are built in declaration order, so scene has to stay above colony, whose initializer
// already creates an object in it. PanelFixture depends on the same order.
struct FallFixture {
  Scene scene;
  AntColony& colony = scene.create("colony").add_component<AntColony>();
  FallFixture() {
    GameObject& chamber = scene.create("food_chamber");
    chamber.transform().set_position(kChamber);
    colony.food_chamber = Ref<Transform>(chamber.transform());
  }
};

TEST(GrabableFallRescue, PiecesBelowTheWorldReturnToTheFoodChamber) {
  struct Case {
    const char* name;
    Vec3 at;
    bool colony_set;
    bool rigid_body;
    bool rescued;
  };
  // The first row sits exactly on both limits, so y = -100 and z = 800 still count as rescued,
  // while 801 or -99.9 do not.
  const Case cases[] = {
      {"at the limits", {300.f, -100.f, 800.f}, true, true, true},
      {"without a rigid body", {300.f, -150.f, 20.f}, true, false, true},
      {"beyond z 800", {300.f, -100.f, 801.f}, true, true, false},
      {"just above the limit", {300.f, -99.9f, 800.f}, true, true, false},
      {"without a colony", {300.f, -300.f, 100.f}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FallFixture f;
    GameObject& piece = f.scene.create("piece");
    piece.transform().set_position(c.at);
    RigidBody* body = nullptr;
    if (c.rigid_body) {
      piece.add_component<SphereCollider>(0.2f);
      body = &piece.add_component<RigidBody>();
      // With gravity off, the speed of -30 can only disappear through the rescue, which is what
      // the zero velocity check relies on.
      body->use_gravity = false;
      body->set_velocity({0.f, -30.f, 0.f});
    }
    auto& grabable = piece.add_component<Grabable_Object>();
    // In the last case the fixture's colony still exists in the scene, but the piece has no
    // reference to it and must stay lost.
    if (c.colony_set) grabable.colony = Ref<AntColony>(f.colony);

    f.scene.frame(f.scene.time().fixed_delta_time);

    Vec3 now = piece.transform().position();
    if (c.rescued) {
      // The landing spot is 2 above the chamber's position, here (449, 123, -13).
      EXPECT_NEAR(glm::distance(now, kChamber + Vec3(0.f, 2.f, 0.f)), 0.f, 1e-3f);
      if (body) {
        EXPECT_EQ(body->velocity(), kVecZero);
      }
    } else {
      EXPECT_LT(now.y, c.at.y + 1e-3f) << "keeps falling where it was";
      EXPECT_NEAR(now.x, c.at.x, 1e-3f);
    }
  }
}

TEST(GrabableFreeze, BodyIsPinnedFourSecondsAfterTheRequest) {
  Scene scene;
  GameObject& piece = scene.create("piece");
  piece.add_component<SphereCollider>(0.2f);
  RigidBody& body = piece.add_component<RigidBody>();
  auto& grabable = piece.add_component<Grabable_Object>();
  // This is checked before any frame runs, so the RigidBody must be added before the
  // Grabable_Object.
  EXPECT_EQ(grabable.body.get(), &body) << "the body is found when the piece is made";
  grabable.is_static = true;
  grabable.get_static_rigidboy();
  for (int i = 0; i < 190; ++i) scene.frame(0.02f);  // 3.8 s
  EXPECT_FALSE(body.is_kinematic);
  EXPECT_TRUE(grabable.is_static);
  // 205 frames of 0.02 make 4.1 s, so the two sets of checks bracket the 4 s mark. is_static stays
  // true during the wait and is cleared once the body is pinned.
  for (int i = 0; i < 15; ++i) scene.frame(0.02f);
  EXPECT_TRUE(body.is_kinematic);
  EXPECT_FALSE(body.use_gravity);
  EXPECT_FALSE(grabable.is_static);
}

struct PanelFixture {
  Scene scene;
  GameObject& held = scene.create("held");
  Grabable_Object& grabable = held.add_component<Grabable_Object>();
  Image& img = scene.create("img").add_component<Image>();
  Text& txt = scene.create("txt").add_component<Text>();
  Grabbable_Panel& panel = scene.create("panel").add_component<Grabbable_Panel>();
  PanelFixture() {
    panel.img = Ref<Image>(img);
    panel.txt = Ref<Text>(txt);
  }
};

TEST(GrabbablePanel, LarvaeAreDescribedByTheirFoodAndGrowth) {
  struct Case {
    float food;
    float growth;
    const char* text;
  };
  // Growth decides first: food 2.5 gives a queen at 0.3 but a pupa at 0.9. Below that food picks
  // the kind, and negative growth is shown as 0. The exact borders are not pinned, for instance
  // between food 1.5 and 2.
  const Case cases[] = {
      {2.5f, 0.3f, "Queen Larva\n Food: 2.5\n Growth: 0.3"},
      {2.f, 0.f, "Queen Larva\n Food: 2\n Growth: 0"},
      {1.5f, 0.6f, "Male Larva\n Food: 1.5\n Growth: 0.6"},
      {1.29f, 0.3f, "Ant Larva\n Food: 1.29\n Growth: 0.3"},
      {1.f, -0.4f, "Ant Larva\n Food: 1\n Growth: 0"},
      {2.5f, 0.9f, "Ant Puppae"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PanelFixture f;
    auto& larva = f.held.add_component<Larva_Brain>();
    larva.food = c.food;
    larva.growth = c.growth;
    f.grabable.piece_name = "Larva";
    f.panel.show_object_info(f.grabable);
    EXPECT_EQ(f.txt.text, c.text);
  }
}

TEST(GrabbablePanel, PiecesShowTheirNameAndEnergyOnlyForDefaultType) {
  struct Case {
    const char* piece_name;
    const char* type;
    float energy;
    const char* text;
  };
  // The dirt row has energy 0.7 as well, so it is the type and not a zero amount that hides the
  // energy line.
  const Case cases[] = {
      {"Apple piece", "default", 0.5f, "Apple piece\n Energy:  0.5"},
      {"Insect protein", "default", 5.f, "Insect protein\n Energy:  5"},
      {"Dirt", "dirt", 0.7f, "Dirt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece_name);
    PanelFixture f;
    f.grabable.piece_name = c.piece_name;
    f.grabable.type = c.type;
    f.grabable.enegy_amount = c.energy;
    f.panel.show_object_info(f.grabable);
    EXPECT_EQ(f.txt.text, c.text);
  }
}

TEST(GrabbablePanel, ImageShowsTheIconSprite) {
  PanelFixture f;
  Image& icon = f.scene.create("icon").add_component<Image>();
  icon.sprite = "circle";
  f.grabable.icon = Ref<Image>(icon);
  f.panel.show_object_info(f.grabable);
  EXPECT_EQ(f.img.sprite, "circle");
  f.grabable.icon = nullptr;
  // The same panel is used again, so "circle" from the first call must be replaced, not left
  // standing.
  f.panel.show_object_info(f.grabable);
  EXPECT_EQ(f.img.sprite, "") << "no icon: a plain picture";
}

}  // namespace
}  // namespace myrmex
