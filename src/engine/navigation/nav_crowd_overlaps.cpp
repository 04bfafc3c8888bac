// Overlap push: agents that overlap after moving are pushed apart over a few passes.

#include "engine/navigation/detail/crowd_geometry.h"

namespace myrmex::nav {
namespace {

constexpr int kOverlapPasses = 4;
// Each pass moves overlapping agents this share of the way apart (half each).
constexpr float kOverlapResolve = 0.7f;

// A direction that differs from pair to pair, so that a pile of agents on one spot spreads out
// over the floor rather than along a line.
Vec3 pair_direction(int low, int high) {
  const float angle = static_cast<float>(low) * 2.39996323f + static_cast<float>(high) * 0.7548777f;
  return {std::cos(angle), 0.f, std::sin(angle)};
}

}  // namespace

// Overlapping agents are pushed apart over a few passes, each agent by the mean of its pushes.
void Crowd::resolve_overlaps() {
  overlaps_.resize(agents_.size());
  for (const int i : walking_) {
    const CrowdAgent& a = agent(i);
    Overlap& o = overlaps_[static_cast<size_t>(i)];
    o.position = a.position;
    o.radius = a.params.radius;
    o.pushed_by_others = !a.awake && !a.crossing;
    o.crossing = a.crossing;
  }
  for (int pass = 0; pass < kOverlapPasses; ++pass) {
    for (const int i : walking_) {
      Overlap& o = overlaps_[static_cast<size_t>(i)];
      o.push = Vec3(0.f);
      o.pushes = 0;
    }
    for (const int i : stepping_) {
      const CrowdAgent& agent_i = agent(i);
      Overlap& a = overlaps_[static_cast<size_t>(i)];
      if (a.crossing) continue;
      for (int k = 0; k < agent_i.neighbour_count; ++k) {
        const int j = agent_i.neighbours[static_cast<size_t>(k)];
        Overlap& other = overlaps_[static_cast<size_t>(j)];
        Vec3 d(a.position.x - other.position.x, 0.f, a.position.z - other.position.z);
        const float reach = a.radius + other.radius;
        const float d2 = d.x * d.x + d.z * d.z;
        if (d2 > reach * reach) continue;
        const float distance = std::sqrt(d2);
        float share = (reach - distance) * 0.5f * kOverlapResolve;
        if (distance < 1e-4f) {
          // On top of each other: apart along a direction of their own, the two opposite ways.
          d = pair_direction(std::min(i, j), std::max(i, j)) * (i < j ? 1.f : -1.f);
        } else {
          share /= distance;
        }
        a.push += d * share;
        ++a.pushes;
        // A resting agent looks for no one; those who find it push it. So does one of the half
        // that stands this step if it was resting when it last stepped.
        if (other.pushed_by_others) {
          other.push -= d * share;
          ++other.pushes;
        }
      }
    }
    bool any = false;
    for (const int i : walking_) {
      Overlap& o = overlaps_[static_cast<size_t>(i)];
      if (o.pushes == 0) continue;
      o.position += o.push / static_cast<float>(o.pushes);
      agent(i).woken = true;
      any = true;
    }
    if (!any) break;
  }
  for (const int i : walking_) agent(i).position = overlaps_[static_cast<size_t>(i)].position;
}

}  // namespace myrmex::nav
