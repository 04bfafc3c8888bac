/*
 * Builds plant geometry in code, so no model files are read here. The tree and the bush are
 * assembled by appending tinted cones, cylinders and squashed spheres, each moved into place by a
 * transform, while the grass tuft writes its own vertices and indices. A detail number picks how
 * many segments the round parts get, and for the tree also whether boughs exist. Nothing is shared
 * between calls: each returns a fresh mesh.
 */
#include "render/terrain_detail.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace myrmex::render {

namespace {

// Takes the mesh by value, so a newly made primitive can be coloured and handed to append in one
// expression.
MeshData tinted(MeshData mesh, Vec3 colour) {
  mesh.set_colour(colour);
  return mesh;
}

}  // namespace

MeshData make_tree_mesh(int detail) {
  // Detail -2 gives 4 segments, 0 gives 6 and 5 gives 11; out-of-range levels are clamped first.
  // The crown's spheres derive their second count from this, 3 at the coarsest and 6 at the
  // finest.
  const int segments = 6 + std::clamp(detail, -2, 5);
  const Vec3 bark{0.36f, 0.27f, 0.19f};
  const Vec3 leaves_dark{0.2f, 0.36f, 0.14f};
  const Vec3 leaves_light{0.3f, 0.48f, 0.18f};
  MeshData tree;
  // A tapering trunk, two boughs and a crown of overlapping leaf clumps; about a unit tall.
  tree.append(
      tinted(make_cone(0.5f, 1.f, segments), bark),
      segment_placement({0.f, 0.f, 0.f}, {0.f, kTrunkHeight, 0.f}, Vec2(2.f * kTrunkBaseRadius)));
  // The negative, far-away cuts leave the thin boughs out.
  if (detail >= 0) {
    tree.append(tinted(make_cylinder(0.5f, 1.f, 5), bark),
                segment_placement({0.f, 0.4f, 0.f}, {0.16f, 0.6f, 0.05f}, Vec2(0.035f)));
    tree.append(tinted(make_cylinder(0.5f, 1.f, 5), bark),
                segment_placement({0.f, 0.45f, 0.f}, {-0.12f, 0.62f, -0.1f}, Vec2(0.03f)));
  }
  const Vec3 clumps[] = {{0.f, 0.72f, 0.f},     {0.17f, 0.62f, 0.06f}, {-0.14f, 0.64f, -0.1f},
                         {0.05f, 0.6f, -0.17f}, {-0.08f, 0.6f, 0.16f}, {0.06f, 0.86f, 0.04f}};
  // Paired with the clumps by index, and the loop is bounded by the clumps, so both arrays must
  // keep the same length.
  const float sizes[] = {0.5f, 0.34f, 0.34f, 0.3f, 0.3f, 0.3f};
  for (size_t i = 0; i < std::size(clumps); ++i)
    tree.append(
        tinted(make_sphere(0.5f, segments, segments / 2 + 1), i % 2 ? leaves_light : leaves_dark),
        placement(clumps[i], Vec3(sizes[i], sizes[i] * 0.8f, sizes[i])));
  return tree;
}

MeshData make_bush_mesh(int detail) {
  const int cut = std::clamp(detail, kCoarsestPlantDetail, 5);
  // Negative levels are not halved, because integer division would turn -1 into 0 and make it
  // equal to level 0. So -2, -1, 0 and 5 give 4, 5, 6 and 8 segments.
  const int segments = cut < 0 ? 6 + cut : 6 + cut / 2;
  const Vec3 dark{0.22f, 0.38f, 0.15f};
  const Vec3 light{0.33f, 0.5f, 0.2f};
  MeshData bush;
  const Vec3 clumps[] = {{0.f, 0.35f, 0.f},
                         {0.3f, 0.25f, 0.1f},
                         {-0.28f, 0.25f, -0.05f},
                         {0.05f, 0.25f, -0.3f},
                         {-0.05f, 0.22f, 0.3f}};
  const float sizes[] = {0.75f, 0.5f, 0.5f, 0.45f, 0.45f};
  for (size_t i = 0; i < std::size(clumps); ++i)
    bush.append(tinted(make_sphere(0.5f, segments, segments / 2 + 1), i % 2 ? light : dark),
                placement(clumps[i], Vec3(sizes[i], sizes[i] * 0.85f, sizes[i])));
  return bush;
}

MeshData make_grass_mesh() {
  // A tuft of blades: thin triangles leaning out from the centre, both faces drawn.
  MeshData tuft;
  const Vec3 root{0.3f, 0.45f, 0.18f};
  const Vec3 tip{0.58f, 0.72f, 0.3f};
  constexpr int kBlades = 7;
  for (int i = 0; i < kBlades; ++i) {
    // Blades are spread evenly round the circle, with odd ones turned a further 0.4 radians to
    // break the regularity.
    const float a = glm::two_pi<float>() * static_cast<float>(i) / kBlades + 0.4f * (i % 2);
    const Vec3 out(std::cos(a), 0.f, std::sin(a));
    const Vec3 side(-out.z, 0.f, out.x);
    // The remainder runs 0, 2, 1 and repeats, so neighbouring blades are 0.7, 1.0 and 0.85 tall.
    const float height = 0.7f + 0.3f * static_cast<float>((i * 5) % 3) / 2.f;
    const Vec3 base = out * 0.05f;
    const Vec3 top = out * (0.25f + 0.05f * (i % 3)) + Vec3(0.f, height, 0.f);
    const Vec3 corners[3] = {base - side * 0.04f, base + side * 0.04f, top};
    const Vec3 normal =
        glm::normalize(glm::cross(corners[1] - corners[0], corners[2] - corners[0]));
    // Each side gets its own three vertices because its normal is opposite, and the reversed index
    // order keeps the winding in step with it. Seven blades make 42 vertices and 14 triangles.
    for (float facing : {1.f, -1.f}) {
      const auto first = static_cast<uint32_t>(tuft.vertices.size());
      for (int k = 0; k < 3; ++k)
        tuft.vertices.push_back({corners[k], normal * facing, k == 2 ? tip : root, 0.f});
      if (facing > 0.f)
        tuft.indices.insert(tuft.indices.end(), {first, first + 1, first + 2});
      else
        tuft.indices.insert(tuft.indices.end(), {first, first + 2, first + 1});
    }
  }
  return tuft;
}

}  // namespace myrmex::render
