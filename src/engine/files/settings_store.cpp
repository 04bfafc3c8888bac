/*
 * Keeps int and float settings in a map, writes them as typed text lines and reads them back.
 * Loading parses into a separate map that replaces the store's values only when every line was
 * good, so one bad line discards the whole file. The letter before the colon carries the type from
 * saving to loading, and a value read as the other type is converted.
 */
#include "engine/files/settings_store.h"

#include <charconv>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/files/atomic_file.h"

namespace myrmex {

namespace {
// Succeeds only when the number fills the whole text: "42" passes, while "42x", an empty text or a
// value out of T's range fails.
template <class T>
bool parse_number(std::string_view text, T& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc{} && end == text.data() + text.size();
}
}  // namespace

void SettingsStore::load() {
  values_.clear();
  if (!folder_ || !folder_->exists(kFileName)) return;
  LinesResult read = folder_->read_lines(kFileName);
  if (!read.ok()) return;
  std::map<std::string, std::variant<int, float>> parsed;
  for (const std::string& line : read.lines) {
    if (line.empty()) continue;
    size_t eq = line.find('=');
    // The shortest line to pass here is "k=i:" (eq 1, size 4); its empty value then fails in
    // parse_number.
    bool good = eq != std::string::npos && eq > 0 && line.size() >= eq + 3 && line[eq + 2] == ':';
    std::string_view value = good ? std::string_view(line).substr(eq + 3) : std::string_view{};
    if (good && line[eq + 1] == 'i') {
      int v;
      good = parse_number(value, v);
      if (good) parsed[line.substr(0, eq)] = v;
    } else if (good && line[eq + 1] == 'f') {
      float v;
      good = parse_number(value, v);
      if (good) parsed[line.substr(0, eq)] = v;
    } else {
      good = false;
    }
    if (!good) {
      log_warning("settings file {} is corrupt; using defaults",
                  (folder_->root() / kFileName).string());
      return;
    }
  }
  values_ = std::move(parsed);
}

FileResult SettingsStore::save() const {
  return save(system_file_ops());
}

FileResult SettingsStore::save(FileOps& ops) const {
  if (!folder_) return FileResult::failure("settings have no data folder");
  std::vector<std::string> lines;
  for (const auto& [key, value] : values_) {
    char buffer[64];
    if (std::holds_alternative<int>(value)) {
      std::snprintf(buffer, sizeof buffer, "i:%d", std::get<int>(value));
    } else {
      // Nine significant digits are enough to bring a float back to the same value.
      std::snprintf(buffer, sizeof buffer, "f:%.9g", static_cast<double>(std::get<float>(value)));
    }
    lines.push_back(key + "=" + buffer);
  }
  return folder_->write_lines(kFileName, lines, ops);
}

int SettingsStore::get_int(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  // The fraction is cut towards zero: 2.7 reads as 2.
  return static_cast<int>(std::get<float>(it->second));
}

float SettingsStore::get_float(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return static_cast<float>(std::get<int>(it->second));
}

}  // namespace myrmex
