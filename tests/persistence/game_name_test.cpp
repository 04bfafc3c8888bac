#include <gtest/gtest.h>

#include <string>

#include "persistence/game_name.h"

namespace myrmex {
namespace {

struct NameCase {
  std::string typed;
  const char* kept;  // nullptr: refused
};

TEST(GameName, KeepsPlainNamesOfAnyScriptTrimmed) {
  const NameCase cases[] = {
      {"first", "first"},
      {"  first \t", "first"},
      {"Ant colony 2", "Ant colony 2"},
      {"my-colony_1", "my-colony_1"},
      {"Ameisenhügel", "Ameisenhügel"},
      {"муравейник", "муравейник"},
      {"蟻の巣", "蟻の巣"},
      {std::string(40, 'a'), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
      {std::string(41, 'a'), nullptr},
  };
  for (const NameCase& c : cases) {
    const auto kept = checked_game_name(c.typed);
    if (c.kept) {
      ASSERT_TRUE(kept) << c.typed;
      EXPECT_EQ(*kept, c.kept);
    } else {
      EXPECT_FALSE(kept) << c.typed;
    }
  }
  // forty letters of two bytes each are still forty characters
  std::string cyrillic;
  for (int i = 0; i < 40; ++i) cyrillic += "ж";
  EXPECT_TRUE(checked_game_name(cyrillic));
  EXPECT_FALSE(checked_game_name(cyrillic + "ж"));
}

// Whatever is typed, a name either names a file right inside the data folder or is refused.
TEST(GameName, NoHostileNameReachesOutsideTheDataFolder) {
  const std::filesystem::path folder = "/data/myrmex";
  const std::string hostile[] = {
      "",
      "   ",
      ".",
      "..",
      "../escape",
      "a/b",
      "/etc/passwd",
      "..\\..\\x",
      "a\\b",
      "tab\there",
      "new\nline",
      std::string("nul\0byte", 8),
      "bell\x07",
      "del\x7F",
      "c1\xC2\x85",  // U+0085, a control character
      "dots.dat",
      "~",
      "$HOME",
      "*",
      "\xFF\xFE",          // not UTF-8
      "\xC0\xAF",          // '/' written overlong
      "\xE0\x80\xAE",      // '.' written overlong
      "\xED\xA0\x80",      // a lone surrogate
      "trunc\xE8\x9F",     // cut in the middle of a character
      "\xF0\x9F\x90\x9C",  // an emoji is no letter
  };
  for (const std::string& name : hostile) {
    EXPECT_FALSE(checked_game_name(name)) << name;
    EXPECT_FALSE(save_path_for(folder, name)) << name;
  }
  const auto path = save_path_for(folder, " first ");
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, folder / "first_savegame.dat");
  EXPECT_EQ(*save_path_for("/data/myrmex/", "first"), folder / "first_savegame.dat");
}

TEST(GameName, ShownNameDropsOnlyTheFullSuffix) {
  EXPECT_EQ(shown_save_name("first_savegame.dat"), "first");
  EXPECT_EQ(shown_save_name("mysavegame.dat"), "mysavegame.dat");
  EXPECT_EQ(shown_save_name("a_savegame.dat_savegame.dat"), "a_savegame.dat");
}

}  // namespace
}  // namespace myrmex
