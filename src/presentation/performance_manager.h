#pragma once
// Performance_manager: the player's graphics choices, kept in the settings store. Four quality
// presets fill the sliders; the sliders fine-tune; apply stores them and hands them to the
// terrain, the player cameras and the engine's quality level. At start the stored preset is
// applied to the world while the sliders show the stored fine-tuned values. It also toggles the
// sound effects. Without a terrain (the menu) it only keeps the stored values and the sliders.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace myrmex {

class Camera_Manager;
class SettingsStore;
class Slider;
class Terrain;

class Performance_manager final : public ComponentOf<Performance_manager> {
 public:
  // Settings store keys.
  static constexpr const char* kDensityKey = "density";
  static constexpr const char* kGrassKey = "grass";
  static constexpr const char* kViewDistKey = "viewdist";
  static constexpr const char* kRenderDistKey = "renderdist";
  static constexpr const char* kQualityKey = "quality";
  static constexpr const char* kQualityModeKey = "quality_mode";
  static constexpr const char* kShadowKey = "shadow";
  // What a key holds before anything was stored.
  static constexpr float kDefaultDensity = 33.f;
  static constexpr float kDefaultGrass = 70.f;
  static constexpr float kDefaultViewDist = 50.f;
  static constexpr float kDefaultRenderDist = 0.f;
  static constexpr int kModes = 4;  // 0 low, 1 medium, 2 high, 3 ultra

  Ref<Terrain> terrain;
  Ref<GameObject> terrain_mesh;
  Ref<myrmex::Camera_Manager> Camera_Manager;
  Ref<Slider> Silder_destnity;
  Ref<Slider> Silder_renderdist;
  Ref<Slider> Silder_viewdist;
  Ref<Slider> Silder_res;
  Ref<Slider> Slider_grass;
  bool is_first_time = true;
  bool is_pc = true;
  int quliaty_mode = 0;
  Ref<GameObject> sound;
  std::vector<float> volume{0.022f, 0.207f};

  void start() override;

  void load_graphic_settings();
  void quality_low() { choose_mode(0); }
  void quality_medium() { choose_mode(1); }
  void quality_high() { choose_mode(2); }
  void quality_ultra() { choose_mode(3); }
  void set_quality_mode(bool onlyslider);
  void set_terrain_parameters(float basemap_dist, float billboard_start, float view_dist,
                              float resolution_scale, bool drawtrees, float treedistance,
                              int qualiyt_level, bool sliders, float grass);
  void set_settings();
  void check_graphic_api();
  void sound_effect();

  void visit_refs(RefVisitor& visit) override;

 private:
  void choose_mode(int mode);
  SettingsStore& store() const;
  int engine_quality_level() const;
};

}  // namespace myrmex
