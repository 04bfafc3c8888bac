// The bounds grid files small boxes by cell, wide ones (a spawner's area) in coarse columns and
// wider ones still on a list of their own: a search, small or wide, must meet every box it
// touches, whichever way it was filed, and none that was taken out.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "engine/physics/bounds_grid.h"

namespace myrmex {
namespace {

TEST(BoundsGridSearch, MeetsExactlyTheFiledBoxesItTouches) {
  BoundsGrid grid(4.f, 16.f);
  std::mt19937 random(17);
  std::uniform_real_distribution<float> across(-300.f, 300.f);
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  std::vector<BoundsGrid::Item> filed;
  auto file = [&](Vec3 center, Vec3 half) {
    BoundsGrid::Item item{
        {center - half, center + half}, nullptr, static_cast<int32_t>(filed.size()), 0};
    grid.insert(item);
    filed.push_back(item);
  };
  for (int i = 0; i < 400; ++i) {
    const Vec3 at(across(random), 10.f * unit(random), across(random));
    file(at, Vec3(0.5f + 2.f * unit(random)));
    // Every tenth an area tens of metres wide, and a few wider than the land.
    if (i % 10 == 0) file(at, Vec3(20.f + 40.f * unit(random), 30.f, 20.f + 40.f * unit(random)));
    if (i % 100 == 0) file(at, Vec3(3000.f, 50.f, 2000.f));
  }
  std::vector<bool> removed(filed.size(), false);
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    std::mt19937 boxes(5);
    for (int i = 0; i < 300; ++i) {
      const Vec3 at(across(boxes), 10.f * unit(boxes), across(boxes));
      // Every fifth search as wide as an insect's reach, across columns.
      const float size = i % 5 == 0 ? 30.f + 60.f * unit(boxes) : 1.f + 8.f * unit(boxes);
      const Bounds box{at - Vec3(1.f), at + Vec3(size)};
      std::set<int32_t> met;
      grid.visit(box, [&](const BoundsGrid::Item& item) { met.insert(item.id); });
      for (const BoundsGrid::Item& item : filed) {
        const bool expected = !removed[static_cast<size_t>(item.id)] && item.box.intersects(box);
        EXPECT_EQ(met.count(item.id) == 1, expected) << "box " << i << ", item " << item.id;
      }
    }
  };
  check("all filed");
  for (const BoundsGrid::Item& item : filed)
    if (item.id % 2 == 1) {
      grid.remove(item.id, item.box);
      removed[static_cast<size_t>(item.id)] = true;
    }
  check("every other one removed");
}

}  // namespace
}  // namespace myrmex
