// The ants' rules at work in the real game world: foragers bring fruit home along trails that
// other foragers follow, and tired foragers go home to rest. Nothing here plans for the ants.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "engine/navigation/navigation_world.h"
#include "engine/terrain/terrain.h"
#include "player/pheromon.h"
#include "scenes/game_world.h"
#include "scenes/species.h"
#include "support/ant_rig.h"
#include "world/food_source.h"
#include "world/food_source_generator.h"

namespace myrmex {
namespace {

// A coarser frame than the game's keeps ten simulated minutes affordable; a walking ant still
// moves only 0.2 m a frame, far less than a marker's reach.
constexpr float kStep = 1.f / 20.f;
constexpr int kFramesPerSecond = 20;

struct LiveWorld {
  Scene scene;
  GameWorld world;
  AntColony& colony;
  FoodSourceGenerator& generator;

  explicit LiveWorld(uint64_t seed)
      : scene(seed),
        world(build_game_world(scene, {})),
        colony(*world.colony->get_component<AntColony>()),
        generator(*world.food_generator->get_component<FoodSourceGenerator>()) {
    scene.system<NavigationWorld>().build_from_scene();
    scene.frame(kStep);  // the colony copies its places
  }
  Ant_Brain& forager(Vec3 at) {
    GameObject& worker = *world.find_template(std::string(kSpecies[0].worker_name));
    Ant_Brain& brain = *scene.instantiate(worker, at, kQuatIdentity).get_component<Ant_Brain>();
    brain.set_caste(0, 0);
    brain.is_updating = true;
    return brain;
  }
  float now() const { return scene.time().time; }
};

// Every live marker, remembered from the moment it was first seen.
struct MarkerWatch {
  std::map<std::pair<uint32_t, uint32_t>, float> first_seen;
  size_t most = 0;
  size_t count = 0;
  float oldest = 0.f;

