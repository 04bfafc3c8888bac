// The game's loading screen, watched on every frame and on every picture the window is asked for
// inside the frame that populates the world: its bar only moves forward and reaches the end, its
// line counts the ants made (or the records read) as they come, and it goes only once the
// colony's ants exist.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "colony/colony_report.h"
#include "engine/core/engine.h"
#include "engine/render/frame_presenter.h"
#include "persistence/data_manager.h"
#include "persistence/game_info.h"
#include "persistence/loader.h"
#include "presentation/loading_screen.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "support/scene_session.h"
#include "support/temp_folder.h"

namespace myrmex {
namespace {

struct Sample {
  float progress;
  std::string step;
  int ants;
  bool shown;
};

int ants_of(const Scene& scene) {
  const ColonyReport r = take_colony_report(scene);
  return r.foragers + r.nest_ants + r.soldiers + r.males + r.princesses + (r.queen_alive ? 1 : 0);
}

// A game scene loaded as `choose` sets its Game_Info, sampled until its loader has run.
struct WatchedLoad {
  explicit WatchedLoad(const std::function<void(Game_Info&)>& choose) : engine(9) {
    register_scenes(engine, {cache.path(), 1});
    FramePresenter& presenter = engine.services().get<FramePresenter>();
    presenter.min_interval = {};
    presenter.draw = [this] { sample(true); };
    EXPECT_TRUE(engine.load(1));
    screen = Ref<Loading_Screen>(engine.scene()->find_component<Loading_Screen>());
    choose(choose_new_game(*engine.scene(), 0, 0));
    for (int i = 0; i < 1500 && !loaded(); ++i) {
      engine.frame(test::kSessionFrame);
      sample(false);
      if (!after_built && builder() && builder()->done()) after_built = samples.back();
    }
    engine.frame(test::kSessionFrame);
    sample(false);
  }
  WorldBuilder* builder() { return engine.scene()->find_component<WorldBuilder>(); }
  bool loaded() {
    const Loader* loader = engine.scene()->find_component<Loader>();
    return loader && loader->is_loaded;
  }
  void sample(bool drawn) {
    if (!screen) return;
    (drawn ? pictures : samples)
        .push_back({screen->progress(), screen->step(), ants_of(*engine.scene()),
                    screen->game_object().active_self()});
  }
  test::TempFolder cache;
  Engine engine;
  Ref<Loading_Screen> screen;
  // after every frame, and on every picture asked of the window
  std::vector<Sample> samples, pictures;
  std::optional<Sample> after_built;
};

void expect_a_true_bar(const WatchedLoad& load, int ants, const std::string& counted) {
  ASSERT_FALSE(load.samples.empty());
  float last = -1.f;
  for (const Sample& s : load.samples) {
    EXPECT_GE(s.progress, last) << s.step;
    last = s.progress;
    if (!s.shown) {
      EXPECT_EQ(s.ants, ants) << "the screen went before the colony was there";
    }
  }
  EXPECT_FALSE(load.samples.back().shown);
  ASSERT_TRUE(load.after_built);
  EXPECT_TRUE(load.after_built->shown) << "the world stands, but the ants are not made yet";
  EXPECT_EQ(load.after_built->ants, 0);
  // inside the populating frame: the line counts, the bar moves, and both tell the truth
  int counted_pictures = 0;
  last = -1.f;
  for (const Sample& p : load.pictures) {
    EXPECT_GE(p.progress, last) << p.step;
    last = p.progress;
    EXPECT_TRUE(p.shown);
    if (p.step.rfind(counted, 0) == 0) ++counted_pictures;
  }
  EXPECT_GT(counted_pictures, 2) << "no picture counted " << counted;
  ASSERT_FALSE(load.pictures.empty());
  EXPECT_FLOAT_EQ(load.pictures.back().progress, 1.f);
  EXPECT_EQ(load.pictures.back().ants, ants);
}

TEST(LoadingScreen, ANewWorldCountsItsAntsAndGoesWhenTheColonyExists) {
  constexpr int kSize = 2;
  const WorldSize size = Loader::kWorldSizes[kSize];
  const int ants = size.foragers + size.nest_ants;
  WatchedLoad load([](Game_Info& info) { info.size = kSize; });
  expect_a_true_bar(load, ants + 1, "Ants: ");
  // each counted picture shows as many ants as there are
  for (const Sample& p : load.pictures) {
    if (p.step.rfind("Ants: ", 0) != 0) continue;
    EXPECT_EQ(p.step, "Ants: " + std::to_string(p.ants) + " of " + std::to_string(ants));
  }
}

TEST(LoadingScreen, ASavedGameCountsItsRecordsAndGoesWhenTheColonyExists) {
  test::TempFolder folder;
  const std::string path = (folder.path() / "watched_savegame.dat").string();
  int saved_ants = 0;
  {
    test::SceneSession session;
    Data_Manager& data = *session.world().saver->get_component<Data_Manager>();
    choose_new_game(session.scene(), 0, 0).save_path = path;
    ASSERT_TRUE(data.save_game()) << data.save_error;
    saved_ants = ants_of(session.scene());
  }
  ASSERT_GT(saved_ants, 1);
  WatchedLoad load([&](Game_Info& info) {
    info.new_game = false;
    info.save_path = path;
  });
  expect_a_true_bar(load, saved_ants, "Reading the saved game: ");
}

}  // namespace
}  // namespace myrmex
