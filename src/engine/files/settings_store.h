#pragma once
// Persistent settings: int and float values by key, kept in one file of the data folder
// ("settings.cfg", lines "key=i:42" or "key=f:0.5"). A missing or corrupt file gives defaults.
// A store made without a folder (headless runs, tests) keeps its values in memory only.

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/files/data_folder.h"

namespace myrmex {

class SettingsStore {
 public:
  static constexpr const char* kFileName = "settings.cfg";

  SettingsStore() = default;
  explicit SettingsStore(DataFolder folder) : folder_(std::move(folder)) { load(); }

  // Re-reads the file; a bad file leaves the store empty and logs one line.
  void load();
  // Replaces the file whole, as saved games are: a failed save leaves the last settings as they
  // were. Fails (and writes nothing) without a folder.
  FileResult save() const;
  FileResult save(FileOps& ops) const;

  bool has_key(const std::string& key) const { return values_.count(key) != 0; }
  int get_int(const std::string& key, int fallback = 0) const;
  float get_float(const std::string& key, float fallback = 0.f) const;
  void set_int(const std::string& key, int value) { values_[key] = value; }
  void set_float(const std::string& key, float value) { values_[key] = value; }
  void remove(const std::string& key) { values_.erase(key); }

 private:
  std::optional<DataFolder> folder_;
  std::map<std::string, std::variant<int, float>> values_;
};

}  // namespace myrmex
