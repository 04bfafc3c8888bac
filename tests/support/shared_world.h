#pragma once
// One game world for a whole test suite: building the terrain is the slow part. A suite derives
// as `class MySuite : public test::SharedGameWorld<MySuite, Seed>`.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/scene.h"
#include "scenes/game_world.h"

namespace myrmex::test {

template <class Suite, uint64_t Seed>
class SharedGameWorld : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scene_ = new Scene(Seed);
    world_ = new GameWorld(build_game_world(*scene_, {}));
    scene_->frame(1.f / 60.f);
  }
  static void TearDownTestSuite() {
    delete world_;
    delete scene_;
    world_ = nullptr;
    scene_ = nullptr;
  }
  static inline Scene* scene_ = nullptr;
  static inline GameWorld* world_ = nullptr;
};

}  // namespace myrmex::test
