/*
 * Checks name patterns, the data folder and the settings kept in it. DataFolder confines file
 * access to plain names below its root, and SettingsStore saves and loads its keys through such a
 * folder. Results are read back from disk, for settings through a second store, so that values
 * held in memory cannot hide a failed write. The final test covers which existing folders may be
 * claimed at all.
 */
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "engine/files/data_folder.h"
#include "engine/files/settings_store.h"
#include "support/faulty_file_ops.h"
#include "support/temp_folder.h"

namespace myrmex {
namespace {

TEST(Glob, Patterns) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  // A star may match nothing, a question mark needs exactly one character, and the pattern must
  // cover the whole text, so a trailing ".tmp1" is refused. "*a*b" fails on "xxbxxa" because no b
  // follows the a.
  for (Case c : {Case{"*savegame.dat", "Colony_savegame.dat", true},
                 Case{"*savegame.dat", "savegame.dat", true},
                 Case{"*savegame.dat", "Colony_savegame.dat.tmp1", false}, Case{"a?c", "abc", true},
                 Case{"a?c", "ac", false}, Case{"*", "", true}, Case{"*a*b", "xxaxxb", true},
                 Case{"*a*b", "xxbxxa", false}})
    EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " vs " << c.text;
}

TEST(DataFolder, ListsByPatternReadsAndWritesAtomically) {
  test::TempFolder temp;
  // Neither "nested" nor "myrmex" exists yet, so ensure_exists() has to create both levels.
  DataFolder folder(temp.path() / "nested" / "myrmex");
  ASSERT_TRUE(folder.ensure_exists());
  ASSERT_TRUE(folder.write_lines("b_savegame.dat", {"2;1;0", "queen;1;2;3"}));
  // No lines still make a file, which the listing below must show. It comes first there although
  // it was written second, as the list is ordered by name.
  ASSERT_TRUE(folder.write_lines("a_savegame.dat", {}));
  ASSERT_TRUE(folder.write_lines("settings.cfg", {"x=i:1"}));
  EXPECT_EQ(folder.list("*savegame.dat"),
            (std::vector<std::string>{"a_savegame.dat", "b_savegame.dat"}));

  ASSERT_TRUE(folder.write_lines("b_savegame.dat", {"replaced"}));
  LinesResult read = folder.read_lines("b_savegame.dat");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.lines, std::vector<std::string>{"replaced"});
  // nothing but the files themselves is left behind
  int entries = 0;
  // Adds 1 for each regular file: the two saves and settings.cfg make 3, so a leftover temporary
  // would raise the sum.
  for (auto& e : std::filesystem::directory_iterator(folder.root())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 3);

  EXPECT_TRUE(folder.remove("a_savegame.dat"));
  EXPECT_FALSE(folder.exists("a_savegame.dat"));
  EXPECT_FALSE(folder.remove("a_savegame.dat")) << "deleting a missing file is reported";
}

TEST(DataFolder, RefusesNamesThatLeaveTheFolderAndReportsIoErrors) {
  test::TempFolder temp;
  DataFolder folder(temp.path());
  // Each name is tried on write, read and remove, since every one of these turns a name into a
  // path and has to refuse it separately.
  for (const char* bad : {"../escape_savegame.dat", "/etc/passwd", "a/b", "..", ""}) {
    EXPECT_FALSE(folder.write_lines(bad, {"x"})) << bad;
    EXPECT_FALSE(folder.read_lines(bad).ok()) << bad;
    EXPECT_FALSE(folder.remove(bad)) << bad;
  }
  // A false result alone would not show that nothing was written outside the folder.
  EXPECT_FALSE(std::filesystem::exists(temp.path().parent_path() / "escape_savegame.dat"));
  LinesResult missing = folder.read_lines("missing_savegame.dat");
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.error.find("missing_savegame.dat"), std::string::npos);
  // a folder where a file should be cannot be written over
  std::filesystem::create_directory(temp.path() / "taken");
  std::filesystem::create_directory(temp.path() / "taken" / "inside");
  EXPECT_FALSE(folder.write_lines("taken", {"x"}));
}

TEST(SettingsStore, PersistsIntsAndFloats) {
  test::TempFolder temp;
  {
    // The store lives in its own block, so the one created after it can know the values only from
    // the file.
    SettingsStore settings{DataFolder(temp.path())};
    EXPECT_EQ(settings.get_int("quality", 3), 3);
    settings.set_int("quality", 5);
    settings.set_float("viewdist", 0.35f);
    ASSERT_TRUE(settings.save());
  }
  SettingsStore reread{DataFolder(temp.path())};
  EXPECT_EQ(reread.get_int("quality", 0), 5);
  EXPECT_FLOAT_EQ(reread.get_float("viewdist", 1.f), 0.35f);
  EXPECT_TRUE(reread.has_key("quality"));
  EXPECT_FALSE(reread.has_key("shadow"));
}

