#pragma once
// The debug log: plain lines on stderr and in a file of the data folder (once configured).

#include <filesystem>
#include <string_view>

#include <spdlog/spdlog.h>

namespace myrmex {

// Sends the log to stderr only, in the same format as always: for a start that has not yet found
// its data folder.
void configure_log();
// Sends the log to stderr and to `file` (appending; at 5 MB it moves to file.1, keeping three
// old files). Lines reach the file within a second, warnings at once. A file that cannot be
// opened leaves stderr only and says so.
void configure_log(const std::filesystem::path& file);
// True once the log file could not be written (the reason was said on stderr, once).
bool log_file_failed();

template <class... Args>
void log_info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  spdlog::info(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void log_warning(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  spdlog::warn(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void log_error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  spdlog::error(fmt, std::forward<Args>(args)...);
}

}  // namespace myrmex
