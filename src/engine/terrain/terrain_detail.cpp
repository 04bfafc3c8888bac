/*
 * Turns a terrain and a view into a list of placed plants. Each kind has a rule giving its cell
 * size, its share of filled cells and its scale range, and one shared routine walks the cells near
 * the camera, throws dice seeded by cell and kind, and drops candidates on forbidden or steep
 * ground. Nothing is stored between calls, so drawing and the whole-terrain tree list agree on
 * where a tree stands as long as the terrain is unchanged.
 */
#include "engine/terrain/terrain_detail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/constants.hpp>

#include "engine/terrain/terrain.h"

namespace myrmex {

namespace {

struct KindRule {
  DetailKind kind;
  float cell;
  float chance;  // share of cells holding one
  float min_scale, max_scale;
};
constexpr KindRule kTrees{DetailKind::Tree, kTreeCell, 0.22f, 9.f, 16.f};
constexpr KindRule kBushes{DetailKind::Bush, kBushCell, 0.2f, 1.4f, 3.f};
constexpr KindRule kGrass{DetailKind::Grass, kGrassCell, 0.85f, 0.7f, 1.5f};

// Every step can be undone (an add, xor-shifts, odd multipliers, all wrapping at 64 bits), so two
// different inputs never give the same result.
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
    // The top 24 bits fit a float exactly, so the largest value is 16777215/16777216 and 1 is
    // never reached.
    return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
  }
};

// Going through uint32_t keeps a negative index inside its own half: iz = -1 becomes 0xffffffff
// instead of spreading ones over the bits of ix. The kind is mixed into the top three bits, so a
// tree, a bush and a tuft at equal indices roll differently.
CellDice dice_for(int ix, int iz, DetailKind kind) {
  const auto x = static_cast<uint64_t>(static_cast<uint32_t>(ix));
  const auto z = static_cast<uint64_t>(static_cast<uint32_t>(iz));
  return {mix((x << 32) ^ z ^ (static_cast<uint64_t>(kind) << 61))};
}

// The order of the throws is part of the placement: presence, x, z, yaw, scale, shade, green. A
// throw inserted or moved changes what follows it in every cell.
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
  // A view straight up or down has no horizontal direction to normalise, so nothing is culled
  // then.
  const bool cull = glm::length(ahead) > 1e-3f;
  const Vec2 ahead_dir = cull ? glm::normalize(ahead) : Vec2(0.f);
  // Half a cell's diagonal is about 0.71 of its side, rounded up here, plus the largest scale as
  // room for the plant itself. For trees that is 16 * 0.75 + 16 = 28 metres behind the eye.
  const float cell_radius = rule.cell * 0.75f + rule.max_scale;
  // The grid is anchored at the world origin, not the terrain's corner. floor keeps negative
  // coordinates right: -5 / 16 gives cell -1, where truncation would start at 0 and miss it.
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
      if (glm::distance(Vec2(x, z), eye) > range) continue;
      // Cells on the border stick out past the terrain, so the plant's own position is tested too.
      if (x < origin.x || x > origin.x + size.x || z < origin.z || z > origin.z + size.z) continue;
      if (!detail_allowed_at(terrain, x, z)) continue;
      const Vec3 normal =
          terrain.interpolated_normal((x - origin.x) / size.x, (z - origin.z) / size.z);
      if (normal.y < kMinGroundNormalY) continue;
      DetailInstance d;
      d.kind = rule.kind;
      d.position = Vec3(x, 0.f, z);
      // sample_height is relative to the terrain's base, hence the added origin.y.
      d.position.y = origin.y + terrain.sample_height(d.position);
      d.yaw = dice.next() * glm::two_pi<float>();
      d.scale = glm::mix(rule.min_scale, rule.max_scale, dice.next());
      const float shade = 0.82f + 0.3f * dice.next();
      d.tint = Vec3(shade, shade * (0.95f + 0.1f * dice.next()), shade * 0.95f);
      out.push_back(d);
    }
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

// A plant exactly on the band's limit is allowed, one exactly on a clearing's rim is not.
bool detail_allowed_at(const Terrain& terrain, float x, float z) {
  if (z < terrain.plant_free_below_z) return false;
  for (const PlantClearing& c : terrain.plant_clearings)
    if (glm::distance(Vec2(x, z), c.centre) <= c.radius) return false;
  return true;
}

void gather_terrain_detail(const Terrain& terrain, const DetailView& view,
                           std::vector<DetailInstance>& out) {
  if (view.draw_trees) {
    // The caps win over longer settings: a tree_distance of 2000 gives trees to 400 metres and
    // bushes to 150.
    gather_kind(terrain, view, kTrees, std::min(view.tree_distance, kMaxTreeRange), 1.f, out);
    gather_kind(terrain, view, kBushes, std::min(view.tree_distance, kMaxBushRange), 1.f, out);
  }
  gather_kind(terrain, view, kGrass, std::min(view.grass_distance, kMaxGrassRange),
              std::clamp(view.grass_density, 0.f, 1.f), out);
}

// The default forward is zero, so no cell is culled, and the full diagonal as range reaches every
// corner from the centre. Calling gather_kind directly bypasses both draw_trees and kMaxTreeRange.
std::vector<DetailInstance> terrain_trees(const Terrain& terrain) {
  DetailView everywhere;
  everywhere.camera = terrain.position() + terrain.size() * 0.5f;
  const float range = glm::length(Vec2(terrain.size().x, terrain.size().z));
  std::vector<DetailInstance> trees;
  gather_kind(terrain, everywhere, kTrees, range, 1.f, trees);
  return trees;
}

}  // namespace myrmex
