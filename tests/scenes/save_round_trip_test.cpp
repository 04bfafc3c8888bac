#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "colony/colony_report.h"
#include "persistence/data_manager.h"
#include "persistence/loader.h"
#include "support/scene_session.h"

namespace myrmex {
namespace {

// The census a save carries: adults, brood, stores, kills (the ticker's history is not saved).
ColonyReport saved_part(ColonyReport r) {
  r.time = 0.0;
  r.eggs_laid = r.larvae_hatched = r.adults_emerged = 0;
  return r;
}

// A real game played a while, written, loaded into a fresh scene and written again: the same
// file, and the same colony.
TEST(SaveRoundTrip, ARealGameLoadedAndSavedAgainIsTheSameFile) {
  test::TempFolder folder;
  const std::string path = (folder.path() / "trip_savegame.dat").string();
  std::string first;
  ColonyReport before;
  {
    test::SceneSession session;
    session.seconds(40.f);
    Data_Manager& data = *session.world().saver->get_component<Data_Manager>();
    choose_new_game(session.scene(), 0, 0).save_path = path;
    ASSERT_TRUE(data.save_game()) << data.save_error;
    first = data.save_text();
    before = take_colony_report(session.scene());
  }
  ASSERT_TRUE(before.queen_alive);
  ASSERT_GT(before.foragers + before.nest_ants, 0);
  Engine engine(5);
  test::TempFolder cache;
  register_scenes(engine, {cache.path(), 1});
  ASSERT_TRUE(engine.load(1));
  engine.frame(test::kSessionFrame);
  Game_Info& info = choose_new_game(*engine.scene(), 0, 0);
  info.new_game = false;
  info.save_path = path;
  const Loader* loader = nullptr;
  for (int i = 0; i < 1200 && !(loader && loader->is_loaded); ++i) {
    engine.frame(test::kSessionFrame);
    loader = engine.scene()->find_component<Loader>();
  }
  ASSERT_TRUE(loader && loader->is_loaded);
  EXPECT_EQ(loader->load_error, "");
  const Data_Manager& data = *engine.scene()->find_component<Data_Manager>();
  EXPECT_EQ(data.save_text(), first);
  EXPECT_EQ(saved_part(take_colony_report(*engine.scene())), saved_part(before));
}

}  // namespace
}  // namespace myrmex