  void look(const Scene& scene, float now) {
    auto markers = scene.find_components<Pheromon>();
    count = markers.size();
    most = std::max(most, count);
    for (const Pheromon* m : markers) {
      auto it = first_seen.try_emplace({m->handle().index, m->handle().generation}, now).first;
      oldest = std::max(oldest, now - it->second);
    }
  }
};

constexpr size_t kForagers = 12;

// Ten minutes of twelve foragers and one fruit; checks what every such run must show and gives
// the number of pieces stored.
size_t run_foragers_and_a_fruit(uint64_t seed) {
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  LiveWorld w(seed);
  const Vec3 fruit_at = w.generator.first_one->position();
  const Ref<Food_Source> fruit(
      w.generator.load_food_source(fruit_at, 1)->get_component<Food_Source>());
  // An ant sent to a fruit stops 4 m short of its centre; the fruit's touch sphere must reach
  // that far, or followers arrive beside it without noticing it.
  float touch = 0.f;
  for (SphereCollider* sphere : fruit->game_object().get_components<SphereCollider>())
    if (sphere->is_trigger) touch = sphere->radius() * fruit->transform().local_scale().x;
  EXPECT_GT(touch, 4.f);

  const GameObject* fruit_object = &fruit->game_object();
  // one forager finds the fruit at once; the others leave the entrance one every 40 s
  std::vector<Ref<Ant_Brain>> ants{Ref<Ant_Brain>(w.forager(fruit_at + Vec3(2.f, 0.f, 0.f)))};
  std::vector<bool> followed(kForagers, false), ate_after_following(kForagers, false);
  std::vector<size_t> stock_by_minute;
  MarkerWatch markers;
  size_t fewest_after_most = SIZE_MAX;
  for (int frame = 1; frame <= 600 * kFramesPerSecond; ++frame) {
    if (frame % (40 * kFramesPerSecond) == 0 && ants.size() < kForagers)
      ants.emplace_back(w.forager(w.colony.nest_entrance_pos));
    w.scene.frame(kStep);
    for (size_t i = 0; i < ants.size(); ++i) {
      const Ant_Brain* a = ants[i].get();
      if (!a) continue;
      if (a->follow_pheromon) followed[i] = true;
      if (followed[i] && a->state == 4 && a->current_food_source.get() == fruit_object)
        ate_after_following[i] = true;
    }
    if (frame % kFramesPerSecond == 0) {
      markers.look(w.scene, w.now());
      if (markers.most > 0 && markers.count < markers.most)
        fewest_after_most = std::min(fewest_after_most, markers.count);
    }
    if (frame % (60 * kFramesPerSecond) == 0) stock_by_minute.push_back(w.colony.food.size());
  }

  SCOPED_TRACE(testing::PrintToString(stock_by_minute));
  // a used-up fruit is gone (and replaced far away): all twenty of its pieces were taken
  const int pieces_taken =
      fruit ? static_cast<int>((1.f - fruit->size) / fruit->reduce_size + 0.5f) : 20;
  const size_t stored = w.colony.food.size();
  EXPECT_GE(stored, 6u);
  EXPECT_LE(stored, static_cast<size_t>(pieces_taken)) << "every stored piece came off the fruit";
  EXPECT_GT(stock_by_minute[9], stock_by_minute[4]) << "still rising in the second five minutes";
  EXPECT_GT(stock_by_minute[4], 0u);
  for (size_t m = 1; m < stock_by_minute.size(); ++m)
    EXPECT_GE(stock_by_minute[m], stock_by_minute[m - 1]) << "nothing eats the stock here";
  // booked as fruit; put down on arrival within 10 m of the food chamber, then they roll about
  // the nest's floors
  EXPECT_EQ(w.colony.apple_list.size(), stored);
  const Vec3 chamber = w.colony.food_chamber->position();
  for (const Ref<GameObject>& piece : w.colony.food) {
    EXPECT_TRUE(piece);
    if (!piece) continue;
    const Vec3 p = piece->transform().position();
    EXPECT_TRUE(in_nest_zone(p));
    EXPECT_NEAR(p.y, chamber.y, 3.f) << "on the chamber's floor level";
    EXPECT_EQ(piece->transform().parent(), nullptr) << "put down, not held";
  }
  const int followers_who_ate =
      static_cast<int>(std::count(ate_after_following.begin(), ate_after_following.end(), true));
  EXPECT_GE(followers_who_ate, 2) << "foragers that met the trail followed it to the fruit";
  // trails fade: markers come and go, none outlives its minute
  EXPECT_GE(markers.most, 8u);
  EXPECT_LE(fewest_after_most, markers.most / 2);
  EXPECT_LE(markers.oldest, 60.f + kStep) << "a minute, give or take the frame it was dropped in";
  EXPECT_GT(markers.first_seen.size(), 40u);
  return stored;
}

TEST(RulesWorld, ForagersBringFruitHomeAlongTrailsThatOthersFollow) {
  // How many pieces one run brings home swings with the chance meetings of trails and foragers,
  // so the colony's pace is judged over a few worlds.
  constexpr uint64_t kSeeds[] = {7, 8, 9};
  size_t stored = 0;
  for (const uint64_t seed : kSeeds) stored += run_foragers_and_a_fruit(seed);
  EXPECT_GT(stored, kForagers * std::size(kSeeds))
      << "an ant that put its load down goes back for more";
}

TEST(RulesWorld, TiredForagersGoHomeToRestAndComeBack) {
  LiveWorld w(11);
  const Vec3 nest = w.colony.nest_pos;
  std::vector<Ref<Ant_Brain>> ants;
  for (int i = 0; i < 3; ++i) ants.emplace_back(w.forager(w.colony.nest_entrance_pos));
  struct Watch {
    float slept_at = -1.f;  // when it first slept in the nest
    float nearest_nest = 1e9f;
    bool recharged = false;
    bool out_again = false;  // wandering the meadow after its rest
  };
  std::vector<Watch> seen(ants.size());
  for (int frame = 1; frame <= 200 * kFramesPerSecond; ++frame) {
    w.scene.frame(kStep);
    for (size_t i = 0; i < ants.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "ant " << i << " at " << w.now() << " s");
      const Ant_Brain& a = *ants[i];
      Watch& s = seen[i];
      const Vec3 p = a.transform().position();
      if (frame == 55 * kFramesPerSecond) {
        EXPECT_NEAR(a.enegy_level, 0.5f, 0.11f) << "0.1 per interval";
        ASSERT_LT(s.slept_at, 0.f) << "not tired yet";
      }
      if (s.slept_at < 0.f) {
        s.nearest_nest = std::min(s.nearest_nest, glm::distance(p, nest));
        if (a.state == 18 && in_nest_zone(p)) {
          s.slept_at = w.now();
          EXPECT_LE(a.enegy_level, 0.01f) << "went home because it was tired";
          EXPECT_LE(s.nearest_nest, 10.5f) << "rests at the colony's nest point";
        }
      } else if (!s.recharged && a.enegy_level == 1.f) {
        s.recharged = true;
        EXPECT_EQ(a.power_level, 1.f);
        EXPECT_GE(w.now() - s.slept_at, 5.f - kStep) << "slept 5 s first";
      } else if (s.recharged && a.state == 1 && p.z > 29.f) {
        s.out_again = true;
      }
    }
  }
  for (size_t i = 0; i < ants.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "ant " << i);
    EXPECT_GT(seen[i].slept_at, 95.f) << "tired after about ten intervals";
    EXPECT_TRUE(seen[i].recharged);
    EXPECT_TRUE(seen[i].out_again);
  }
}

}  // namespace
}  // namespace myrmex
