#pragma once
// Private to the navigation layer: the Detour objects behind NavMesh. Only .cpp files of
// src/engine/navigation include this.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <map>
#include <memory>
#include <set>
#include <string>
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

// What a build of the current input writes to its cache file, and so all a cache file may hold:
// one entry per tile the build covers (in this order, empty tiles included), laid out on this
// grid, made with these settings.
struct CacheLayout {
  uint64_t key = 0;            // NavMesh::input_hash()
  uint64_t settings_hash = 0;  // NavBuildSettings::hash()
  float origin_x = 0.f;
  float origin_z = 0.f;
  float tile_size = 0.f;
  float border = 0.f;  // widest border a tile is built with, metres
  int max_polys = 0;   // polygons one tile may hold in the mesh
  std::vector<NavTileCoord> coords;
};

// Larger files are never read: a cache of the largest world is a few tens of megabytes.
inline constexpr size_t kMaxCacheBytes = size_t{256} << 20;

// A cache read: the tiles (one per layout coord; data is null for an empty tile), or why the
// file was not used. `missing` tells a file that is simply not there from one that was refused.
struct CacheRead {
  std::vector<TileData> tiles;
  std::string problem;  // empty on success
  bool missing = false;
  bool ok() const { return problem.empty(); }
};

// Reads a cache file: regular files only, at most kMaxCacheBytes, never blocking. Nothing throws.
CacheRead load_cache(const std::filesystem::path& file, const CacheLayout& layout);
// Checks and copies the tiles out of a cache file's bytes.
CacheRead parse_cache(const unsigned char* bytes, size_t size, const CacheLayout& layout);
// Why Detour tile data cannot be added safely to a mesh of this layout; empty when it can.
std::string check_tile(const unsigned char* data, size_t size, NavTileCoord coord,
                       const CacheLayout& layout);
// The file's bytes for these tiles (one per layout coord), and the checksum that ends them.
std::vector<unsigned char> encode_cache(const CacheLayout& layout,
                                        const std::vector<TileData>& tiles);
uint64_t cache_checksum(const unsigned char* data, size_t size);
// Writes through a temporary file of its own, renamed over `file`; empty on success, else why.
std::string save_cache(const std::filesystem::path& file, const CacheLayout& layout,
                       const std::vector<TileData>& tiles);
std::filesystem::path cache_file(const std::filesystem::path& folder, uint64_t key);
void free_tiles(std::vector<TileData>& tiles);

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
  int max_polys = 0;  // per tile, as the Detour mesh was set up

  float tile_border() const;  // widest border of a tile build, in metres
  std::vector<NavTileCoord> tiles_overlapping(const NavBounds& bounds) const;
  nav::TileInput gather(NavTileCoord coord) const;
  std::vector<nav::TileData> build_tiles(const std::vector<NavTileCoord>& coords,
                                         int* threads_used) const;
  void replace_tile(nav::TileData tile);
  void mark_dirty(const NavBounds& bounds);
  bool init_mesh();
  // What a build of the current input covers and writes to its cache.
  nav::CacheLayout cache_layout(uint64_t key) const;
  // Puts checked cache tiles into a fresh mesh, taking them; false (mesh empty again) if Detour
  // refuses one.
  bool add_cached(std::vector<nav::TileData> tiles);
  dtPolyRef nearest_poly(Vec3 p, Vec3 half_extents, float* nearest) const;
};

}  // namespace myrmex
