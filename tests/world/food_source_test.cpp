// Food sources and their generator: bites shrink a source, a used-up fruit is replaced far away,
// a prey source without generator just disappears, saved fruits are rebuilt as they were.

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "support/physics_helpers.h"
#include "support/time_step.h"
#include "world/food_source.h"
#include "world/food_source_generator.h"
#include "world/grabable_object.h"

namespace myrmex {
namespace {

using test::kDt;

// A terrain rising one metre per metre along x, so that heights differ as much as distances do;
// the apple and orange templates with their pieces, and the generator over them.
struct FruitWorld {
  Scene scene{7};
  Terrain& terrain =
      test::make_terrain(scene, {0.f, 0.f, 0.f}, {1000.f, 1000.f, 1000.f}, 11, 0.f, 1.f);
  GameObject& templates = scene.create("Templates");
  GameObject& apple_piece = piece("Apple piece", Grabable_Object::kApplePiece);
  GameObject& protein_piece = piece("Insect protein", Grabable_Object::kInsectProtein);
  // Has to be declared above the fruits, because fruit() stores the generator's address in each
  // template, just as it does with apple_piece.
  FoodSourceGenerator& generator = scene.create("generator").add_component<FoodSourceGenerator>();
  GameObject& apple = fruit("Apple", 1);
  GameObject& orange = fruit("Orange", 0);

