/*
 * Builds and keeps a tiled Detour navigation mesh and answers nearest-point and path queries on
 * it. A full build sets up an empty mesh, sorts the base triangles by tile, then takes the tiles
 * from the cache or builds them on worker threads; adding them to the mesh is done on the calling
 * thread. Later changes to pieces and obstacles just mark tiles dirty, and rebuild_dirty() makes
 * those again through the same gather, build and replace steps. Tiles are made from input reaching
 * a border beyond their edge, and the bucketing, gathering and dirty marking all rely on that same
 * width.
 */
#include "engine/navigation/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/state_hash.h"
#include "engine/navigation/nav_mesh_internal.h"

namespace myrmex {
namespace {

constexpr uint64_t kBuildFormat = 1;  // bump when the tile pipeline changes its output
constexpr int kMaxPathPolys = 4096;
constexpr int kQueryNodes = 8192;

// The standard library may report 0 when it cannot tell, hence the floor of one.
int hardware_threads() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// Rounds up: 82 gives 128, a power of two stays as it is, and 0 gives 1.
unsigned next_pow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Rounds down: 128 gives 7 and 100 gives 6; 0 and 1 both give 0.
int ilog2(unsigned v) {
  int r = 0;
  while (v > 1) {
    v >>= 1;
    ++r;
  }
  return r;
}

// Compares the triangle's bounding rectangle, so a slanting triangle may be reported though it
// passes by a corner; touching counts too. Reads vertices unchecked: triangle_valid() must have
// passed first.
bool triangle_overlaps(const NavGeometry& g, size_t t, float x0, float z0, float x1, float z1) {
  const Vec3& a = g.vertices[g.indices[t * 3]];
  const Vec3& b = g.vertices[g.indices[t * 3 + 1]];
  const Vec3& c = g.vertices[g.indices[t * 3 + 2]];
  const float min_x = std::min({a.x, b.x, c.x});
  const float max_x = std::max({a.x, b.x, c.x});
  const float min_z = std::min({a.z, b.z, c.z});
  const float max_z = std::max({a.z, b.z, c.z});
  return min_x <= x1 && max_x >= x0 && min_z <= z1 && max_z >= z0;
}

bool triangle_valid(const NavGeometry& g, size_t t) {
  const size_t n = g.vertices.size();
  return g.indices[t * 3] < n && g.indices[t * 3 + 1] < n && g.indices[t * 3 + 2] < n;
}

// Appends triangles as flat x, y, z triples and tracks the height range, which gather() turns into
// the tile's vertical bounds. Mesh triangles get three vertices of their own, while
// add_heightfield() shares vertices between quads and writes its indices directly.
struct InputWriter {
  nav::TileInput& input;
  float y_min = INFINITY;
  float y_max = -INFINITY;

