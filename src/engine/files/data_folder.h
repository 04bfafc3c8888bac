#pragma once
// The app's private data folder: $XDG_DATA_HOME/myrmex, else ~/.local/share/myrmex, or a folder
// given on the command line (new, empty, or marked as the game's by an earlier start). Files are
// addressed by plain names inside it; a name that could reach outside the folder (a separator,
// "..", an absolute path) is refused. Nothing here throws: failures come back as an error text and
// are logged.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace myrmex {

class FileOps;

struct FileResult {
  bool ok = true;
  std::string error;
  explicit operator bool() const { return ok; }
  static FileResult failure(std::string text) { return {false, std::move(text)}; }
};

struct LinesResult {
  std::vector<std::string> lines;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

class DataFolder {
 public:
  explicit DataFolder(std::filesystem::path root);

  // The default location from the environment; none without XDG_DATA_HOME and HOME.
  static std::optional<std::filesystem::path> default_root();
  // Makes the folder the game's own before anything is written there: creates it, or takes it
  // when it is empty, holds the game's marker file, or is the default location. A folder that
  // holds anything else is refused, so that the game never writes among others' files.
  FileResult claim(bool default_location) const;
  static constexpr const char* kMarkerName = ".myrmex-data";
  const std::filesystem::path& root() const { return root_; }
  // Creates the folder if missing.
  FileResult ensure_exists() const;

  static bool is_safe_name(std::string_view name);
  // Names of regular files in the folder matching a glob pattern ('*' and '?'), sorted.
  std::vector<std::string> list(std::string_view pattern) const;
  bool exists(std::string_view name) const;
  LinesResult read_lines(std::string_view name) const;
  // Replaces the file whole (synced, then renamed over the old one): a crash or a full disk
  // leaves the old file as it was, never half a new one. `ops` are the file calls to use.
  FileResult write_lines(std::string_view name, const std::vector<std::string>& lines) const;
  FileResult write_lines(std::string_view name, const std::vector<std::string>& lines,
                         FileOps& ops) const;
  FileResult remove(std::string_view name) const;
  std::optional<std::filesystem::path> path_of(std::string_view name) const;

 private:
  std::filesystem::path root_;
};

bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace myrmex
