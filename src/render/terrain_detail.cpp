/*
 * Scatters plants over a terrain and builds their meshes. For each kind gather_kind walks the grid
 * cells near the camera, seeds a CellDice from the cell's indices and kind, and uses its throws
 * for presence, place, turn, size and tint. Nothing is stored between calls, so a cell yields the
 * same plant again as long as the rules, the terrain and the order of throws stay the same. The
 * mesh builders are separate from this and depend only on the detail level, if they take one.
 */
#include "render/terrain_detail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/constants.hpp>

#include "engine/terrain/terrain.h"

namespace myrmex::render {

namespace {

// The nest's bank along the terrain's edge and the clearing at its entrance.
constexpr float kBankEdgeZ = 25.f;
constexpr Vec2 kEntrance{481.f, 18.f};
// The circle reaches z = 18 + 15 = 33, while everything below z = 25 is already refused, so it
// only matters for the strip between.
constexpr float kEntranceClearing = 15.f;

// How one kind is spread: the grid's cell size, the chance that a cell is filled and the range of
// sizes. With 0.22 about two tree cells in nine pass the first throw, before slope and clearings
// take their share.
struct KindRule {
  DetailKind kind;
  float cell;
  float chance;  // share of cells holding one
  float min_scale, max_scale;
};
constexpr KindRule kTrees{DetailKind::Tree, kTreeCell, 0.22f, 9.f, 16.f};
constexpr KindRule kBushes{DetailKind::Bush, kBushCell, 0.2f, 1.4f, 3.f};
constexpr KindRule kGrass{DetailKind::Grass, kGrassCell, 0.85f, 0.7f, 1.5f};

// Unsigned overflow is intended here. The additive constant keeps a state of 0 from staying 0, and
// every step can be undone, so different inputs give different outputs.
uint64_t mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Uniform values in 0..1 drawn from a cell's hash, one per call.
struct CellDice {
  uint64_t state;
  float next() {
    state = mix(state);
    // Keeps the top 24 bits, as many as a float holds exactly, so the result can be 0 but never
    // reaches 1.
    return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
  }
};

// Going through uint32_t keeps a negative index from spilling its sign bits into the other half of
// the key. The kind sits in the top bits, so a tree cell and a grass cell with equal indices get
// different throws.
CellDice dice_for(int ix, int iz, DetailKind kind) {
  const auto x = static_cast<uint64_t>(static_cast<uint32_t>(ix));
  const auto z = static_cast<uint64_t>(static_cast<uint32_t>(iz));
  return {mix((x << 32) ^ z ^ (static_cast<uint64_t>(kind) << 61))};
}

// The order of the throws is part of the result: presence, x, z, yaw, scale, shade, green. Adding
// or moving one changes every plant's later values. A rejected cell can simply be left, because
// the next cell starts its own dice.
void gather_kind(const Terrain& terrain, const DetailView& view, const KindRule& rule, float range,
                 float keep_share, std::vector<DetailInstance>& out) {
  if (range <= 0.f || keep_share <= 0.f) return;
  const Vec3 origin = terrain.position();
  const Vec3 size = terrain.size();
  // Only the cells overlapping both the terrain and the circle around the camera.
  const float x0 = std::max(origin.x, view.camera.x - range);
  const float x1 = std::min(origin.x + size.x, view.camera.x + range);
  const float z0 = std::max(origin.z, view.camera.z - range);
  const float z1 = std::min(origin.z + size.z, view.camera.z + range);
  if (x0 >= x1 || z0 >= z1) return;
  const Vec2 eye(view.camera.x, view.camera.z);
  const Vec2 ahead(view.forward.x, view.forward.z);
  // Looking straight up or down leaves no horizontal direction, and normalizing a zero vector
  // gives NaN, so culling is then off.
  const bool cull = glm::length(ahead) > 1e-3f;
  const Vec2 ahead_dir = cull ? glm::normalize(ahead) : Vec2(0.f);
  // Half a cell's diagonal is 0.707 of its side; 0.75 covers that, and the largest plant's size is
  // added. For trees this is 12 + 16 = 28, so a cell goes only when its centre is more than 28 m
  // behind the camera.
  const float cell_radius = rule.cell * 0.75f + rule.max_scale;
  for (int iz = static_cast<int>(std::floor(z0 / rule.cell)); iz * rule.cell < z1; ++iz)
    for (int ix = static_cast<int>(std::floor(x0 / rule.cell)); ix * rule.cell < x1; ++ix) {
      const Vec2 cell_centre((ix + 0.5f) * rule.cell, (iz + 0.5f) * rule.cell);
      if (cull && glm::dot(cell_centre - eye, ahead_dir) < -cell_radius) continue;
      CellDice dice = dice_for(ix, iz, rule.kind);
      // The first throw decides whether the cell holds one at all, so a lower share keeps a
      // subset of what a higher one keeps.
      if (dice.next() >= rule.chance * keep_share) continue;
      const float x = (ix + dice.next()) * rule.cell;
      const float z = (iz + dice.next()) * rule.cell;
      // The loop covers a square; this cuts it to the circle, using the plant's own place and not
      // its cell's centre.
      if (glm::distance(Vec2(x, z), eye) > range) continue;
      if (x < origin.x || x > origin.x + size.x || z < origin.z || z > origin.z + size.z) continue;
      if (!detail_allowed_at(x, z)) continue;
      const Vec3 normal =
          terrain.interpolated_normal((x - origin.x) / size.x, (z - origin.z) / size.z);
      if (normal.y < kMinGroundNormalY) continue;
      DetailInstance d;
      d.kind = rule.kind;
      d.position = Vec3(x, 0.f, z);
      d.position.y = origin.y + terrain.sample_height(d.position);
      d.yaw = dice.next() * glm::two_pi<float>();
      d.scale = glm::mix(rule.min_scale, rule.max_scale, dice.next());
      const float shade = 0.82f + 0.3f * dice.next();
      // Shade runs from 0.82 to 1.12, so a tint may brighten as well as darken. Green varies by 5
      // percent either way against red.
      d.tint = Vec3(shade, shade * (0.95f + 0.1f * dice.next()), shade * 0.95f);
      out.push_back(d);
    }
}

MeshData tinted(MeshData mesh, Vec3 colour) {
  mesh.set_colour(colour);
  return mesh;
}

}  // namespace

DetailView detail_view_of(const Terrain& terrain, Vec3 camera, Vec3 forward) {
  DetailView view;
  view.camera = camera;
  view.forward = forward;
  view.draw_trees = terrain.draw_trees;
  view.tree_distance = terrain.tree_distance;
  view.grass_distance = terrain.detail_object_distance;
  view.grass_density = terrain.detail_object_density;
  return view;
}

bool detail_allowed_at(float x, float z) {
  if (z < kBankEdgeZ) return false;
  return glm::distance(Vec2(x, z), kEntrance) > kEntranceClearing;
}

// The tree switch and distance govern bushes as well. A setting of 2000 m is cut to 400 m for
// trees and 150 m for bushes. The list is appended to, so a caller that reuses it must clear it
// first.
void gather_terrain_detail(const Terrain& terrain, const DetailView& view,
                           std::vector<DetailInstance>& out) {
  if (view.draw_trees) {
    gather_kind(terrain, view, kTrees, std::min(view.tree_distance, kMaxTreeRange), 1.f, out);
    gather_kind(terrain, view, kBushes, std::min(view.tree_distance, kMaxBushRange), 1.f, out);
  }
  gather_kind(terrain, view, kGrass, std::min(view.grass_distance, kMaxGrassRange),
              std::clamp(view.grass_density, 0.f, 1.f), out);
}

MeshData make_tree_mesh(int detail) {
  // Gives 4 to 11 segments, with 6 at detail 0; the coarse cuts below 0 also go without boughs.
  const int segments = 6 + std::clamp(detail, -2, 5);
  const Vec3 bark{0.36f, 0.27f, 0.19f};
  const Vec3 leaves_dark{0.2f, 0.36f, 0.14f};
  const Vec3 leaves_light{0.3f, 0.48f, 0.18f};
  MeshData tree;
  // A tapering trunk, two boughs and a crown of overlapping leaf clumps; about a unit tall.
  tree.append(tinted(make_cone(0.5f, 1.f, segments), bark),
              segment_placement({0.f, 0.f, 0.f}, {0.f, 0.75f, 0.f}, Vec2(0.09f)));
  if (detail >= 0) {
    tree.append(tinted(make_cylinder(0.5f, 1.f, 5), bark),
                segment_placement({0.f, 0.4f, 0.f}, {0.16f, 0.6f, 0.05f}, Vec2(0.035f)));
    tree.append(tinted(make_cylinder(0.5f, 1.f, 5), bark),
                segment_placement({0.f, 0.45f, 0.f}, {-0.12f, 0.62f, -0.1f}, Vec2(0.03f)));
  }
  const Vec3 clumps[] = {{0.f, 0.72f, 0.f},     {0.17f, 0.62f, 0.06f}, {-0.14f, 0.64f, -0.1f},
                         {0.05f, 0.6f, -0.17f}, {-0.08f, 0.6f, 0.16f}, {0.06f, 0.86f, 0.04f}};
  const float sizes[] = {0.5f, 0.34f, 0.34f, 0.3f, 0.3f, 0.3f};
  for (size_t i = 0; i < std::size(clumps); ++i)
    tree.append(
        tinted(make_sphere(0.5f, segments, segments / 2 + 1), i % 2 ? leaves_light : leaves_dark),
        placement(clumps[i], Vec3(sizes[i], sizes[i] * 0.8f, sizes[i])));
  return tree;
}

MeshData make_bush_mesh(int detail) {
  const int cut = std::clamp(detail, kCoarsestPlantDetail, 5);
  // Bushes grow finer at half the trees' pace: detail -2 gives 4 segments, 0 gives 6 and 5 gives
  // 8.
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
    const float a = glm::two_pi<float>() * static_cast<float>(i) / kBlades + 0.4f * (i % 2);
    const Vec3 out(std::cos(a), 0.f, std::sin(a));
    const Vec3 side(-out.z, 0.f, out.x);
    // (i * 5) % 3 runs 0, 2, 1, so neighbouring blades are 0.7, 1 and 0.85 tall and the tuft has
    // no even rim.
    const float height = 0.7f + 0.3f * static_cast<float>((i * 5) % 3) / 2.f;
    const Vec3 base = out * 0.05f;
    const Vec3 top = out * (0.25f + 0.05f * (i % 3)) + Vec3(0.f, height, 0.f);
    const Vec3 corners[3] = {base - side * 0.04f, base + side * 0.04f, top};
    const Vec3 normal =
        glm::normalize(glm::cross(corners[1] - corners[0], corners[2] - corners[0]));
    // Each side needs its own three vertices because the normals are opposite, and the reversed
    // index order keeps the back from being culled. Seven blades make 42 vertices.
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
