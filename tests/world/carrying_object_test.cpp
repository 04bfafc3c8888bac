// Group carrying: ants fastened to a killed insect's body carry it home on its own navigation
// agent, faster the more they are, and it turns into a protein food source at the entrance.

#include <gtest/gtest.h>

#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/navigation_world.h"
#include "support/ant_rig.h"
#include "world/carrying_object.h"
#include "world/food_source.h"
#include "world/food_source_generator.h"

namespace myrmex {
namespace {

using test::kDt;

// A flat meadow with a navigation mesh around (500, 0, 500), a carriable body there with
// `points` carrying points, and as many idle ants as a test asks for.
struct CarryRig : test::AntRig {
  static constexpr Vec3 kBodyAt{500.f, 0.f, 500.f};
  // Declaration order matters: make_body() works on body_object and make_piece() writes into
  // carry, so each member must stay below those its initializer touches.
  GameObject& body_object = scene.create("body");
  Carrying_Object& carry = make_body();
  GameObject& protein = make_piece();
  Vec3 home{500.f, 0.f, 590.f};  // where joining ants ask the body to be carried

  // Without an agent no navigation mesh is built either, and the body stays where a test puts it,
  // so distances to points and destination can be set exactly.
  explicit CarryRig(int points = 3, bool with_agent = true) {
    for (int i = 0; i < points; ++i) {
      // Three points stand at x 500, 502 and 504, all at z 501. As children of the body they move
      // with it.
      GameObject& p = test::make_object(scene, "carry_point_" + std::to_string(i),
                                        kBodyAt + Vec3(2.f * static_cast<float>(i), 0.f, 1.f));
      p.transform().set_parent(&body_object.transform(), true);
      carry.carryier_transform.emplace_back(p.transform());
    }
    if (with_agent) {
      NavGeometry g;
      // The top face lies at y 0 and reaches from z 440 to 600, so the body at z 500 and the
      // default home at z 590 are both on the mesh.
      g.add_box({440.f, -0.2f, 440.f}, {560.f, 0.f, 600.f});
      scene.system<NavigationWorld>().build(g);
      body_object.add_component<NavMeshAgent>();
    }
    scene.frame(kDt);  // everything starts
    body_object.transform().set_position(kBodyAt);
    carry.became_food_source();
  }

