// The colony living by itself in the real game scene: a new size-1 world over half an hour of
// game time, with the real rules, templates, navigation and physics.

#include <gtest/gtest.h>

#include <algorithm>

#include "colony/colony_report.h"
#include "colony/larva_brain.h"
#include "engine/core/engine.h"
#include "persistence/game_info.h"
#include "persistence/loader.h"
#include "scenes/scene_registry.h"
#include "scenes/species.h"
#include "scenes/world_builder.h"
#include "support/temp_folder.h"

namespace myrmex {
namespace {

// Coarser than a window's frames so the sanitizer build stays quick; physics keeps its own
// fixed step, and every timer in the colony is seconds-based.
constexpr float kFrameTime = 0.1f;
constexpr double kReportEvery = 300.0;

std::vector<ColonyReport> live_colony(uint64_t seed, double seconds,
                                      const std::filesystem::path& cache) {
  Engine engine(seed);
  register_scenes(engine, {cache, 1});
  engine.load(scene_of_species(0));
  choose_new_game(*engine.scene(), 1, 0);
  std::vector<ColonyReport> reports;
  const auto frames = static_cast<int>(seconds / kFrameTime + 0.5);
  const auto per_report = static_cast<int>(kReportEvery / kFrameTime + 0.5);
  for (int i = 1; i <= frames; ++i) {
    engine.frame(kFrameTime);
    if (i % per_report == 0) reports.push_back(take_colony_report(*engine.scene()));
  }
  return reports;
}

TEST(ColonyLife, ANewWorldRaisesAdultsFromTheQueensEggsOnFoodTheForagersBring) {
  test::TempFolder cache;
  const std::vector<ColonyReport> reports = live_colony(11, 1800.0, cache.path());
  ASSERT_EQ(reports.size(), 6u);
  const ColonyReport& first = reports.front();
  const ColonyReport& last = reports.back();
  // the loader's size-1 world: 18 foragers, 6 nest ants and the queen
  const int first_foragers = Loader::kWorldSizes[1].foragers;
  EXPECT_GE(first.foragers + first.soldiers, first_foragers);
  EXPECT_EQ(first.nest_ants, 6);
  EXPECT_TRUE(first.queen_alive);

  EXPECT_GT(last.eggs_laid, 0) << "the queen lays";
  EXPECT_GT(last.larvae_hatched, 0) << "her eggs hatch";
  // A new world has no loose food: whatever the store ever held, foragers carried in.
  const auto most_stored =
      std::max_element(reports.begin(), reports.end(),
                       [](const auto& a, const auto& b) { return a.stored_food < b.stored_food; });
  EXPECT_GT(most_stored->stored_food, 0);
  EXPECT_EQ(most_stored->stored_food,
            most_stored->stored_apple + most_stored->stored_berry + most_stored->stored_protein);
  // A larva starts with less food than its seven growth steps eat, so every adult that
  // emerged was fed by nest ants from that store.
  ASSERT_LT(Larva_Brain().food, 7 * Larva_Brain::kFoodPerStep);
  EXPECT_GE(last.adults_emerged, 1);
  // emerged adults join the colony's lists (a worn-out ant may have died meanwhile); the
  // first report may already count them, so the world's own first foragers are the base
  const int adults = last.foragers + last.soldiers + last.males + last.princesses;
  EXPECT_GT(adults, first_foragers);

  // The same seed is the same colony: a second, shorter run repeats the first reports.
  const std::vector<ColonyReport> again = live_colony(11, 600.0, cache.path());
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0], reports[0]);
  EXPECT_EQ(again[1], reports[1]);
}

}  // namespace
}  // namespace myrmex
