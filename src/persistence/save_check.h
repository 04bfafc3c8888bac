#pragma once
// What a save file holds, as a load would read it: the records by tag, and every line the reader
// would skip with its number and why. Nothing is built: the lines are only read.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/save_records.h"

namespace myrmex {

struct SkippedLine {
  size_t line = 0;  // from 1
  std::string why;
};

struct SaveCheck {
  // Empty when the file could be read and its first line parses; else why it cannot be loaded.
  std::string error;
  std::optional<SaveHeader> header;
  std::map<std::string, int> records;  // lines a load acts on, by tag
  std::vector<SkippedLine> skipped;    // in file order; the first line too when it is bad
  size_t lines = 0;

  bool loads() const { return error.empty(); }
  bool clean() const { return loads() && skipped.empty(); }
};

SaveCheck check_save_text(std::string_view text);
SaveCheck check_save_file(const std::filesystem::path& path);

}  // namespace myrmex
