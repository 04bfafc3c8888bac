/*
 * Checks generated meshes by their geometry: the basic solids, the terrain grid, and parts joined
 * with append. Sizes come from the corner points, and a shared helper compares each triangle's
 * winding with its vertex normals. The append tests use that helper on mirrored parts too, where
 * winding is easily lost.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render/mesh_data.h"

namespace myrmex::render {
namespace {

// Every triangle must face the way its vertices' normals say (outward for closed shapes);
// a flipped winding would be culled away when drawn.
void expect_faces_agree_with_normals(const MeshData& mesh) {
  // A failed ASSERT leaves only this helper; the calling test carries on with its own checks.
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  int disagreeing = 0;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    // Indices are checked before they are used to fetch the three vertices.
    for (int k = 0; k < 3; ++k) ASSERT_LT(mesh.indices[i + k], mesh.vertices.size());
    const Vertex& a = mesh.vertices[mesh.indices[i]];
    const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
    const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
    // The cross product points to the side from which a, b, c run counter-clockwise, and its
    // length is twice the triangle's area, so a collapsed triangle gives almost zero and has no
    // direction to test.
    const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(face) < 1e-9f) continue;  // the degenerate tip of a cone or pole of a sphere
    // Only the sign matters, so the three normals are summed without averaging. On curved shapes
    // the sum lies closer to the face direction than a single vertex normal might.
    if (glm::dot(face, a.normal + b.normal + c.normal) <= 0.f) ++disagreeing;
  }
  // Counting first gives one failure with the number of bad triangles, not one message for each.
  EXPECT_EQ(disagreeing, 0);
}

struct PrimitiveCase {
  std::string name;
  // A factory, so each mesh is built inside its test and not while the cases are registered.
  std::function<MeshData()> make;
  Vec3 extents;  // expected half size
};

class Primitive : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitive, IsClosedOutwardAndSized) {
  const MeshData mesh = GetParam().make();
  ASSERT_GT(mesh.triangle_count(), 0u);
  expect_faces_agree_with_normals(mesh);
  const Vec3 e = GetParam().extents;
  // Requiring -e and +e on each axis checks the size and the centring on the origin together.
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(mesh.min_corner()[axis], -e[axis], 1e-3f) << "axis " << axis;
    EXPECT_NEAR(mesh.max_corner()[axis], e[axis], 1e-3f) << "axis " << axis;
  }
  for (const Vertex& v : mesh.vertices) EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
}

// Extents are half sizes, so the 2 x 1 x 4 box expects 1, 0.5, 2. The capsule's length of 1
// includes its round ends: its half height is 0.5, where adding the 0.25 caps would make it 0.75.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Primitive,
    testing::Values(
        PrimitiveCase{"box",
                      [] {
                        return make_box({2.f, 1.f, 4.f});
                      },
                      {1.f, 0.5f, 2.f}},
        PrimitiveCase{"sphere", [] { return make_sphere(0.5f, 16, 10); }, {0.5f, 0.5f, 0.5f}},
        PrimitiveCase{
            "capsule", [] { return make_capsule(0.25f, 1.f, 16, 8); }, {0.25f, 0.5f, 0.25f}},
        PrimitiveCase{"cylinder", [] { return make_cylinder(0.5f, 1.f, 16); }, {0.5f, 0.5f, 0.5f}},
        PrimitiveCase{"cone", [] { return make_cone(0.5f, 1.f, 16); }, {0.5f, 0.5f, 0.5f}}),
    [](const auto& info) { return info.param.name; });

TEST(TerrainGrid, FollowsTheHeightFunctionAndFacesUp) {
  // A ramp rising along x: h = 0.5 x.
  const MeshData ramp =
      make_terrain_grid(4, 2, {0.f, 0.f}, {8.f, 4.f}, [](float x, float) { return 0.5f * x; });
  // Four by two cells share their corners, giving 5 * 3 = 15 vertices, and two triangles per cell
  // give 16.
  EXPECT_EQ(ramp.vertices.size(), 5u * 3u);
  EXPECT_EQ(ramp.triangle_count(), 4u * 2u * 2u);
  expect_faces_agree_with_normals(ramp);
  // The normal of a height field is (-dh/dx, 1, -dh/dz) normalised; the slope here is 0.5 along x
  // and 0 along z.
  const Vec3 expected_normal = glm::normalize(Vec3(-0.5f, 1.f, 0.f));
  for (const Vertex& v : ramp.vertices) {
    EXPECT_FLOAT_EQ(v.position.y, 0.5f * v.position.x);
    EXPECT_NEAR(glm::dot(v.normal, expected_normal), 1.f, 1e-5f);
  }
  // The ramp ends at x = 8, where its height is 0.5 * 8 = 4, and is 4 deep along z.
  EXPECT_EQ(ramp.max_corner(), Vec3(8.f, 4.f, 4.f));
}

// The green value is taken from n.y, so it reaches 1 only if the colour function receives the
// finished normal of the flat ground.
TEST(TerrainGrid, ColoursComeFromPositionAndNormal) {
  const MeshData flat = make_terrain_grid(
      2, 2, {-1.f, -1.f}, {2.f, 2.f}, [](float, float) { return 0.f; },
      [](Vec3 p, Vec3 n) { return p.x < 0.f ? Vec3(1.f, 0.f, 0.f) : Vec3(0.f, n.y, 0.f); });
  for (const Vertex& v : flat.vertices)
    EXPECT_EQ(v.colour, v.position.x < 0.f ? Vec3(1.f, 0.f, 0.f) : Vec3(0.f, 1.f, 0.f));
}

TEST(MeshAppend, PlacesCopiesAndKeepsMirroredPartsOutward) {
  MeshData model;
  MeshData part = make_box(Vec3(1.f));
  part.set_colour({0.2f, 0.3f, 0.4f});
  part.set_joint(3);
  part.set_tint(0.25f);
  model.append(part, placement({5.f, 0.f, 0.f}, Vec3(2.f)));
  // A mirrored copy (negative x scale), as the left side of a symmetric model would be.
  model.append(part,
               glm::scale(Mat4(1.f), Vec3(-1.f, 1.f, 1.f)) * placement({5.f, 0.f, 0.f}, Vec3(2.f)));
  EXPECT_EQ(model.vertices.size(), 2 * part.vertices.size());
  // The unit box doubled in size reaches 1 from its centre, so the copy at x = 5 spans 4 to 6 and
  // the mirrored one -6 to -4.
  EXPECT_EQ(model.min_corner(), Vec3(-6.f, -1.f, -1.f));
  EXPECT_EQ(model.max_corner(), Vec3(6.f, 1.f, 1.f));
  // Mirroring reverses the order in which a triangle's corners run, so append has to swap it back
  // for negative scales or the left copy would face inward.
  expect_faces_agree_with_normals(model);
  for (const Vertex& v : model.vertices) {
    EXPECT_EQ(v.joint, 3.f);
    EXPECT_EQ(v.tint, 0.25f);
    EXPECT_EQ(v.colour, Vec3(0.2f, 0.3f, 0.4f));
  }
}

TEST(MeshAppend, SegmentPlacementSpansTheSegment) {
  MeshData limb;
  limb.append(make_cylinder(0.5f, 1.f, 8),
              segment_placement({1.f, 1.f, 1.f}, {1.f, 4.f, 5.f}, Vec2(0.2f)));
  // The cylinder's axis now runs from (1,1,1) to (1,4,5): length 5 along (0, 0.6, 0.8).
  const Vec3 axis(0.f, 0.6f, 0.8f);
  float lowest = 1e9f, highest = -1e9f;
  for (const Vertex& v : limb.vertices) {
    // Splits each vertex into its distance along the axis and the rest, which is its distance from
    // the axis. The width of 0.2 scales the radius of 0.5 to 0.1, the limit below.
    const float along = glm::dot(v.position - Vec3(1.f), axis);
    lowest = std::min(lowest, along);
    highest = std::max(highest, along);
    EXPECT_LE(glm::length(v.position - Vec3(1.f) - axis * along), 0.1f + 1e-4f);
  }
  EXPECT_NEAR(lowest, 0.f, 1e-4f);
  EXPECT_NEAR(highest, 5.f, 1e-4f);
}

}  // namespace
}  // namespace myrmex::render
