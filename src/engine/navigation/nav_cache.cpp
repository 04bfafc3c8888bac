// On-disk cache of built tiles. Layout: magic, input key, settings hash, tile grid (origin and
// tile size), tile count, then per tile its grid position, size and Detour data (size 0 for a
// tile without polygons), and a checksum of everything before it. The file must describe
// exactly the tiles the current input builds; anything else is refused with the reason, and the
// caller rebuilds. Detour trusts every count and index in tile data, so each is checked here
// before a tile reaches dtNavMesh::addTile.

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <system_error>

#include "engine/navigation/nav_mesh_internal.h"

namespace myrmex::nav {
namespace {

constexpr char kMagic[8] = {'M', 'Y', 'R', 'N', 'A', 'V', '0', '2'};
// Magic, key, settings hash, three grid floats and the tile count: 8 + 8 + 8 + 12 + 4 = 40 bytes.
// parse_cache relies on this sum when it reads these fields without checking each read.
constexpr size_t kFileHeaderBytes = sizeof kMagic + 8 + 8 + 3 * 4 + 4;
// Grid x, grid z and the byte count that precede each tile's data, also for a tile without data.
constexpr size_t kTileHeaderBytes = 12;
constexpr size_t kChecksumBytes = 8;
constexpr size_t kKeptCacheFiles = 4;
// No coordinate of a world lies this far out; squared distances of such stay finite.
constexpr float kFarMetres = 1e6f;
// Slack for vertices on the edge of their tile's bounds.
constexpr float kEdgeSlack = 0.01f;

void put_bytes(std::vector<unsigned char>& out, const void* bytes, size_t size) {
  const size_t at = out.size();
  out.resize(at + size);
  if (size > 0) std::memcpy(out.data() + at, bytes, size);
}

// Appends the value's bytes as they lie in memory, so the file has the machine's own byte order
// and Reader::get must read back the same type.
template <class T>
void put(std::vector<unsigned char>& out, T value) {
  put_bytes(out, &value, sizeof(T));
}

// Reads values in sequence from a byte buffer. `at` never passes `end`, so `end - at` is the
// number of bytes left and cannot wrap around.
struct Reader {
  const unsigned char* data;
  size_t at = 0;
  size_t end;
  template <class T>
  bool get(T& value) {
    // A value that does not fit leaves both `value` and the position as they were.
    if (end - at < sizeof(T)) return false;
    std::memcpy(&value, data + at, sizeof(T));
    at += sizeof(T);
    return true;
  }
};

// The i-th T of a section; tile data inside a file buffer need not be aligned for T.
template <class T>
T item(const unsigned char* data, uint64_t section, int i) {
  T value;
  std::memcpy(&value, data + section + static_cast<uint64_t>(i) * sizeof(T), sizeof(T));
  return value;
}

// Rounds up to a multiple of 4, as Detour pads its sections: 5 gives 8, and 8 stays 8.
uint64_t align4(uint64_t n) {
  return (n + 3) & ~uint64_t{3};
}

bool finite(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

std::string coord_text(NavTileCoord c) {
  std::string text = "(";
  text += std::to_string(c.x);
  text += ", ";
  text += std::to_string(c.z);
  text += ")";
  return text;
}

// Offsets of the sections of Detour tile data, as dtNavMesh::addTile lays them out.
struct Sections {
  uint64_t verts, polys, links, detail_meshes, detail_verts, detail_tris, bv_tree, off_mesh, end;
};

// Adds up the padded section sizes in file order. check_header must have passed first: a negative
// count would turn into a huge one in the casts. `end` is the size the whole tile must have, which
// check_tile compares with the real one.
Sections sections_of(const dtMeshHeader& h) {
  Sections s{};
  s.verts = align4(sizeof(dtMeshHeader));
  s.polys = s.verts + align4(sizeof(float) * 3 * static_cast<uint64_t>(h.vertCount));
  s.links = s.polys + align4(sizeof(dtPoly) * static_cast<uint64_t>(h.polyCount));
  s.detail_meshes = s.links + align4(sizeof(dtLink) * static_cast<uint64_t>(h.maxLinkCount));
  s.detail_verts =
      s.detail_meshes + align4(sizeof(dtPolyDetail) * static_cast<uint64_t>(h.detailMeshCount));
  s.detail_tris =
      s.detail_verts + align4(sizeof(float) * 3 * static_cast<uint64_t>(h.detailVertCount));
  s.bv_tree = s.detail_tris + align4(4 * static_cast<uint64_t>(h.detailTriCount));
  s.off_mesh = s.bv_tree + align4(sizeof(dtBVNode) * static_cast<uint64_t>(h.bvNodeCount));
  s.end =
      s.off_mesh + align4(sizeof(dtOffMeshConnection) * static_cast<uint64_t>(h.offMeshConCount));
  return s;
}

// Returns what is wrong with the header, or an empty string. It runs before the other checks
// because they use its counts as loop limits and to work out offsets.
std::string check_header(const dtMeshHeader& h, NavTileCoord coord, const CacheLayout& layout) {
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
    return "not Detour tile data of this version";
  if (h.x != coord.x || h.y != coord.z || h.layer != 0) return "placed at another tile";
  if (h.polyCount < 1 || h.polyCount > layout.max_polys)
    return "holds " + std::to_string(h.polyCount) + " polygons, not 1.." +
           std::to_string(layout.max_polys);
  // Polygons address vertices with 16-bit indices; the rest are plain counts.
  if (h.vertCount < 3 || h.vertCount > 0xffff || h.maxLinkCount < 1 || h.detailVertCount < 0 ||
      h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0)
    return "has a count out of range";
  // In 64 bits: a damaged count near INT_MAX must not overflow the sum.
  if (h.offMeshBase < 1 || h.offMeshBase > h.polyCount ||
      int64_t{h.offMeshBase} + h.offMeshConCount != h.polyCount ||
      h.detailMeshCount != h.offMeshBase)
    return "has polygon counts that do not add up";
  // Finiteness is settled before the bounds are compared and multiplied below, so those tests work
  // on real numbers.
  const float walker[3] = {h.walkableHeight, h.walkableRadius, h.walkableClimb};
  if (!finite(walker, 3) || !finite(h.bmin, 3) || !finite(h.bmax, 3) ||
      !std::isfinite(h.bvQuantFactor) || h.bvQuantFactor <= 0.f)
    return "has a number that is not finite";
  // The bounds are the tile's square plus at most the widest build border.
  const float x0 = layout.origin_x + static_cast<float>(coord.x) * layout.tile_size;
  const float z0 = layout.origin_z + static_cast<float>(coord.z) * layout.tile_size;
  // With tile size 32, origin 0, border 0.5 and grid x 2, the tile spans 64 to 96 and the slack is
  // 0.532. bmin x must then lie in 63.468..64.032 and bmax x in 95.968..96.532, so bounds may
  // reach out by the border but hardly inwards.
  const float slack = layout.border + 0.001f * layout.tile_size;
  const auto within = [&](float v, float lo, float hi) { return v >= lo && v <= hi; };
  if (!within(h.bmin[0], x0 - slack, x0 + 0.001f * layout.tile_size) ||
      !within(h.bmin[2], z0 - slack, z0 + 0.001f * layout.tile_size) ||
      !within(h.bmax[0], x0 + layout.tile_size - 0.001f * layout.tile_size,
              x0 + layout.tile_size + slack) ||
      !within(h.bmax[2], z0 + layout.tile_size - 0.001f * layout.tile_size,
              z0 + layout.tile_size + slack) ||
      h.bmin[1] > h.bmax[1] || std::abs(h.bmin[1]) > kFarMetres || std::abs(h.bmax[1]) > kFarMetres)
    return "has bounds outside its tile";
  // Queries quantise positions inside the bounds to 16 bits.
  for (int a = 0; a < 3; ++a)
    if ((h.bmax[a] - h.bmin[a]) * h.bvQuantFactor > 65535.f || h.bvQuantFactor < 1e-3f)
      return "has a bad quantisation";
  return {};
}

// Inside the tile's bounds (ground and detail vertices), or at least near the world (the far end
// of an off-mesh connection may lie in another tile).
bool inside(const float* v, const dtMeshHeader& h) {
  // The negated form also refuses NaN, for which both comparisons are false.
  for (int a = 0; a < 3; ++a)
    if (!(v[a] >= h.bmin[a] - kEdgeSlack && v[a] <= h.bmax[a] + kEdgeSlack)) return false;
  return true;
}
bool near_world(const float* v) {
  for (int a = 0; a < 3; ++a)
    if (!(std::abs(v[a]) <= kFarMetres)) return false;
  return true;
}

// An off-mesh connection starts in its tile and ends at most a tile away: Detour looks for the
// polygons at both ends, and a point far off sends that search astray.
bool connection_fits(const float* start, const float* end, const dtMeshHeader& h) {
  // Only x and z are held to the tile; the height just has to be near the world. For bounds from 0
  // to 32 the start must lie within them, give or take the edge slack, and the end within -32 to
  // 64.
  for (int a : {0, 2}) {
    const float reach = h.bmax[a] - h.bmin[a];
    if (!(start[a] >= h.bmin[a] - kEdgeSlack && start[a] <= h.bmax[a] + kEdgeSlack)) return false;
    if (!(end[a] >= h.bmin[a] - reach && end[a] <= h.bmax[a] + reach)) return false;
  }
  return near_world(start) && near_world(end);
}

// Copies three floats (12 bytes) out of the ground or detail vertex section. The index is not
// checked here, so callers must keep it below that section's count.
std::array<float, 3> vertex(const unsigned char* data, uint64_t section, uint64_t i) {
  std::array<float, 3> v;
  std::memcpy(v.data(), data + section + i * 12, 12);
  return v;
}

// Checks each vertex, then each polygon's kind, corner count, vertex indices and neighbours.
// check_detail relies on the corner counts, so this has to pass before it.
std::string check_polys(const unsigned char* data, const dtMeshHeader& h, const Sections& s) {
  for (int i = 0; i < h.vertCount; ++i)
    if (!near_world(vertex(data, s.verts, static_cast<uint64_t>(i)).data()))
      return "vertex " + std::to_string(i) + " lies out of the world";
  for (int i = 0; i < h.polyCount; ++i) {
    const auto p = item<dtPoly>(data, s.polys, i);
    // Ground polygons come first and off-mesh connections follow from offMeshBase on: with 10
    // polygons and a base of 8, polygons 8 and 9 are connections.
    const bool ground = i < h.offMeshBase;
    // The upper two bits hold the polygon type, the lower six its area.
    const int type = p.areaAndtype >> 6;
    if (type != (ground ? DT_POLYTYPE_GROUND : DT_POLYTYPE_OFFMESH_CONNECTION))
      return "polygon " + std::to_string(i) + " has the wrong kind";
    if (ground ? p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON : p.vertCount != 2)
      return "polygon " + std::to_string(i) + " has " + std::to_string(p.vertCount) + " corners";
    // The corner count was limited just above, so j stays inside the fixed arrays verts and neis.
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= h.vertCount)
        return "polygon " + std::to_string(i) + " names a vertex past the end";
      if (ground && !inside(vertex(data, s.verts, p.verts[j]).data(), h))
        return "polygon " + std::to_string(i) + " has a corner outside its tile";
      // A plain neighbour is a polygon index plus one, with 0 for none, so a value equal to
      // offMeshBase still names the last ground polygon. With DT_EXT_LINK set, the edge lies on
      // the tile's border and the low bits give one of eight sides.
      const unsigned short n = p.neis[j];
      const bool bad_neighbour =
          (n & DT_EXT_LINK) ? (n & 0xff) > 7 : n > static_cast<unsigned>(h.offMeshBase);
      if (bad_neighbour) return "polygon " + std::to_string(i) + " has a bad neighbour";
    }
  }
  return {};
}

// Checks the height detail of the ground polygons. Detail mesh i belongs to polygon i, which holds
// because check_header demands as many detail meshes as ground polygons.
std::string check_detail(const unsigned char* data, const dtMeshHeader& h, const Sections& s) {
  for (int i = 0; i < h.detailMeshCount; ++i) {
    const auto d = item<dtPolyDetail>(data, s.detail_meshes, i);
    const unsigned corners = item<dtPoly>(data, s.polys, i).vertCount;
    // Summed in 64 bits, since a large 32-bit base plus its count could wrap round to a small
    // number and pass.
    if (uint64_t{d.vertBase} + d.vertCount > static_cast<uint64_t>(h.detailVertCount) ||
        uint64_t{d.triBase} + d.triCount > static_cast<uint64_t>(h.detailTriCount))
      return "detail mesh " + std::to_string(i) + " reaches past the end";
    bool outline = false;  // closest-point queries fall back to the polygon's outline edges
    for (unsigned t = 0; t < d.triCount; ++t) {
      // A detail triangle takes four bytes: three vertex indices and a byte of edge flags. Indices
      // below the corner count mean the polygon's own corners, higher ones its extra vertices;
      // with 4 corners and 2 extra vertices, 0 to 5 are good and 6 is refused.
      const uint64_t tri = s.detail_tris + (static_cast<uint64_t>(d.triBase) + t) * 4;
      for (int k = 0; k < 3; ++k)
        if (data[tri + static_cast<unsigned>(k)] >= corners + d.vertCount)
          return "detail mesh " + std::to_string(i) + " names a vertex past the end";
      for (int k = 0; k < 3; ++k)
        outline = outline || (dtGetDetailTriEdgeFlags(data[tri + 3], k) & DT_DETAIL_EDGE_BOUNDARY);
    }
    // A detail mesh without triangles ends here too, as nothing has set the flag.
    if (!outline) return "detail mesh " + std::to_string(i) + " has no outline edge";
  }
  for (int i = 0; i < h.detailVertCount; ++i)
    if (!inside(vertex(data, s.detail_verts, static_cast<uint64_t>(i)).data(), h))
      return "detail vertex " + std::to_string(i) + " lies outside its tile";
  return {};
}

std::string check_tree_and_links(const unsigned char* data, const dtMeshHeader& h,
                                 const Sections& s) {
  // An inner node's negated index is the number of nodes to skip when its box is missed. In a tree
  // of 10 nodes, node 3 may hold -7, which lands just past the end and finishes the walk, but not
  // -8. INT_MIN is caught first because negating it overflows.
  for (int i = 0; i < h.bvNodeCount; ++i) {
    const int index = item<dtBVNode>(data, s.bv_tree, i).i;
    // A leaf names a polygon; an inner node's escape jumps forward within the tree.
    const bool bad =
        index >= 0 ? index >= h.polyCount : index == INT_MIN || -index > h.bvNodeCount - i;
    if (bad) return "bounding-volume node " + std::to_string(i) + " is out of range";
  }
  for (int i = 0; i < h.offMeshConCount; ++i) {
    // A connection must refer to a polygon from the off-mesh part. Its side is 0 to 7 when it
    // leads into a neighbouring tile, or 0xff when it ends in its own.
    const auto c = item<dtOffMeshConnection>(data, s.off_mesh, i);
    if (c.poly < h.offMeshBase || c.poly >= h.polyCount || (c.side != 0xff && c.side > 7) ||
        !finite(c.pos, 6) || !connection_fits(c.pos, c.pos + 3, h) || !std::isfinite(c.rad) ||
        c.rad < 0.f)
      return "off-mesh connection " + std::to_string(i) + " is out of range";
  }
  return {};
}

// Keeps the most recently written cache files; older inputs are not coming back.
void prune(const std::filesystem::path& folder) {
  // Errors are collected here and not passed on: the new cache is already in place when this runs,
  // and failed tidying does not undo that.
  std::error_code ec;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Matches the names cache_file makes. Temporary files from save_cache end in ".tmp-" and six
    // characters, so they are neither counted nor removed.
    if (name.starts_with("navmesh-") && name.ends_with(".bin"))
      files.emplace_back(it->last_write_time(ec), it->path());
  }
  if (files.size() <= kKeptCacheFiles) return;
  // Newest first, so everything from index kKeptCacheFiles on is older than what stays.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = kKeptCacheFiles; i < files.size(); ++i)
    std::filesystem::remove(files[i].second, ec);
}

