#pragma once
// A tiled navigation mesh. Tiles are square columns of the world; each is built on its own, in
// parallel, from the geometry that overlaps it. Open ground (tiles holding only the terrain) is
// voxelised with coarse cells, tiles that hold nest geometry with fine ones: the terrain is
// huge and gentle, the nest small and narrow. Geometry added later (nest pieces) is kept apart
// by id, so that adding, moving or removing a piece rebuilds only the tiles it touches; so are
// obstacles, boxes that cut the surface under them away.
//
// The defaults: 0.5 m cells on open ground make 2000 × 2000 columns for a 1000 m terrain, built
// in well under a second on a few cores; the only thing lost there is the outline of the
// terrain's edge. Nest tiles use 0.1 m cells so that tunnels a few ant-widths wide stay open
// after eroding by the agent radius. 16 m tiles keep a nest piece to one or a few tiles (a few
// milliseconds to rebuild); the terrain makes about four thousand, which build faster in total
// than fewer, larger ones and leave room for 512 polygons per tile.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/navigation/nav_geometry.h"

namespace myrmex {

struct NavBuildSettings {
  // The walker: ants are small and climb well.
  float agent_radius = 0.1f;
  float agent_height = 0.3f;
  float max_climb = 0.15f;
  float max_slope_degrees = 50.f;
  // Fine cells, for tiles with nest geometry.
  float fine_cell_size = 0.1f;
  float fine_cell_height = 0.05f;
  // Coarse cells, for tiles holding only terrain. Between neighbouring cells a walkable slope
  // rises by up to cell_size * tan(slope), so open ground needs a larger step allowance.
  float coarse_cell_size = 0.5f;
  float coarse_cell_height = 0.05f;
  float coarse_max_climb = 0.6f;
  float tile_size = 16.f;  // metres
  int threads = 0;         // worker threads of a build; 0 means one per hardware thread

  uint64_t hash() const;
};

struct NavBuildReport {
  bool from_cache = false;
  int tiles = 0;    // tiles holding polygons
  int threads = 0;  // workers used (0 when loaded)
  double seconds = 0.0;
};

enum class NavPathStatus { complete, partial, invalid };

struct NavPath {
  NavPathStatus status = NavPathStatus::invalid;
  std::vector<Vec3> corners;  // from the start point to the reachable end
};

// A box no agent crosses: the surface under its footprint, within its height span, is cut away
// (widened by the agent radius). It stands for a rock closing a tunnel until it is dug away.
struct NavObstacle {
  Vec3 centre{0.f};
  Vec3 half_extents{0.5f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};

  NavBounds bounds() const;
};

struct NavTileCoord {
  int x = 0;
  int z = 0;
  auto operator<=>(const NavTileCoord&) const = default;
};

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Replaces everything with a mesh of `base` plus the pieces already set. With a cache folder,
  // a cache file matching the input is loaded instead of building, and a fresh build is saved.
  NavBuildReport build(NavGeometry base, const NavBuildSettings& settings,
                       const std::filesystem::path& cache_folder = {});
  bool built() const;
  const NavBuildSettings& settings() const;
  // Hash of everything a build depends on (geometry, pieces, settings): the cache key.
  uint64_t input_hash() const;

  // Pieces: geometry kept under an id. Changes mark their tiles; rebuild_dirty() rebuilds them.
  void set_piece(uint64_t id, NavGeometry geometry);
  void remove_piece(uint64_t id);
  // Obstacles: boxes kept under an id. Like pieces, changes mark their tiles.
  void set_obstacle(uint64_t id, const NavObstacle& obstacle);
  void remove_obstacle(uint64_t id);
  bool has_dirty_tiles() const;
  // Rebuilds the marked tiles (in parallel) and returns them.
  std::vector<NavTileCoord> rebuild_dirty();

  NavTileCoord tile_of(Vec3 p) const;
  int tile_count() const;
  bool tile_is_fine(NavTileCoord tile) const;  // built with fine cells

  // Closest point of the surface within `half_extents` of p.
  std::optional<Vec3> nearest_point(Vec3 p, Vec3 half_extents) const;
  // Shortest path between the surface points nearest to `from` and `to`; partial when `to`
  // cannot be reached (it then ends at the reachable point closest to it).
  NavPath find_path(Vec3 from, Vec3 to, Vec3 half_extents = {1.f, 2.f, 1.f}) const;

  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace myrmex
