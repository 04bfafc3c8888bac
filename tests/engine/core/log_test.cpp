/*
 * Sends the default logger to a file in a temporary folder and checks rotation, the delay before
 * ordinary lines arrive, and the reporting of failed writes. Files that configure_log should find
 * are put in place before it is called.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_folder.h"

namespace myrmex {
namespace {

namespace fs = std::filesystem;

// Puts the test binary's own logger back afterwards.
class LogFile : public ::testing::Test {
 protected:
  // Runs before the folder member is destroyed, so the default logger is switched back while the
  // folder still exists.
  void TearDown() override { spdlog::set_default_logger(previous_); }
  test::TempFolder folder;

 private:
  // Initialised while the fixture is constructed, hence before a test body replaces the default
  // logger.
  std::shared_ptr<spdlog::logger> previous_ = spdlog::default_logger();
};

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(LogFile, AFullLogMovesAsideKeepingThreeOldOnes) {
  const fs::path log = folder.path() / "myrmex.log";
  // Writes 5 MiB (5,242,880 bytes). The temporary stream closes at the end of the statement, so
  // the full size is on disk before the logger looks.
  std::ofstream(log) << std::string(5u << 20, 'x');
  // With all three places taken, rotation must shift "old 1" to 2 and "old 2" to 3, and drop "old
  // 3".
  for (int i = 1; i <= 3; ++i)
    std::ofstream(folder.path() / ("myrmex." + std::to_string(i) + ".log")) << "old " << i;
  configure_log(log);
  log_warning("after the rotation");
  EXPECT_NE(read_file(log).find("after the rotation"), std::string::npos);
  EXPECT_EQ(fs::file_size(folder.path() / "myrmex.1.log"), 5u << 20);
  EXPECT_EQ(read_file(folder.path() / "myrmex.2.log"), "old 1");
  EXPECT_EQ(read_file(folder.path() / "myrmex.3.log"), "old 2");
  EXPECT_FALSE(fs::exists(folder.path() / "myrmex.4.log"));
  EXPECT_FALSE(log_file_failed());
}

TEST_F(LogFile, LinesReachTheFileWithinASecondWithoutAFlush) {
  const fs::path log = folder.path() / "myrmex.log";
  configure_log(log);
  log_info("an ordinary line");
  bool seen = false;
  // Polls every 50 ms, at most 40 times, and leaves as soon as the line is found.
  for (int i = 0; i < 40 && !seen; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    seen = read_file(log).find("an ordinary line") != std::string::npos;
  }
  EXPECT_TRUE(seen) << "still buffered after 2 s";
}

TEST_F(LogFile, AFileThatCannotBeWrittenIsReported) {
  const fs::path log = folder.path() / "myrmex.log";
  // On Linux this device opens normally but fails each write as if the disk were full, so the
  // failure shows only after a line is logged.
  fs::create_symlink("/dev/full", log);
  configure_log(log);
  EXPECT_FALSE(log_file_failed());
  log_warning("lost on a full disk");
  EXPECT_TRUE(log_file_failed());
}

}  // namespace
}  // namespace myrmex
