/*
 * Turns a quality level, a camera and an optional terrain into drawing limits. The level sets the
 * base values, then distances are cut to the camera's far clip.
 */
#include "engine/render/render_settings.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/terrain/terrain.h"

namespace myrmex {

RenderQuality render_quality_of(int level) {
  level = std::clamp(level, QualitySettings::kLowest, QualitySettings::kHighest);
  RenderQuality q;
  // Falls from 1.5 at level 0 to 1.0 at level 5.
  q.detail_bias = 1.5f - 0.1f * static_cast<float>(level);
  if (level >= 1) q.multisample_samples = level >= 5 ? 8 : level >= 2 ? 4 : 2;
  if (level >= 2) {
    // Level 2 gives 40 and level 5 gives 70; lower levels keep the default.
    q.shadow_distance = 40.f + 10.f * static_cast<float>(level - 2);
    q.shadow_resolution = level >= 3 ? 2048 : 1024;
  }
  return q;
}

RenderSettings render_settings_of(const Camera& camera, const Terrain* terrain,
                                  const QualitySettings& quality) {
  RenderSettings s;
  s.far_clip = camera.far_clip_plane;
  s.quality = render_quality_of(quality.level());
  s.quality.shadow_distance = std::min(s.quality.shadow_distance, s.far_clip);
  if (!terrain) {
    s.draw_trees = false;
    return s;
  }
  s.draw_trees = terrain->draw_trees;
  s.tree_distance = std::clamp(terrain->tree_distance, 0.f, s.far_clip);
  // Bounded by the tree distance already clamped above, so the order matters: far clip 100, trees
  // 500 and billboards 150 give 100 for both.
  s.billboard_distance = std::clamp(terrain->tree_billboard_distance, 0.f, s.tree_distance);
  s.grass_distance = std::clamp(terrain->detail_object_distance, 0.f, s.far_clip);
  s.grass_density = std::clamp(terrain->detail_object_density, 0.f, 1.f);
  return s;
}

}  // namespace myrmex
