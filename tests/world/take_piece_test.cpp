// An ant eating at a food source and taking a piece of it into its mandibles.

#include <gtest/gtest.h>

#include "support/ant_rig.h"
#include "world/food_source.h"

namespace myrmex {
namespace {

// Adds a fruit and the piece it yields to the ant rig. The template has to be declared before the
// fruit, which stores its address, and source comes last because it is looked up on the finished
// fruit.
struct EatingRig : test::AntRig {
  GameObject& piece_template = make_piece_template();
  GameObject& fruit = make_fruit();
  Food_Source& source = *fruit.get_component<Food_Source>();

  GameObject& make_piece_template() {
    GameObject& o = scene.create("Apple piece", &templates());
    o.add_component<SphereCollider>(0.2f);
    o.add_component<RigidBody>();
    auto& g = o.add_component<Grabable_Object>();
    g.piece_name = Grabable_Object::kApplePiece;
    g.is_food = true;
    return o;
  }
  GameObject& make_fruit() {
    GameObject& o = test::make_object(scene, "fruit", {502.f, 0.f, 500.f});
    o.transform().set_local_scale(Vec3(2.f));
    o.add_component<SphereCollider>(0.75f).is_trigger = true;
    o.add_component<Food_Source>().food_piece = &piece_template;
    return o;
  }
  // Eating as the rules plan it: stop, eat (which goes on into taking a piece), then whatever
  // follows, then a long sleep.
  void plan(const std::function<void(Ant_Brain&)>& after) {
    // Once the plan has run out, the ant only sleeps again, so no new decision can disturb what
    // the test checks.
    rules.on_idle = [](Ant_Brain& a) { a.Sleep(1000.f); };
    start_at({500.f, 0.f, 500.f});
    brain.is_updating = true;
    brain.stop();
    brain.eat_take_food(&fruit);
    // Actions passed in here are added behind the eating and ahead of the long sleep, so they run
    // on whatever the eating left behind.
    if (after) after(brain);
    brain.Sleep(1000.f);
  }
};

TEST(TakePiece, EatingEndsWithAFreshPieceInTheMandiblesAndASmallerSource) {
  EatingRig rig;
  rig.plan(nullptr);
  rig.seconds(4.5f);
  EXPECT_EQ(rig.brain.state, 4) << "still eating";
  EXPECT_EQ(rig.animation(), "eat");
  EXPECT_FLOAT_EQ(rig.source.size, 1.f);
  EXPECT_FALSE(rig.brain.has_object_in_mandibula());
  // Eating is still going at 4.5 s and over by 5.5 s, so its end lies between the two checks.
  rig.seconds(1.f);
  EXPECT_NE(rig.brain.state, 4);
  EXPECT_NEAR(rig.source.size, 0.95f, 1e-6f) << "one piece bitten off";
  // The fruit shrinks in step with its size: the starting scale 2 times 0.95 is 1.9.
  EXPECT_NEAR(rig.fruit.transform().local_scale().x, 1.9f, 1e-5f);
  ASSERT_TRUE(rig.brain.has_object_in_mandibula());
  GameObject& held = *rig.brain.current_object_in_mandibula;
  EXPECT_NE(&held, &rig.piece_template) << "a copy, not the template";
  EXPECT_TRUE(held.active_in_hierarchy());
  EXPECT_EQ(held.transform().parent(), rig.brain.mandidel_transform.get());
  EXPECT_LT(glm::distance(held.transform().position(), rig.brain.mandidel_transform->position()),
            1e-4f);
  EXPECT_TRUE(held.get_component<Grabable_Object>()->is_reservated);
  // While carried, the piece follows its parent transform, so its collider is off and its body is
  // neither simulated nor pulled down by gravity.
  EXPECT_FALSE(held.get_component<SphereCollider>()->enabled());
  EXPECT_TRUE(held.get_component<RigidBody>()->is_kinematic);
  EXPECT_FALSE(held.get_component<RigidBody>()->use_gravity);
  // The template is inactive and not counted, so a second copy would show up here.
  EXPECT_EQ(rig.scene.find_components<Grabable_Object>().size(), 1u) << "exactly one piece";
}

TEST(TakePiece, NothingIsTakenFromASourceThatIsGoneOrIsNoSource) {
  struct Case {
    const char* label;
    std::function<void(EatingRig&)> spoil;
  };
  for (const Case& c :
       {Case{"source destroyed while eating", [](EatingRig& r) { r.scene.destroy(r.fruit); }},
        Case{"the object is no food source",
             [](EatingRig& r) { r.scene.destroy(*r.fruit.get_component<Food_Source>()); }}}) {
    SCOPED_TRACE(c.label);
    EatingRig rig;
    // Putting down is planned as well, to show that empty mandibles do not hold up the rest of the
    // plan.
    rig.plan([](Ant_Brain& a) { a.release_mandibuale(); });
    // Two seconds in, the ant is still eating, so the source vanishes between the start of the
    // meal and the taking. After that, fruit or source in the rig may refer to something destroyed
    // and must not be read.
    rig.seconds(2.f);
    c.spoil(rig);
    rig.seconds(5.f);
    EXPECT_FALSE(rig.brain.has_object_in_mandibula());
    EXPECT_TRUE(rig.scene.find_components<Grabable_Object>().empty());
    EXPECT_EQ(rig.brain.state, 18) << "the plan went on past taking and putting down";
  }
}

TEST(TakePiece, ThePieceTakenIsPutDownAndBookedAsColonyFood) {
  EatingRig rig;
  rig.plan([](Ant_Brain& a) { a.release_mandibuale(); });
  // Seven seconds cover the meal, which ends by 5.5 s, and the putting down after it.
  rig.seconds(7.f);
  EXPECT_FALSE(rig.brain.has_object_in_mandibula());
  ASSERT_EQ(rig.colony.food.size(), 1u);
  // The single piece is entered in both lists, the general food and the apples.
  ASSERT_EQ(rig.colony.apple_list.size(), 1u);
  GameObject& piece = *rig.colony.food[0];
  // Putting down undoes the taking: the piece leaves the mandible's transform and its reservation
  // is lifted.
  EXPECT_EQ(piece.transform().parent(), nullptr);
  EXPECT_FALSE(piece.get_component<Grabable_Object>()->is_reservated);
}

}  // namespace
}  // namespace myrmex
