// A group of the colony's ants carrying a killed mantis home, in a real window in front of the
// player; the picture is kept in the build's screens/ folder to be looked at.

#include <gtest/gtest.h>

#include <filesystem>

#include "colony/ant_colony.h"
#include "creatures/insect_brain.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/terrain/terrain.h"
#include "player/player_movement.h"
#include "render/front_end.h"
#include "scenes/game_world.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "window/test_window.h"
#include "world/carrying_object.h"

namespace myrmex::render {
namespace {

constexpr int kWidth = 1068;
constexpr int kHeight = 600;
constexpr float kFrame = 1.f / 60.f;

Vec3 place_on_ground(const GameWorld& world, Vec3 p) {
  const Terrain& terrain = *world.terrain->get_component<Terrain>();
  p.y = terrain.position().y + terrain.sample_height(p);
  return p;
}

TEST(CarryingWindow, AGroupOfAntsDragsAKilledMantisHome) {
  Engine engine;
  register_scenes(engine, {});
  auto front = std::make_unique<FrontEnd>(engine, test::test_window_options(kWidth, kHeight));
  engine.load(1);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      front->pump_events();
      engine.frame(kFrame);
    }
  };
  auto* builder = engine.scene()->find_component<WorldBuilder>();
  for (int i = 0; i < 600 && !(builder && builder->done()); ++i) {
    frames(1);
    builder = engine.scene()->find_component<WorldBuilder>();
  }
  ASSERT_TRUE(builder && builder->done());
  frames(120);  // the loader's ants are out
  Scene& scene = *engine.scene();
  AntColony& colony = *builder->world().colony->get_component<AntColony>();
  ASSERT_GE(colony.fouragier_ant.size(), 6u);

  // the player stands out on the meadow, looking back at the entrance past a killed mantis
  const Vec3 entrance = colony.nest_entrance_pos;
  Transform& player = scene.find("player")->transform();
  const Vec3 stand = place_on_ground(builder->world(), entrance + Vec3(-13.f, 0.f, 34.f));
  // it stands still to watch (its own movement is not what this shows)
  player.game_object().get_component<Player_Movement>()->set_enabled(false);
  player.set_position_and_rotation(stand + Vec3(0.f, 0.5f, 0.f),
                                   math::look_rotation(entrance - stand, kVecUp));
  GameObject& mantis =
      *place_insect(scene, builder->world(), "Insect_Mantis", entrance + Vec3(-12.f, 0.f, 31.f));
  Ref<Carrying_Object> carried(*mantis.get_component<Carrying_Object>());
  frames(2);
  mantis.get_component<Insect_Brain>()->health_level = 0.f;
  frames(static_cast<int>(2.5f / kFrame));
  ASSERT_TRUE(carried && carried->is_carring) << "the body is carriable";
  Carrying_Object& carry = *carried;

  // six foragers join it at once
  int joined = 0;
  for (const Ref<Ant_Brain>& ant : colony.fouragier_ant)
    if (ant && joined < 6) {
      ant->transform().set_position(mantis.transform().position() + Vec3(1.f, 0.f, 0.f));
      carry.ant_for_carrying_approches(&ant->game_object(), colony.nest_entrance_pos);
      ++joined;
    }
  frames(static_cast<int>(2.2f / kFrame));
  ASSERT_EQ(carry.living_carriers(), 6);
  const Vec3 from = mantis.transform().position();
  frames(static_cast<int>(3.f / kFrame));
  EXPECT_LT(glm::distance(mantis.transform().position(), colony.nest_entrance_pos),
            glm::distance(from, colony.nest_entrance_pos))
      << "on its way home";

  // the body is in view of the player's camera, its carriers about it
  const Camera* live = Camera::live(scene);
  ASSERT_NE(live, nullptr);
  const Vec3 on_screen = live->world_to_screen_point(mantis.transform().position());
  EXPECT_GT(on_screen.z, 0.f) << "in front of the camera";
  EXPECT_GT(on_screen.x, 0.f);
  EXPECT_LT(on_screen.x, static_cast<float>(kWidth));
  EXPECT_GT(on_screen.y, 0.f);
  EXPECT_LT(on_screen.y, static_cast<float>(kHeight));
  RgbaImage image = front->capture(kWidth, kHeight, kFrame);
  const std::filesystem::path folder = MYRMEX_SCREENS_DIR;
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(write_png(folder / "group_carrying.png", image));
}

}  // namespace
}  // namespace myrmex::render
