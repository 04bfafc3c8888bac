/*
 * Keeps named text files in one folder, passing contents in and out as lists of lines. Reading,
 * writing, existence checks and deletion turn a name into a path through the same check, so a
 * refused name never reaches the file system. Writing first makes sure the folder exists, then
 * joins the lines and hands the text to the atomic replacement. Claiming is a separate step that
 * decides whether a folder may be used and leaves a marker, by which a later claim accepts it
 * although it is no longer empty.
 */
#include "engine/files/data_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/files/atomic_file.h"

namespace fs = std::filesystem;

namespace myrmex {

// Walks both strings and remembers only the latest star. On a mismatch it returns to just after
// that star and lets it swallow one more character. For "*.txt" on "a.b.txt", the star first takes
// "a"; the dot then matches but "b" is not "t", so the star grows to "a.b" and the rest fits.
bool glob_match(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Text is used up here, so a match needs the pattern used up too, apart from trailing stars.
  return p == pattern.size();
}

// A variable that is set but empty counts as unset.
std::optional<fs::path> DataFolder::default_root() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "myrmex";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local/share/myrmex";
  return std::nullopt;
}

DataFolder::DataFolder(fs::path root) : root_(std::move(root)) {}

FileResult DataFolder::claim(bool default_location) const {
  std::error_code ec;
  const fs::path marker = root_ / kMarkerName;
  if (fs::is_directory(root_, ec)) {
    if (fs::is_regular_file(marker, ec)) return {};
    // The value means nothing if the call failed, so the error is looked at before it.
    const bool empty = fs::is_empty(root_, ec);
    if (ec)
      return FileResult::failure("cannot read data folder " + root_.string() + ": " + ec.message());
    // The default location is accepted with files but no marker, and gets its marker below.
    if (!empty && !default_location)
      return FileResult::failure("data folder " + root_.string() +
                                 " holds other files: give a new or empty folder, or one "
                                 "myrmex made");
  } else {
    fs::create_directories(root_, ec);
    if (ec || !fs::is_directory(root_, ec))
      return FileResult::failure("cannot create data folder " + root_.string() + ": " +
                                 (ec ? ec.message() : "not a folder"));
  }
  std::FILE* f = std::fopen(marker.c_str(), "w");
  // Saved at once for the case where fopen failed; later calls may change errno.
  int error = errno;
  bool written = f && std::fputs("Myrmex keeps its saves, settings and log here.\n", f) >= 0;
  if (f) {
    error = errno;
    // The stream is closed whether or not the write succeeded, since fclose comes first in the
    // condition. Output is buffered, so a full disk may show only here. An earlier write error is
    // kept in preference to the one from closing.
    if (std::fclose(f) != 0 && written) {
      written = false;
      error = errno;
    }
  }
  if (!written)
    return FileResult::failure("cannot write in data folder " + root_.string() + ": " +
                               std::strerror(error));
  return {};
}

FileResult DataFolder::ensure_exists() const {
  std::error_code ec;
  fs::create_directories(root_, ec);
  if (ec || !fs::is_directory(root_, ec)) {
    std::string text = "cannot create data folder " + root_.string() + ": " + ec.message();
    log_error("{}", text);
    return FileResult::failure(text);
  }
  return {};
}

// Refusing '/' also rules out absolute paths. Dots inside a longer name are fine: "a..b" passes,
// ".." does not. A NUL would cut the name short when it reaches the system calls.
bool DataFolder::is_safe_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::optional<fs::path> DataFolder::path_of(std::string_view name) const {
  if (!is_safe_name(name)) return std::nullopt;
  return root_ / fs::path(std::string(name));
}

std::vector<std::string> DataFolder::list(std::string_view pattern) const {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    // An error on one entry skips only that entry: increment resets the code before the loop
    // condition reads it.
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().filename().string();
    if (glob_match(pattern, name)) names.push_back(std::move(name));
  }
  // A folder that does not exist yet lists as empty, without a log entry.
  if (ec && ec != std::errc::no_such_file_or_directory)
    log_error("cannot list {}: {}", root_.string(), ec.message());
  // Directory order is unspecified; sorting by bytes makes the result repeatable, with "B" before
  // "a".
  std::sort(names.begin(), names.end());
  return names;
}

bool DataFolder::exists(std::string_view name) const {
  auto path = path_of(name);
  std::error_code ec;
  return path && fs::is_regular_file(*path, ec);
}

// When reading fails part-way, the lines read so far stay in the result beside the error, so
// callers must check ok() first.
LinesResult DataFolder::read_lines(std::string_view name) const {
  LinesResult result;
  auto path = path_of(name);
  if (!path) {
    result.error = "invalid file name: " + std::string(name);
  } else {
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
      result.error = "cannot open " + path->string();
    } else {
      // A last line without a newline is still returned, and a final newline adds no empty line:
      // "a\n\nb\n" gives "a", "" and "b".
      for (std::string line; std::getline(in, line);) {
        // Files with CRLF line ends read the same as those with plain newlines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        result.lines.push_back(std::move(line));
      }
      if (in.bad()) result.error = "cannot read " + path->string();
    }
  }
  if (!result.ok()) log_error("{}", result.error);
  return result;
}

FileResult DataFolder::write_lines(std::string_view name,
                                   const std::vector<std::string>& lines) const {
  return write_lines(name, lines, system_file_ops());
}

FileResult DataFolder::write_lines(std::string_view name, const std::vector<std::string>& lines,
                                   FileOps& ops) const {
  auto path = path_of(name);
  if (!path) {
    log_error("invalid file name: {}", name);
    return FileResult::failure("invalid file name: " + std::string(name));
  }
  // The temporary is created inside this folder, so the folder must exist first. A failure was
  // already logged there.
  if (auto made = ensure_exists(); !made) return made;
  std::string text;
  // Each line gets a newline, the last included, and an empty list makes an empty file. A line
  // that itself contains a newline reads back as several.
  for (const auto& line : lines) {
    text += line;
    text += '\n';
  }
  FileResult written = write_file_atomically(*path, text, ops);
  if (!written) log_error("{}", written.error);
  return written;
}

FileResult DataFolder::remove(std::string_view name) const {
  auto path = path_of(name);
  if (!path) {
    log_error("invalid file name: {}", name);
    return FileResult::failure("invalid file name: " + std::string(name));
  }
  std::error_code ec;
  // False covers both a missing file, which leaves the code clear, and a real failure, which sets
  // it; the message tells them apart.
  if (!fs::remove(*path, ec)) {
    std::string text =
        "cannot delete " + path->string() + (ec ? ": " + ec.message() : ": no such file");
    log_error("{}", text);
    return FileResult::failure(text);
  }
  return {};
}

}  // namespace myrmex
