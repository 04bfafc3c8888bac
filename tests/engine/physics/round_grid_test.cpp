// The round grid's searches: every shape a ray or a box reaches must come up, wherever it lies
// against the cells' borders (negative cells too), and a shape strayed far off must neither be
// lost nor make the rest slow to find.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "engine/physics/round_grid.h"

namespace myrmex {
namespace {

struct Flat {
  float x0, x1, z0, z1;
};

Flat reach_of(const RoundItem& item) {
  const float r = std::abs(item.half_axis.x) + std::abs(item.half_axis.z) + item.radius;
  return {item.center.x - r, item.center.x + r, item.center.z - r, item.center.z + r};
}

// Does the segment from a to b (in x, z) cross the box?
bool segment_crosses(Vec3 a, Vec3 b, const Flat& f) {
  float t0 = 0.f, t1 = 1.f;
  const float from[2] = {a.x, a.z}, d[2] = {b.x - a.x, b.z - a.z};
  const float lo[2] = {f.x0, f.z0}, hi[2] = {f.x1, f.z1};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0.f) {
      if (from[k] < lo[k] || from[k] > hi[k]) return false;
      continue;
    }
    float u0 = (lo[k] - from[k]) / d[k], u1 = (hi[k] - from[k]) / d[k];
    if (u0 > u1) std::swap(u0, u1);
    t0 = std::max(t0, u0);
    t1 = std::min(t1, u1);
  }
  return t0 <= t1;
}

struct Shapes {
  explicit Shapes(bool strayed) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-40.f, 40.f);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    auto add = [&](Vec3 center, Vec3 half_axis, float radius) {
      RoundItem item;
      item.center = center;
      item.half_axis = half_axis;
      item.radius = radius;
      item.slot = static_cast<int32_t>(items.size());
      item.serial = static_cast<uint32_t>(items.size() + 1);
      item.capsule = half_axis != Vec3(0.f);
      items.push_back(item);
    };
    for (int i = 0; i < 1500; ++i)
      add({across(random), 2.f * unit(random), across(random)},
          0.3f * Vec3(unit(random), unit(random), unit(random)),
          0.1f + 0.2f * (unit(random) + 1.f));
    // On cell borders, either side of zero, and one wide enough to be kept
    // aside.
    for (float x : {-32.f, -16.f, 0.f, 16.f, 32.f})
      for (float z : {-16.f, 0.f, 16.f}) add({x, 0.f, z}, {0.f, 0.2f, 0.f}, 0.25f);
    add({3.f, 0.f, 3.f}, {0.f, 0.f, 0.f}, 4.f);
    if (strayed) add({1e7f, 0.f, -1e7f}, {0.f, 0.f, 0.f}, 0.3f);
    for (const RoundItem& item : items) grid.add(item);
    grid.build();
  }
  std::vector<RoundItem> items;
  RoundGrid grid{1.f};
};

TEST(RoundGridFiling, BoxesAndRaysMeetEveryShapeWithinReach) {
  for (const bool strayed : {false, true}) {
    SCOPED_TRACE(strayed ? "with a shape strayed far off" : "all near");
    Shapes s(strayed);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> across(-45.f, 45.f);
    for (int i = 0; i < 300; ++i) {
      const Vec3 a(across(random), 0.f, across(random));
      const Vec3 b =
          i % 3 == 0 ? a + Vec3(1.5f, 0.f, 0.7f) : Vec3(across(random), 0.f, across(random));
      std::set<int32_t> boxed, walked;
      s.grid.gather(glm::min(a, b), glm::max(a, b),
                    [&](const RoundItem& it) { boxed.insert(it.slot); });
      const float length = glm::length(b - a);
      ASSERT_TRUE(s.grid.walk(a, (b - a) / std::max(length, 1e-6f), length, 1 << 20,
                              [&](const RoundItem& it) {
                                walked.insert(it.slot);
                                return length;
                              }));
      for (const RoundItem& item : s.items) {
        const Flat f = reach_of(item);
        const bool in_box = f.x0 <= std::max(a.x, b.x) && f.x1 >= std::min(a.x, b.x) &&
                            f.z0 <= std::max(a.z, b.z) && f.z1 >= std::min(a.z, b.z);
        if (in_box) {
          EXPECT_TRUE(boxed.count(item.slot)) << "box " << i << ", shape " << item.slot;
        }
        if (segment_crosses(a, b, f)) {
          EXPECT_TRUE(walked.count(item.slot)) << "ray " << i << ", shape " << item.slot;
        }
      }
    }
    if (strayed) {
      std::set<int32_t> far;
      s.grid.gather({1e7f - 1.f, 0.f, -1e7f - 1.f}, {1e7f + 1.f, 0.f, -1e7f + 1.f},
                    [&](const RoundItem& it) { far.insert(it.slot); });
      EXPECT_TRUE(far.count(s.items.back().slot));
    }
  }
}

// A ray going down reads a cell's shapes highest first and may stop early: stopping must never
// skip the nearest one.
TEST(RoundGridFiling, ADownwardRayStopsOnlyPastTheNearestTop) {
  Shapes s(false);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> across(-40.f, 40.f);
  for (int i = 0; i < 200; ++i) {
    const Vec3 o(across(random), 10.f, across(random));
    const Vec3 down(0.f, -1.f, 0.f);
    float best = 20.f;
    s.grid.walk(o, down, 20.f, 64, [&](const RoundItem& it) {
      // The top of a shape under the ray stands in for its hit.
      const Flat f = reach_of(it);
      if (o.x >= f.x0 && o.x <= f.x1 && o.z >= f.z0 && o.z <= f.z1)
        best = std::min(best, o.y - it.top);
      return best;
    });
    float expected = 20.f;
    for (const RoundItem& item : s.items) {
      const Flat f = reach_of(item);
      const float top = item.center.y + std::abs(item.half_axis.y) + item.radius;
      if (o.x >= f.x0 && o.x <= f.x1 && o.z >= f.z0 && o.z <= f.z1)
        expected = std::min(expected, o.y - top);
    }
    EXPECT_FLOAT_EQ(best, expected) << i;
  }
}

}  // namespace
}  // namespace myrmex
