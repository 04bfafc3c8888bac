/*
 * Checks that every coarser cut of the tree and bush meshes has fewer triangles than the cut
 * before it.
 */
#include <gtest/gtest.h>

#include "render/terrain_detail.h"

namespace myrmex::render {
namespace {

TEST(PlantMeshes, FarCutsOfPlantsCostLess) {
  // Detail counts down from 0, and the loop stops one above the coarsest so that detail - 1 stays
  // in range.
  for (int detail = 0; detail > kCoarsestPlantDetail; --detail) {
    EXPECT_LT(make_tree_mesh(detail - 1).triangle_count(), make_tree_mesh(detail).triangle_count());
    EXPECT_LT(make_bush_mesh(detail - 1).triangle_count(), make_bush_mesh(detail).triangle_count());
  }
}

}  // namespace
}  // namespace myrmex::render
