/*
 * Checks how a quality level, a camera and a terrain turn into the numbers used for drawing. The
 * level table goes straight through render_quality_of. The second test calls render_settings_of
 * three times on one scene, and its later blocks build on the values set earlier.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/terrain/terrain.h"

namespace myrmex {
namespace {

TEST(RenderQuality, LevelsTurnOnMultisamplingThenShadowsAndRaiseBoth) {
  struct Case {
    int level;
    int samples;
    float shadow_distance;
    int shadow_resolution;
  };
  // Levels outside 0 to 5 take the nearest end: -3 expects the row of 0, and 9 the row of 5.
  const Case cases[] = {{-3, 0, 0.f, 0},    {0, 0, 0.f, 0},     {1, 2, 0.f, 0},
                        {2, 4, 40.f, 1024}, {3, 4, 50.f, 2048}, {4, 4, 60.f, 2048},
                        {5, 8, 70.f, 2048}, {9, 8, 70.f, 2048}};
  // Each level's bias is compared with the one before, so the rows must stay in rising order of
  // level. The start value just has to be no smaller than the first bias.
  float last_bias = 10.f;
  for (const Case& c : cases) {
    const RenderQuality q = render_quality_of(c.level);
    EXPECT_EQ(q.multisample_samples, c.samples) << c.level;
    EXPECT_FLOAT_EQ(q.shadow_distance, c.shadow_distance) << c.level;
    EXPECT_EQ(q.shadow_resolution, c.shadow_resolution) << c.level;
    EXPECT_LE(q.detail_bias, last_bias) << "higher levels keep fine cuts longer";
    last_bias = q.detail_bias;
  }
}

TEST(RenderSettings, NothingIsDrawnBeyondTheFarClipAndDensityStaysAShare) {
  Scene scene;
  Camera& camera = scene.create("Camera").add_component<Camera>();
  camera.far_clip_plane = 60.f;
  Terrain& terrain = scene.create("Terrain").add_component<Terrain>();
  terrain.tree_distance = 500.f;
  terrain.tree_billboard_distance = 100.f;
  terrain.detail_object_distance = 73.f;
  terrain.detail_object_density = 70.f;  // what an untouched grass slider holds
  QualitySettings quality;
  quality.set_level(5);

  RenderSettings s = render_settings_of(camera, &terrain, quality);
  EXPECT_FLOAT_EQ(s.far_clip, 60.f);
  EXPECT_FLOAT_EQ(s.tree_distance, 60.f);
  EXPECT_FLOAT_EQ(s.billboard_distance, 60.f);
  EXPECT_FLOAT_EQ(s.grass_distance, 60.f);
  EXPECT_FLOAT_EQ(s.grass_density, 1.f);
  // Level 5 alone would give 70 m of shadows, as in the table above, so 60 shows the cut.
  EXPECT_FLOAT_EQ(s.quality.shadow_distance, 60.f) << "shadows end at the far clip too";

  // With the far clip beyond every distance, the terrain's own values come through uncut.
  camera.far_clip_plane = 1000.f;
  terrain.draw_trees = false;
  terrain.detail_object_density = -2.f;
  s = render_settings_of(camera, &terrain, quality);
  EXPECT_FALSE(s.draw_trees);
  EXPECT_FLOAT_EQ(s.tree_distance, 500.f);
  EXPECT_FLOAT_EQ(s.billboard_distance, 100.f);
  EXPECT_FLOAT_EQ(s.grass_distance, 73.f);
  EXPECT_FLOAT_EQ(s.grass_density, 0.f);

  // Without a terrain the settings must still come out, with trees off and no grass range.
  s = render_settings_of(camera, nullptr, quality);
  EXPECT_FALSE(s.draw_trees);
  EXPECT_FLOAT_EQ(s.grass_distance, 0.f);
}

}  // namespace
}  // namespace myrmex
