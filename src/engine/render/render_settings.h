#pragma once
// RenderSettings: what the drawing of a frame is allowed to cost, worked out from the engine's
// own settings (the live camera's far clip, the terrain's drawing distances and the quality
// level). The renderer asks for these and nothing else, so whatever writes those settings
// (graphics presets, a test) is honoured the same way.

#include "engine/render/quality.h"

namespace myrmex {

class Camera;
class Terrain;

// What a quality level turns on. Shadows need a depth pass from the light, so they start at
// level 2; multisampling costs fill rate on every pixel, so it grows with the level.
struct RenderQuality {
  float shadow_distance = 0.f;  // metres of shadow in front of the camera; 0: no shadows
  int shadow_resolution = 0;    // texels across the depth map
  int multisample_samples = 0;  // 0: none
  // Models switch to coarser cuts once they cover fewer pixels than their threshold times this.
  float detail_bias = 1.5f;
};

RenderQuality render_quality_of(int level);

struct RenderSettings {
  float far_clip = 1000.f;
  bool draw_trees = true;
  float tree_distance = 0.f;       // trees and bushes end here
  float billboard_distance = 0.f;  // beyond it trees and bushes are drawn at their coarsest cut
  float grass_distance = 0.f;
  float grass_density = 0.f;  // 0..1
  RenderQuality quality;
};

// No terrain: no plants. Distances are never beyond the far clip: nothing is drawn there.
RenderSettings render_settings_of(const Camera& camera, const Terrain* terrain,
                                  const QualitySettings& quality);

}  // namespace myrmex