  void vertex(Vec3 v) {
    input.vertices.insert(input.vertices.end(), {v.x, v.y, v.z});
    y_min = std::min(y_min, v.y);
    y_max = std::max(y_max, v.y);
  }
  void triangle(Vec3 a, Vec3 b, Vec3 c) {
    const int base = static_cast<int>(input.vertices.size() / 3);
    vertex(a);
    vertex(b);
    vertex(c);
    input.triangles.insert(input.triangles.end(), {base, base + 1, base + 2});
  }
  void mesh_triangle(const NavGeometry& g, size_t t) {
    triangle(g.vertices[g.indices[t * 3]], g.vertices[g.indices[t * 3 + 1]],
             g.vertices[g.indices[t * 3 + 2]]);
  }
};

// Quads of the heightfield that touch [x0, x1] × [z0, z1], wound so their faces point up.
void add_heightfield(InputWriter& out, const NavHeightfield& hf, float x0, float z0, float x1,
                     float z1) {
  const float step_x = hf.size.x / static_cast<float>(hf.resolution - 1);
  const float step_z = hf.size.z / static_cast<float>(hf.resolution - 1);
  const int last = hf.resolution - 1;
  // Rounded outwards so that the quads cover the whole rectangle: with a step of 2 and the origin
  // at 0, the range 3 to 7 takes samples 1 to 4, which stand at 2 to 8.
  const int ix0 = std::clamp(static_cast<int>(std::floor((x0 - hf.origin.x) / step_x)), 0, last);
  const int ix1 = std::clamp(static_cast<int>(std::ceil((x1 - hf.origin.x) / step_x)), 0, last);
  const int iz0 = std::clamp(static_cast<int>(std::floor((z0 - hf.origin.z) / step_z)), 0, last);
  const int iz1 = std::clamp(static_cast<int>(std::ceil((z1 - hf.origin.z) / step_z)), 0, last);
  // A rectangle wholly beside the terrain has both ends clamped to the same edge sample, which
  // leaves no quad.
  if (ix0 >= ix1 || iz0 >= iz1) return;
  const int columns = ix1 - ix0 + 1;
  const int base = static_cast<int>(out.input.vertices.size() / 3);
  for (int z = iz0; z <= iz1; ++z)
    for (int x = ix0; x <= ix1; ++x) out.vertex(hf.sample(x, z));
  for (int z = 0; z < iz1 - iz0; ++z) {
    for (int x = 0; x < ix1 - ix0; ++x) {
      const int i00 = base + z * columns + x;
      const int i10 = i00 + 1;
      const int i01 = i00 + columns;
      const int i11 = i01 + 1;
      out.input.triangles.insert(out.input.triangles.end(), {i00, i01, i10, i10, i01, i11});
    }
  }
}

// The corners of `o` widened by `grow` across, seen from above: a convex polygon, in order.
std::vector<Vec2> footprint(const NavObstacle& o, float grow) {
  // The widening is along the box's own x and z axes, before the rotation; its height stays as it
  // is.
  const Vec3 h = glm::abs(o.half_extents) + Vec3(grow, 0.f, grow);
  std::vector<Vec2> points;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1 ? h.x : -h.x), (i & 2 ? h.y : -h.y), (i & 4 ? h.z : -h.z));
    const Vec3 p = o.centre + o.rotation * corner;
    points.emplace_back(p.x, p.z);
  }
  // The chain below needs its points ordered by x, then by z (held in y here).
  std::sort(points.begin(), points.end(),
            [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Positive when o, a, b turn anticlockwise in these two coordinates. Popping at zero as well
  // drops duplicates and points along an edge: the eight corners of an unrotated box fall on four
  // points and leave a hull of four.
  auto cross = [](Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  // Monotone chain: lower hull, then upper hull.
  std::vector<Vec2> hull(points.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.f) --k;
    hull[k++] = points[i];
  }
  // Walks back from the second last point; t keeps the pops from eating into the finished lower
  // hull.
  for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.f) --k;
    hull[k++] = points[i];
  }
  // The upper hull ends on the point the lower one began with, so the last entry is a repeat.
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

}  // namespace

// Encloses the rotated box itself, without the agent radius. Callers that look for affected tiles
// add tile_border(), which is wider than the radius.
NavBounds NavObstacle::bounds() const {
  NavBounds b;
  const Vec3 h = glm::abs(half_extents);
  for (int i = 0; i < 8; ++i)
    b.add(centre +
          rotation * Vec3((i & 1 ? h.x : -h.x), (i & 2 ? h.y : -h.y), (i & 4 ? h.z : -h.z)));
  return b;
}

// The thread count is not hashed: it sets how many workers build_tiles() starts, so a cache made
// with one count can be used with another.
uint64_t NavBuildSettings::hash() const {
  StateHasher h;
  h.add(kBuildFormat);
  for (float v :
       {agent_radius, agent_height, max_climb, max_slope_degrees, fine_cell_size, fine_cell_height,
        coarse_cell_size, coarse_cell_height, coarse_max_climb, tile_size})
    h.add(v);
  return h.value();
}

float NavMesh::Impl::tile_border() const {
  auto border = [&](float cs) { return (std::ceil(settings.agent_radius / cs) + 3.f) * cs; };
  return std::max(border(settings.fine_cell_size), border(settings.coarse_cell_size)) + 0.01f;
}

