// The step places a crowd's moves and searches for trigger pairs on the worker pool's threads: a
// crowd walking through still and moving triggers must hear the same contacts, in the same
// order, however many threads did the work.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/worker_pool.h"
#include "engine/physics/physics_world.h"
#include "support/physics_helpers.h"

namespace myrmex {
namespace {

using test::make_object;

struct Heard : ComponentOf<Heard> {
  explicit Heard(std::vector<std::string>* out) : out(out) {}
  std::vector<std::string>* out;
  void on_trigger_enter(Collider& other) override {
    out->push_back(game_object().name + "<" + other.game_object().name);
  }
};

std::vector<std::string> walk_through_triggers(int workers) {
  std::vector<std::string> heard;
  Scene scene;
  scene.services().set(std::make_shared<WorkerPool>(workers));
  scene.time().fixed_delta_time = 0.1f;
  // Enough walkers that the search is cut into several chunks.
  std::vector<GameObject*> walkers;
  for (int i = 0; i < 3000; ++i) {
    GameObject& w = make_object(scene, std::string("w").append(std::to_string(i)),
                                {1.5f * static_cast<float>(i % 60), 0.f, 1.5f * (i / 60)});
    w.add_component<CapsuleCollider>(0.2f, 0.8f, Vec3(0.f, 0.4f, 0.f));
    w.add_component<Heard>(&heard);
    walkers.push_back(&w);
  }
  // Still spheres (tested from the grid), still boxes (Bullet's test), spheres that move, and
  // still solids for a moving trigger to meet.
  for (int i = 0; i < 8; ++i) {
    GameObject& area =
        make_object(scene, std::string("area").append(std::to_string(i)), {11.f * i, 0.f, 30.f});
    area.add_component<SphereCollider>(2.5f).is_trigger = true;
    area.add_component<Heard>(&heard);
    GameObject& box = make_object(scene, std::string("box").append(std::to_string(i)),
                                  {11.f * i + 5.f, 0.f, 50.f});
    box.add_component<BoxCollider>(Vec3(2.f, 2.f, 2.f)).is_trigger = true;
    box.add_component<Heard>(&heard);
    make_object(scene, std::string("rock").append(std::to_string(i)), {11.f * i, 0.f, 88.f})
        .add_component<BoxCollider>(Vec3(1.f, 1.f, 1.f));
  }
  std::vector<GameObject*> reaches;
  for (int i = 0; i < 3; ++i) {
    GameObject& reach =
        make_object(scene, std::string("reach").append(std::to_string(i)), {30.f * i, 0.f, 85.f});
    reach.add_component<SphereCollider>(4.f).is_trigger = true;
    reach.add_component<Heard>(&heard);
    reaches.push_back(&reach);
  }
  for (int step = 0; step < 12; ++step) {
    const Vec3 walked{0.6f * static_cast<float>(step), 0.f, 0.9f * static_cast<float>(step)};
    for (int i = 0; i < 3000; ++i)
      walkers[static_cast<size_t>(i)]->transform().set_position(
          Vec3(1.5f * static_cast<float>(i % 60), 0.f, 1.5f * (i / 60)) + walked);
    for (int i = 0; i < 3; ++i)
      reaches[static_cast<size_t>(i)]->transform().set_position(
          {30.f * i + 2.f * static_cast<float>(step), 0.f, 85.f});
    scene.frame(0.1f);
  }
  return heard;
}

TEST(TriggerLanes, ThreadsHearTheSameContactsAsOne) {
  const std::vector<std::string> alone = walk_through_triggers(0);
  // Walkers meet areas, boxes and reaches; the reaches meet rocks.
  ASSERT_GT(alone.size(), 500u);
  for (const char* heard : {"<area", "<box", "reach0<w", "reach0<rock0"})
    EXPECT_TRUE(std::any_of(alone.begin(), alone.end(), [&](const std::string& h) {
      return h.find(heard) != h.npos;
    })) << heard;
  EXPECT_EQ(walk_through_triggers(3), alone);
}

}  // namespace
}  // namespace myrmex
