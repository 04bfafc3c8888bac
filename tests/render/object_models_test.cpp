/*
 * Checks the meshes of the static objects, looked up by name, for size, centring, valid indices
 * and normals, and light vertex colours. Each name runs through the same tests, and a last one
 * covers flat shapes and unknown names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render/object_models.h"

namespace myrmex::render {
namespace {

class ObjectModel : public testing::TestWithParam<std::string> {};

TEST_P(ObjectModel, FillsTheUnitCubeCentredOnTheOrigin) {
  // Two detail values are tried, so both cuts must keep the same size and place.
  for (int detail : {0, 5}) {
    const MeshData mesh = object_mesh(GetParam(), detail);
    ASSERT_GT(mesh.triangle_count(), 4u) << "detail " << detail;
    const Vec3 lo = mesh.min_corner(), hi = mesh.max_corner();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(lo[axis], -0.5f - 1e-3f) << "axis " << axis;
      EXPECT_LE(hi[axis], 0.5f + 1e-3f) << "axis " << axis;
      EXPECT_NEAR(lo[axis] + hi[axis], 0.f, 1e-3f) << "axis " << axis;
    }
    const Vec3 size = hi - lo;
    // The longest side is exactly 1, so the scale given to an instance is its largest dimension.
    EXPECT_NEAR(std::max({size.x, size.y, size.z}), 1.f, 1e-3f);
    for (uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
    for (const Vertex& v : mesh.vertices) {
      EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-3f);
      EXPECT_EQ(v.joint, 0.f);
    }
  }
}

TEST_P(ObjectModel, IsMostlyLightSoTheInstanceColourShows) {
  const MeshData mesh = object_mesh(GetParam());
  size_t light = 0;
  // A vertex counts as light only if its darkest channel reaches 0.5, so a strong pure red does
  // not.
  for (const Vertex& v : mesh.vertices)
    if (std::min({v.colour.r, v.colour.g, v.colour.b}) >= 0.5f) ++light;
  // A strict majority without division: of 10 vertices at least 6 must be light.
  EXPECT_GT(light * 2, mesh.vertices.size());
}

INSTANTIATE_TEST_SUITE_P(All, ObjectModel,
                         testing::Values("wings", "egg", "larva", "pupa", "apple_piece", "berry",
                                         "protein", "dirt", "apple", "orange", "rock", "wall",
                                         "marker", "focus_ring", "feed_marker", "build_point"));

TEST(ObjectModels, FlatOnesStayFlatAndUnknownOnesAreEmpty) {
  for (const char* flat : {"wings", "focus_ring"}) {
    const MeshData mesh = object_mesh(flat);
    EXPECT_LT(mesh.max_corner().y - mesh.min_corner().y, 0.2f) << flat;
  }
  // An unknown name gives an empty mesh that can still be queried.
  EXPECT_EQ(object_mesh("unicorn").triangle_count(), 0u);
}

}  // namespace
}  // namespace myrmex::render