  // Animator and terrain are wired by hand. The navigation agent is added later by the constructor
  // and not assigned, yet tests read it through carry.nav_agent, so the component has to find it
  // itself.
  Carrying_Object& make_body() {
    body_object.transform().set_position(kBodyAt);
    body_object.layer = 13;
    body_object.add_component<Animator>();
    body_object.add_component<Animator_Object>();
    body_object.add_component<SphereCollider>(3.f).is_trigger = true;
    Carrying_Object& c = body_object.add_component<Carrying_Object>();
    c.animator = body_object.get_component<Animator_Object>();
    c.terrain = &terrain;
    return c;
  }
  GameObject& make_piece() {
    GameObject& o = piece("Insect protein", true);
    o.transform().set_parent(&templates(), true);
    carry.food_source_object = &o;
    return o;
  }
  // An ant that stands still on its own (its brain is never switched on) and joins now. Like a
  // carrier pulling, it does not navigate.
  GameObject& join(Vec3 at) {
    GameObject& ant = make_ant("carrier");
    ant.transform().set_position(at);
    scene.destroy(*ant.get_component<NavMeshAgent>());
    // Joins directly instead of through the trigger, so it works from any distance. The ant is
    // counted and fastened only once kJoinDelay has passed, which is why tests wait that long plus
    // a margin.
    carry.ant_for_carrying_approches(&ant, home);
    return ant;
  }
  std::string body_animation() const {
    return body_object.get_component<Animator_Object>()->animate_string;
  }
};

TEST(GroupCarrying, CarriersSetThePace) {
  struct Case {
    int carriers;
    float speed;
  };
  // Each carrier adds 0.1 up to a ceiling of 4: 25 ants give 2.5, 40 reach exactly 4, and 45 would
  // give 4.5 but stay at 4. The rig has three points, so carriers may outnumber points.
  for (Case c : {Case{1, 0.1f}, Case{2, 0.2f}, Case{25, 2.5f}, Case{40, 4.f}, Case{45, 4.f}}) {
    SCOPED_TRACE(c.carriers);
    CarryRig rig;
    for (int i = 0; i < c.carriers; ++i) rig.join(CarryRig::kBodyAt);
    rig.seconds(Carrying_Object::kJoinDelay + 0.1f);
    ASSERT_EQ(rig.carry.carryier_ant.size(), static_cast<size_t>(c.carriers));
    EXPECT_FLOAT_EQ(rig.carry.speed, c.speed);
    EXPECT_FLOAT_EQ(rig.carry.nav_agent->speed(), c.speed);
  }
}

TEST(GroupCarrying, TheBodyWalksHomeAtTheGroupsPace) {
  for (int carriers : {1, 40}) {
    SCOPED_TRACE(carriers);
    CarryRig rig;
    for (int i = 0; i < carriers; ++i) rig.join(CarryRig::kBodyAt);
    // Keeps arrival out of the measurement: home is 90 away, so 85 remain to walk, and 40 carriers
    // at 4 per second cover only about 22 before the test ends.
    rig.carry.dest_dist = 5.f;
    rig.seconds(Carrying_Object::kJoinDelay + 0.5f);  // fastened, on its way
    const Vec3 from = rig.body_object.transform().position();
    rig.seconds(5.f);
    const float covered = test::horizontal(rig.body_object.transform().position(), from);
    const float pace = 0.1f * static_cast<float>(carriers);
    EXPECT_NEAR(covered, 5.f * pace, 0.1f * 5.f * pace);
    EXPECT_GT(rig.body_object.transform().position().z, from.z) << "towards the destination";
  }
}

TEST(GroupCarrying, CarriersTakeThePointsInTurn) {
  CarryRig rig(3, false);
  rig.home = {500.f, 0.f, 900.f};
  std::vector<GameObject*> ants;
  for (int i = 0; i < 5; ++i) ants.push_back(&rig.join({480.f + 3.f * i, 0.f, 470.f}));
  rig.seconds(Carrying_Object::kJoinDelay + 0.1f);
  ASSERT_EQ(rig.carry.carryier_ant.size(), 5u);
  // Points are dealt out by carrier index modulo the number of points, so the fourth and fifth ant
  // share points 0 and 1.
  const int expected_point[] = {0, 1, 2, 0, 1};
  for (size_t i = 0; i < ants.size(); ++i) {
    SCOPED_TRACE(i);
    GameObject& ant = *ants[i];
    EXPECT_EQ(ant.transform().parent(), &rig.body_object.transform()) << "fastened to the body";
    const Vec3 point =
        rig.carry.carryier_transform[static_cast<size_t>(expected_point[i])]->position();
    // Offset from the ant's origin to its mandibles. Added to the ant's position it must land on
    // the point in x and z; height is checked apart, because the origin stays on the ground.
    const Vec3 mouth =
        ant.get_component<Ant_Brain>()->mandidel_transform->position() - ant.transform().position();
    EXPECT_NEAR(ant.transform().position().x + mouth.x, point.x, 1e-3f) << "mandibles on it";
    EXPECT_NEAR(ant.transform().position().z + mouth.z, point.z, 1e-3f);
    EXPECT_NEAR(ant.transform().position().y, 0.f, 1e-3f) << "on the terrain";
  }
}

TEST(GroupCarrying, ADestroyedCarrierLeavesItsPointToTheNext) {
  CarryRig rig(3, false);
  rig.home = {500.f, 0.f, 900.f};
  GameObject& first = rig.join({480.f, 0.f, 470.f});
  GameObject& second = rig.join({490.f, 0.f, 470.f});
  rig.seconds(Carrying_Object::kJoinDelay + 0.1f);
  // The second ant held point 1 until now. Points are dealt out again among the carriers still
  // alive, so it has to move up to point 0 instead of keeping its place.
  rig.scene.destroy(first);
  rig.frames(2);
  const Vec3 point0 = rig.carry.carryier_transform[0]->position();
  const Vec3 mouth = second.get_component<Ant_Brain>()->mandidel_transform->position() -
                     second.transform().position();
  EXPECT_NEAR(second.transform().position().x + mouth.x, point0.x, 1e-3f);
  // The destroyed ant's entry stays in the list, and the speed follows the list's size, not the
  // number of living carriers.
  EXPECT_EQ(rig.carry.carryier_ant.size(), 2u) << "the pace stays that of two";
  EXPECT_FLOAT_EQ(rig.carry.speed, 0.2f);
}

TEST(GroupCarrying, ArrivalMakesAProteinSourceAndLetsTheCarriersGo) {
  struct Case {
    float distance_beyond;  // how far past dest_dist the body stands
    bool arrives;
  };
  // With dest_dist 6 the body stands 6, 5 and 6.01 from its destination: the limit itself counts
  // as arrived, anything beyond it does not.
  for (Case c : {Case{0.f, true}, Case{-1.f, true}, Case{0.01f, false}}) {
    SCOPED_TRACE(c.distance_beyond);
    CarryRig rig(3, false);
    rig.home = {500.f, 0.f, 900.f};
    GameObject& ant = rig.join({480.f, 0.f, 470.f});
    rig.seconds(Carrying_Object::kJoinDelay + 0.1f);
    ASSERT_EQ(ant.transform().parent(), &rig.body_object.transform());
    // Arrival destroys the component, which would leave rig.carry dangling. The Ref turns empty
    // instead and can still be tested afterwards.
    Ref<Carrying_Object> carry(rig.carry);
    carry->dest_dist = 6.f;
    carry->current_destination = CarryRig::kBodyAt + Vec3(0.f, 0.f, 6.f + c.distance_beyond);
    rig.frames(1);
    auto* source = rig.body_object.get_component<Food_Source>();
    EXPECT_EQ(source != nullptr, c.arrives);
    EXPECT_EQ(static_cast<bool>(carry), !c.arrives) << "the carrying component goes";
    if (!c.arrives) continue;
    EXPECT_FLOAT_EQ(source->size, 1.f);
    EXPECT_FLOAT_EQ(source->reduce_size, 0.05f);
    EXPECT_EQ(source->food_piece.get(), &rig.protein);
    EXPECT_EQ(source->name, "Insect");
    EXPECT_EQ(rig.body_object.tag, "food_source");
    EXPECT_EQ(ant.transform().parent(), nullptr) << "carriers are let go";
    EXPECT_FALSE(source->food_soruce_gen) << "no fruit replaces it";
  }
}

TEST(GroupCarrying, TheGroundRayTellsTheNestFromTheMeadow) {
  struct Case {
    const char* below;  // tag of what lies under the body; none: nothing within the ray
    bool before;
    bool after;
  };
  // A hit on "environment" sets the flag and a ray that hits nothing clears it. The other hits
  // keep the earlier value, which is why "Untagged" runs with both.
  for (Case c :
       {Case{"environment", false, true}, Case{"Untagged", true, true},
        Case{"Untagged", false, false}, Case{"terrain", true, true}, Case{nullptr, true, false}}) {
    SCOPED_TRACE(testing::Message() << (c.below ? c.below : "nothing") << " " << c.before);
    CarryRig rig(1, false);
    rig.home = {500.f, 0.f, 900.f};
    rig.join(CarryRig::kBodyAt);
    rig.seconds(Carrying_Object::kJoinDelay + 0.1f);
    // above the terrain by more than the ray's length, with the tested thing just below
    rig.body_object.transform().set_position({500.f, 30.f, 500.f});
    if (c.below && std::string(c.below) != "terrain") {
      GameObject& floor = test::make_object(rig.scene, "floor", {500.f, 27.f, 500.f});
      floor.tag = c.below;
      floor.add_component<BoxCollider>(Vec3(10.f, 1.f, 10.f));
    } else if (c.below) {
      // No extra floor here: the body is lowered until the ray reaches the terrain itself.
      rig.body_object.transform().set_position({500.f, 5.f, 500.f});
    }
    // Set last, because the frames spent on joining have already let the component write this
    // flag.
    rig.carry.is_in_nest = c.before;
    rig.frames(1);
    EXPECT_EQ(rig.carry.is_in_nest, c.after);
  }
}

TEST(GroupCarrying, ABodyWithoutCarriersOnlyKeepsItsDeadPose) {
  CarryRig rig;
  // A mesh, an agent and a destination 90 away are all there, so the missing carriers are the only
  // thing that holds the body back.
  rig.carry.current_destination = rig.home;
  rig.carry.dest_dist = 5.f;
  rig.frames(2);
  EXPECT_EQ(rig.body_animation(), "die");
  // Overwritten on purpose: finding "die" again later proves that the pose is replayed, not just
  // left over from the start.
  rig.body_object.get_component<Animator_Object>()->animate_string = "walk";
  const float speed = rig.carry.speed;
  rig.seconds(3.f);
  EXPECT_EQ(rig.body_animation(), "die") << "replayed every frame";
  EXPECT_EQ(rig.carry.speed, speed);
  EXPECT_LT(test::horizontal(rig.body_object.transform().position(), CarryRig::kBodyAt), 1e-3f);
  // The flag is true with no ant attached, so it must not be read as "the body is moving".
  EXPECT_TRUE(rig.carry.is_carring);
}

TEST(GroupCarrying, AntsTouchingTheBodyJoinTheCarry) {
  // the first ant to touch is fastened where it stands; the next walk to a point each, pull
  // while the body is carried and go home once it has arrived
  CarryRig rig(2, false);
  rig.colony.nest_entrance_pos = {500.f, 0.f, 900.f};
  rig.carry.current_destination = rig.colony.nest_entrance_pos;
  std::vector<Ant_Brain*> brains;
  for (int i = 0; i < 2; ++i) {
    GameObject& ant = rig.make_ant<Ant_Behaviour>("ant");
    // 20 away from the body, well outside its trigger radius of 3, so neither ant joins before the
    // test moves it in.
    ant.transform().set_position({500.f + i, 0.f, 520.f});
    brains.push_back(ant.get_component<Ant_Brain>());
  }
  // Lets the new components start before their state is forced below.
  rig.frames(1);
  for (Ant_Brain* b : brains) {
    b->is_updating = true;
    b->state = 18;  // asleep until the body reaches it, never busy
    b->sleep_timer = 1000.f;
  }
  // the first walks in and is fastened 2 s later; then the second
  brains[0]->transform().set_position(CarryRig::kBodyAt + Vec3(0.5f, 0.f, 0.f));
  rig.seconds(1.f);
  EXPECT_TRUE(rig.carry.carryier_ant.empty()) << "not before 2 s";
  rig.seconds(1.2f);
  ASSERT_EQ(rig.carry.carryier_ant.size(), 1u);
  EXPECT_EQ(rig.carry.carryier_ant[0].get(), &brains[0]->game_object());
  EXPECT_EQ(brains[0]->carryer.get(), &rig.carry);

  brains[1]->transform().set_position(CarryRig::kBodyAt + Vec3(-0.5f, 0.f, 0.f));
  rig.frames(2);
  // The current state is 3 and these are the next two steps: carry, then state 2, the way home
  // that is checked after arrival.
  const std::vector<int> plan(brains[1]->state_list.begin(), brains[1]->state_list.begin() + 2);
  EXPECT_EQ(brains[1]->state, 3) << "to the first point";
  EXPECT_EQ(plan, (std::vector<int>{Ant_Brain::kCarryState, 2}));
  rig.seconds(3.f);
  ASSERT_EQ(rig.carry.carryier_ant.size(), 2u);
  EXPECT_EQ(brains[1]->state, Ant_Brain::kCarryState);
  EXPECT_FALSE(brains[1]->nav_agent->enabled()) << "carriers do not navigate";
  EXPECT_EQ(brains[1]->ant_core.animator->animate_string, "walk");

  // The destination is 400 away, so a limit of 1000 makes the next distance check succeed without
  // moving the body. The carrying component is gone after these frames and rig.carry must not be
  // used again.
  rig.carry.dest_dist = 1000.f;  // arrives now
  rig.frames(2);
  EXPECT_EQ(brains[1]->state, 2) << "on its way home on its own";
  EXPECT_FALSE(brains[1]->carryer);
}

}  // namespace
}  // namespace myrmex
