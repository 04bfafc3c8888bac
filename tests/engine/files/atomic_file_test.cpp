/*
 * Checks that a file is replaced as a whole or not at all, and that leftovers of interrupted
 * writes are cleared. Failures are injected through FaultyFileOps, which is handed to the same
 * write function that otherwise uses its default operations. Each test works in its own temporary
 * folder and judges the outcome by the file's contents and the number of entries beside it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/files/atomic_file.h"
#include "support/faulty_file_ops.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace myrmex {
namespace {

// Binary mode keeps the bytes as written. A missing file reads as an empty string, which differs
// from the non-empty texts compared here.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Counts hidden entries too, which matters because the temporaries' names begin with a dot.
size_t files_in(const fs::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(AtomicFile, ReplacesTheFileAndLeavesNothingElse) {
  test::TempFolder temp;
  const fs::path file = temp.path() / "game_savegame.dat";
  ASSERT_TRUE(write_file_atomically(file, "first\n"));
  ASSERT_TRUE(write_file_atomically(file, "second, longer\n"));
  EXPECT_EQ(contents(file), "second, longer\n");
  EXPECT_EQ(files_in(temp.path()), 1u);
}

// Whatever step fails, the previous file stands whole, no temporary is left, and the failure
// says which step and why.
TEST(AtomicFile, AFailedReplacementKeepsThePreviousFile) {
  struct Case {
    const char* name;
    void (*set)(test::FaultyFileOps&);
    const char* reason;
  };
  // The new text has 5000 bytes, so a space of 100 runs out in the middle of the write and 0
  // before its first byte. The reasons are the C library's own wording for each errno, as glibc
  // gives it.
  const Case cases[] = {
      {"disk full part-way", [](test::FaultyFileOps& ops) { ops.space = 100; },
       "No space left on device"},
      {"disk full at once", [](test::FaultyFileOps& ops) { ops.space = 0; },
       "No space left on device"},
      {"folder refuses", [](test::FaultyFileOps& ops) { ops.create_error = EACCES; },
       "Permission denied"},
      {"sync fails", [](test::FaultyFileOps& ops) { ops.sync_error = EIO; }, "Input/output error"},
      {"rename fails", [](test::FaultyFileOps& ops) { ops.rename_error = EXDEV; },
       "Invalid cross-device link"},
  };
  const std::string old_text = "1;0\np;1;2;3;1;200\n";
  const std::string new_text(5000, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder temp;
    const fs::path file = temp.path() / "game_savegame.dat";
    // Written with the default operations, so that a good file stands before the fault is set.
    ASSERT_TRUE(write_file_atomically(file, old_text));
    test::FaultyFileOps ops;
    c.set(ops);
    const FileResult result = write_file_atomically(file, new_text, ops);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    EXPECT_EQ(contents(file), old_text);
    EXPECT_EQ(files_in(temp.path()), 1u) << "no temporary left";
  }
}

TEST(AtomicFile, AFolderThatIsNoFolderFailsCleanly) {
  test::TempFolder temp;
  // The unnamed stream closes at the end of this statement, so "plain" exists as a regular file
  // before the path through it is tried.
  std::ofstream(temp.path() / "plain") << "not a folder";
  const FileResult result =
      write_file_atomically(temp.path() / "plain" / "x_savegame.dat", "1;0\n");
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("Not a directory"), std::string::npos) << result.error;
}

// A save killed part-way leaves its temporary; the next start removes it unless its writer still
// runs, and takes nothing else.
TEST(AtomicFile, StaleTemporariesOfDeadWritersAreRemoved) {
  test::TempFolder temp;
  const pid_t child = fork();
  // _exit skips the exit handlers and buffered output that the child inherited from the test
  // process.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Until it is waited for, an ended child is a zombie that still holds its pid.
  waitpid(child, nullptr, 0);  // its pid is now nobody's
  const std::string dead = ".game_savegame.dat.part-" + std::to_string(child);
  // A temporary with the caller's own pid is removed although that process is running, so the
  // cleanup must not run while this process is writing a file in the same folder.
  const std::string own = ".game_savegame.dat.part-" + std::to_string(getpid());
  const std::string running = ".other_savegame.dat.part-1";  // pid 1 always runs
  // The last three must survive: a real save, a name without the leading dot, and one with no
  // number after "part-".
  for (const std::string& name : {dead, own, running, std::string("game_savegame.dat"),
                                  std::string("notes.part-12"), std::string(".hidden.part-x")})
    std::ofstream(temp.path() / name) << "x";
  EXPECT_TRUE(is_atomic_temporary(dead));
  EXPECT_FALSE(is_atomic_temporary("game_savegame.dat"));
  std::vector<std::string> removed = remove_stale_temporaries(temp.path());
  // Both lists are sorted because pids differ between runs, and as text "1000" comes before "999".
  std::sort(removed.begin(), removed.end());
  std::vector<std::string> expected{dead, own};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  EXPECT_TRUE(fs::exists(temp.path() / running));
  EXPECT_TRUE(fs::exists(temp.path() / "game_savegame.dat"));
  EXPECT_TRUE(fs::exists(temp.path() / "notes.part-12"));
  EXPECT_TRUE(fs::exists(temp.path() / ".hidden.part-x"));
}

}  // namespace
}  // namespace myrmex
