/*
 * Tests the navigation mesh cache: a build stores its tiles in a file, a later build with the same
 * input loads them, and a damaged, foreign or unreadable file leads to a full rebuild with a
 * logged reason. The fixture makes one good file and keeps its bytes; tests edit copies of them,
 * sealed with a new checksum where the checks behind it are to be reached. The helpers find
 * entries and tile sections in those bytes, so they must match the layout that the cache and
 * Detour write. The last test has two threads save over the same file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_internal.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace myrmex {
namespace {

namespace fs = std::filesystem;

// Gentle hills over 96 x 96 m: 7 x 7 tiles of 16 m, built with coarse cells in well under a second.
NavGeometry hills() {
  auto hf = std::make_shared<NavHeightfield>();
  // 25 samples span 24 gaps, so over 96 m they stand 4 m apart.
  hf->resolution = 25;
  hf->size = {96.f, 0.f, 96.f};
  hf->heights.resize(static_cast<size_t>(hf->resolution) * hf->resolution);
  for (int z = 0; z < hf->resolution; ++z)
    for (int x = 0; x < hf->resolution; ++x)
      hf->heights[static_cast<size_t>(z) * hf->resolution + x] =
          0.5f * std::sin(static_cast<float>(x) * 0.4f) * std::cos(static_cast<float>(z) * 0.3f);
  NavGeometry g;
  g.heightfield = hf;
  return g;
}

// The route is about 92 m long and spans several 16 m tiles, so a mesh with tiles missing along it
// would give other corners.
const Vec3 kFrom{10.f, 0.f, 10.f};
const Vec3 kTo{80.f, 0.f, 70.f};

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& file, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of the statement, so the next build
  // finds the whole file.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> files_in(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
  return files;
}

// The file's parts: a 40-byte header (count last), entries of coord, size and tile data, and
// the checksum of everything before it.
constexpr size_t kHeaderBytes = 40;
// Comes to offset 36. Tests below also rely on the key at 8, the settings hash at 16, the grid
// origin at 24 and 28 and the tile size at 32.
constexpr size_t kCountAt = kHeaderBytes - 4;

struct Entry {
  size_t at;    // of the entry's coord
  size_t size;  // of its tile data
};

// Expects the file without its trailing checksum and steps by size: an entry at 40 with 1000 bytes
// of data puts the next at 40 + 12 + 1000 = 1052. Sizes are not compared with the end of the body,
// so it is meant for well-formed ones.
std::vector<Entry> entries_of(const std::string& body) {
  std::vector<Entry> entries;
  for (size_t at = kHeaderBytes; at + 12 <= body.size();) {
    uint32_t size;
    std::memcpy(&size, body.data() + at + 8, 4);
    entries.push_back({at, size});
    at += 12 + size;
  }
  return entries;
}

// Seals an edited body. With a stale checksum the file would be refused as damaged, and the check
// a case is about would not be reached.
std::string with_checksum(std::string body) {
  const uint64_t sum =
      nav::cache_checksum(reinterpret_cast<const unsigned char*>(body.data()), body.size());
  body.append(reinterpret_cast<const char*>(&sum), 8);
  return body;
}

// Offset of the first tile holding polygons.
size_t first_tile(const std::string& body) {
  // The result points at the tile data itself, past 12 bytes of coord and size. Tiles without
  // polygons have size 0 and are passed over.
  for (const Entry& e : entries_of(body))
    if (e.size > 0) return e.at + 12;
  ADD_FAILURE() << "no tile with polygons";
  return 0;
}

template <class T>
void poke(std::string& body, size_t at, T value) {
  std::memcpy(body.data() + at, &value, sizeof(T));
}

// Where the sections of Detour tile data at `tile` begin.
struct TileParts {
  size_t verts, polys, detail_meshes, detail_verts;
};
// Adds up the sections in Detour's order: header, vertices of three floats, polygons, links,
// detail meshes, detail vertices. Each size is rounded up to a multiple of 4: 5 becomes 8, and 8
// stays 8. The counts come from the tile itself, so call this before changing one of them.
TileParts parts_of(const std::string& body, size_t tile) {
  dtMeshHeader h;
  std::memcpy(&h, body.data() + tile, sizeof h);
  auto align = [](size_t n) { return (n + 3) & ~size_t{3}; };
  TileParts p;
  p.verts = tile + align(sizeof h);
  p.polys = p.verts + align(12 * static_cast<size_t>(h.vertCount));
  p.detail_meshes = p.polys + align(sizeof(dtPoly) * static_cast<size_t>(h.polyCount)) +
                    align(sizeof(dtLink) * static_cast<size_t>(h.maxLinkCount));
  p.detail_verts =
      p.detail_meshes + align(sizeof(dtPolyDetail) * static_cast<size_t>(h.detailMeshCount));
  return p;
}

// Rewrites the count to match the kept entries, so the file agrees with itself and is merely too
// short for the grid. The count must not exceed the number of entries.
std::string keep_tiles(const std::string& body, uint32_t count) {
  const std::vector<Entry> entries = entries_of(body);
  std::string out = body.substr(0, kHeaderBytes);
  poke(out, kCountAt, count);
  for (uint32_t i = 0; i < count; ++i) out += body.substr(entries[i].at, 12 + entries[i].size);
  return out;
}

class NavCache : public ::testing::Test {
 protected:
  void SetUp() override {
    NavMesh mesh;
    // The folder is new, so this build has to miss and then leave the file that is read back
    // below.
    ASSERT_FALSE(mesh.build(hills(), {}, folder.path()).from_cache);
    fresh_path = mesh.find_path(kFrom, kTo);
    ASSERT_EQ(fresh_path.status, NavPathStatus::complete);
    file = nav::cache_file(folder.path(), mesh.input_hash());
    good = read_file(file);
    ASSERT_GT(entries_of(good.substr(0, good.size() - 8)).size(), 40u);
  }

  // Builds again over whatever is at the cache path now: never from it, always whole.
  void expect_rebuilt_saying(const std::string& reason) {
    test::LogCapture log;
    NavMesh mesh;
    EXPECT_FALSE(mesh.build(hills(), {}, folder.path()).from_cache);
    EXPECT_EQ(mesh.find_path(kFrom, kTo).corners, fresh_path.corners);
    const std::string said = log.text();
    // The reason is looked for only after these words, so the same text earlier in the log does
    // not count.
    const size_t at = said.find("not used: ");
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_NE(said.find(reason, at), std::string::npos) << said;
    for (const fs::path& f : files_in(folder.path()))
      EXPECT_EQ(f.filename().string().find(".tmp"), std::string::npos) << "left behind: " << f;
  }

  test::TempFolder folder;
  fs::path file;
  std::string good;
  NavPath fresh_path;
};

TEST_F(NavCache, DamagedOrForeignContentsAreRefusedWithTheReason) {
  const std::string body = good.substr(0, good.size() - 8);
  const size_t tile = first_tile(body);
  struct Case {
    const char* what;
    // Runs when the case's turn comes and edits its own copy, so body and good stay intact for the
    // others.
    std::function<std::string()> make;
    const char* reason;
  };
  auto header_field = [&](size_t offset, int value) {
    std::string b = body;
    poke(b, tile + offset, value);
    return with_checksum(b);
  };
  const Case cases[] = {
      {"a flipped byte",
       [&] {
         std::string b = good;
         // Not sealed again, as here the checksum itself must notice. XOR with a nonzero value
         // changes the byte whatever it was.
         b[b.size() / 2] ^= 0x5a;
         return b;
       },
       "damaged"},
      {"a huge vertex count",
       [&] { return header_field(offsetof(dtMeshHeader, vertCount), 0x7fffff00); },
       "tile (0, 0) has a count out of range"},
      {"one vertex more than the tile holds",
       [&] {
         int verts;
         std::memcpy(&verts, body.data() + tile + offsetof(dtMeshHeader, vertCount), 4);
         // Just one above the true count, so the number itself looks plausible and only the size
         // of the data gives it away.
         return header_field(offsetof(dtMeshHeader, vertCount), verts + 1);
       },
       "where its counts need"},
      {"a huge polygon count",
       [&] { return header_field(offsetof(dtMeshHeader, polyCount), 1 << 30); }, "polygons"},
      {"no links", [&] { return header_field(offsetof(dtMeshHeader, maxLinkCount), 0); },
       "count out of range"},
      {"an off-mesh link count that overflows the polygon sum",
       [&] { return header_field(offsetof(dtMeshHeader, offMeshConCount), 0x7fffffff); },
       "do not add up"},
      {"a polygon naming a vertex past the end",
       [&] {
         std::string b = body;
         int verts;
         std::memcpy(&verts, b.data() + tile + offsetof(dtMeshHeader, vertCount), 4);
         // Vertices are numbered from 0, so the count is the first number past the end. It goes
         // into the first corner of the first polygon.
         poke(b, parts_of(b, tile).polys + offsetof(dtPoly, verts),
              static_cast<unsigned short>(verts));
         return with_checksum(b);
       },
       "names a vertex past the end"},
      {"a vertex that is not a number",
       [&] {
         std::string b = body;
         // Four bytes in lies the y of vertex 0. Comparisons with NaN are false, so a test for
         // below the minimum or above the maximum would let it pass.
         poke(b, parts_of(b, tile).verts + 4, std::numeric_limits<float>::quiet_NaN());
         return with_checksum(b);
       },
       "vertex 0 lies out of the world"},
      // Both crashed closest-point queries inside Detour.
      {"a detail mesh without triangles",
       [&] {
         std::string b = body;
         poke(b, parts_of(b, tile).detail_meshes + offsetof(dtPolyDetail, triCount),
              static_cast<unsigned char>(0));
         return with_checksum(b);
       },
       "detail mesh 0 has no outline edge"},
      {"a detail vertex far away",
       [&] {
         std::string b = body;
         poke(b, parts_of(b, tile).detail_verts, 1e30f);
         return with_checksum(b);
       },
       "detail vertex 0 lies outside its tile"},
      {"bounds of another tile",
       [&] {
         std::string b = body;
         poke(b, tile + offsetof(dtMeshHeader, bmin), 500.f);
         return with_checksum(b);
       },
       "bounds outside"},
      {"no tiles", [&] { return with_checksum(keep_tiles(body, 0)); }, "holds 0 tiles"},
      {"ten tiles", [&] { return with_checksum(keep_tiles(body, 10)); }, "holds 10 tiles"},
      {"other build settings",
       [&] {
         std::string b = body;
         // Byte 16 belongs to the settings hash; one changed bit must be enough.
         b[16] ^= 1;
         return with_checksum(b);
       },
       "made with other build settings"},
      {"another tile grid",
       [&] {
         std::string b = body;
         poke(b, 24, 3.f);
         return with_checksum(b);
       },
       "made for another tile grid"},
      {"tiles out of order",
       [&] {
         std::string b = body;
         // The first entry starts with its coord's x, so tile (0, 0) now claims to be (1, 0).
         poke(b, kHeaderBytes, 1);
         return with_checksum(b);
       },
       "tile 0 is (1, 0)"},
      {"bytes after the last tile", [&] { return with_checksum(body + "extra"); }, "bytes after"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(file, c.make());
    expect_rebuilt_saying(c.reason);
    EXPECT_EQ(read_file(file), good) << "the rebuild rewrote the cache";
  }
}

// Detour searched for the polygons at a moved connection end and crashed inside addTile.
TEST(NavCacheLinks, AConnectionEndingFarFromItsTileIsRefused) {
  NavGeometry g = hills();
  g.connections.push_back({{30.f, 0.f, 30.f}, {34.f, 0.f, 30.f}, 0.5f, true});
  test::TempFolder folder;
  NavMesh mesh;
  mesh.build(g, {}, folder.path());
  const nav::CacheLayout layout = mesh.impl().cache_layout(mesh.input_hash());
  const std::string good = read_file(nav::cache_file(folder.path(), layout.key));
  const std::string body = good.substr(0, good.size() - 8);
  // Zero can stand for not found, since the header occupies the start of the file.
  size_t end_x = 0;  // the x of the connection's end point, in the file
  for (const Entry& e : entries_of(body)) {
    if (e.size == 0) continue;
    dtMeshHeader h;
    std::memcpy(&h, body.data() + e.at + 12, sizeof h);
    // Off-mesh connections are the last section of a tile. A single one therefore starts its own
    // size before the end of the data, and its end point follows the three floats of its start.
    if (h.offMeshConCount == 1)
      end_x = e.at + 12 + e.size - sizeof(dtOffMeshConnection) + 3 * sizeof(float);
  }
  ASSERT_NE(end_x, 0u) << "no tile holds the connection";
  auto parse = [&](const std::string& file) {
    nav::CacheRead read =
        nav::parse_cache(reinterpret_cast<const unsigned char*>(file.data()), file.size(), layout);
    std::string problem = read.problem;
    nav::free_tiles(read.tiles);
    return problem;
  };
  ASSERT_EQ(parse(good), "");
  // The second value, 74, still lies within the 96 m of the hills but 40 m from the true end, more
  // than two tiles away, so a check against the world's size alone would accept it.
  for (float x : {-9.2e28f, 34.f + 40.f}) {
    SCOPED_TRACE(x);
    std::string b = body;
    poke(b, end_x, x);
    EXPECT_NE(parse(with_checksum(b)).find("off-mesh connection 0 is out of range"),
              std::string::npos);
  }
}

TEST_F(NavCache, APathThatCannotBeReadIsAMissNeverACrashOrAHang) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
  };
  // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so the kind
  // of file has to be found out before its content is read.
  const Case cases[] = {
      {"a directory", [&] { fs::create_directory(file); }, "not a regular file"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "not a regular file"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
      {"a file past the size limit",
       [&] {
         write_file(file, good);
         fs::resize_file(file, nav::kMaxCacheBytes + 1);  // sparse: costs no disk
       },
       "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the case before left, such as the directory that could not be replaced. For a
    // link this removes the link, not its target.
    fs::remove_all(file);
    c.make();
    expect_rebuilt_saying(c.reason);
  }
  // The directory case could not be replaced: the write failed and said so.
  fs::remove_all(file);
  fs::create_directory(file);
  test::LogCapture log;
  NavMesh mesh;
  mesh.build(hills(), {}, folder.path());
  EXPECT_NE(log.text().find("not written: cannot replace"), std::string::npos) << log.text();
}

TEST_F(NavCache, ConcurrentWritersNeverShareATemporaryFile) {
  {
    NavMesh mesh;
    // Shows that the untouched file really is loaded; otherwise the refusals tested above could
    // come from a cache that never hits.
    ASSERT_TRUE(mesh.build(hills(), {}, folder.path()).from_cache);
  }
  // Writes the same bytes again and again from two threads into one file.
  const std::string body = good.substr(0, good.size() - 8);
  // Read back from the file's own header, so that saving with it has to reproduce the same bytes.
  nav::CacheLayout layout;
  std::memcpy(&layout.key, body.data() + 8, 8);
  std::memcpy(&layout.settings_hash, body.data() + 16, 8);
  std::memcpy(&layout.origin_x, body.data() + 24, 4);
  std::memcpy(&layout.origin_z, body.data() + 28, 4);
  std::memcpy(&layout.tile_size, body.data() + 32, 4);
  std::vector<nav::TileData> tiles;
  for (const Entry& e : entries_of(body)) {
    nav::TileData t;
    std::memcpy(&t.coord.x, body.data() + e.at, 4);
    std::memcpy(&t.coord.z, body.data() + e.at + 4, 4);
    // Points into body and owns nothing: body has to outlive the writers, and these tiles must not
    // go to free_tiles().
    t.data = reinterpret_cast<unsigned char*>(const_cast<char*>(body.data() + e.at + 12));
    t.size = static_cast<int>(e.size);
    tiles.push_back(t);
  }
  // One slot per thread, so no lock is needed. A writer stops at its first problem.
  std::string problems[2];
  {
    // Leaving this scope joins both threads, so the slots are read only after the last write.
    std::jthread writers[2];
    for (int w = 0; w < 2; ++w)
      writers[w] = std::jthread([&, w] {
        for (int i = 0; i < 30 && problems[w].empty(); ++i)
          problems[w] = nav::save_cache(file, layout, tiles);
      });
  }
  EXPECT_EQ(problems[0], "");
  EXPECT_EQ(problems[1], "");
  EXPECT_EQ(files_in(folder.path()), std::vector<fs::path>{file});
  EXPECT_EQ(read_file(file), good);
}

}  // namespace
}  // namespace myrmex
