/*
 * Checks the generator's float and integer ranges at their ends and the repeatability of its
 * sequence, using fixed seeds so that each run draws the same numbers.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"

namespace myrmex {
namespace {

TEST(Random, FloatRangeReachesBothEndsAndNothingBeyond) {
  Random random(3);
  // An end turns up about once in 16.8 million draws, so the cap of 200 million allows roughly
  // twelve hits for each.
  bool saw_low = false, saw_high = false;
  // each end has a chance of 1 in 2^24 per draw
  for (int i = 0; i < 200'000'000 && !(saw_low && saw_high); ++i) {
    float u = random.value();
    ASSERT_GE(u, 0.f);
    ASSERT_LE(u, 1.f);
    saw_low |= u == 0.f;
    saw_high |= u == 1.f;
  }
  EXPECT_TRUE(saw_low);
  EXPECT_TRUE(saw_high);
  EXPECT_EQ(Random(1).range(3.f, 3.f), 3.f);
  for (int i = 0; i < 1000; ++i) {
    float v = random.range(-2.f, 5.f);
    ASSERT_GE(v, -2.f);
    ASSERT_LE(v, 5.f);
  }
}

TEST(Random, IntRangeExcludesUpperEnd) {
  struct Case {
    int a, b;
  };
  for (Case c : {Case{0, 2}, Case{-3, 1}, Case{5, 6}}) {
    Random random(11);
    // One counter per allowed value: [-3, 1) gives four, with -3 counted at index 0.
    std::vector<int> seen(c.b - c.a, 0);
    for (int i = 0; i < 10000; ++i) {
      int v = random.range(c.a, c.b);
      // These two must abort the test on failure, since v is used as an index just below.
      ASSERT_GE(v, c.a);
      ASSERT_LT(v, c.b);
      ++seen[v - c.a];
    }
    for (int n : seen) EXPECT_GT(n, 0) << "every value of [" << c.a << ", " << c.b << ") appears";
  }
  Random random(1);
  EXPECT_EQ(random.range(4, 4), 4) << "an empty range gives its lower end";
}

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint64_t x = a.next_u64();
    EXPECT_EQ(x, b.next_u64());
    // |= does not short-circuit, so c is drawn on each pass and stays in step with a and b.
    differs |= x != c.next_u64();
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace myrmex
