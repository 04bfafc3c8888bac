#pragma once
// Private to the navigation layer: the Detour objects behind NavMesh. Only .cpp files of
// src/engine/navigation include this.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "engine/navigation/nav_mesh.h"

namespace myrmex::nav {

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct NavQueryDeleter {
  void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};
using DetourMesh = std::unique_ptr<dtNavMesh, NavMeshDeleter>;
using DetourQuery = std::unique_ptr<dtNavMeshQuery, NavQueryDeleter>;

// Every polygon carries this flag so that the default filter accepts it.
inline constexpr unsigned short kWalkFlag = 1;

// The triangles, connections and cell kind one tile is built from.
struct TileInput {
  NavTileCoord coord;
  float bmin[3] = {0.f, 0.f, 0.f};  // tile bounds without the border
  float bmax[3] = {0.f, 0.f, 0.f};
  bool fine = false;
  std::vector<float> vertices;  // x, y, z
  std::vector<int> triangles;   // three per triangle
  std::vector<NavConnection> connections;
  // Footprints (x, z pairs of a convex polygon) and height spans cut out of the surface.
  struct Cut {
    std::vector<float> footprint;  // x, y, z per corner, y unused
    float y_min = 0.f;
    float y_max = 0.f;
  };
  std::vector<Cut> cuts;
};

// Detour tile data (allocated with dtAlloc) ready for dtNavMesh::addTile; empty when the tile
// holds no walkable polygon.
struct TileData {
  NavTileCoord coord;
  unsigned char* data = nullptr;
  int size = 0;
};

// Runs the Recast pipeline for one tile. Thread-safe: touches only its arguments.
TileData build_tile(const TileInput& input, const NavBuildSettings& settings);

// Reads a cache file; empty when it is missing, damaged or made for another input.
std::optional<std::vector<TileData>> load_cache(const std::filesystem::path& file, uint64_t key);
bool save_cache(const std::filesystem::path& file, uint64_t key,
                const std::vector<TileData>& tiles);
std::filesystem::path cache_file(const std::filesystem::path& folder, uint64_t key);

inline uint64_t tile_key(NavTileCoord c) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(c.x)) << 32) | static_cast<uint32_t>(c.z);
}

}  // namespace myrmex::nav

namespace myrmex {

struct NavMesh::Impl {
  struct Piece {
    NavGeometry geometry;
    NavBounds bounds;
  };

  NavBuildSettings settings;
  NavGeometry base;
  uint64_t base_hash = 0;
  std::map<uint64_t, Piece> pieces;
  std::map<uint64_t, NavObstacle> obstacles;
  NavBounds base_bounds;
  // Base triangles listed by the tiles (with their border) they overlap.
  std::unordered_map<uint64_t, std::vector<uint32_t>> base_triangles_by_tile;
  nav::DetourMesh mesh;
  nav::DetourQuery query;
  dtQueryFilter filter;
  float origin_x = 0.f;
  float origin_z = 0.f;
  std::set<NavTileCoord> dirty;
  int tiles_with_data = 0;

  float tile_border() const;  // widest border of a tile build, in metres
  std::vector<NavTileCoord> tiles_overlapping(const NavBounds& bounds) const;
  nav::TileInput gather(NavTileCoord coord) const;
  std::vector<nav::TileData> build_tiles(const std::vector<NavTileCoord>& coords,
                                         int* threads_used) const;
  void replace_tile(nav::TileData tile);
  void mark_dirty(const NavBounds& bounds);
  bool init_mesh();
  dtPolyRef nearest_poly(Vec3 p, Vec3 half_extents, float* nearest) const;
};

}  // namespace myrmex