// Settings are replaced whole and synced like saved games: whichever step fails, the store says
// so and the settings written before are read back as they were, with no half file beside them.
TEST(SettingsStore, AFailedSaveKeepsTheLastSettingsWhole) {
  struct Case {
    const char* name;
    void (*set)(test::FaultyFileOps&);
  };
  const Case cases[] = {
      {"disk full part-way", [](test::FaultyFileOps& ops) { ops.space = 12; }},
      {"folder refuses", [](test::FaultyFileOps& ops) { ops.create_error = EACCES; }},
      {"sync fails", [](test::FaultyFileOps& ops) { ops.sync_error = EIO; }},
      {"rename fails", [](test::FaultyFileOps& ops) { ops.rename_error = EXDEV; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder temp;
    SettingsStore settings{DataFolder(temp.path())};
    settings.set_int("quality_mode", 1);
    settings.set_float("viewdist", 100.f);
    ASSERT_TRUE(settings.save());
    // Two keys change and one is new, so a partly applied save would show up either as a new value
    // or as an extra key.
    settings.set_int("quality_mode", 3);
    settings.set_float("viewdist", 200.f);
    settings.set_float("grass", 1.f);
    test::FaultyFileOps ops;
    c.set(ops);
    EXPECT_FALSE(settings.save(ops));
    // Here the defaults of -1 tell a lost key apart from the old values 1 and 100.
    SettingsStore reread{DataFolder(temp.path())};
    EXPECT_EQ(reread.get_int("quality_mode", -1), 1);
    EXPECT_FLOAT_EQ(reread.get_float("viewdist", -1.f), 100.f);
    EXPECT_FALSE(reread.has_key("grass"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(temp.path())) ++files;
    EXPECT_EQ(files, 1u) << "no temporary left";
  }
}

TEST(SettingsStore, CorruptFileGivesDefaults) {
  // One bad line discards the whole file: the first case has a valid quality of 5 before the
  // garbage, yet the default 2 is returned. The others have a value that is no number, a missing
  // key and an unknown type letter.
  for (const char* content : {"quality=i:5\ngarbage\n", "quality=i:five\n", "=i:1\n", "q=x:1\n"}) {
    test::TempFolder temp;
    std::ofstream(temp.path() / SettingsStore::kFileName) << content;
    SettingsStore settings{DataFolder(temp.path())};
    EXPECT_EQ(settings.get_int("quality", 2), 2) << content;
    EXPECT_FALSE(settings.has_key("quality")) << content;
  }
}

// The game writes only into a folder it made or was given empty; anything else stays untouched.
TEST(DataFolder, ClaimsOnlyNewEmptyOrItsOwnFolders) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    // A std::function, because with_file returns a lambda with a capture, which does not convert
    // to a plain function pointer.
    std::function<void(const fs::path&)> prepare;
    bool default_location;
    bool taken;
  };
  auto with_file = [](const char* name) {
    // Only the pointer is captured, so the name must outlive the lambda, as string literals do.
    return [name](const fs::path& p) {
      fs::create_directories(p);
      std::ofstream(p / name) << "x";
    };
  };
  // Foreign files rule a folder out unless it is the default location; elsewhere a folder that is
  // not empty needs the marker.
  const Case cases[] = {
      {"a new folder", [](const fs::path&) {}, false, true},
      {"an empty folder", [](const fs::path& p) { fs::create_directories(p); }, false, true},
      {"a folder it marked before", with_file(DataFolder::kMarkerName), false, true},
      {"someone else's folder", with_file("thesis.txt"), false, false},
      {"the default location with files", with_file("myrmex.log"), true, true},
      {"a file at the path", [](const fs::path& p) { std::ofstream(p) << "x"; }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder temp;
    // The path lies one level below the temporary folder, so that it does not exist until
    // prepare() makes it.
    const fs::path root = temp.path() / "data";
    c.prepare(root);
    const FileResult claimed = DataFolder(root).claim(c.default_location);
    EXPECT_EQ(static_cast<bool>(claimed), c.taken) << claimed.error;
    // The marker must be there exactly when the claim succeeds, so a refused folder gets nothing
    // written into it. Where root is itself a file, this check simply yields false.
    EXPECT_EQ(fs::is_regular_file(root / DataFolder::kMarkerName), c.taken);
    if (!c.taken) {
      // The message must name the refused path, so that the user can tell which folder was meant.
      EXPECT_NE(claimed.error.find(root.string()), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace myrmex
