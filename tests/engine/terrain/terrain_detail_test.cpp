/*
 * Checks where trees, bushes and grass are placed around a camera on a generated terrain. Each
 * test builds a Ground, asks it for the plants of one or more DetailViews and compares the lists,
 * by distance, by count or as sets of keys. The placement has to be a function of the terrain
 * alone, so the same plant must turn up in each view that reaches it. The last test holds the
 * per-view trees against the list for the whole terrain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_detail.h"

namespace myrmex {
namespace {

constexpr float kSize = 1000.f;

// A 1000 m terrain at the origin with heights from `height(x, z)`.
struct Ground {
  explicit Ground(const std::function<float(float, float)>& height = [](float, float) {
    return 0.f;
  }) {
    // 201 samples make 200 cells, so the samples are 1000 / 200 = 5 m apart. They are pushed with
    // x running fastest, the order set_heights reads them in.
    constexpr int kResolution = 201;
    std::vector<float> heights;
    for (int z = 0; z < kResolution; ++z)
      for (int x = 0; x < kResolution; ++x)
        heights.push_back(height(x * kSize / (kResolution - 1), z * kSize / (kResolution - 1)));
    terrain = &scene.create("Terrain").add_component<Terrain>();
    terrain->set_heights(kResolution, std::move(heights), Vec3(kSize, 600.f, kSize));
    // the game's nest bank and entrance clearing
    terrain->plant_free_below_z = 25.f;
    // A circle of 15 m around (481, 18) in x and z. It reaches up to z = 33, past the plant-free
    // strip that ends at z = 25, so both rules can be tested apart.
    terrain->plant_clearings = {{Vec2(481.f, 18.f), 15.f}};
  }
  std::vector<DetailInstance> gather(const DetailView& view) const {
    std::vector<DetailInstance> out;
    gather_terrain_detail(*terrain, view, out);
    return out;
  }
  // The scene owns the terrain; the pointer below is good for as long as this Ground lives.
  Scene scene;
  Terrain* terrain = nullptr;
};

DetailView view_from(Vec3 camera) {
  DetailView view;
  view.camera = camera;
  view.tree_distance = 120.f;
  view.grass_distance = 40.f;
  return view;
}

size_t count(const std::vector<DetailInstance>& all, DetailKind kind) {
  return static_cast<size_t>(
      std::count_if(all.begin(), all.end(), [kind](const auto& d) { return d.kind == kind; }));
}

// Leaves height out, because the cameras float 5 m above the ground and the ranges are measured in
// x and z.
float flat_distance(Vec3 a, Vec3 b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

using Key = std::tuple<int, float, float, float>;
// A set makes two results comparable whatever order the plants were gathered in. Height is not
// part of the key.
std::set<Key> keys(const std::vector<DetailInstance>& all) {
  std::set<Key> out;
  for (const DetailInstance& d : all)
    out.insert({static_cast<int>(d.kind), d.position.x, d.position.z, d.scale});
  return out;
}

TEST(TerrainDetail, DependsOnlyOnPositionNotOnWhereTheCameraWas) {
  const Ground ground;
  const Vec3 a(500.f, 5.f, 500.f), b(530.f, 5.f, 510.f);
  const auto first = ground.gather(view_from(a));
  EXPECT_EQ(keys(first), keys(ground.gather(view_from(a))));
  // What both cameras may see is the same plants in the same places.
  const auto second = ground.gather(view_from(b));
  // The cameras stand about 31.6 m apart, less than the 40 m grass range, so even their grass
  // circles overlap. Plants near the rim of one circle are left out, since the other camera may
  // not reach them.
  auto in_both = [&](const DetailInstance& d) {
    const float range = d.kind == DetailKind::Grass ? 40.f : 120.f;
    return flat_distance(d.position, a) <= range && flat_distance(d.position, b) <= range;
  };
  std::set<Key> shared_a, shared_b;
  for (const auto& d : first)
    if (in_both(d))
      shared_a.insert({static_cast<int>(d.kind), d.position.x, d.position.z, d.scale});
  for (const auto& d : second)
    if (in_both(d))
      shared_b.insert({static_cast<int>(d.kind), d.position.x, d.position.z, d.scale});
  // Two empty sets would be equal too, so the overlap must first be shown to hold plants.
  EXPECT_GT(shared_a.size(), 100u);
  EXPECT_EQ(shared_a, shared_b);
}

TEST(TerrainDetail, StaysWithinTheDrawingDistances) {
  const Ground ground;
  const Vec3 eye(500.f, 5.f, 500.f);
  DetailView view = view_from(eye);
  const auto all = ground.gather(view);
  ASSERT_GT(count(all, DetailKind::Tree), 0u);
  ASSERT_GT(count(all, DetailKind::Bush), 0u);
  ASSERT_GT(count(all, DetailKind::Grass), 0u);
  for (const DetailInstance& d : all) {
    EXPECT_LE(flat_distance(d.position, eye), d.kind == DetailKind::Grass ? 40.f : 120.f);
    EXPECT_FLOAT_EQ(d.position.y, 0.f);  // on the ground
  }
  // Grass reaches only its own, shorter distance: none between 40 and 120 m.
  view.draw_trees = false;
  const auto no_trees = ground.gather(view);
  EXPECT_EQ(count(no_trees, DetailKind::Tree) + count(no_trees, DetailKind::Bush), 0u);
  // Turning trees off takes the bushes with them but must leave the grass count as it was.
  EXPECT_EQ(count(no_trees, DetailKind::Grass), count(all, DetailKind::Grass));
  // Trees are still off here, so a grass range of zero leaves nothing to gather.
  view.grass_distance = 0.f;
  EXPECT_TRUE(ground.gather(view).empty());
}

TEST(TerrainDetail, LooksOnlyAheadWhenGivenADirection) {
  const Ground ground;
  DetailView view = view_from({500.f, 5.f, 500.f});
  const size_t all_round = ground.gather(view).size();
  // The direction points down as well as along +z; plants behind the camera at z = 500 should drop
  // out.
  view.forward = Vec3(0.f, -0.5f, 1.f);
  const auto ahead = ground.gather(view);
  EXPECT_LT(ahead.size(), all_round * 7 / 10);
  // Behind by no more than a cell and a plant's size, which may still reach into the view.
  for (const DetailInstance& d : ahead) EXPECT_GT(d.position.z, 460.f);
}

TEST(TerrainDetail, DensityThinsTheGrassToASubset) {
  const Ground ground;
  DetailView view = view_from({500.f, 5.f, 500.f});
  view.draw_trees = false;
  const auto full = ground.gather(view);
  view.grass_density = 0.5f;
  const auto half = ground.gather(view);
  view.grass_density = 0.f;
  EXPECT_TRUE(ground.gather(view).empty());
  const std::set<Key> full_keys = keys(full);
  // Thinning has to remove plants without moving or rescaling the rest, so each key at half
  // density must exist at full density.
  for (const Key& k : keys(half)) EXPECT_TRUE(full_keys.count(k));
  // Half the density need not give exactly half the plants; anything between 30 and 70 percent
  // passes.
  EXPECT_GT(half.size(), full.size() * 3 / 10);
  EXPECT_LT(half.size(), full.size() * 7 / 10);
}

TEST(TerrainDetail, KeepsOffTheNestBankAndTheEntrance) {
  const Ground ground;
  // Standing at z = 30 with 60 m of grass, the view covers the bank and the clearing, so plants
  // there would be caught.
  DetailView view = view_from({481.f, 5.f, 30.f});
  view.grass_distance = 60.f;
  const auto all = ground.gather(view);
  ASSERT_GT(all.size(), 50u);
  for (const DetailInstance& d : all) {
    EXPECT_GE(d.position.z, 25.f);
    EXPECT_GT(flat_distance(d.position, {481.f, 0.f, 18.f}), 15.f);
  }
  // The three points test one rule each: z = 24 is below 25 but far from the clearing, z = 32 is
  // 14 m from its centre and so inside the 15 m, and z = 34 is 16 m away and free.
  EXPECT_FALSE(detail_allowed_at(*ground.terrain, 600.f, 24.f));
  EXPECT_FALSE(detail_allowed_at(*ground.terrain, 481.f, 32.f));
  EXPECT_TRUE(detail_allowed_at(*ground.terrain, 481.f, 34.f));
}

TEST(TerrainDetail, LeavesSteepGroundBare) {
  // Flat for x < 500, then a 1:1 ramp.
  const Ground ground([](float x, float) { return std::max(0.f, x - 500.f); });
  const auto all = ground.gather(view_from({500.f, 5.f, 500.f}));
  size_t on_flat = 0;
  for (const DetailInstance& d : all) {
    // The ramp starts on a sample at x = 500. The limits of 495 and 505 leave one sample spacing
    // on either side of that edge.
    EXPECT_LT(d.position.x, 505.f);
    if (d.position.x < 495.f) ++on_flat;
  }
  EXPECT_GT(on_flat, 100u);
}

// The whole terrain's trees, which get trunks in the world, are the trees any view draws.
TEST(TerrainDetail, TheWholeTerrainsTreesHoldEveryTreeAViewDraws) {
  const Ground ground;
  std::set<Key> everywhere = keys(terrain_trees(*ground.terrain));
  size_t trees = 0;
  for (Vec3 eye : {Vec3(100.f, 5.f, 900.f), Vec3(481.f, 5.f, 40.f), Vec3(700.f, 5.f, 300.f)}) {
    for (const DetailInstance& d : ground.gather(view_from(eye))) {
      if (d.kind != DetailKind::Tree) continue;
      ++trees;
      // keys({d}) makes a set of one, so the tree is looked up by the same key the whole list was
      // built with.
      EXPECT_TRUE(everywhere.count(*keys({d}).begin())) << d.position.x << ", " << d.position.z;
    }
  }
  // Without this the loop could pass by finding no trees at all.
  EXPECT_GT(trees, 20u);
  for (const DetailInstance& d : terrain_trees(*ground.terrain)) {
    EXPECT_EQ(d.kind, DetailKind::Tree);
    EXPECT_TRUE(detail_allowed_at(*ground.terrain, d.position.x, d.position.z));
  }
}

}  // namespace
}  // namespace myrmex
