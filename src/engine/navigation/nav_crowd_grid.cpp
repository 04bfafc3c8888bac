// The crowd's neighbour grid: a spatial hash of the walking agents, rebuilt every step, and the
// search for an agent's nearest neighbours in it.

#include "engine/navigation/detail/crowd_geometry.h"

#include <limits>

namespace myrmex::nav {
namespace {

// A look-out reaches at most this many cells either side.
constexpr int kMaxCellReach = 8;

// Cells of a row are hashed in runs of this many, to consecutive buckets: the agents of a few
// cells side by side then lie together in the sorted grid and are read in one sweep.
constexpr int kCellRun = 8;

// The run that holds cell x (rounded down, negative cells too).
int run_of(int x) {
  return x / kCellRun - (x % kCellRun < 0 ? 1 : 0);
}

uint32_t hash_cell(int x, int z) {
  const int run = run_of(x);
  const auto in_run = static_cast<uint32_t>(x - run * kCellRun);
  return (static_cast<uint32_t>(run) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u) *
             kCellRun +
         in_run;
}

// The last cell of the run that holds cell x.
int run_end(int x) {
  return run_of(x) * kCellRun + kCellRun - 1;
}

}  // namespace

void Crowd::build_grid() {
  // Cells half as wide as the shortest look-out: most agents are alike, a larger one reads more
  // rings of cells.
  float range = std::numeric_limits<float>::max();
  for (const int i : walking_) range = std::min(range, agent(i).params.query_range);
  cell_size_ = std::max(walking_.empty() ? 1.f : range * 0.5f, 0.2f);
  uint32_t buckets = 64;
  while (buckets < walking_.size() * 2) buckets *= 2;
  bucket_mask_ = buckets - 1;
  bucket_start_.assign(buckets + 1, 0);
  bucket_items_.resize(walking_.size());
  auto bucket_of = [this](Vec3 p) {
    return hash_cell(static_cast<int>(std::floor(p.x / cell_size_)),
                     static_cast<int>(std::floor(p.z / cell_size_))) &
           bucket_mask_;
  };
  for (const int i : walking_) ++bucket_start_[bucket_of(agent(i).position) + 1];
  for (uint32_t b = 0; b < buckets; ++b) bucket_start_[b + 1] += bucket_start_[b];
  std::vector<uint32_t>& fill = bucket_fill_;
  fill.assign(bucket_start_.begin(), bucket_start_.end() - 1);
  for (const int i : walking_) {
    const CrowdAgent& a = agent(i);
    bucket_items_[fill[bucket_of(a.position)]++] = {a.position.x, a.position.y, a.position.z,
                                                    a.params.height * 0.5f, i};
  }
}

void Crowd::find_neighbours(int index) {
  CrowdAgent& a = agent(index);
  // Kept in locals, not in the agent, so that the search runs in registers.
  const Vec3 at = a.position;
  const float range = std::min(a.params.query_range, cell_size_ * kMaxCellReach);
  const float half_height = a.params.height * 0.5f;
  std::array<float, kMaxNeighbours> distances{};
  std::array<int, kMaxNeighbours> found{};
  int count = 0;
  // The cells x0..x1 of row z.
  // Full of agents standing on its very spot: nothing nearer can come (a colony placed at its
  // entrance puts thousands on one point).
  auto settled = [&] { return count == kMaxNeighbours && distances[kMaxNeighbours - 1] == 0.f; };
  auto read_row = [&](int z, int x0, int x1) {
    for (int x = x0; x <= x1 && !settled();) {
      const int last = std::min(x1, run_end(x));
      const uint32_t b = hash_cell(x, z) & bucket_mask_;
      const uint32_t end = bucket_start_[b + static_cast<uint32_t>(last - x) + 1];
      for (uint32_t item = bucket_start_[b]; item < end; ++item) {
        const GridEntry& other = bucket_items_[item];
        const int j = other.index;
        if (j == index || std::abs(other.y - at.y) >= half_height + other.half_height) continue;
        const float dx = other.x - at.x;
        const float dz = other.z - at.z;
        const float d = dx * dx + dz * dz;
        if (d > range * range) continue;
        if (count == kMaxNeighbours && d >= distances[kMaxNeighbours - 1]) continue;
        // Distinct cells may share a bucket: an agent met twice is kept once.
        const auto kept = found.begin() + count;
        if (std::find(found.begin(), kept, j) != kept) continue;
        keep_nearest(distances, found, count, d, j);
        if (settled()) return;
      }
      x = last + 1;
    }
  };
  auto done_within = [&](float clear) {
    return clear >= range ||
           (count == kMaxNeighbours && distances[kMaxNeighbours - 1] <= clear * clear);
  };
  auto finish = [&] {
    a.neighbours = found;
    a.neighbour_count = count;
  };
  // First the agent's own cell and the three beside the corner it is nearest to: the rest lies
  // at least half a cell away, and in a packed crowd the nearest are all found in these four.
  const float cell_x = at.x / cell_size_;
  const float cell_z = at.z / cell_size_;
  const int cx = static_cast<int>(std::floor(cell_x));
  const int cz = static_cast<int>(std::floor(cell_z));
  const float fx = cell_x - static_cast<float>(cx);
  const float fz = cell_z - static_cast<float>(cz);
  const int bx = fx < 0.5f ? cx - 1 : cx;  // the block's first column
  const int bz = fz < 0.5f ? cz - 1 : cz;  // and row
  read_row(bz, bx, bx + 1);
  read_row(bz + 1, bx, bx + 1);
  if (done_within(cell_size_ * std::min(std::max(fx, 1.f - fx), std::max(fz, 1.f - fz))))
    return finish();
  // Then the rest of the cells next to its own: beyond them everything is a cell away or more.
  const int other_row = bz == cz ? cz - 1 : cz + 1;
  const int other_column = bx == cx ? cx - 1 : cx + 1;
  read_row(other_row, cx - 1, cx + 1);
  read_row(bz, other_column, other_column);
  read_row(bz + 1, other_column, other_column);
  if (done_within(cell_size_ * (1.f + std::min({fx, 1.f - fx, fz, 1.f - fz})))) return finish();
  // Then the ring of cells two away.
  read_row(cz - 2, cx - 2, cx + 2);
  read_row(cz + 2, cx - 2, cx + 2);
  for (int z = cz - 1; z <= cz + 1; ++z) {
    read_row(z, cx - 2, cx - 2);
    read_row(z, cx + 2, cx + 2);
  }
  // Then rings of cells farther out. Ring r lies at least (r - 1) cells away, so once the list is
  // full of nearer agents the rest is not read.
  for (int ring = 3; ring <= kMaxCellReach + 1; ++ring) {
    if (done_within(static_cast<float>(ring - 1) * cell_size_)) break;
    read_row(cz - ring, cx - ring, cx + ring);
    read_row(cz + ring, cx - ring, cx + ring);
    for (int z = cz - ring + 1; z <= cz + ring - 1; ++z) {
      read_row(z, cx - ring, cx - ring);
      read_row(z, cx + ring, cx + ring);
    }
  }
  finish();
}

}  // namespace myrmex::nav
