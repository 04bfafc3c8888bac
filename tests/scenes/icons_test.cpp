#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scenes/icons.h"

namespace myrmex {
namespace {

float coverage(const SpriteImage& image) {
  size_t opaque = 0;
  for (size_t i = 3; i < image.rgba.size(); i += 4) opaque += image.rgba[i] > 128;
  return static_cast<float>(opaque) / static_cast<float>(image.width * image.height);
}

TEST(Icons, EveryKindGetsAVisibleIconOfItsOwnShape) {
  Scene scene;
  GameWorld world;
  world.species = 0;
  build_templates(scene, world);
  SpriteLibrary& sprites = scene.service<SpriteLibrary>();
  std::set<std::string> shapes;  // the pixels as bytes
  for (const auto& [name, original] : world.templates) {
    auto icon = sprites.find(icon_name(name));
    ASSERT_NE(icon, nullptr) << name;
    EXPECT_EQ(icon->width, kIconSize);
    EXPECT_EQ(icon->rgba.size(), static_cast<size_t>(kIconSize * kIconSize * 4));
    float c = coverage(*icon);
    EXPECT_GT(c, 0.05f) << name << " is nearly empty";
    EXPECT_LT(c, 0.9f) << name << " fills its whole square";
    shapes.emplace(icon->rgba.begin(), icon->rgba.end());
  }
  // kinds share drawings only where they look alike (same shape and colour)
  EXPECT_GT(shapes.size(), world.templates.size() * 3 / 4);
  // the drawing follows the kind: an egg and an ant are told apart at a glance
  SpriteImage egg = draw_icon("Egg", {1.f, 1.f, 1.f, 1.f});
  SpriteImage ant = draw_icon("Ant_worker", {1.f, 1.f, 1.f, 1.f});
  EXPECT_NE(egg.rgba, ant.rgba);
}

}  // namespace
}  // namespace myrmex
