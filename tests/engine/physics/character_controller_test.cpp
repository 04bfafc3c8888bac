// The character controller against slopes, creases, walls it stands on and layers it passes.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "support/physics_helpers.h"

namespace myrmex {
namespace {

struct Rig {
  Rig() { scene.time().fixed_delta_time = 0.1f; }
  // A 40 m square slab through the origin, tilted about the x axis by `degrees`.
  GameObject& slab(float degrees, Vec3 at = Vec3(0.f), int layer = 0) {
    GameObject& o = scene.create("slab");
    o.layer = layer;
    o.transform().set_position_and_rotation(at, math::from_euler({degrees, 0.f, 0.f}));
    o.add_component<BoxCollider>(Vec3(40.f, 1.f, 40.f), Vec3(0.f, -0.5f, 0.f));
    return o;
  }
  CharacterController& body(Vec3 at) {
    GameObject& o = scene.create("body");
    o.transform().set_position(at);
    CharacterController& c = o.add_component<CharacterController>();
    c.radius = 0.3f;
    c.height = 0.9f;
    scene.frame(0.1f);
    return c;
  }
  Vec3 settle(CharacterController& c, Vec3 step, int moves) {
    for (int i = 0; i < moves; ++i) c.move(step);
    return c.transform().position();
  }
  Scene scene;
};

// Gravity alone on ground it can walk keeps it where it stands; steeper ground it slides down.
TEST(CharacterControllerSlopes, PressedOntoWalkableGroundItStandsStill) {
  struct Case {
    float degrees;
    bool slides;
  } const cases[] = {{2.f, false}, {7.f, false}, {32.f, false}, {44.f, false}, {60.f, true}};
  for (const Case& k : cases) {
    Rig r;
    r.slab(k.degrees);
    CharacterController& c = r.body({0.f, 3.f, 0.f});
    const Vec3 landed = r.settle(c, {0.f, -2.f, 0.f}, 5);
    EXPECT_EQ(c.is_grounded(), !k.slides) << k.degrees;
    const Vec3 after = r.settle(c, {0.f, -2.f, 0.f}, 100);
    if (k.slides)
      EXPECT_GT(glm::length(after - landed), 5.f) << k.degrees;
    else
      EXPECT_LT(glm::length(after - landed), 0.001f) << k.degrees;
  }
}

// Walking into a wall aslant, where the floor meets it in a crease, slides along the wall.
TEST(CharacterControllerSlides, AlongTheCreaseOfAFloorAndAWall) {
  Rig r;
  r.slab(0.f);
  GameObject& wall = r.scene.create("wall");
  wall.transform().set_position({1.f, 0.f, 0.f});
  wall.add_component<BoxCollider>(Vec3(1.f, 6.f, 40.f), Vec3(0.5f, 3.f, 0.f));
  CharacterController& c = r.body({0.5f, 0.47f, 0.f});
  // 30 degrees off the wall's line, pressed down as gravity would
  const Vec3 start = c.transform().position();
  r.settle(c, Vec3(0.5f, -0.2f, 0.866f), 10);
  const Vec3 moved = c.transform().position() - start;
  EXPECT_GT(moved.z, 7.f) << "slid along the wall";
  EXPECT_LT(c.transform().position().x, 0.71f) << "not into it";
  EXPECT_NEAR(moved.y, 0.f, 0.05f) << "stayed on the floor";
}

// With `up` along the wall's normal the wall is its ground: it stands on it.
TEST(CharacterControllerSlopes, UpDecidesWhatIsGround) {
  Rig r;
  GameObject& wall = r.scene.create("wall");
  wall.add_component<BoxCollider>(Vec3(1.f, 40.f, 40.f), Vec3(-0.5f, 0.f, 0.f));
  CharacterController& c = r.body({1.f, 5.f, 0.f});
  c.up = Vec3(1.f, 0.f, 0.f);
  const Vec3 landed = r.settle(c, {-1.f, 0.f, 0.f}, 3);
  EXPECT_TRUE(c.is_grounded());
  EXPECT_FALSE(c.collision_flags().sides);
  EXPECT_LT(glm::length(r.settle(c, {-1.f, 0.f, 0.f}, 20) - landed), 0.001f);
  c.up = kVecUp;
  c.move({-1.f, 0.f, 0.f});
  EXPECT_TRUE(c.collision_flags().sides) << "to an upright body it is a wall";
}

// A solid on a passed layer neither blocks the controller nor pushes it out when it moves in.
TEST(CharacterControllerLayers, PassedLayersNeitherBlockNorPush) {
  for (bool passes : {false, true}) {
    Rig r;
    r.slab(0.f);
    GameObject& ant = test::make_object(r.scene, "ant", {0.f, 0.5f, 2.f}, layers::kAnts);
    ant.add_component<CapsuleCollider>(0.3f, 0.9f);
    CharacterController& c = r.body({0.f, 0.47f, 0.f});
    if (passes) c.passes_layers = Layers::mask(layers::kAnts);
    r.settle(c, {0.f, -0.1f, 0.5f}, 6);  // 3 m towards and past the ant
    EXPECT_EQ(c.transform().position().z > 2.5f, passes) << c.transform().position().z;
    // the ant walks into the body standing still
    const Vec3 before = c.transform().position();
    ant.transform().set_position(before + Vec3(0.2f, 0.f, 0.f));
    r.scene.frame(0.1f);
    c.move({0.f, -0.1f, 0.f});
    EXPECT_EQ(glm::length(c.transform().position() - before) < 0.001f, passes);
  }
}

}  // namespace
}  // namespace myrmex
