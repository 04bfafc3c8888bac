// libFuzzer target for the navigation cache reader. An input is a cache file without its final
// checksum: the checksum is added here, so that mutations reach the checks behind it. Inputs the
// reader accepts go into a mesh and answer queries, as a loaded cache would.
//
// MYRMEX_FUZZ_SEED=folder writes a real cache of the fuzzed layout there (the seed corpus) and
// exits.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_internal.h"

namespace {

using namespace myrmex;

// Hills of 40 x 40 m with a two-floor box on them and a link between the floors: coarse and
// fine tiles, off-mesh connections, links across tile edges.
NavGeometry fixture() {
  auto hf = std::make_shared<NavHeightfield>();
  hf->resolution = 11;
  hf->size = {40.f, 0.f, 40.f};
  hf->heights.resize(121);
  for (int i = 0; i < 121; ++i)
    hf->heights[static_cast<size_t>(i)] = 0.1f * static_cast<float>(i % 7);
  NavGeometry g;
  g.heightfield = hf;
  g.add_box({14.f, 1.f, 14.f}, {19.f, 1.2f, 19.f});
  g.add_box({21.f, 1.f, 14.f}, {26.f, 1.2f, 19.f});
  g.connections.push_back({{18.5f, 1.2f, 16.f}, {21.5f, 1.2f, 16.f}, 0.3f, true});
  return g;
}

struct Target {
  NavMesh mesh;
  nav::CacheLayout layout;
  std::filesystem::path folder;
};

Target& target() {
  static Target* t = [] {
    auto* made = new Target;
    made->folder = std::filesystem::temp_directory_path() /
                   ("myrmex-nav-cache-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(made->folder);
    NavBuildSettings settings;
    settings.threads = 1;
    made->mesh.build(fixture(), settings, made->folder);
    made->layout = made->mesh.impl().cache_layout(made->mesh.input_hash());
    std::atexit([] { std::filesystem::remove_all(target().folder); });
    return made;
  }();
  return *t;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Target& t = target();
  if (const char* seed = std::getenv("MYRMEX_FUZZ_SEED")) {
    const std::filesystem::path file = nav::cache_file(t.folder, t.layout.key);
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 8) {
      std::fprintf(stderr, "nav_cache_fuzz: no cache was written\n");
      std::exit(1);
    }
    std::filesystem::create_directories(seed);
    std::ofstream(std::filesystem::path(seed) / "built.bin", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 8));
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Target& t = target();
  std::vector<unsigned char> file(data, data + size);
  const uint64_t sum = nav::cache_checksum(file.data(), file.size());
  const auto* sum_bytes = reinterpret_cast<const unsigned char*>(&sum);
  file.insert(file.end(), sum_bytes, sum_bytes + 8);

  nav::CacheRead read = nav::parse_cache(file.data(), file.size(), t.layout);
  if (!read.ok()) return 0;
  NavMesh::Impl& m = t.mesh.impl();
  m.init_mesh();
  m.tiles_with_data = 0;
  if (!m.add_cached(std::move(read.tiles))) return 0;
  // Queries walk polygons, links, detail meshes and the bounding-volume tree.
  for (Vec3 p : {Vec3{5.f, 0.f, 5.f}, Vec3{16.f, 1.2f, 16.f}, Vec3{35.f, 0.f, 30.f}})
    (void)t.mesh.nearest_point(p, {2.f, 4.f, 2.f});
  (void)t.mesh.find_path({2.f, 0.f, 2.f}, {38.f, 0.f, 38.f});
  (void)t.mesh.find_path({16.f, 1.2f, 16.f}, {24.f, 1.2f, 16.f});
  return 0;
}