// Reads errno when called, so it must follow the failed call before another one can change it.
std::string errno_text(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// Repeats until all bytes are out, since write may take only part of them or be interrupted by a
// signal. On failure errno holds the cause for errno_text.
bool write_all(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so one is supplied; otherwise the message would show
      // a stale error.
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// FNV-1a over 8-byte words (then the tail bytes): fast enough for megabytes at start-up.
uint64_t cache_checksum(const unsigned char* data, size_t size) {
  // For 20 bytes this mixes two words and then four single bytes. Each step can be undone, as the
  // multiplier is odd, so a change confined to one word always changes the result. The result
  // differs from bytewise FNV-1a, so writing and reading must both use this function.
  uint64_t h = 14695981039346656037ull;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    h ^= word;
    h *= 1099511628211ull;
  }
  for (; i < size; ++i) {
    h ^= data[i];
    h *= 1099511628211ull;
  }
  return h;
}

// The tile data comes from dtAlloc, so it has to go back through dtFree. Clearing the list keeps
// the freed pointers from being used again.
void free_tiles(std::vector<TileData>& tiles) {
  for (TileData& t : tiles) dtFree(t.data);
  tiles.clear();
}

std::filesystem::path cache_file(const std::filesystem::path& folder, uint64_t key) {
  char name[40];
  // The key is padded to 16 hex digits, so all names have the same length: key 255 gives
  // "navmesh-00000000000000ff.bin". With its end mark that takes 29 of the 40 characters.
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
  return folder / name;
}

// Returns an empty string for a good tile, else a phrase that parse_cache puts after the tile's
// coordinates. The order matters: the header makes the counts usable, the size test puts every
// section inside the data, and only then are the sections read.
std::string check_tile(const unsigned char* data, size_t size, NavTileCoord coord,
                       const CacheLayout& layout) {
  if (size < sizeof(dtMeshHeader)) return "shorter than its header";
  dtMeshHeader h;
  // Copied out because the tile may start at an address not aligned for the header.
  std::memcpy(&h, data, sizeof h);
  if (std::string problem = check_header(h, coord, layout); !problem.empty()) return problem;
  const Sections s = sections_of(h);
  // The size must match exactly: too few bytes would let the later checks read past the end, and
  // extra ones mean the counts do not describe this data.
  if (s.end != size)
    return "holds " + std::to_string(size) + " bytes where its counts need " +
           std::to_string(s.end);
  if (std::string p = check_polys(data, h, s); !p.empty()) return p;
  if (std::string p = check_detail(data, h, s); !p.empty()) return p;
  return check_tree_and_links(data, h, s);
}

// Returns either all the tiles, in the order of layout.coords, or none and the reason. The caller
// owns the tiles' data and releases it with free_tiles.
CacheRead parse_cache(const unsigned char* bytes, size_t size, const CacheLayout& layout) {
  CacheRead read;
  // Every refusal goes through here, so tiles copied before the bad one are freed and never
  // returned.
  auto refuse = [&](std::string why) {
    free_tiles(read.tiles);
    read.problem = std::move(why);
    return std::move(read);
  };
  if (size < kFileHeaderBytes + kChecksumBytes) return refuse("too short to be a cache");
  if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return refuse("not a navigation cache");
  // The checksum covers all bytes before it. It is compared before any field is read, so chance
  // damage is reported as such and not as a mismatch of settings or geometry.
  const size_t body = size - kChecksumBytes;
  uint64_t stored_sum;
  std::memcpy(&stored_sum, bytes + body, kChecksumBytes);
  if (cache_checksum(bytes, body) != stored_sum) return refuse("damaged (checksum mismatch)");

  Reader r{bytes, sizeof kMagic, body};
  uint64_t key = 0, settings = 0;
  float origin_x = 0.f, origin_z = 0.f, tile_size = 0.f;
  uint32_t count = 0;
  // These reads cannot fail: the size test above left at least 40 bytes before the checksum, and
  // the magic with these six fields takes just that.
  r.get(key);
  r.get(settings);
  r.get(origin_x);
  r.get(origin_z);
  r.get(tile_size);
  r.get(count);
  if (settings != layout.settings_hash) return refuse("made with other build settings");
  if (key != layout.key) return refuse("made for other geometry");
  // Exact comparison works for these floats because the file holds their bytes unchanged, so the
  // same grid gives equal values.
  if (origin_x != layout.origin_x || origin_z != layout.origin_z || tile_size != layout.tile_size)
    return refuse("made for another tile grid");
  // Has to come before the reserve and the loop: it bounds the allocation and keeps
  // layout.coords[i] within range.
  if (count != layout.coords.size())
    return refuse("holds " + std::to_string(count) + " tiles where the build makes " +
                  std::to_string(layout.coords.size()));
  read.tiles.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    TileData t;
    uint32_t tile_bytes = 0;
    if (!r.get(t.coord.x) || !r.get(t.coord.z) || !r.get(tile_bytes) || r.end - r.at < tile_bytes)
      return refuse("cut short at tile " + std::to_string(i));
    const NavTileCoord want = layout.coords[i];
    if (t.coord.x != want.x || t.coord.z != want.z)
      return refuse("tile " + std::to_string(i) + " is " + coord_text(t.coord) + " where " +
                    coord_text(want) + " belongs");
    if (tile_bytes > 0) {
      // Checked in place before memory is taken, so a refused tile has nothing of its own to free.
      if (std::string why = check_tile(bytes + r.at, tile_bytes, t.coord, layout); !why.empty())
        return refuse("tile " + coord_text(t.coord) + " " + why);
      // Detour's allocator is used because free_tiles releases the data with dtFree.
      t.data = static_cast<unsigned char*>(dtAlloc(tile_bytes, DT_ALLOC_PERM));
      if (!t.data) return refuse("out of memory");
      std::memcpy(t.data, bytes + r.at, tile_bytes);
      t.size = static_cast<int>(tile_bytes);
      r.at += tile_bytes;
    }
    // A tile without data is kept as well, so entry i always belongs to layout.coords[i].
    read.tiles.push_back(t);
  }
  if (r.at != r.end) return refuse("has bytes after its last tile");
  return read;
}