  FruitWorld() {
    // Switching off the parent keeps the two fruit templates out of live_sources(). Copies placed
    // in the world do not hang under it and are active.
    templates.set_active(false);
    generator.terrain = &terrain;
    generator.apple_template = &apple;
    generator.orange_template = &orange;
  }
  // The piece_name decides how a source behaves: a source whose food_piece is the protein one
  // reports is_protein() and shrinks on all axes.
  GameObject& piece(const std::string& name, const char* piece_name) {
    GameObject& o = scene.create(name, &templates.transform());
    o.add_component<Grabable_Object>().piece_name = piece_name;
    return o;
  }
  GameObject& fruit(const std::string& name, int type) {
    GameObject& o = scene.create(name, &templates.transform());
    o.tag = "food_source";
    // With a reduce_size of 0.05 this scale makes one bite worth 0.1.
    o.transform().set_local_scale(Vec3(2.f));
    o.add_component<SphereCollider>(0.75f).is_trigger = true;
    auto& source = o.add_component<Food_Source>();
    source.type = type;
    source.food_piece = &apple_piece;
    source.food_soruce_gen = &generator;
    return o;
  }
  // A live source standing in the world, already started.
  Food_Source& source_at(Vec3 p, GameObject& piece_template, bool with_generator) {
    // The copy comes from the apple template whatever piece is asked for. Piece and generator are
    // changed before the frame below, so the component already has its final settings when it
    // starts.
    GameObject& o = scene.instantiate(apple, p, kQuatIdentity);
    auto& source = *o.get_component<Food_Source>();
    source.food_piece = &piece_template;
    if (!with_generator) source.food_soruce_gen = {};
    scene.frame(kDt);
    return source;
  }
  size_t live_sources() const { return scene.find_components<Food_Source>().size(); }
};

TEST(FoodSource, BitesShrinkProteinEvenlyAndFruitOnlyInWidth) {
  struct Case {
    const char* label;
    bool protein;
    Vec3 after_one;
  };
  // start scale 2, reduce_size 0.05: every bite takes 0.1 off each shrinking axis
  for (Case c : {Case{"fruit keeps its height", false, {1.9f, 2.f, 1.9f}},
                 Case{"protein shrinks evenly", true, {1.9f, 1.9f, 1.9f}}}) {
    SCOPED_TRACE(c.label);
    FruitWorld w;
    Food_Source& source =
        w.source_at({500.f, 500.f, 500.f}, c.protein ? w.protein_piece : w.apple_piece, true);
    EXPECT_FLOAT_EQ(source.reduce_scale, 0.1f);
    EXPECT_EQ(source.is_protein(), c.protein);
    source.eat_piece();
    EXPECT_FLOAT_EQ(source.size, 0.95f);
    const Vec3 s = source.transform().local_scale();
    EXPECT_NEAR(s.x, c.after_one.x, 1e-5f);
    EXPECT_NEAR(s.y, c.after_one.y, 1e-5f);
    EXPECT_NEAR(s.z, c.after_one.z, 1e-5f);
  }
}

TEST(FoodSource, TwentiethPieceUsesUpAFruitAndAFarFruitReplacesIt) {
  FruitWorld w;
  const Vec3 at{300.f, 300.f, 500.f};
  Food_Source& source = w.source_at(at, w.apple_piece, true);
  // The source stays valid after its last bite until the next frame removes it. This Ref shows
  // when that has happened, without touching the destroyed object.
  Ref<GameObject> old(source.game_object());
  for (int i = 0; i < 19; ++i) source.eat_piece();
  w.scene.frame(kDt);
  ASSERT_TRUE(old) << "19 pieces leave some fruit";
  EXPECT_GT(source.size, 0.f);
  // The fruit made by source_at() was never entered in the generator's list, so whatever appears
  // there later is a replacement.
  EXPECT_TRUE(w.generator.food_sources.empty());

  source.eat_piece();
  // Subtracting 0.05 twenty times in floats need not end at exactly zero. A tiny positive rest
  // would keep the fruit alive for one more bite, so the size has to be zero or below here.
  EXPECT_LE(source.size, 0.f) << "no 21st piece needed";
  w.scene.frame(kDt);
  EXPECT_FALSE(old);
  ASSERT_EQ(w.generator.food_sources.size(), 1u) << "replaced in the same frame";
  const GameObject& replacement = *w.generator.food_sources[0];
  EXPECT_TRUE(replacement.active_in_hierarchy());
  EXPECT_GT(glm::distance(replacement.transform().position(), at), 200.f);
  EXPECT_EQ(w.live_sources(), 1u);
}

TEST(FoodSource, UsedUpSourceWithoutGeneratorDisappearsUnreplaced) {
  FruitWorld w;
  Food_Source& prey = w.source_at({500.f, 500.f, 500.f}, w.protein_piece, false);
  Ref<GameObject> body(prey.game_object());
  // The same twenty bites as for a fruit, but with no generator to call, the source is removed and
  // the list stays empty.
  for (int i = 0; i < 20; ++i) prey.eat_piece();
  w.scene.frame(kDt);
  EXPECT_FALSE(body);
  EXPECT_EQ(w.live_sources(), 0u);
  EXPECT_TRUE(w.generator.food_sources.empty());
}

TEST(FoodSourceGenerator, ReplacementsLieFartherThan200CountingTheHeight) {
  FruitWorld w;
  // ranges right beside the old fruit: many draws are near it on the map but high above it
  const Vec3 old{100.f, 100.f, 500.f};
  // Height equals x on this terrain. A fruit 150 further along x is also 150 higher, which makes
  // about 212 in space: accepted, although it is only 150 away on the map.
  w.generator.x_range = {100.f, 400.f};
  w.generator.z_range = {350.f, 650.f};
  int near_on_the_map = 0, oranges = 0;
  const int n = 60;
  for (int i = 0; i < n; ++i) {
    GameObject* fruit = w.generator.generate_new_food_source(old);
    ASSERT_NE(fruit, nullptr);
    const Vec3 p = fruit->transform().position();
    ASSERT_GT(glm::distance(p, old), 200.f) << i;
    EXPECT_NEAR(p.y, w.terrain.sample_height(p), 1e-3f) << "stands on the terrain";
    EXPECT_GE(p.x, 100.f);
    EXPECT_LE(p.x, 400.f);
    EXPECT_GE(p.z, 350.f);
    EXPECT_LE(p.z, 650.f);
    if (glm::length(glm::vec2(p.x - old.x, p.z - old.z)) <= 200.f) ++near_on_the_map;
    // the type follows the template that was chosen
    const int type = fruit->get_component<Food_Source>()->type;
    // rfind with start 0 tests for a prefix, so anything that follows the template's name in the
    // copy's name does not matter.
    EXPECT_EQ(fruit->name.rfind(type == 1 ? "Apple" : "Orange", 0), 0u) << fruit->name;
    oranges += type == 0;
  }
  // Without at least one such draw the test could not tell a distance in space from one on the
  // map.
  EXPECT_GT(near_on_the_map, 0) << "the height difference counts towards the distance";
  EXPECT_EQ(w.generator.food_sources.size(), static_cast<size_t>(n));
  // one in three is an orange
  EXPECT_GT(oranges, n / 6);
  EXPECT_LT(oranges, n / 2);
}

TEST(FoodSourceGenerator, FirstFruitsOfANewWorld) {
  FruitWorld w;
  GameObject& first = w.scene.create("first");
  first.transform().set_position({480.f, 480.f, 80.f});
  GameObject& second = w.scene.create("second");
  second.transform().set_position({530.f, 530.f, 100.f});
  w.generator.first_one = &first.transform();
  w.generator.second_one = &second.transform();
  w.generator.generate_for_first_time();
  const auto& fruits = w.generator.food_sources;
  // Two fruits at the given markers, an orange first and then an apple, followed by six random
  // ones.
  ASSERT_EQ(fruits.size(), 8u);
  EXPECT_EQ(fruits[0]->transform().position(), first.transform().position());
  EXPECT_EQ(fruits[0]->get_component<Food_Source>()->type, 0);
  EXPECT_EQ(fruits[1]->transform().position(), second.transform().position());
  EXPECT_EQ(fruits[1]->get_component<Food_Source>()->type, 1);
  // The distance is measured from the world origin here, not from the two fruits at the markers.
  for (size_t i = 2; i < fruits.size(); ++i)
    EXPECT_GT(glm::length(fruits[i]->transform().position()), 200.f) << i;
}

TEST(FoodSourceGenerator, LoadedFruitsStandWhereTheyWereAndLeanWithTheSlope) {
  struct Case {
    const char* label;
    bool saved;  // rebuilt from a save record with size and scale
    int i;
    float size;
    Vec3 scale;
    const char* template_name;
  };
  for (Case c : {Case{"new apple", false, 1, 1.f, Vec3(2.f), "Apple"},
                 Case{"new orange", false, 0, 1.f, Vec3(2.f), "Orange"},
                 Case{"saved half apple", true, 1, 0.5f, {1.5f, 2.f, 1.5f}, "Apple"},
                 Case{"saved orange", true, 0, 0.25f, {0.9f, 1.f, 0.9f}, "Orange"}}) {
    SCOPED_TRACE(c.label);
    FruitWorld w;
    const Vec3 pos{250.f, 123.f, 400.f};  // not on the ground: a load takes the position as is
    // The short form gives a full fruit, size 1 at the template's scale of 2; the long form takes
    // both from the record. In either case i picks the template, 1 for apple and 0 for orange.
    GameObject* fruit = c.saved ? w.generator.load_food_source(pos, c.i, c.size, c.scale)
                                : w.generator.load_food_source(pos, c.i);
    ASSERT_NE(fruit, nullptr);
    EXPECT_EQ(fruit->name.rfind(c.template_name, 0), 0u) << fruit->name;
    EXPECT_EQ(fruit->transform().position(), pos);
    const Vec3 up = fruit->transform().up();
    const Vec3 normal = w.generator.GetTerrainNormal(pos);
    EXPECT_GT(glm::dot(up, normal), 0.9999f) << "leans with the slope";
    // A slope of one in one has a normal with y near 0.71. An upright fruit would reach only that
    // value in the dot product above, so the check really needs the lean.
    EXPECT_LT(normal.y, 0.8f) << "the slope is steep enough to show it";
    const Food_Source& source = *fruit->get_component<Food_Source>();
    EXPECT_FLOAT_EQ(source.size, c.size);
    EXPECT_EQ(source.type, c.i);
    EXPECT_EQ(fruit->transform().local_scale(), c.scale);
    ASSERT_EQ(w.generator.food_sources.size(), 1u);
    EXPECT_EQ(w.generator.food_sources[0].get(), fruit);
    // a bite takes reduce_size of the loaded scale
    w.scene.frame(kDt);
    EXPECT_FLOAT_EQ(source.reduce_scale, c.scale.x * 0.05f);
  }
}

}  // namespace
}  // namespace myrmex
