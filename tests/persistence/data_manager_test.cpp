/*
 * Saves and loads whole worlds and compares the text, which holds one record per line with fields
 * parted by semicolons. populate builds a world through the Loader and kSaved is the exact text it
 * must give, so the two have to change together. The reader tests feed short or damaged lines and
 * look at both the rebuilt world and the log. The save tests work in a temporary folder and check
 * that a failed save or load never costs the player the file already there. Frames must run
 * between changing the scene and checking it wherever starting, destroying or a delay is involved.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "persistence/game_info.h"
#include "persistence/save_format.h"
#include "support/faulty_file_ops.h"
#include "support/log_capture.h"
#include "support/save_rig.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace myrmex {
namespace {

using test::SaveRig;

// Serves both as no rotation and as the four rock vectors of generate_nest when a piece should
// keep the rocks of its template.
constexpr Vec3 kZero{0.f};

// Reads in binary so that saves are compared byte for byte. A file that can't be opened gives an
// empty string, not an error.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One of everything a save holds, and some that it must leave out.
void populate(SaveRig& rig) {
  Loader& l = rig.loader;
  rig.player_object.transform().set_position({1.5f, 2.25f, 30.f});
  rig.player.enegy_level = 0.75f;
  rig.player.farest_z = 212.5f;
  l.generate_queens2(1, 1, l.pregab_queen.get(), SaveRig::kNest, true, 0.5f);
  rig.colony.ant_queen->transform().set_position({21.f, -3.f, -4.f});
  rig.colony.killed_insect = {1, 0, 2, 0, 0, 3, 0};
  // The second argument is written as the field after the position: 1 files a worker in nest_ant,
  // 0 in fouragier_ant. The number before the last flag decides the tag, with 0 giving a, 1 giving
  // aq and 2 giving am.
  l.generate_ants(1, 1, l.pregab_ant.get(), {5.f, -1.f, 2.f}, true, false, 0, false);
  l.generate_ants(1, 1, l.pregab_queen.get(), {6.f, -1.f, 2.f}, true, false, 1, false);
  l.generate_ants(1, 0, l.template_male.get(), {7.f, -1.f, 2.f}, true, false, 2, false);
  rig.sources.load_food_source({300.f, 5.f, 200.f}, 1, 0.75f, Vec3(2.f));
  l.generate_ants(1, 0, l.pregab_ant.get(), {100.5f, 3.f, 40.f}, true, false, 0, true);
  // Must stay the last forager made, since the one at the back of the list is destroyed below. The
  // soldier before it is the forager that reaches the save.
  l.generate_ants(1, 0, l.pregab_ant.get(), {99.f, 3.f, 40.f}, true, false, 0, false);
  // The arguments are food 0.25 and then growth 0.6, while the record holds growth first:
  // l;3;-4;5;0.6;0.25.
  l.generate_larvas(1, {3.f, -4.f, 5.f}, 0.25f, 0.6f, 0.f);
  l.generate_apple(1, {1.f, -4.f, 1.f}, 0.f);
  l.generate_protein(1, {2.f, -4.f, 1.f}, 0.f);
  l.generate_berry(1, {3.f, -4.f, 1.f}, 0.f);
  GameObject* eaten = l.generate_berry(1, {4.f, -4.f, 1.f}, 0.f);
  l.generate_dirt(1, {5.f, -4.f, 1.f}, Vec3(0.3f), 0.f);
  l.generate_nest_wall(1, {2.f, -1.f, 3.f}, {0.f, 45.f, 0.f});
  l.generate_eggs(1, {1.f, -1.f, 1.f}, 0.f);
  // Zero rock vectors leave the template's two rocks in place. At a yaw of 180 their local (0, 0,
  // 2) and (2, 0, 0) stand at (50, -5, 8) and (48, -5, 10) in the world. The record holds both
  // forms for each rock, local position first and then the world start.
  l.generate_nest("Cave", false, {50.f, -5.f, 10.f}, {0.f, 180.f, 0.f}, kZero, kZero, kZero, kZero);
  l.generate_nest("Cave", true, {60.f, -5.f, 10.f}, kZero, kZero, kZero, kZero, kZero);
  // eaten food and a dead forager stay listed, as the game leaves them
  rig.scene.destroy(*eaten);
  rig.scene.destroy(rig.colony.fouragier_ant.back()->game_object());
  // Destroyed objects need a step to go; until then the eaten berry and the dead forager could
  // still count as present.
  rig.seconds(SaveRig::kStep);
}

// The first line holds the species and the sandbox flag. An n record has 9 fields, the last
// telling whether the piece is finished, and an unfinished one adds six numbers for each rock.
// Changing a value, an order or a number's format here changes what old saves must look like.
constexpr const char* kSaved =
    "2;0\n"
    "p;1.5;2.25;30;0.75;212.5\n"
    "q;21;-3;-4;1;0.5\n"
    "chpos;1;-2;3;21;-3;-4\n"
    "fch;1;-2;3\n"
    "fchl;4;-5;6\n"
    "fchp;7;-8;9\n"
    "fchlp;10;-11;12\n"
    "stc;1;0;2;0;0;3;0\n"
    "a;5;-1;2;1;False\n"
    "aq;6;-1;2;1;False\n"
    "am;7;-1;2;0;False\n"
    "fssu;300;5;200;0.75;2;2;2;1\n"
    "a;100.5;3;40;0;True\n"
    "l;3;-4;5;0.6;0.25\n"
    "fa;1;-4;1\n"
    "fp;2;-4;1\n"
    "fb;3;-4;1\n"
    "dp;5;-4;1;0.3;0.3;0.3\n"
    "wall;2;-1;3;0;45;0\n"
    "e;1;-1;1\n"
    "n;50;-5;10;Cave;0;180;0;False;0;0;2;50;-5;8;2;0;0;48;-5;10\n"
    "n;60;-5;10;Cave;0;0;0;True\n";

TEST(SaveWriter, WritesTheHeaderAndEveryRecordInOrderLeavingOutWhatIsGone) {
  SaveRig rig;
  populate(rig);
  // Comparing the whole text also catches an extra record, a changed order and a number printed
  // with other digits.
  EXPECT_EQ(rig.data.save_text(), kSaved);
}

TEST(SaveReader, ASavedWorldComesBackAsItWasSaved) {
  SaveRig rig;
  ASSERT_TRUE(rig.data.load_save_text(kSaved));
  // Nothing has started yet, so the writer has to work from what the reader set and not from
  // values that objects take on starting.
  EXPECT_EQ(rig.data.save_text(), kSaved) << "saved straight after the load, before any start";
  rig.seconds(1.5f);  // every object has started, the rocks have taken their saved start
  EXPECT_EQ(rig.data.save_text(), kSaved);
  EXPECT_EQ(rig.data.scene_index, 2);
  EXPECT_EQ(rig.player.farest_z, 212.5f);
  const auto* queen = rig.colony.ant_queen->get_component<Ant_Queen_Brain>();
  EXPECT_EQ(queen->enegy_level, 0.5f);
  // Only the worker with 0 after its position goes to the foragers; the other a record holds 1 and
  // belongs to the nest.
  ASSERT_EQ(rig.colony.fouragier_ant.size(), 1u);
  EXPECT_TRUE(rig.colony.fouragier_ant[0]->is_soldier);
  ASSERT_EQ(rig.colony.larva.size(), 1u);
  const auto* larva = rig.colony.larva[0]->get_component<Larva_Brain>();
  EXPECT_EQ(larva->growth, 0.6f);
  EXPECT_EQ(larva->food, 0.25f);
  EXPECT_EQ(rig.colony.food.size(), 3u) << "stored items are food the nest ants can take";
  // The rig's nest has four pieces of its own and the two n records follow them, so the loaded
  // ones sit at index 4 and 5.
  ASSERT_EQ(rig.nest.chmaber_list.size(), 6u);
  const auto* unfinished = rig.nest.chmaber_list[4]->get_component<Chamber>();
  EXPECT_FALSE(unfinished->is_active);
  EXPECT_FALSE(unfinished->is_template);
  ASSERT_EQ(unfinished->rock.size(), 2u);
  EXPECT_EQ(unfinished->rock[0]->get_component<DirtBlock>()->start_vector, Vec3(50.f, -5.f, 8.f));
  EXPECT_TRUE(rig.nest.chmaber_list[5]->get_component<Chamber>()->is_active);
}

// A rock dug part-way is saved with where it started; a save in the first second after the load
// must not take where it stands now as its start, or the dig progress is lost.
TEST(SaveReader, APartlyDugRockKeepsItsSavedStartFromTheFirstFrame) {
  // The first rock now stands at local z 3, which the half turn puts at world z 7, while its saved
  // start is z 8. It has therefore been dug 1 m.
  constexpr const char* kRock = "n;50;-5;10;Cave;0;180;0;False;0;0;3;50;-5;8;2;0;0;48;-5;10\n";
  SaveRig rig;
  ASSERT_TRUE(rig.data.load_save_text(std::string("2;0\n") + kRock));
  const Chamber* piece = rig.nest.chmaber_list.back()->get_component<Chamber>();
  const DirtBlock* rock = piece->rock[0]->get_component<DirtBlock>();
  // The waits add up to 0.25, 0.75 and 2.25 s, so the checks fall on both sides of the one-second
  // delay after which a block takes its saved start.
  for (float seconds : {0.25f, 0.5f, 1.5f}) {
    rig.seconds(seconds);
    EXPECT_EQ(rock->start_vector, Vec3(50.f, -5.f, 8.f)) << "after " << seconds << " s more";
    EXPECT_GT(rock->get_build_process(), 0.f) << "after " << seconds << " s more";
    // Looks for the full record, so the local position and the start must both survive, not just
    // the progress.
    EXPECT_NE(rig.data.save_text().find(kRock), std::string::npos) << "after " << seconds << " s";
  }
}

// A save that fails leaves the previous one whole, says why, and never claims to have saved.
TEST(SaveGame, AFailedSaveKeepsThePreviousSaveAndSaysSo) {
  test::TempFolder temp;
  SaveRig rig;
  Game_Info& info = choose_new_game(rig.scene, 1, 0);
  info.save_path = (temp.path() / "colony_savegame.dat").string();
  ASSERT_TRUE(rig.data.save_game());
  EXPECT_EQ(rig.data.save_game_path, info.save_path) << "the menu's choice decides the file";
  const std::string previous = contents(info.save_path);
  // rfind from position 0 matches only at the very start, so this tests the header alone.
  ASSERT_EQ(previous.rfind("2;0\n", 0), 0u);
  // The world changes after the first save. Without that, a failed save that did overwrite the
  // file could leave the same text and go unnoticed.
  populate(rig);
  struct Case {
    const char* name;
    void (*set)(test::FaultyFileOps&);
    const char* reason;
  };
  // The first case fails while writing, since the populated save needs far more than 64, and the
  // second fails on creating the file. Both have to end with the old save intact.
  const Case cases[] = {
      {"disk full part-way", [](test::FaultyFileOps& ops) { ops.space = 64; },
       "No space left on device"},
      {"folder unwritable", [](test::FaultyFileOps& ops) { ops.create_error = EACCES; },
       "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FaultyFileOps ops;
    c.set(ops);
    // ops lives only for this pass, so the pointer must be set anew for each case and cleared
    // after the loop before the next save.
    rig.data.file_ops = &ops;
    test::LogCapture log;
    EXPECT_FALSE(rig.data.save_game());
    EXPECT_NE(rig.data.save_error.find(c.reason), std::string::npos) << rig.data.save_error;
    EXPECT_NE(log.text().find("Save Error"), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find("saved "), std::string::npos);
    EXPECT_EQ(contents(info.save_path), previous);
    // One entry means that the failed attempt left no temporary beside the save.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
  }
  rig.data.file_ops = nullptr;
  EXPECT_TRUE(rig.data.save_game());
  // A save that works also clears the reason left by the failed one before it.
  EXPECT_TRUE(rig.data.save_error.empty());
  EXPECT_EQ(contents(info.save_path), kSaved);
}

// Follows ant_queen without a check, so a test has to assert that there is a queen first.
float energy_of(SaveRig& rig) {
  return rig.colony.ant_queen->get_component<Ant_Queen_Brain>()->enegy_level;
}

bool logged(const std::string& log, const std::string& text) {
  return log.find(text) != std::string::npos;
}

// The reader's tolerance, line by line: short lines take defaults, bad ones are skipped with a
// log line naming them, and reading goes on.
TEST(SaveReader, EachLineIsReadOnItsOwnWithDefaultsForShortOnes) {
  struct Case {
    const char* name;
    const char* lines;  // after the header
    // Runs after the load with the rig and the captured log. The lambdas capture nothing, which
    // lets them convert to this plain function pointer.
    void (*check)(SaveRig& rig, const std::string& log);
  };
  const Case cases[] = {
      {"p with 5 fields keeps farest_z", "p;1;2;3;0.25\n",
       [](SaveRig& rig, const std::string&) {
         EXPECT_EQ(rig.player.enegy_level, 0.25f);
         // 77 was set before the load, so finding it again shows that a missing field leaves the
         // value alone and does not reset it.
         EXPECT_EQ(rig.player.farest_z, 77.f);
         EXPECT_EQ(rig.player_object.transform().position(), Vec3(1.f, 2.f, 3.f));
       }},
      {"q with 5 fields starts full", "q;9;9;9;1\n",
       [](SaveRig& rig, const std::string&) {
         ASSERT_TRUE(rig.colony.ant_queen);
         EXPECT_EQ(energy_of(rig), 1.f);
         // The queen is placed at the nest; the 9;9;9 of her own record does not move her there.
         EXPECT_EQ(rig.colony.ant_queen->transform().position(), SaveRig::kNest);
       }},
      {"q with a bad energy starts full", "q;9;9;9;1;much\n",
       [](SaveRig& rig, const std::string& log) {
         ASSERT_TRUE(rig.colony.ant_queen);
         EXPECT_EQ(energy_of(rig), 1.f);
         // A bad energy falls back in silence, unlike the bad caste in the next case, which
         // refuses the record and logs it.
         EXPECT_FALSE(logged(log, "Read Error"));
       }},
      {"q with a non-integer caste makes no queen", "q;9;9;9;1.5;0.3\n",
       [](SaveRig& rig, const std::string& log) {
         EXPECT_FALSE(rig.colony.ant_queen);
         EXPECT_TRUE(logged(log, "Read Error: line 2"));
       }},
      {"a with 5 fields is no soldier", "a;1;2;3;1\n",
       [](SaveRig& rig, const std::string&) {
         ASSERT_EQ(rig.colony.nest_ant.size(), 1u);
         EXPECT_FALSE(rig.colony.nest_ant[0]->is_soldier);
         EXPECT_EQ(rig.colony.nest_ant[0]->transform().position(), Vec3(1.f, 2.f, 3.f));
       }},
      {"aq and am never restore the soldier flag", "aq;1;2;3;1;True\nam;1;2;3;0;True\n",
       [](SaveRig& rig, const std::string&) {
         ASSERT_EQ(rig.colony.queen_ant.size(), 1u);
         ASSERT_EQ(rig.colony.male_ant.size(), 1u);
         EXPECT_FALSE(rig.colony.queen_ant[0]->is_soldier);
         EXPECT_FALSE(rig.colony.male_ant[0]->is_soldier);
       }},
      {"a caste that files the ant nowhere is refused", "a;1;2;3;7;False\n",
       [](SaveRig& rig, const std::string& log) {
         // Both tags are counted because a refused ant must not remain in the scene under either,
         // even when no colony list holds it.
         EXPECT_EQ(rig.count("worker") + rig.count("soldier"), 0u);
         EXPECT_TRUE(logged(log, "Read Error"));
       }},
      {"l with 4 fields is half grown and half fed", "l;1;2;3\nl;1;2;3;x;0.9\n",
       [](SaveRig& rig, const std::string& log) {
         size_t larvae = 0;
         for (const Larva_Brain* larva : rig.scene.find_components<Larva_Brain>()) {
           // The template larva is in the scene too and would spoil the count and the values.
           if (larva->is_template) continue;
           ++larvae;
           EXPECT_EQ(larva->growth, 0.5f);
           // The second line has a readable 0.9 for food after a bad growth, and still gets 0.5
           // for both. One bad field makes the pair fall back.
           EXPECT_EQ(larva->food, 0.5f);
         }
         EXPECT_EQ(larvae, 2u);
         EXPECT_FALSE(logged(log, "Read Error"));
       }},
      {"an unknown tag is ignored", "zz;1;2;3;4\nfa;1;2;3\n",
       [](SaveRig& rig, const std::string& log) {
         EXPECT_EQ(rig.colony.apple_list.size(), 1u);
         EXPECT_FALSE(logged(log, "Read Error"));
       }},
      {"a bad position is a Read Error and reading goes on", "fa;1;two;3\nzz;;;\nfb;1;2;3\n",
       [](SaveRig& rig, const std::string& log) {
         EXPECT_TRUE(rig.colony.apple_list.empty());
         EXPECT_EQ(rig.colony.berry_list.size(), 1u);
         // Fields are counted from 0 with the tag as field 0, so in fa;1;two;3 the bad one is
         // field 2.
         EXPECT_TRUE(logged(log, "Read Error: line 2: field 2 is not a number"));
         // An unknown tag is ignored only if its position reads well: zz;1;2;3;4 passes quietly,
         // while zz;;; is an error.
         EXPECT_TRUE(logged(log, "Read Error: line 3"));
       }},
      {"a short stc sets the counters it has", "stc;4;5;6\n",
       [](SaveRig& rig, const std::string&) {
         // The counters start at 9, so the last four show that a short record leaves them alone
         // and does not zero them.
         EXPECT_EQ(rig.colony.killed_insect, (std::array<int, 7>{4, 5, 6, 9, 9, 9, 9}));
       }},
      {"food sources and walls say error", "fssu;1;2;3;1\nwall;1;2;3;0;x;0\n",
       [](SaveRig& rig, const std::string& log) {
         EXPECT_TRUE(rig.sources.food_sources.empty());
         EXPECT_TRUE(rig.colony.nest_wall.empty());
         EXPECT_TRUE(logged(log, "error: line 2"));
         EXPECT_TRUE(logged(log, "error: line 3"));
         // The search minds case. These two records log a lowercase error, which tells them apart
         // from the Read Error of the others.
         EXPECT_FALSE(logged(log, "Read Error"));
       }},
      {"an unfinished piece whose rocks are gone keeps the template's",
       "n;50;0;0;Cave;0;0;0;False\n",
       [](SaveRig& rig, const std::string&) {
         ASSERT_EQ(rig.nest.chmaber_list.size(), 5u);
         const auto* chamber = rig.nest.chmaber_list[4]->get_component<Chamber>();
         EXPECT_FALSE(chamber->is_active);
         ASSERT_EQ(chamber->rock.size(), 2u);
         // This is where the template's first rock stands, so the piece can still be dug out
         // though its record has no rock fields.
         EXPECT_EQ(chamber->rock[0]->transform().local_position(), Vec3(0.f, 0.f, 2.f));
       }},
      {"a piece named after anything but a nest piece is refused",
       "n;50;0;0;player;0;0;0;True\nn;50;0;0;Colon;0;0;0;True\n",
       [](SaveRig& rig, const std::string& log) {
         // Still the nest's own four: neither name may add a piece, even though player names
         // something other than a nest piece.
         EXPECT_EQ(rig.nest.chmaber_list.size(), 4u);
         EXPECT_EQ(rig.count("player"), 0u);
         EXPECT_TRUE(logged(log, "Read Error: line 3"));
       }},
      {"only the header rebuilds nothing", "",
       [](SaveRig& rig, const std::string& log) {
         EXPECT_FALSE(rig.colony.ant_queen);
         EXPECT_TRUE(rig.colony.ants.empty());
         EXPECT_TRUE(rig.colony.larva.empty());
         EXPECT_EQ(rig.nest.chmaber_list.size(), 4u);
         // Loading must leave the nest's own pieces alive, not merely listed.
         for (const auto& own : rig.nest.chmaber_list) EXPECT_TRUE(own);
         EXPECT_EQ(rig.data.is_sandbox_mode, 1);
         // The missing first letter makes the search match both Error and error.
         EXPECT_FALSE(logged(log, "rror"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveRig rig;
    // Values that no case writes, so a check can tell a field that was left alone from one set to
    // a default.
    rig.player.farest_z = 77.f;
    rig.colony.killed_insect.fill(9);
    test::LogCapture log;
    ASSERT_TRUE(rig.data.load_save_text(std::string("2;1\n") + c.lines));
    c.check(rig, log.text());
  }
}

TEST(SaveReader, AFirstLineThatDoesNotParseStopsTheLoadWithAReason) {
  // In turn: no text, an empty line, a species that is no number, a missing sandbox field and one
  // that is no number. Each must stop the load, since a header has no defaults.
  for (const char* text : {"", "\n", "x;0\np;1;2;3;1;1\n", "1\n", "1;sandbox\n"}) {
    SCOPED_TRACE(text);
    SaveRig rig;
    test::LogCapture log;
    EXPECT_FALSE(rig.data.load_save_text(text));
    EXPECT_FALSE(rig.data.load_error.empty());
    EXPECT_TRUE(logged(log.text(), "Read Error"));
    // The third text has a good p record after its bad header. The player must not have moved to
    // 1, 2, 3, which shows that nothing after the header was applied.
    EXPECT_FALSE(rig.player_object.transform().position() == Vec3(1.f, 2.f, 3.f));
  }
}

// The menu picks the scene from the first field; a file without lines means the first species.
TEST(SaveReader, TheSpeciesComesFromTheFirstField) {
  test::TempFolder temp;
  // A file that is there but empty gives 1, while a first field that is no number gives no value
  // at all.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"3;0\nq;0;0;0;1;1\n", 3}, {"", 1}, {"ant;0\n", std::nullopt}};
  for (const auto& [text, index] : cases) {
    const fs::path file = temp.path() / "x_savegame.dat";
    // The unnamed stream closes at the end of this statement, so the text is on disk before it is
    // read. Truncating removes the previous case's text, as all cases share one file.
    std::ofstream(file, std::ios::trunc) << text;
    EXPECT_EQ(Data_Manager::read_ant_species(file.string()), index) << text;
  }
  // A file that does not exist gives no value, unlike an empty one.
  EXPECT_EQ(Data_Manager::read_ant_species((temp.path() / "none").string()), std::nullopt);
}

// After a failed load the file is still the player's game: no save may write over it.
TEST(SaveGame, AGameWhoseFileCouldNotBeReadNeverOverwritesIt) {
  test::TempFolder temp;
  const fs::path file = temp.path() / "broken_savegame.dat";
  std::ofstream(file) << "garbage\n";
  SaveRig rig;
  EXPECT_FALSE(rig.data.load_saved_game(file.string()));
  // Points the save at the very file that failed to load. Otherwise the file could stay unchanged
  // merely because the save went elsewhere.
  rig.data.save_game_path = file.string();
  EXPECT_FALSE(rig.data.save_game());
  EXPECT_EQ(contents(file), "garbage\n");
}

// A save killed part-way leaves its temporary beside the saves; the next start clears it and
// lists only saves.
TEST(SaveGame, StartListsTheSavesAndClearsLeftoversOfKilledSaves) {
  test::TempFolder temp;
  for (const char* name :
       {"a_savegame.dat", "b_savegame.dat", ".a_savegame.dat.part-999999999", "notes.txt"})
    std::ofstream(temp.path() / name) << "1;0\n";
  SaveRig rig;
  // The folder and name must be set before the first step, because the path is built from them and
  // leftovers are cleared when the manager starts.
  rig.data.data_folder = temp.path();
  rig.data.save_game_name = "lone";
  rig.seconds(SaveRig::kStep);
  EXPECT_EQ(rig.data.save_game_path, (temp.path() / "lone.dat").string());
  EXPECT_FALSE(fs::exists(temp.path() / ".a_savegame.dat.part-999999999"));
  // The list holds bare file names in this order. notes.txt is left out, and lone.dat has not been
  // written yet.
  EXPECT_EQ(rig.data.check_saves(), (std::vector<std::string>{"a_savegame.dat", "b_savegame.dat"}));
}

// After a piece is taken out in the nest view, the added pieces are rebuilt from a fresh save:
// the removed one stays away, the others come back where they were, a moment later.
TEST(SaveGame, ReloadingTheChambersRebuildsThoseStillListed) {
  test::TempFolder temp;
  SaveRig rig;
  rig.data.data_folder = temp.path();
  rig.data.save_game_name = "nest";
  Loader& l = rig.loader;
  // With four pieces of the nest's own before them, these land at index 4, 5 and 6.
  for (float x : {50.f, 60.f, 70.f})
    l.generate_nest("Cave", true, {x, -5.f, 10.f}, kZero, kZero, kZero, kZero, kZero);
  // The pieces have to start before the reload, as a finished piece books its places only then.
  rig.seconds(SaveRig::kStep);
  // the nest view takes the second added piece away
  rig.scene.destroy(rig.nest.chmaber_list[5]);
  rig.nest.chmaber_list.erase(rig.nest.chmaber_list.begin() + 5);
  rig.data.reloade_chambers("");
  EXPECT_TRUE(fs::exists(temp.path() / "nest.dat"));
  // The added pieces leave the list at once and only the nest's own four remain until the rebuild.
  EXPECT_EQ(rig.nest.chmaber_list.size(), 4u);
  // The booked places are emptied as well, since each finished piece books its own again when it
  // starts.
  EXPECT_TRUE(rig.colony.nest_chambers.empty());
  rig.seconds(0.2f);
  EXPECT_EQ(rig.nest.chmaber_list.size(), 4u) << "not before 0.3 s";
  // The waits now add up to 0.4 s, past the 0.3 s delay.
  rig.seconds(0.2f);
  ASSERT_EQ(rig.nest.chmaber_list.size(), 6u);
  EXPECT_EQ(rig.nest.chmaber_list[4]->transform().position(), Vec3(50.f, -5.f, 10.f));
  EXPECT_EQ(rig.nest.chmaber_list[5]->transform().position(), Vec3(70.f, -5.f, 10.f));
  // Counts objects and not list entries, so an old piece left in the scene beside its rebuilt copy
  // would show up here.
  EXPECT_EQ(rig.count("Cave"), 2u);
}

// Dirt thrown when a piece was finished was saved with the world; reading the finished piece
// back must not throw it again, or every load would scatter more of it.
TEST(SaveReader, AFinishedPieceReadBackThrowsNoDirt) {
  SaveRig rig;
  GameObject& dirt = rig.make_template("loose_dirt");
  const GameObject* cave = rig.scene.find_including_inactive("Cave");
  ASSERT_NE(cave, nullptr);
  // Gives the template's rocks dirt that can be counted. Without it no piece could throw any and
  // the zero below would prove nothing.
  for (const Ref<GameObject>& rock : cave->get_component<Chamber>()->rock)
    rock->get_component<DirtBlock>()->dirt_pice = Ref<GameObject>(dirt);

  ASSERT_TRUE(rig.data.load_save_text("2;0\nn;60;-5;10;Cave;0;0;0;True\n"));
  rig.seconds(SaveRig::kStep);
  ASSERT_EQ(rig.nest.chmaber_list.size(), 5u);
  const auto* loaded = rig.nest.chmaber_list[4]->get_component<Chamber>();
  EXPECT_TRUE(loaded->is_active);
  // The entries may stay in the list, but each must refer to a rock that is gone.
  for (const Ref<GameObject>& rock : loaded->rock)
    EXPECT_FALSE(rock) << "a finished piece keeps no rock";
  EXPECT_EQ(rig.count("loose_dirt"), 0u);

  // Finished at once as a sandbox build does, the same piece throws its rocks' dirt.
  GameObject& built = rig.scene.instantiate(*cave, {80.f, -5.f, 10.f}, math::from_euler({}));
  // The counterpart to the load: the same template does throw dirt here, so the zero above comes
  // from the way a saved piece is read back.
  built.get_component<Chamber>()->initiate(true);
  rig.seconds(SaveRig::kStep);
  // Two rocks, each turned into the full number of pieces.
  EXPECT_EQ(rig.count("loose_dirt"), 2u * Chamber::kDirtWhenFinishedAtOnce);
}

// Angles through a float quaternion and back may change in their seventh digit; a loaded wall or
// piece is written with the angles it was read with until it turns.
TEST(SaveReader, LoadedAnglesAreWrittenBackAsReadUntilTheObjectTurns) {
  const std::string records =
      "wall;1;2;3;6.749284;322.6655;157.3423\n"
      "n;50;-5;10;Cave;10.1;200.3;0.7;True\n";
  SaveRig rig;
  ASSERT_TRUE(rig.data.load_save_text("2;0\n" + records));
  rig.seconds(SaveRig::kStep);
  const std::string saved = rig.data.save_text();
  // Both records come last in the save, in this order, so its tail must equal the text that was
  // read.
  EXPECT_EQ(saved.substr(saved.size() - records.size()), records);
  // Only the wall turns. Its read angles must give way to the new ones, while the piece keeps
  // 200.3, so the angles are remembered for each object by itself.
  rig.colony.nest_wall[0]->transform().set_rotation(math::from_euler({0.f, 90.f, 0.f}));
  const std::string turned = rig.data.save_text();
  EXPECT_EQ(turned.find("322.6655"), std::string::npos) << turned;
  EXPECT_NE(turned.find("200.3"), std::string::npos) << turned;
}

// A piece whose rocks are gone though it never became finished is written "False" with no rock
// fields: 9 fields, as a finished one.
TEST(SaveWriter, AnUnfinishedPieceWithoutRocksHasNineFields) {
  SaveRig rig;
  GameObject* piece = rig.loader.generate_nest("Cave", false, {50.f, -5.f, 10.f}, kZero, kZero,
                                               kZero, kZero, kZero);
  ASSERT_TRUE(piece);
  // Destroys the rocks directly and not by digging or initiate, so nothing marks the piece as
  // finished. Their entries stay listed, and the writer has to pass over them.
  for (const Ref<GameObject>& rock : piece->get_component<Chamber>()->rock) rig.scene.destroy(rock);
  rig.seconds(SaveRig::kStep);
  const std::string saved = rig.data.save_text();
  const std::string line = "n;50;-5;10;Cave;0;0;0;False\n";
  // Reading this line back gives the piece its template's rocks again, as the reader's case
  // without rock fields shows.
  EXPECT_EQ(saved.substr(saved.size() - line.size()), line);
}

}  // namespace
}  // namespace myrmex
