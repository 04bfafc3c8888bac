/*
 * Sorts profile entries into a few named parts by looking their names up in one fixed table, and
 * sums the seconds of each part. The overlay gathers frames over a window of at least half a
 * second, then turns the same sums into averages per frame and starts a new window.
 */
#include "app/frame_breakdown.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "engine/core/scene.h"

namespace myrmex {
namespace {

// The array is as long as the longest list in the table; a rule with a seventh name needs it
// enlarged.
struct PartRule {
  std::string_view part;
  std::array<std::string_view, 6> names;
};

constexpr std::array<PartRule, 6> kParts{{
    {"brains and motors",
     {"AntSimulation", "Ant_Brain", "Ant_Queen_Brain", "Insect_Brain", "Larva_Brain", "Egg"}},
    {"routines", {"routines"}},
    {"animation", {"Animator_Object", "Animator"}},
    {"physics step and contacts", {"PhysicsWorld", "Grabable_Object", "RigidBody"}},
    {"navigation", {"NavigationWorld", "NavMeshAgent"}},
    {"marker upkeep", {"Pheromon"}},
}};

constexpr std::string_view kOther = "other";

}  // namespace

std::string frame_part_of(const std::string& entry_name) {
  // The first rule that holds the name wins, so a name listed twice counts only once.
  for (const PartRule& rule : kParts)
    if (std::find(rule.names.begin(), rule.names.end(), entry_name) != rule.names.end())
      return std::string(rule.part);
  return std::string(kOther);
}

std::vector<FrameShare> frame_breakdown(const FrameProfile& profile) {
  std::vector<FrameShare> shares;
  for (const PartRule& rule : kParts) shares.push_back({std::string(rule.part), 0.0});
  // Must stay in the list: frame_part_of falls back to this part, and the search below uses its
  // result without checking for a miss.
  shares.push_back({std::string(kOther), 0.0});
  for (const FrameProfile::Entry& e : profile.entries()) {
    const std::string part = frame_part_of(e.name);
    auto it = std::find_if(shares.begin(), shares.end(),
                           [&](const FrameShare& s) { return s.part == part; });
    it->seconds += e.seconds;
  }
  return shares;
}

}  // namespace myrmex

namespace myrmex {

std::optional<std::vector<std::string>> FrameOverlay::add_frame(Scene& scene, double render_seconds,
                                                                float dt) {
  ++frames_;
  render_ += render_seconds;
  wall_ += dt;
  if (wall_ < 0.5) return std::nullopt;
  FrameProfile& profile = scene.profile();
  // Converts summed seconds to milliseconds per frame: over 30 frames, 0.06 s becomes 0.06 * 1000
  // / 30 = 2 ms.
  const double per_frame = 1000.0 / frames_;
  std::vector<std::string> lines;
  char text[128];
  std::snprintf(text, sizeof text, "%.1f frames per second", frames_ / wall_);
  lines.emplace_back(text);
  for (const FrameShare& share : frame_breakdown(profile)) {
    std::snprintf(text, sizeof text, "%-26s %7.2f ms", share.part.c_str(),
                  share.seconds * per_frame);
    lines.emplace_back(text);
  }
  std::snprintf(text, sizeof text, "%-26s %7.2f ms", "rendering", render_ * per_frame);
  lines.emplace_back(text);
  // The profile is emptied together with the counters, since old seconds divided by the new
  // window's frame count would give averages that are too high.
  profile.clear();
  frames_ = 0;
  render_ = 0.0;
  wall_ = 0.0;
  return lines;
}

}  // namespace myrmex