// Both ends are included and rounded down, so coordinates may be negative: with tiles of 10 and
// the origin at 0, a span from -3 to 12 gives tiles -1, 0 and 1. A box that ends exactly on a tile
// edge also takes the tile beyond.
std::vector<NavTileCoord> NavMesh::Impl::tiles_overlapping(const NavBounds& bounds) const {
  std::vector<NavTileCoord> tiles;
  if (bounds.empty) return tiles;
  const float ts = settings.tile_size;
  const int x0 = static_cast<int>(std::floor((bounds.min.x - origin_x) / ts));
  const int x1 = static_cast<int>(std::floor((bounds.max.x - origin_x) / ts));
  const int z0 = static_cast<int>(std::floor((bounds.min.z - origin_z) / ts));
  const int z1 = static_cast<int>(std::floor((bounds.max.z - origin_z) / ts));
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) tiles.push_back({x, z});
  return tiles;
}

// Collects what one tile is built from: triangles from the tile and its border, links that start
// in it, and obstacle footprints to cut. It runs on several threads at once and changes no member,
// so pieces and obstacles must not be altered while tiles are being built.
nav::TileInput NavMesh::Impl::gather(NavTileCoord coord) const {
  nav::TileInput input;
  input.coord = coord;
  const float ts = settings.tile_size;
  const float x0 = origin_x + static_cast<float>(coord.x) * ts;
  const float z0 = origin_z + static_cast<float>(coord.z) * ts;
  const float x1 = x0 + ts;
  const float z1 = z0 + ts;
  const float b = tile_border();
  InputWriter out{input};

  // A link belongs to the tile that holds its start. The far edges are left out, so a start on the
  // line between two tiles is not added twice.
  auto add_connections = [&](const std::vector<NavConnection>& connections) {
    for (const NavConnection& c : connections)
      if (c.start.x >= x0 && c.start.x < x1 && c.start.z >= z0 && c.start.z < z1)
        input.connections.push_back(c);
  };
  if (auto it = base_triangles_by_tile.find(nav::tile_key(coord));
      it != base_triangles_by_tile.end()) {
    for (uint32_t t : it->second) {
      out.mesh_triangle(base, t);
      // Tested against the tile without its border: a triangle that merely reaches into the border
      // does not make the tile fine. Terrain does not set the flag either, so a tile of bare
      // ground stays coarse.
      input.fine = input.fine || triangle_overlaps(base, t, x0, z0, x1, z1);
    }
  }
  add_connections(base.connections);
  NavBounds tile_bounds;
  tile_bounds.add({x0 - b, 0.f, z0 - b});
  tile_bounds.add({x1 + b, 0.f, z1 + b});
  for (const auto& [id, piece] : pieces) {
    if (!piece.bounds.overlaps_xz(tile_bounds)) continue;
    const NavGeometry& g = piece.geometry;
    for (size_t t = 0; t < g.triangle_count(); ++t) {
      // The validity test has to come first, as the overlap test reads the vertices by index.
      if (!triangle_valid(g, t) || !triangle_overlaps(g, t, x0 - b, z0 - b, x1 + b, z1 + b))
        continue;
      out.mesh_triangle(g, t);
      input.fine = input.fine || triangle_overlaps(g, t, x0, z0, x1, z1);
    }
    add_connections(g.connections);
  }
  if (base.heightfield && base.heightfield->valid())
    add_heightfield(out, *base.heightfield, x0 - b, z0 - b, x1 + b, z1 + b);

  // With nothing written the height range is still infinite, so leave before bounds are made from
  // it. Obstacles have no floor to cut here.
  if (input.triangles.empty()) return input;
  for (const auto& [id, obstacle] : obstacles) {
    NavBounds ob = obstacle.bounds();
    if (!ob.overlaps_xz(tile_bounds)) continue;
    nav::TileInput::Cut cut;
    for (Vec2 p : footprint(obstacle, settings.agent_radius))
      cut.footprint.insert(cut.footprint.end(), {p.x, 0.f, p.y});
    // The floor a rock stands on lies at its foot: take spans a little below it too.
    cut.y_min = ob.min.y - settings.agent_height;
    cut.y_max = ob.max.y;
    input.cuts.push_back(std::move(cut));
  }
  input.bmin[0] = x0;
  // One unit of room below and above keeps a flat floor from giving a box of no height: a floor at
  // 0 spans -1 to 1.
  input.bmin[1] = out.y_min - 1.f;
  input.bmin[2] = z0;
  input.bmax[0] = x1;
  input.bmax[1] = out.y_max + 1.f;
  input.bmax[2] = z1;
  return input;
}