// Reads the whole file into memory and hands it to parse_cache. Whatever goes wrong ends up in
// `problem`; `missing` is set only when there is no file, so that a first run can be told from a
// failure.
CacheRead load_cache(const std::filesystem::path& file, const CacheLayout& layout) {
  CacheRead read;
  // Non-blocking, so that a FIFO at the path cannot stall the start; fstat then refuses it.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    read.missing = errno == ENOENT;
    read.problem = read.missing ? "not there" : errno_text("cannot open");
    return read;
  }
  std::vector<unsigned char> bytes;
  struct stat info {};
  // Asks about the opened descriptor, not the path, so the answer holds for the very file read
  // below even if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0) {
    read.problem = errno_text("cannot inspect");
  } else if (!S_ISREG(info.st_mode)) {
    read.problem = "not a regular file";
  } else if (static_cast<uint64_t>(info.st_size) > kMaxCacheBytes) {
    read.problem = "too large (" + std::to_string(info.st_size) + " bytes, at most " +
                   std::to_string(kMaxCacheBytes) + ")";
  } else {
    // The size was limited above, before it decides how much memory is taken. An empty file skips
    // the loop and is refused by parse_cache as too short.
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        read.problem = errno_text("cannot read");
        break;
      }
      // End of file before the expected size. Without this test the loop would never finish.
      if (n == 0) {
        read.problem = "shrank while being read";
        break;
      }
      got += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  if (!read.ok()) return read;
  return parse_cache(bytes.data(), bytes.size(), layout);
}

