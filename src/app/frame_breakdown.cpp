#include "app/frame_breakdown.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace myrmex {
namespace {

struct PartRule {
  std::string_view part;
  std::array<std::string_view, 6> names;
};

constexpr std::array<PartRule, 6> kParts{{
    {"brains and motors", {"Ant_Brain", "Ant_Queen_Brain", "Insect_Brain", "Larva_Brain", "Egg"}},
    {"routines", {"routines"}},
    {"animation", {"Animator_Object", "Animator"}},
    {"physics step and contacts", {"PhysicsWorld", "Grabable_Object", "RigidBody"}},
    {"navigation", {"NavigationWorld", "NavMeshAgent"}},
    {"marker upkeep", {"Pheromon"}},
}};

constexpr std::string_view kOther = "other";

}  // namespace

std::string frame_part_of(const std::string& entry_name) {
  for (const PartRule& rule : kParts)
    if (std::find(rule.names.begin(), rule.names.end(), entry_name) != rule.names.end())
      return std::string(rule.part);
  return std::string(kOther);
}

std::vector<FrameShare> frame_breakdown(const FrameProfile& profile) {
  std::vector<FrameShare> shares;
  for (const PartRule& rule : kParts) shares.push_back({std::string(rule.part), 0.0});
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