// Workers draw the next index from a shared counter, so a slow tile does not hold up the others,
// and write to the slot of that index. The result is thus in the order of coords whatever the
// number of threads. The caller takes over the tiles' buffers.
std::vector<nav::TileData> NavMesh::Impl::build_tiles(const std::vector<NavTileCoord>& coords,
                                                      int* threads_used) const {
  std::vector<nav::TileData> tiles(coords.size());
  const int wanted = settings.threads > 0 ? settings.threads : hardware_threads();
  const int workers = std::clamp(wanted, 1, std::max<int>(1, static_cast<int>(coords.size())));
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < coords.size(); i = next++)
      tiles[i] = nav::build_tile(gather(coords[i]), settings);
  };
  if (workers == 1) {
    work();
  } else {
    // The threads are joined when the pool goes out of scope, before tiles is returned; the
    // counter and the results they refer to are declared outside and outlive them.
    std::vector<std::jthread> pool;
    pool.reserve(workers);
    for (int i = 0; i < workers; ++i) pool.emplace_back(work);
  }
  if (threads_used) *threads_used = workers;
  return tiles;
}

// Starts an empty mesh and fixes the grid origin, so tile coordinates from an earlier build no
// longer apply. Needs settings and base_bounds to be set. Replacing the old mesh also frees the
// tiles it owned.
bool NavMesh::Impl::init_mesh() {
  mesh.reset(dtAllocNavMesh());
  query.reset(dtAllocNavMeshQuery());
  if (!mesh || !query) return false;
  NavBounds all = base_bounds;
  for (const auto& [id, piece] : pieces) all.add(piece.bounds);
  if (all.empty) all.add(kVecZero);
  origin_x = all.min.x;
  origin_z = all.min.z;
  const float ts = settings.tile_size;
  // The extra column counts for a span that ends on a tile edge: 20 units of tiles 10 wide reach
  // tiles 0, 1 and 2, and 20 / 10 + 1 = 3.
  const int columns = static_cast<int>(std::ceil((all.max.x - all.min.x) / ts)) + 1;
  const int rows = static_cast<int>(std::ceil((all.max.z - all.min.z) / ts)) + 1;
  // Room for pieces placed beyond the first build's area; 22 bits are shared between tile and
  // polygon indices (the rest tells a reused slot from its previous occupant).
  const unsigned max_tiles = next_pow2(static_cast<unsigned>(columns * rows) * 3 / 2 + 64);
  // For 4 columns and 3 rows, 12 * 3 / 2 + 64 = 82 rounds up to 128 tiles: 7 bits, which leaves 15
  // for polygons, 32768 a tile. The cap of 14 bits holds a large world to 16384 tiles and still
  // leaves 256 polygons in each.
  const int tile_bits = std::min(ilog2(max_tiles), 14);
  dtNavMeshParams params{};
  params.orig[0] = origin_x;
  params.orig[1] = all.empty ? 0.f : all.min.y;
  params.orig[2] = origin_z;
  params.tileWidth = ts;
  params.tileHeight = ts;
  params.maxTiles = 1 << tile_bits;
  params.maxPolys = 1 << (22 - tile_bits);
  max_polys = params.maxPolys;
  if (dtStatusFailed(mesh->init(&params))) return false;
  return dtStatusSucceed(query->init(mesh.get(), kQueryNodes));
}

