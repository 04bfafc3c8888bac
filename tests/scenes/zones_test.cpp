/*
 * Runs a table of world positions through the zone predicates and compares each answer with the
 * expected one. The predicates are independent rather than opposites: a point on a bound can be on
 * the surface and also pass the leaving test.
 */
#include <gtest/gtest.h>

#include "presentation/zones.h"
#include "scenes/world_layout.h"

namespace myrmex {
namespace {

TEST(Zones, TheWorldsPlacesFallInTheirZones) {
  struct Case {
    const char* where;
    Vec3 p;
    bool surface, leaving, open_air;
  };
  const Case cases[] = {
      {"nest entrance", layout::kNestEntrance, true, false, false},
      {"queen's chamber", layout::kNestPoint, false, true, false},
      {"store chamber", layout::kStoreChamber.centre, false, true, false},
      {"open meadow", {480.f, 110.f, 300.f}, true, false, true},
      {"on the x bound", {980.f, 110.f, 300.f}, true, true, true},
      {"on the z bound", {480.f, 110.f, 0.f}, true, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zones::in_surface_zone(c.p), c.surface) << c.where;
    EXPECT_EQ(zones::passes_leaving_test(c.p), c.leaving) << c.where;
    EXPECT_EQ(zones::in_open_air(c.p), c.open_air) << c.where;
  }
  // The same point on the x bound counts as surface in the table above, so this pins down the
  // difference between the inclusive and the strict test.
  EXPECT_FALSE(zones::strictly_on_surface({980.f, 110.f, 300.f})) << "the sky's test is strict";
}

}  // namespace
}  // namespace myrmex
