#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_renderer.h"

namespace myrmex {
namespace {

TEST(Animator, ParametersTriggersAndClock) {
  Scene scene;
  GameObject& ant = scene.create("ant");
  Animator& animator = ant.add_component<Animator>();
  EXPECT_FALSE(animator.get_bool("walk")) << "unknown parameters read as false";
  animator.set_bool("walk", true);
  animator.set_bool("idle", false);
  EXPECT_TRUE(animator.get_bool("walk"));
  EXPECT_FALSE(animator.get_bool("idle"));

  animator.set_trigger("hit");
  EXPECT_TRUE(animator.get_trigger("hit"));
  EXPECT_TRUE(animator.consume_trigger("hit"));
  EXPECT_FALSE(animator.consume_trigger("hit")) << "a trigger fires once";

  scene.frame(0.5f);
  EXPECT_NEAR(animator.clock(), 0.5, 1e-6) << "speed 1 until set";
  animator.set_float("Speed", 0.7f);
  scene.frame(1.f);
  EXPECT_NEAR(animator.clock(), 1.2, 1e-6);
  EXPECT_FLOAT_EQ(animator.get_float("Speed"), 0.7f);
  animator.set_enabled(false);
  scene.frame(1.f);
  EXPECT_NEAR(animator.clock(), 1.2, 1e-6) << "a disabled animator's clock stands";
  animator.set_enabled(true);
  scene.frame(1.f);
  EXPECT_NEAR(animator.clock(), 1.9, 1e-6) << "and goes on from where it stood";
  const Animator copy(animator);  // as a template's instance is made, before it is enabled
  scene.frame(1.f);
  EXPECT_NEAR(copy.clock(), 1.9, 1e-6) << "a copy starts at the clock it was made with, standing";
  EXPECT_FLOAT_EQ(copy.get_float("Speed"), 0.7f);

  // The model drawn beneath finds the controller that poses it.
  GameObject& body = scene.create("body", &ant.transform());
  auto& skinned = body.add_component<SkinnedMeshRenderer>("ant");
  EXPECT_EQ(skinned.animator(), &animator);
}

// The state hash and the renderer walk the parameters in name order, whatever order they were set
// in; names that share a prefix or a length stay apart.
TEST(Animator, ParameterTableAnswersLikeASortedMap) {
  using Writes = std::vector<std::pair<std::string, bool>>;
  const Writes writes = {{"walk", true},    {"idle", false},     {"attack0", true},
                         {"attack", false}, {"turnright", true}, {"turnleft", false},
                         {"walk", false},   {"", true},          {"Speed", true},
                         {"attack", true},  {"die", false},      {"idle", true},
                         {"eat", true},     {"eat_walk", false}, {"attack0", false}};
  ParameterTable<bool> table;
  std::map<std::string, bool, std::less<>> expected;
  for (const auto& [name, value] : writes) {
    table.set(name, value);
    expected[name] = value;
    ASSERT_EQ(table.size(), expected.size()) << "after setting " << name;
  }
  Writes walked;
  for (const auto& [name, value] : table) walked.emplace_back(name, value);
  EXPECT_EQ(walked, Writes(expected.begin(), expected.end()));
  for (const auto& [name, value] : expected) {
    const bool* found = table.find(name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(*found, value) << name;
  }
  for (const char* unknown : {"wal", "walks", "attack1", "Idle", "run"})
    EXPECT_EQ(table.find(unknown), nullptr) << unknown;

  // A copy reads its own names; names past what an entry can point at are refused whole.
  const ParameterTable<bool> copy = table;
  table.set("walk", true);
  EXPECT_EQ(*copy.find("walk"), false);
  EXPECT_THROW(table.set(std::string(70000, 'x'), true), std::length_error);
  EXPECT_EQ(table.size(), expected.size());
  EXPECT_EQ(table.find(std::string(70000, 'x')), nullptr);
  EXPECT_TRUE(*table.find("walk"));
}

}  // namespace
}  // namespace myrmex
