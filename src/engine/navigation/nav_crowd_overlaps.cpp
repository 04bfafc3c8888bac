// Overlap push: agents that overlap after moving are pushed apart over a few passes.

#include "engine/navigation/detail/crowd_geometry.h"
#include "engine/navigation/detail/crowd_lanes.h"

#include <algorithm>
#include <utility>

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

// How far agent i, the one that found j, is pushed off j (and j the other way); false when they
// do not overlap. Both ends of a pair reckon it alike, bit for bit.
template <class Overlap>
bool push_off(const Overlap& a, const Overlap& other, int i, int j, Vec3* push) {
  Vec3 d(a.position.x - other.position.x, 0.f, a.position.z - other.position.z);
  const float reach = a.radius + other.radius;
  const float d2 = d.x * d.x + d.z * d.z;
  if (d2 > reach * reach) return false;
  const float distance = std::sqrt(d2);
  float share = (reach - distance) * 0.5f * kOverlapResolve;
  if (distance < 1e-4f) {
    // On top of each other: apart along a direction of their own, the two opposite ways.
    d = pair_direction(std::min(i, j), std::max(i, j)) * (i < j ? 1.f : -1.f);
  } else {
    share /= distance;
  }
  *push = d * share;
  return true;
}

}  // namespace

// A resting agent looks for no one; those who find it push it. So does one of the half that
// stands this step if it was resting when it last stepped. Those that look push only
// themselves, so each agent's pushes are its own to sum: a resting one sums its pushers' in slot
// order, as one sweep over the pushers would.
void Crowd::find_pushed() {
  pushing_.clear();
  for (const int i : stepping_) {
    const Overlap& o = overlaps_[static_cast<size_t>(i)];
    if (!o.crossing && !o.pushed_by_others && agent(i).neighbour_count > 0) pushing_.push_back(i);
  }
  for_each_agent(
      pushing_,
      [this](int i, Lane& lane) {
        const CrowdAgent& a = agent(i);
        for (int k = 0; k < a.neighbour_count; ++k) {
          const int j = a.neighbours[static_cast<size_t>(k)];
          if (overlaps_[static_cast<size_t>(j)].pushed_by_others) lane.pushed.push_back({j, i});
        }
      },
      kLightAgentsPerChunk);
  pushed_by_.clear();
  for (Lane& lane : lanes_) {
    pushed_by_.insert(pushed_by_.end(), lane.pushed.begin(), lane.pushed.end());
    lane.pushed.clear();
  }
  std::sort(pushed_by_.begin(), pushed_by_.end(), [](const PushedBy& x, const PushedBy& y) {
    return x.agent != y.agent ? x.agent < y.agent : x.pusher < y.pusher;
  });
  pushed_.clear();
  pushed_runs_.clear();
  for (size_t e = 0; e < pushed_by_.size(); ++e) {
    if (e > 0 && pushed_by_[e].agent == pushed_by_[e - 1].agent) continue;
    pushed_.push_back(pushed_by_[e].agent);
    pushed_runs_.push_back(static_cast<uint32_t>(e));
  }
  pushed_runs_.push_back(static_cast<uint32_t>(pushed_by_.size()));
}

// The pushes of one agent of a pass: pushing_ first, then pushed_.
void Crowd::push_apart(size_t item) {
  Vec3 push(0.f);
  if (item < pushing_.size()) {
    const int i = pushing_[item];
    const CrowdAgent& agent_i = agent(i);
    Overlap& a = overlaps_[static_cast<size_t>(i)];
    a.push = Vec3(0.f);
    a.pushes = 0;
    for (int k = 0; k < agent_i.neighbour_count; ++k) {
      const int j = agent_i.neighbours[static_cast<size_t>(k)];
      if (!push_off(a, overlaps_[static_cast<size_t>(j)], i, j, &push)) continue;
      a.push += push;
      ++a.pushes;
    }
    return;
  }
  const size_t run = item - pushing_.size();
  const int j = pushed_[run];
  Overlap& other = overlaps_[static_cast<size_t>(j)];
  other.push = Vec3(0.f);
  other.pushes = 0;
  for (uint32_t e = pushed_runs_[run]; e < pushed_runs_[run + 1]; ++e) {
    const int i = pushed_by_[e].pusher;
    if (!push_off(overlaps_[static_cast<size_t>(i)], other, i, j, &push)) continue;
    other.push -= push;
    ++other.pushes;
  }
}

// Overlapping agents are pushed apart over a few passes, each agent by the mean of its pushes.
void Crowd::resolve_overlaps() {
  overlaps_.resize(agents_.size());
  for_each_agent(
      walking_,
      [this](int i, Lane&) {
        const CrowdAgent& a = agent(i);
        Overlap& o = overlaps_[static_cast<size_t>(i)];
        o.position = a.position;
        o.radius = a.params.radius;
        o.pushed_by_others = !a.awake && !a.crossing;
        o.crossing = a.crossing;
      },
      kLightAgentsPerChunk);
  find_pushed();
  const size_t items = pushing_.size() + pushed_.size();
  auto agent_of = [this](size_t item) {
    return item < pushing_.size() ? pushing_[item] : pushed_[item - pushing_.size()];
  };
  for (int pass = 0; pass < kOverlapPasses; ++pass) {
    // Every push of a pass reads the positions the last pass left.
    for_each_item(
        items, [this](size_t item, Lane&) { push_apart(item); }, kLightAgentsPerChunk);
    for_each_item(
        items,
        [&](size_t item, Lane& lane) {
          const int i = agent_of(item);
          Overlap& o = overlaps_[static_cast<size_t>(i)];
          if (o.pushes == 0) return;
          o.position += o.push / static_cast<float>(o.pushes);
          agent(i).woken = true;
          lane.moved = true;
        },
        kLightAgentsPerChunk);
    bool any = false;
    for (Lane& lane : lanes_) any = std::exchange(lane.moved, false) || any;
    if (!any) break;
  }
  for_each_item(
      items,
      [&](size_t item, Lane&) {
        const int i = agent_of(item);
        agent(i).position = overlaps_[static_cast<size_t>(i)].position;
      },
      kLightAgentsPerChunk);
}

}  // namespace myrmex::nav
