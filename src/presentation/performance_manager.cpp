/*
 * Moves graphics values between the preset table, the sliders, the settings store and the world.
 * Loading reads the store into the sliders and then applies the current preset to the world.
 * Picking a preset sets the mode and refills the sliders, and set_settings is the step that stores
 * their values and applies them. These paths meet in set_terrain_parameters, whose flag decides
 * between filling the sliders and touching the terrain, cameras and quality level.
 */
#include "presentation/performance_manager.h"

#include <algorithm>
#include <array>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/files/settings_store.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_device.h"
#include "engine/render/quality.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/widgets.h"
#include "presentation/camera_manager.h"

namespace myrmex {

namespace {

// One row per mode, in mode order. On the sliders, basemap_dist goes to Silder_renderdist and
// billboard_start to Silder_destnity, so the names do not match.
struct Preset {
  float basemap_dist, billboard_start, view_dist;
  bool drawtrees;
  float treedistance;
  int quality_level;
  float grass;
};
constexpr std::array<Preset, Performance_manager::kModes> kPresets{{
    {0.f, 33.f, 70.f, true, 33.f, 0, 0.5f},
    {33.f, 33.f, 100.f, true, 60.f, 0, 1.f},
    {90.f, 50.f, 220.f, true, 60.f, 0, 1.f},
    {100.f, 100.f, 200.f, true, 100.f, 5, 1.f},
}};

void put(const Ref<Slider>& slider, float value) {
  if (Slider* s = slider.get()) s->set_value(value);
}

// A slider the screen lacks reads as what the store holds.
float read(const Ref<Slider>& slider, float stored) {
  const Slider* s = slider.get();
  return s ? s->value() : stored;
}

void set_far_clip(const Ref<GameObject>& camera_object, float far_clip) {
  if (!camera_object) return;
  if (Camera* camera = camera_object->get_component_in_children<Camera>(true))
    camera->far_clip_plane = far_clip;
}

}  // namespace

void Performance_manager::start() {
  load_graphic_settings();
  log_info("quality level {}", engine_quality_level());
  if (terrain_mesh) check_graphic_api();
}

SettingsStore& Performance_manager::store() const {
  return scene().service<SettingsStore>();
}

int Performance_manager::engine_quality_level() const {
  return scene().service<QualitySettings>().level();
}

void Performance_manager::load_graphic_settings() {
  SettingsStore& settings = store();
  const float density = settings.get_float(kDensityKey, kDefaultDensity);
  const float grass = settings.get_float(kGrassKey, kDefaultGrass);
  const float viewdist = settings.get_float(kViewDistKey, kDefaultViewDist);
  const float renderdist = settings.get_float(kRenderDistKey, kDefaultRenderDist);
  // The first call takes the mode from the store; later calls go the other way and store the mode
  // chosen since.
  if (is_first_time) {
    // A store edited by hand may hold any number; only the four presets exist.
    quliaty_mode = std::clamp(settings.get_int(kQualityModeKey, 0), 0, kModes - 1);
    is_first_time = false;
  } else {
    settings.set_int(kQualityModeKey, quliaty_mode);
    settings.save();
  }
  const float shadow = settings.get_float(kShadowKey, 0.f);
  put(Silder_viewdist, viewdist);
  put(Silder_renderdist, renderdist);
  put(Silder_destnity, density);
  put(Slider_grass, grass);
  put(Silder_res, shadow);
  set_quality_mode(false);
}

void Performance_manager::choose_mode(int mode) {
  quliaty_mode = mode;
  set_quality_mode(true);
}

void Performance_manager::set_quality_mode(bool onlyslider) {
  // quliaty_mode is a public field, so it is clamped again before it indexes the table: 7 would
  // pick row 3.
  const Preset& p = kPresets[static_cast<size_t>(std::clamp(quliaty_mode, 0, kModes - 1))];
  set_terrain_parameters(p.basemap_dist, p.billboard_start, p.view_dist, 0.f, p.drawtrees,
                         p.treedistance, p.quality_level, onlyslider, p.grass);
}

void Performance_manager::set_terrain_parameters(float basemap_dist, float billboard_start,
                                                 float view_dist, float /*resolution_scale*/,
                                                 bool drawtrees, float treedistance,
                                                 int qualiyt_level, bool sliders, float grass) {
  // Nothing in the world changes on this path, so a player can look at a preset and still adjust
  // it before applying.
  if (sliders) {
    put(Silder_viewdist, view_dist);
    put(Silder_renderdist, basemap_dist);
    put(Silder_destnity, billboard_start);
    put(Slider_grass, grass);
    put(Silder_res, static_cast<float>(qualiyt_level));
    return;
  }
  // Terrain and cameras are needed together: with either missing, the quality level stays as it
  // was too.
  Terrain* ground = terrain.get();
  myrmex::Camera_Manager* cameras = Camera_Manager.get();
  if (!ground || !cameras) return;
  log_info("setting2");
  ground->basemap_distance = basemap_dist;
  ground->tree_billboard_distance = billboard_start;
  ground->draw_trees = drawtrees;
  ground->tree_distance = treedistance;
  // Details reach at least 40 past the billboard start: the first preset gives max(70, 33 + 40) =
  // 73, the third max(220, 50 + 40) = 220.
  ground->detail_object_distance = std::max(view_dist, billboard_start + 40.f);
  ground->detail_object_density = grass;
  set_far_clip(cameras->camera1, view_dist);
  set_far_clip(cameras->camera2, view_dist);
  QualitySettings& quality = scene().service<QualitySettings>();
  if (qualiyt_level != quality.level()) quality.set_level(qualiyt_level);
}

void Performance_manager::set_settings() {
  SettingsStore& settings = store();
  const float view_dist = read(Silder_viewdist, settings.get_float(kViewDistKey, kDefaultViewDist));
  const float basemap_dist =
      read(Silder_renderdist, settings.get_float(kRenderDistKey, kDefaultRenderDist));
  const float billboard_start =
      read(Silder_destnity, settings.get_float(kDensityKey, kDefaultDensity));
  // The cast drops the fraction, so 4.9 gives level 4; without the slider the current level is
  // kept.
  const int quality = Silder_res ? static_cast<int>(Silder_res->value()) : engine_quality_level();
  const float grass = read(Slider_grass, settings.get_float(kGrassKey, kDefaultGrass));
  settings.set_float(kDensityKey, billboard_start);
  settings.set_float(kViewDistKey, view_dist);
  settings.set_float(kRenderDistKey, basemap_dist);
  settings.set_int(kQualityKey, engine_quality_level());
  settings.set_float(kShadowKey, 0.f);
  settings.set_float(kGrassKey, grass);
  settings.set_int(kQualityModeKey, quliaty_mode);
  settings.save();
  // Values are stored even without a terrain. No slider covers trees, so they are drawn and keep
  // the terrain's present tree distance.
  if (const Terrain* ground = terrain.get())
    set_terrain_parameters(basemap_dist, billboard_start, view_dist, 0.f, true,
                           ground->tree_distance, quality, false, grass);
}

void Performance_manager::check_graphic_api() {
  const GraphicsDevice* device = scene().services().find<GraphicsDevice>();
  // No device counts as not full GL, which leaves the terrain to draw its heightmap. The mesh and
  // the heightmap get opposite switches so that the ground is not drawn twice.
  const bool full_gl = device && device->api == GraphicsApi::OpenGLCore;
  if (GameObject* mesh = terrain_mesh.get()) mesh->set_active(full_gl);
  if (Terrain* ground = terrain.get()) ground->draw_heightmap = !full_gl;
}

void Performance_manager::sound_effect() {
  GameObject* parent = sound.get();
  if (!parent) return;
  const auto& children = parent->transform().children();
  // Children pair with volumes by position, and the shorter list sets the count. A child without a
  // source still uses up its volume.
  const size_t count = std::min(children.size(), volume.size());
  for (size_t i = 0; i < count; ++i) {
    AudioSource* source = children[i]->game_object().get_component<AudioSource>();
    if (!source) continue;
    // Each source toggles on its own volume: with the default list the first goes from 0.022 to 0
    // and back to 0.022, and one at another level returns at its listed volume.
    source->set_volume(source->volume() == 0.f ? volume[i] : 0.f);
  }
}

void Performance_manager::visit_refs(RefVisitor& visit) {
  visit(terrain);
  visit(terrain_mesh);
  visit(Camera_Manager);
  visit(Silder_destnity);
  visit(Silder_renderdist);
  visit(Silder_viewdist);
  visit(Silder_res);
  visit(Slider_grass);
  visit(sound);
}

}  // namespace myrmex
