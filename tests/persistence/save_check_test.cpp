/*
 * Feeds short save texts and files to the checker and compares its verdict. A bad first line or
 * missing content stops a save from loading and sets error, while a bad record is skipped and
 * listed with its line and reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "persistence/save_check.h"
#include "support/temp_folder.h"

namespace myrmex {
namespace {

TEST(SaveCheck, CountsTheRecordsAndNamesEverySkippedLine) {
  const SaveCheck check = check_save_text(
      "1;0\n"
      "q;0;0;0;1;1\n"
      "a;1;2;3;0;False\n"
      "a;1;2;3;1\n"
      "a;1;2;3;one\n"     // 5: caste not an integer
      "fa;1;x;3\n"        // 6: bad position
      "hello;1;2;3\n"     // 7: not ours
      "wall;1;2;3;0;0\n"  // 8: short wall
      "l;1;2;3\n"
      "\n");  // 10: empty line
  EXPECT_TRUE(check.loads());
  EXPECT_FALSE(check.clean());
  EXPECT_EQ(check.lines, 10u);
  // Skipped lines are not counted, so "a" is 2 although three lines carry it. Header, 4 records
  // and 5 skipped lines add up to 10.
  EXPECT_EQ(check.records, (std::map<std::string, int>{{"q", 1}, {"a", 2}, {"l", 1}}));
  ASSERT_EQ(check.skipped.size(), 5u);
  // Fields count from 0, the tag being field 0. The short wall has fields 0 to 5, so field 6 is
  // the first one missing.
  const std::pair<size_t, const char*> expected[] = {
      {5, "Read Error: field 4 is not an integer"},
      {6, "Read Error: field 2 is not a number"},
      {7, "tag \"hello\""},
      {8, "error: field 6 missing"},
      {10, "Read Error: field 1 missing"},
  };
  for (size_t i = 0; i < check.skipped.size(); ++i) {
    EXPECT_EQ(check.skipped[i].line, expected[i].first);
    EXPECT_NE(check.skipped[i].why.find(expected[i].second), std::string::npos)
        << check.skipped[i].why;
  }
}

TEST(SaveCheck, AFileThatCannotLoadSaysWhy) {
  const std::pair<const char*, const char*> cases[] = {{"", "empty"},
                                                       {"ants;0\nq;0;0;0;1;1\n", "first line"}};
  for (const auto& [text, why] : cases) {
    const SaveCheck check = check_save_text(text);
    EXPECT_FALSE(check.loads());
    EXPECT_NE(check.error.find(why), std::string::npos) << check.error;
  }
  EXPECT_TRUE(check_save_text("2;1\n").clean());
  test::TempFolder temp;
  EXPECT_FALSE(check_save_file(temp.path() / "missing_savegame.dat").loads());
  std::ofstream(temp.path() / "x_savegame.dat") << "3;0\nfb;1;2;3\n";
  const SaveCheck file = check_save_file(temp.path() / "x_savegame.dat");
  EXPECT_TRUE(file.clean());
  EXPECT_EQ(file.header->scene_index, 3);
}

}  // namespace
}  // namespace myrmex
