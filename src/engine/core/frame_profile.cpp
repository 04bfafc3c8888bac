/*
 * Finds or creates timing entries; both maps store indices because a growing vector moves its
 * entries, which also ends the life of references returned earlier.
 */
#include "engine/core/frame_profile.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace myrmex {

std::string readable_type_name(std::type_index type) {
  int status = 0;
  // __cxa_demangle allocates with malloc, so the buffer must go back through free.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

FrameProfile::Entry& FrameProfile::entry(std::type_index type) {
  auto it = by_type_.find(type);
  if (it != by_type_.end()) return entries_[it->second];
  // Types with the same short name share one entry.
  Entry& e = entry(readable_type_name(type));
  by_type_.emplace(type, static_cast<size_t>(&e - entries_.data()));
  return e;
}

FrameProfile::Entry& FrameProfile::entry(const std::string& name) {
  auto it = by_name_.find(name);
  if (it != by_name_.end()) return entries_[it->second];
  by_name_.emplace(name, entries_.size());
  return entries_.emplace_back(Entry{name});
}

// Keeps the entries themselves, so the stored indices stay valid.
void FrameProfile::clear() {
  for (Entry& e : entries_) {
    e.seconds = 0.0;
    e.calls = 0;
  }
}

}  // namespace myrmex