// Writes the fields in the order parse_cache reads them; a change to one needs the same change in
// the other.
std::vector<unsigned char> encode_cache(const CacheLayout& layout,
                                        const std::vector<TileData>& tiles) {
  std::vector<unsigned char> out;
  size_t total = kFileHeaderBytes + kChecksumBytes;
  for (const TileData& t : tiles) total += kTileHeaderBytes + static_cast<size_t>(t.size);
  out.reserve(total);
  put_bytes(out, kMagic, sizeof kMagic);
  put(out, layout.key);
  put(out, layout.settings_hash);
  put(out, layout.origin_x);
  put(out, layout.origin_z);
  put(out, layout.tile_size);
  put(out, static_cast<uint32_t>(tiles.size()));
  for (const TileData& t : tiles) {
    put(out, t.coord.x);
    put(out, t.coord.z);
    // A tile without data is written with size 0, whatever its `size` says, so the reader expects
    // no bytes after it.
    const uint32_t size = t.data ? static_cast<uint32_t>(t.size) : 0u;
    put(out, size);
    if (size > 0) put_bytes(out, t.data, size);
  }
  // Must come last: it sums all bytes so far, and its own 8 are appended only after the sum is
  // made.
  put(out, cache_checksum(out.data(), out.size()));
  return out;
}

