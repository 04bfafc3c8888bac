/*
 * Expands one seed into four state words and derives every kind of draw from next_u64. All draws
 * advance the same state, so the number and order of calls decide what later calls return.
 */
#include "engine/core/random.h"

#include <cmath>

namespace myrmex {

namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::reseed(uint64_t seed) {
  for (auto& s : s_) s = splitmix(seed);
}

uint64_t Random::next_u64() {
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

float Random::value() {
  // 24 bits fit a float exactly; dividing by 2^24 - 1 makes 1.0 reachable.
  constexpr uint32_t kMax = (1u << 24) - 1;
  return static_cast<float>(next_u64() >> 40) / static_cast<float>(kMax);
}

int Random::range(int a, int b) {
  if (b <= a) return a;
  // Widened first, because b - a can overflow an int when the ends have opposite signs.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>(next_u64() % span));
}

Vec3 Random::inside_unit_sphere() {
  for (;;) {
    // Braces evaluate the draws left to right, so equal seeds give each component the same draw.
    Vec3 v{range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f)};
    if (glm::dot(v, v) <= 1.f) return v;
  }
}

Vec2 Random::inside_unit_circle() {
  for (;;) {
    Vec2 v{range(-1.f, 1.f), range(-1.f, 1.f)};
    if (glm::dot(v, v) <= 1.f) return v;
  }
}

Vec3 Random::on_unit_sphere() {
  for (;;) {
    Vec3 v = inside_unit_sphere();
    float length = glm::length(v);
    // Points very near the centre are redrawn, which keeps the division well defined.
    if (length > 1e-3f) return v / length;
  }
}

}  // namespace myrmex