// Takes ownership of tile.data: the mesh frees it once added, and it is freed here when refused,
// so the caller must not touch it afterwards. The old tile goes first, even when the new one is
// empty; that is how a tile whose floor was removed disappears.
void NavMesh::Impl::replace_tile(nav::TileData tile) {
  if (dtTileRef old = mesh->getTileRefAt(tile.coord.x, tile.coord.z, 0)) {
    mesh->removeTile(old, nullptr, nullptr);
    --tiles_with_data;
  }
  if (!tile.data) return;
  const auto* header = reinterpret_cast<const dtMeshHeader*>(tile.data);
  if (header->polyCount > mesh->getParams()->maxPolys) {
    log_warning("navigation tile ({}, {}) has {} polygons, more than {}; left out", tile.coord.x,
                tile.coord.z, header->polyCount, mesh->getParams()->maxPolys);
    dtFree(tile.data);
    return;
  }
  if (dtStatusFailed(mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(tile.data);
    return;
  }
  ++tiles_with_data;
}

// Grown by the border because a tile also reads geometry just outside its edge, so a change near
// an edge alters the neighbour too. Before the first build there is nothing to mark: build() takes
// in the pieces and obstacles present by then.
void NavMesh::Impl::mark_dirty(const NavBounds& bounds) {
  if (!mesh || bounds.empty) return;
  NavBounds grown = bounds;
  const float b = tile_border();
  grown.min -= Vec3(b, 0.f, b);
  grown.max += Vec3(b, 0.f, b);
  for (NavTileCoord c : tiles_overlapping(grown)) dirty.insert(c);
}

// Gives 0 without a mesh, on a failed query or when no polygon lies within the extents. The point
// is then not written, so test the result before reading it.
dtPolyRef NavMesh::Impl::nearest_poly(Vec3 p, Vec3 half_extents, float* nearest) const {
  if (!query) return 0;
  dtPolyRef ref = 0;
  const float center[3] = {p.x, p.y, p.z};
  const float extents[3] = {half_extents.x, half_extents.y, half_extents.z};
  if (dtStatusFailed(query->findNearestPoly(center, extents, &filter, &ref, nearest))) return 0;
  return ref;
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

// The order of the first steps matters: init_mesh() needs the settings and the base bounds, and
// the bucketing and the cache layout need the origin and the polygon limit it sets. Dirty marks
// are dropped, as pieces and obstacles set so far are part of this build.
NavBuildReport NavMesh::build(NavGeometry base, const NavBuildSettings& settings,
                              const std::filesystem::path& cache_folder) {
  const auto started = std::chrono::steady_clock::now();
  Impl& m = *impl_;
  m.settings = settings;
  m.base = std::move(base);
  m.base_hash = m.base.hash();
  m.base_bounds = m.base.bounds();
  m.dirty.clear();
  m.tiles_with_data = 0;
  NavBuildReport report;
  if (!m.init_mesh()) {
    log_error("navigation mesh could not be set up");
    m.mesh.reset();
    m.query.reset();
    return report;
  }

  // Bucket the base triangles by tile (border included) once: builds and rebuilds reuse it.
  m.base_triangles_by_tile.clear();
  // A triangle is listed under each tile its widened rectangle reaches: with tiles of 10 and a
  // border of 2, one spanning 8.5 to 9 widens to 6.5 to 11 and goes to tiles 0 and 1.
  const float b = m.tile_border();
  for (size_t t = 0; t < m.base.triangle_count(); ++t) {
    if (!triangle_valid(m.base, t)) continue;
    NavBounds tri;
    for (int k = 0; k < 3; ++k) tri.add(m.base.vertices[m.base.indices[t * 3 + k]]);
    tri.min -= Vec3(b, 0.f, b);
    tri.max += Vec3(b, 0.f, b);
    for (NavTileCoord c : m.tiles_overlapping(tri))
      m.base_triangles_by_tile[nav::tile_key(c)].push_back(static_cast<uint32_t>(t));
  }

  const uint64_t key = input_hash();
  const nav::CacheLayout layout = m.cache_layout(key);
  const std::filesystem::path file =
      cache_folder.empty() ? std::filesystem::path{} : nav::cache_file(cache_folder, key);
  if (!file.empty()) {
    nav::CacheRead read = nav::load_cache(file, layout);
    if (read.ok() && !m.add_cached(std::move(read.tiles))) read.problem = "Detour refused a tile";
    if (read.ok()) {
      report.from_cache = true;
      report.tiles = m.tiles_with_data;
      report.seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      return report;
    }
    // A cache that does not exist yet is the normal first run and is passed over in silence.
    if (!read.missing)
      log_warning("navigation cache {} not used: {}; rebuilding", file.string(), read.problem);
  }

  std::vector<nav::TileData> tiles = m.build_tiles(layout.coords, &report.threads);
  if (!file.empty()) {
    // A tile the mesh has no room for is left out below; the cache keeps it out too.
    std::vector<nav::TileData> kept = tiles;
    // Clearing the pointer in the copy leaves the buffer itself to tiles, from which
    // replace_tile() frees it. add_cached() does not check the polygon count, so the check is made
    // before saving.
    for (nav::TileData& t : kept)
      if (t.data && reinterpret_cast<const dtMeshHeader*>(t.data)->polyCount > m.max_polys)
        t = nav::TileData{t.coord, nullptr, 0};
    if (std::string problem = nav::save_cache(file, layout, kept); !problem.empty())
      log_warning("navigation cache {} not written: {}", file.string(), problem);
  }
  // Has to follow the saving: from here the buffers belong to the mesh or are already freed.
  for (nav::TileData& tile : tiles) m.replace_tile(tile);
  report.tiles = m.tiles_with_data;
  report.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

// Describes the grid a cache file must fit. Call it after init_mesh(), which sets the origin and
// max_polys. The coordinates cover the base and the pieces, and build() makes its tiles from this
// same list.
nav::CacheLayout NavMesh::Impl::cache_layout(uint64_t key) const {
  NavBounds all = base_bounds;
  for (const auto& [id, piece] : pieces) all.add(piece.bounds);
  nav::CacheLayout layout;
  layout.key = key;
  layout.settings_hash = settings.hash();
  layout.origin_x = origin_x;
  layout.origin_z = origin_z;
  layout.tile_size = settings.tile_size;
  layout.border = tile_border();
  layout.max_polys = max_polys;
  layout.coords = tiles_overlapping(all);
  return layout;
}

// Takes over the buffers whether it succeeds or not. On a refusal the mesh is started afresh, so
// that build() can fill it from newly built tiles with no cached ones left among them.
bool NavMesh::Impl::add_cached(std::vector<nav::TileData> tiles) {
  for (size_t i = 0; i < tiles.size(); ++i) {
    nav::TileData& tile = tiles[i];
    if (!tile.data) continue;
    if (dtStatusFailed(mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      // From the refused tile on, the buffers are still ours; those before it belong to the mesh
      // and go with it.
      for (size_t j = i; j < tiles.size(); ++j) dtFree(tiles[j].data);
      init_mesh();
      tiles_with_data = 0;
      return false;
    }
    ++tiles_with_data;
  }
  return true;
}

bool NavMesh::built() const {
  return impl_->mesh != nullptr;
}
const NavBuildSettings& NavMesh::settings() const {
  return impl_->settings;
}

// Ids are hashed along with the shapes, so the same piece under another id gives another key and
// the cache is built anew.
uint64_t NavMesh::input_hash() const {
  StateHasher h;
  h.add(impl_->base_hash);
  h.add(impl_->settings.hash());
  for (const auto& [id, piece] : impl_->pieces) {
    h.add(id);
    h.add(piece.geometry.hash());
  }
  for (const auto& [id, o] : impl_->obstacles) {
    h.add(id);
    h.add(o.centre);
    h.add(o.half_extents);
    h.add(o.rotation);
  }
  return h.value();
}

// Marks the tiles under the old place as well as the new one, or a moved piece would leave its old
// floor behind. The bounds are taken before the geometry is moved into the map.
void NavMesh::set_piece(uint64_t id, NavGeometry geometry) {
  Impl& m = *impl_;
  if (auto it = m.pieces.find(id); it != m.pieces.end()) m.mark_dirty(it->second.bounds);
  NavBounds bounds = geometry.bounds();
  m.mark_dirty(bounds);
  m.pieces[id] = Impl::Piece{std::move(geometry), bounds};
}

void NavMesh::remove_piece(uint64_t id) {
  Impl& m = *impl_;
  auto it = m.pieces.find(id);
  if (it == m.pieces.end()) return;
  m.mark_dirty(it->second.bounds);
  m.pieces.erase(it);
}

void NavMesh::set_obstacle(uint64_t id, const NavObstacle& obstacle) {
  Impl& m = *impl_;
  if (auto it = m.obstacles.find(id); it != m.obstacles.end()) m.mark_dirty(it->second.bounds());
  m.mark_dirty(obstacle.bounds());
  m.obstacles[id] = obstacle;
}

// An unknown id is ignored. The marking comes before the erase, which destroys the obstacle it
// reads.
void NavMesh::remove_obstacle(uint64_t id) {
  Impl& m = *impl_;
  auto it = m.obstacles.find(id);
  if (it == m.obstacles.end()) return;
  m.mark_dirty(it->second.bounds());
  m.obstacles.erase(it);
}

bool NavMesh::has_dirty_tiles() const {
  return !impl_->dirty.empty();
}

// Workers build the new tiles while the mesh keeps its old ones; the swap then happens on the
// calling thread, so no query may run meanwhile. The returned list includes tiles that came out
// empty.
std::vector<NavTileCoord> NavMesh::rebuild_dirty() {
  Impl& m = *impl_;
  std::vector<NavTileCoord> coords(m.dirty.begin(), m.dirty.end());
  m.dirty.clear();
  if (!m.mesh || coords.empty()) return {};
  std::vector<nav::TileData> tiles = m.build_tiles(coords, nullptr);
  for (nav::TileData& tile : tiles) m.replace_tile(tile);
  return coords;
}

// Rounded down, so a point just before the origin is in tile -1. The tile need not hold any mesh.
NavTileCoord NavMesh::tile_of(Vec3 p) const {
  const float ts = impl_->settings.tile_size;
  return {static_cast<int>(std::floor((p.x - impl_->origin_x) / ts)),
          static_cast<int>(std::floor((p.z - impl_->origin_z) / ts))};
}

int NavMesh::tile_count() const {
  return impl_->tiles_with_data;
}

bool NavMesh::tile_is_fine(NavTileCoord tile) const {
  if (!impl_->mesh) return false;
  const dtMeshTile* t = impl_->mesh->getTileAt(tile.x, tile.z, 0);
  if (!t || !t->header) return false;
  // Detour stores one over the cell size in this field. With coarse cells of 0.4 the limit is 2.5
  // + 0.5 = 3: a coarse tile has 2.5 and one with cells of 0.2 has 5. The half keeps rounding from
  // tipping a coarse tile over.
  return t->header->bvQuantFactor > 1.f / impl_->settings.coarse_cell_size + 0.5f;
}

std::optional<Vec3> NavMesh::nearest_point(Vec3 p, Vec3 half_extents) const {
  float nearest[3];
  if (!impl_->nearest_poly(p, half_extents, nearest)) return std::nullopt;
  return Vec3(nearest[0], nearest[1], nearest[2]);
}

// Snaps both ends to the mesh, finds a chain of polygons, then pulls it tight into corners. If
// either end has no polygon within half_extents, the result has no corners.
NavPath NavMesh::find_path(Vec3 from, Vec3 to, Vec3 half_extents) const {
  const Impl& m = *impl_;
  NavPath result;
  float start[3];
  float end[3];
  const dtPolyRef start_ref = m.nearest_poly(from, half_extents, start);
  const dtPolyRef end_ref = m.nearest_poly(to, half_extents, end);
  if (!start_ref || !end_ref) return result;
  std::vector<dtPolyRef> path(kMaxPathPolys);
  int count = 0;
  const dtStatus status = m.query->findPath(start_ref, end_ref, start, end, &m.filter, path.data(),
                                            &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return result;
  // When the goal cannot be reached, or the search runs out of nodes, Detour still succeeds with a
  // path to the nearest polygon it found. A last polygon other than the goal's tells the two cases
  // apart.
  const bool reached = path[count - 1] == end_ref;
  // The straight path must end on the last polygon of the chain, so the end point is moved onto
  // it.
  if (!reached) m.query->closestPointOnPoly(path[count - 1], end, end, nullptr);
  std::vector<float> corners(kMaxPathPolys * 3);
  int corner_count = 0;
  m.query->findStraightPath(start, end, path.data(), count, corners.data(), nullptr, nullptr,
                            &corner_count, kMaxPathPolys);
  for (int i = 0; i < corner_count; ++i)
    result.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
  result.status = reached ? NavPathStatus::complete : NavPathStatus::partial;
  return result;
}

}  // namespace myrmex
