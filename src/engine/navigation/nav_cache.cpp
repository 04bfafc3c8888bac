// On-disk cache of built tiles. Layout: magic, input key, tile count, then per tile its grid
// position, size and Detour data, and a checksum of everything before it. Anything that does
// not add up is treated as missing, so the caller rebuilds.

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/navigation/nav_mesh_internal.h"

namespace myrmex::nav {
namespace {

constexpr char kMagic[8] = {'M', 'Y', 'R', 'N', 'A', 'V', '0', '1'};
// Includes the file just written, since pruning runs after the save.
constexpr size_t kKeptCacheFiles = 4;

// FNV-1a over 8-byte words (then the tail bytes): fast enough for megabytes at start-up.
uint64_t checksum(const unsigned char* data, size_t size) {
  uint64_t h = 14695981039346656037ull;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    // Copied rather than cast, so the data needs no alignment. 20 bytes are hashed as two words
    // and then four single bytes.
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

void put_bytes(std::vector<unsigned char>& out, const void* bytes, size_t size) {
  const size_t at = out.size();
  out.resize(at + size);
  std::memcpy(out.data() + at, bytes, size);
}

// The argument's type decides how many bytes are written, so it must match the type that
// load_cache reads in the same place.
template <class T>
void put(std::vector<unsigned char>& out, T value) {
  put_bytes(out, &value, sizeof(T));
}

// Reads values in file order. `at` never passes `end`, so `end - at` cannot wrap around; a failed
// get leaves both the value and the position as they were.
struct Reader {
  const std::vector<unsigned char>& data;
  size_t at = 0;
  size_t end;
  template <class T>
  bool get(T& value) {
    if (end - at < sizeof(T)) return false;
    std::memcpy(&value, data.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
  }
};

// Tile data comes from dtAlloc and so must go back through dtFree. Clearing the list leaves no
// pointers to freed blocks.
void free_all(std::vector<TileData>& tiles) {
  for (TileData& t : tiles) dtFree(t.data);
  tiles.clear();
}

// Keeps the most recently written cache files; older inputs are not coming back.
void prune(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // Temporary files end in .tmp and are not counted here.
    if (name.starts_with("navmesh-") && name.ends_with(".bin"))
      files.emplace_back(entry.last_write_time(ec), entry.path());
  }
  if (files.size() <= kKeptCacheFiles) return;
  // Newest first, so everything from index kKeptCacheFiles on is the oldest and goes.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = kKeptCacheFiles; i < files.size(); ++i)
    std::filesystem::remove(files[i].second, ec);
}

}  // namespace

std::filesystem::path cache_file(const std::filesystem::path& folder, uint64_t key) {
  char name[40];
  // The key is padded to 16 hex digits: 255 gives navmesh-00000000000000ff.bin, 28 characters,
  // which fits the buffer with its terminator.
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
  return folder / name;
}

// On success the caller owns the data of each returned tile and frees it with dtFree; on a
// mismatch the tiles read so far are freed here.
std::optional<std::vector<TileData>> load_cache(const std::filesystem::path& file, uint64_t key) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // Magic, key, count and checksum take 28 bytes even with no tiles. A shorter file would make the
  // subtraction below wrap around.
  if (data.size() < sizeof kMagic + 8 + 4 + 8) return std::nullopt;
  const size_t body = data.size() - 8;
  uint64_t stored_sum;
  std::memcpy(&stored_sum, data.data() + body, 8);
  if (std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  if (checksum(data.data(), body) != stored_sum) return std::nullopt;

  // Reading starts behind the magic and stops before the checksum.
  Reader r{data, sizeof kMagic, body};
  uint64_t stored_key;
  uint32_t count;
  if (!r.get(stored_key) || stored_key != key || !r.get(count)) return std::nullopt;
  std::vector<TileData> tiles;
  for (uint32_t i = 0; i < count; ++i) {
    TileData t;
    uint32_t size;
    // The size must cover a whole tile header, which is copied out below, and must not reach past
    // the body.
    if (!r.get(t.coord.x) || !r.get(t.coord.z) || !r.get(size) || size < sizeof(dtMeshHeader) ||
        r.end - r.at < size) {
      free_all(tiles);
      return std::nullopt;
    }
    const auto* header = reinterpret_cast<const dtMeshHeader*>(data.data() + r.at);
    dtMeshHeader h;
    std::memcpy(&h, header, sizeof h);
    // Detour calls the second grid coordinate y; here it is z.
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION || h.x != t.coord.x ||
        h.y != t.coord.z) {
      free_all(tiles);
      return std::nullopt;
    }
    t.data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    t.size = static_cast<int>(size);
    std::memcpy(t.data, data.data() + r.at, size);
    r.at += size;
    tiles.push_back(t);
  }
  // Bytes left over after the last tile mean that the count and the contents disagree.
  if (r.at != r.end) {
    free_all(tiles);
    return std::nullopt;
  }
  return tiles;
}

bool save_cache(const std::filesystem::path& file, uint64_t key,
                const std::vector<TileData>& tiles) {
  // An error here is not checked: without the folder, opening the temporary file fails and the
  // save returns false.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::vector<unsigned char> out;
  // Each tile adds 12 bytes for its x, z and size. Tiles of 100 and 200 bytes give 28 + 112 + 212
  // = 352.
  size_t total = sizeof kMagic + 8 + 4 + 8;
  for (const TileData& t : tiles) total += 12 + static_cast<size_t>(t.size);
  out.reserve(total);
  put_bytes(out, kMagic, sizeof kMagic);
  put(out, key);
  put(out, static_cast<uint32_t>(tiles.size()));
  for (const TileData& t : tiles) {
    put(out, t.coord.x);
    put(out, t.coord.z);
    put(out, static_cast<uint32_t>(t.size));
    put_bytes(out, t.data, static_cast<size_t>(t.size));
  }
  // The sum is computed before put appends it, so it covers exactly the bytes that load_cache
  // checks.
  put(out, checksum(out.data(), out.size()));

  // A new file renamed over the old one: a crash never leaves half a cache behind.
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!f) return false;
  }
  // The stream went out of scope above, so the file is closed before it is renamed.
  std::filesystem::rename(temporary, file, ec);
  if (ec) return false;
  prune(file.parent_path());
  return true;
}

}  // namespace myrmex::nav
