#pragma once
// Looking up an entry by its type in a short list, as the scene does for its systems and the
// engine for its services: a scan beats hashing the type's name for a dozen entries.

#include <algorithm>
#include <iterator>
#include <typeinfo>

namespace myrmex {

// The entry of `type` in `entries`, whose types `type_of` reads; end() when there is none.
// Comparing type_infos compares their names, so their addresses are tried first.
template <class Range, class TypeOf>
auto find_by_type(Range& entries, const std::type_info& type, TypeOf type_of) {
  auto it = std::find_if(std::begin(entries), std::end(entries),
                         [&](const auto& e) { return type_of(e) == &type; });
  if (it != std::end(entries)) return it;
  return std::find_if(std::begin(entries), std::end(entries),
                      [&](const auto& e) { return *type_of(e) == type; });
}

}  // namespace myrmex