// Returns an empty string on success, else the reason. Until the rename succeeds, an existing
// cache at `file` stays as it was.
std::string save_cache(const std::filesystem::path& file, const CacheLayout& layout,
                       const std::vector<TileData>& tiles) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return "cannot make " + file.parent_path().string() + ": " + ec.message();
  const std::vector<unsigned char> out = encode_cache(layout, tiles);

  // A temporary file of this write alone, renamed over the old one: a crash never leaves half a
  // cache behind, and concurrent runs never write into each other's file.
  std::string temporary = file.string() + ".tmp-XXXXXX";
  // mkstemp creates the file and writes the chosen name over the X's, so `temporary` names the
  // real file from here on. It lies in the target's folder, since rename cannot cross file
  // systems.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return errno_text("cannot create a temporary file");
  std::string problem;
  if (!write_all(fd, out.data(), out.size())) problem = errno_text("cannot write");
  // Closing can be the first call to report a failed write, so its result counts too, but it does
  // not replace an earlier reason.
  if (::close(fd) != 0 && problem.empty()) problem = errno_text("cannot write");
  if (problem.empty() && ::rename(temporary.c_str(), file.c_str()) != 0)
    problem = errno_text("cannot replace the old file");
  if (!problem.empty()) {
    ::unlink(temporary.c_str());
    return problem;
  }
  // Runs after the rename, so the new file is counted among the most recent ones.
  prune(file.parent_path());
  return {};
}

}  // namespace myrmex::nav
