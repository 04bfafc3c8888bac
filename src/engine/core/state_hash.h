/*
 * Folds simulation values into one running 64-bit hash. The typed overloads reduce their value to
 * 64-bit words or raw bytes and end in add_bytes, so the result depends on the order of the calls.
 */
#pragma once
// FNV-1a hash of simulation state, used to prove that equal seeds give equal runs.

#include <bit>
#include <cstdint>
#include <string_view>

#include "engine/core/math.h"

namespace myrmex {

class StateHasher {
 public:
  void add_bytes(const void* data, size_t size) {
    auto bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      hash_ ^= bytes[i];
      hash_ *= 1099511628211ull;
    }
  }
  void add(uint64_t v) { add_bytes(&v, sizeof v); }
  void add(int v) { add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
  void add(bool v) { add(static_cast<uint64_t>(v)); }
  // Negative zero compares equal to zero, so both hash as positive zero.
  void add(float v) { add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v == 0.f ? 0.f : v))); }
  void add(double v) { add(std::bit_cast<uint64_t>(v == 0.0 ? 0.0 : v)); }
  // The length goes in first, so "ab" then "c" differs from "a" then "bc".
  void add(std::string_view s) {
    add(static_cast<uint64_t>(s.size()));
    add_bytes(s.data(), s.size());
  }
  void add(Vec3 v) {
    add(v.x);
    add(v.y);
    add(v.z);
  }
  void add(Quat q) {
    add(q.w);
    add(q.x);
    add(q.y);
    add(q.z);
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace myrmex
