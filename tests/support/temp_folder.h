/*
 * Ties a randomly named folder to the lifetime of one object, so a test can write files and leave
 * the clean-up to scope exit.
 */
#pragma once
// A fresh, empty folder under the system temp dir, removed afterwards.

#include <filesystem>
#include <random>
#include <string>

namespace myrmex::test {

class TempFolder {
 public:
  TempFolder() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("myrmex-test-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // With an error code the removal reports failure without throwing a filesystem error out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would share the path, and whichever object died first would delete the other's folder.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace myrmex::test
