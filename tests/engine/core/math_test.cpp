#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/math.h"

namespace myrmex {
namespace {

struct Bits {
  uint32_t w, x, y, z;
  bool operator==(const Bits&) const = default;
};

Bits bits_of(Quat q) {
  return {std::bit_cast<uint32_t>(q.w), std::bit_cast<uint32_t>(q.x), std::bit_cast<uint32_t>(q.y),
          std::bit_cast<uint32_t>(q.z)};
}

// The flat turn must give the general path's bits, signed zeros and NaNs included.
void expect_same_as_general(float x, float z) {
  const Bits general = bits_of(math::look_rotation(Vec3(x, 0.f, z), kVecUp));
  const Bits flat = bits_of(math::look_rotation_flat(x, z));
  EXPECT_EQ(general, flat) << "heading (" << x << ", 0, " << z << ") bits " << std::hex
                           << std::bit_cast<uint32_t>(x) << " " << std::bit_cast<uint32_t>(z)
                           << ": general " << general.w << " " << general.x << " " << general.y
                           << " " << general.z << ", flat " << flat.w << " " << flat.x << " "
                           << flat.y << " " << flat.z;
}

TEST(LookRotationFlat, EdgeHeadingsGiveTheGeneralBits) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Zeros of both signs, denormals, the short-heading threshold and either side of it, squares
  // that underflow or overflow, the axes and the diagonals, and headings that are no number.
  const std::vector<float> values = {0.f,
                                     -0.f,
                                     FLT_TRUE_MIN,
                                     -FLT_TRUE_MIN,
                                     FLT_MIN,
                                     1e-20f,
                                     -3e-7f,
                                     7.0710678e-7f,
                                     1e-6f,
                                     -1e-6f,
                                     std::nextafter(1e-6f, 0.f),
                                     std::nextafter(1e-6f, 1.f),
                                     1e-3f,
                                     0.5f,
                                     -0.5f,
                                     1.f,
                                     -1.f,
                                     std::nextafter(1.f, 2.f),
                                     3.f,
                                     -7.25f,
                                     100.f,
                                     1e18f,
                                     -1.8e19f,
                                     1.9e19f,
                                     1e30f,
                                     FLT_MAX,
                                     -FLT_MAX,
                                     inf,
                                     -inf,
                                     nan,
                                     -nan};
  for (float x : values)
    for (float z : values) expect_same_as_general(x, z);
}

TEST(LookRotationFlat, RandomHeadingsGiveTheGeneralBits) {
  std::mt19937 gen(26);
  std::uniform_real_distribution<float> angle(-3.1415927f, 3.1415927f);
  std::uniform_real_distribution<float> exponent(-8.f, 22.f);
  std::uniform_int_distribution<uint32_t> any_bits;
  for (int i = 0; i < 200000; ++i) {
    // A direction at any scale, a nearly axis-aligned one, and raw bit patterns (denormals,
    // infinities and NaN payloads among them).
    const float a = angle(gen);
    const float r = std::pow(10.f, exponent(gen));
    expect_same_as_general(r * std::sin(a), r * std::cos(a));
    expect_same_as_general(r * std::sin(a) * 1e-7f, -r);
    expect_same_as_general(std::bit_cast<float>(any_bits(gen)),
                           std::bit_cast<float>(any_bits(gen)));
    if (HasFailure()) return;
  }
}

TEST(LookRotationFlat, TurnsForwardOntoTheHeading) {
  // Bit equality with a wrong general path would prove nothing: the result must also face the way.
  const struct {
    float x, z;
  } cases[] = {{0.f, 1.f}, {1.f, 0.f}, {0.f, -1.f}, {-3.f, -3.f}, {2.f, -0.001f}};
  for (const auto& c : cases) {
    const Vec3 forward = math::look_rotation_flat(c.x, c.z) * kVecForward;
    const Vec3 want = glm::normalize(Vec3(c.x, 0.f, c.z));
    EXPECT_NEAR(forward.x, want.x, 1e-5f) << c.x << " " << c.z;
    EXPECT_NEAR(forward.y, 0.f, 1e-5f) << c.x << " " << c.z;
    EXPECT_NEAR(forward.z, want.z, 1e-5f) << c.x << " " << c.z;
  }
}

}  // namespace
}  // namespace myrmex
