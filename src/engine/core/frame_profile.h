#pragma once
// FrameProfile: where a scene's frames go, by component type, scene system and routines. Off by
// default; when on, the scene times every hook call it makes (a few tens of nanoseconds each).

#include <chrono>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace myrmex {

class FrameProfile {
 public:
  struct Entry {
    std::string name;  // the type's name without namespace
    double seconds = 0.0;
    uint64_t calls = 0;
  };
  using Clock = std::chrono::steady_clock;

  bool enabled = false;

  Entry& entry(std::type_index type);
  Entry& entry(const std::string& name);
  const std::vector<Entry>& entries() const { return entries_; }
  void add(Entry& e, Clock::time_point since) {
    e.seconds += std::chrono::duration<double>(Clock::now() - since).count();
    ++e.calls;
  }
  void clear();

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::type_index, size_t> by_type_;
  std::unordered_map<std::string, size_t> by_name_;
};

// A readable type name: demangled, without namespaces.
std::string readable_type_name(std::type_index type);

}  // namespace myrmex
