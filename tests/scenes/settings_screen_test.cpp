/*
 * Drives the settings screen the way a player does, by pressing its buttons and moving its
 * sliders, and checks where the values end up: in the terrain, the cameras, the quality level, the
 * sound sources and the stored settings. A rig builds the scene around the manager, and the first
 * frame makes the manager read the store and apply it. Whatever a test wants in place at start-up
 * must therefore be set between building the rig and starting it. Several tests read the same
 * folder through a second store or a second rig, which sees only what was really written to disk.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/files/settings_store.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_device.h"
#include "engine/render/quality.h"
#include "engine/render/render_settings.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "presentation/camera_manager.h"
#include "presentation/performance_manager.h"
#include "scenes/settings_screen.h"
#include "support/temp_folder.h"

namespace myrmex {
namespace {

// A scene with a terrain, three player cameras, the settings screen and its manager, keeping its
// settings in `folder`. The engine starts at quality level 4, as the window sets it.
struct SettingsRig {
  // Without a world the terrain and the views stay null and the manager gets neither terrain nor
  // cameras, as in a menu. The screen is built last, once the manager's references are set.
  explicit SettingsRig(const std::filesystem::path& folder, bool with_world = true) {
    scene.services().set(std::make_shared<SettingsStore>(DataFolder(folder)));
    // A level that differs from those the tests expect after a start shows whether the manager
    // changed it: with a world it drops to 0 on a fresh install, without one it stays 4.
    scene.service<QualitySettings>().set_level(4);
    GameObject& canvas = scene.create("Canvas");
    canvas.layer = layers::kUI;
    canvas.add_component<Canvas>();
    if (with_world) {
      terrain = &scene.create("Terrain").add_component<Terrain>();
      auto& cameras = scene.create("Camera_Manager").add_component<Camera_Manager>();
      Ref<GameObject>* slots[3] = {&cameras.camera1, &cameras.camera2, &cameras.camera3};
      for (int i = 0; i < 3; ++i) {
        GameObject& pivot = scene.create("Camera" + std::to_string(i + 1));
        views[i] = &scene.create("View", &pivot.transform()).add_component<Camera>();
        // A value well away from the presets' view distances, so a camera that was left alone can
        // be told from one that was set.
        views[i]->far_clip_plane = 900.f;
        *slots[i] = Ref<GameObject>(pivot);
      }
      manager.terrain = Ref<Terrain>(terrain);
      manager.Camera_Manager = Ref<Camera_Manager>(cameras);
    }
    build_settings_screen(scene, canvas.transform(), manager);
  }

  // One frame is enough for the manager to load and apply the stored settings; before it, the
  // world still has the values given by the rig.
  void start() { scene.frame(1.f / 60.f); }
  // The row must exist on the screen, since the lookup is not checked for null.
  float slider(const std::string& row) {
    return scene.find("Settings_" + row + "_Slider")->get_component<Slider>()->value();
  }
  // The assertion ends only this helper when a click is refused; the calling test goes on.
  void press(const std::string& button) {
    ASSERT_TRUE(scene.find("Settings_" + button)->get_component<Button>()->click()) << button;
  }
  int quality_level() { return scene.service<QualitySettings>().level(); }
  // Needs a rig with a world, because it dereferences the first view.
  RenderSettings drawn() {
    return render_settings_of(*views[0], terrain, scene.service<QualitySettings>());
  }

  Scene scene;
  // Declared after the scene because its initialiser creates an object in it. Both are ready
  // before the constructor's body runs, which uses them.
  Performance_manager& manager =
      scene.create("Performance_manager").add_component<Performance_manager>();
  Terrain* terrain = nullptr;
  Camera* views[3]{};
};

// The world and the sliders disagree here on purpose: the cameras get a far clip of 70 while the
// View slider shows 50, and the grass density is 0.5 while the Grass slider stands at 70.
TEST(GraphicsSettings, AFreshInstallAppliesTheLowPresetWhileTheSlidersShowTheStoredDefaults) {
  test::TempFolder folder;
  SettingsRig rig(folder.path());
  rig.start();
  EXPECT_FLOAT_EQ(rig.terrain->basemap_distance, 0.f);
  EXPECT_FLOAT_EQ(rig.terrain->tree_billboard_distance, 33.f);
  EXPECT_FLOAT_EQ(rig.terrain->tree_distance, 33.f);
  EXPECT_FLOAT_EQ(rig.terrain->detail_object_distance, 73.f) << "max(70, 33 + 40)";
  EXPECT_FLOAT_EQ(rig.terrain->detail_object_density, 0.5f);
  EXPECT_FLOAT_EQ(rig.views[0]->far_clip_plane, 70.f);
  EXPECT_FLOAT_EQ(rig.views[1]->far_clip_plane, 70.f);
  EXPECT_FLOAT_EQ(rig.views[2]->far_clip_plane, 900.f) << "the high view keeps its own";
  EXPECT_EQ(rig.quality_level(), 0);
  EXPECT_FLOAT_EQ(rig.slider("View"), 50.f);
  EXPECT_FLOAT_EQ(rig.slider("Ground"), 0.f);
  EXPECT_FLOAT_EQ(rig.slider("Trees"), 33.f);
  EXPECT_FLOAT_EQ(rig.slider("Grass"), 70.f);
  EXPECT_FLOAT_EQ(rig.slider("Quality"), 0.f);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / SettingsStore::kFileName))
      << "starting writes nothing";
  // What the renderer is allowed from these.
  const RenderSettings drawn = rig.drawn();
  EXPECT_FLOAT_EQ(drawn.far_clip, 70.f);
  // The terrain holds a grass distance of 73, but the far clip is 70, so the smaller value is
  // drawn.
  EXPECT_FLOAT_EQ(drawn.grass_distance, 70.f) << "no grass beyond the far clip";
  EXPECT_FLOAT_EQ(drawn.grass_density, 0.5f);
  EXPECT_FLOAT_EQ(drawn.billboard_distance, 33.f);
  EXPECT_FLOAT_EQ(drawn.quality.shadow_distance, 0.f);
  EXPECT_EQ(drawn.quality.multisample_samples, 0);
}

// Follows one choice through three stages: the preset moves the sliders, apply carries them to the
// world and the store, and a second rig on the same folder starts from what was stored.
TEST(GraphicsSettings, UltraThenApplyReachesTheWorldAndTheStoreAndTheNextStart) {
  test::TempFolder folder;
  {
    SettingsRig rig(folder.path());
    rig.start();
    rig.press("Ultra");
    EXPECT_FLOAT_EQ(rig.slider("View"), 200.f);
    EXPECT_FLOAT_EQ(rig.slider("Ground"), 100.f);
    EXPECT_FLOAT_EQ(rig.slider("Trees"), 100.f);
    EXPECT_FLOAT_EQ(rig.slider("Grass"), 1.f);
    EXPECT_FLOAT_EQ(rig.slider("Quality"), 5.f);
    EXPECT_FLOAT_EQ(rig.views[0]->far_clip_plane, 70.f) << "a preset only moves the sliders";
    EXPECT_EQ(rig.quality_level(), 0);

    rig.press("Apply");
    EXPECT_FLOAT_EQ(rig.terrain->tree_billboard_distance, 100.f);
    EXPECT_FLOAT_EQ(rig.terrain->basemap_distance, 100.f);
    EXPECT_FLOAT_EQ(rig.terrain->detail_object_distance, 200.f) << "max(200, 100 + 40)";
    EXPECT_FLOAT_EQ(rig.terrain->detail_object_density, 1.f);
    EXPECT_FLOAT_EQ(rig.terrain->tree_distance, 33.f) << "apply keeps the terrain's tree distance";
    EXPECT_FLOAT_EQ(rig.views[0]->far_clip_plane, 200.f);
    EXPECT_FLOAT_EQ(rig.views[1]->far_clip_plane, 200.f);
    EXPECT_EQ(rig.quality_level(), 5);
    const RenderSettings drawn = rig.drawn();
    EXPECT_FLOAT_EQ(drawn.far_clip, 200.f);
    EXPECT_FLOAT_EQ(drawn.grass_density, 1.f);
    EXPECT_GT(drawn.quality.shadow_distance, 0.f);
    EXPECT_EQ(drawn.quality.multisample_samples, 8);
  }
  // The first rig is gone by now, so these values come from the file. The fallback of -1 tells a
  // missing key from a stored 0.
  const SettingsStore stored{DataFolder(folder.path())};
  EXPECT_FLOAT_EQ(stored.get_float("density", -1.f), 100.f);
  EXPECT_FLOAT_EQ(stored.get_float("viewdist", -1.f), 200.f);
  EXPECT_FLOAT_EQ(stored.get_float("renderdist", -1.f), 100.f);
  EXPECT_FLOAT_EQ(stored.get_float("grass", -1.f), 1.f);
  // The Quality slider stood at 5 when apply was pressed, yet 0 is stored under this key, and that
  // 0 is what the slider shows at the next start.
  EXPECT_FLOAT_EQ(stored.get_float("shadow", -1.f), 0.f);
  EXPECT_EQ(stored.get_int("quality_mode", -1), 3);
  EXPECT_EQ(stored.get_int("quality", -1), 0) << "the level in force when apply was pressed";

  SettingsRig next(folder.path());
  next.start();
  EXPECT_EQ(next.manager.quliaty_mode, 3);
  EXPECT_FLOAT_EQ(next.views[0]->far_clip_plane, 200.f);
  // The stored level is 0 but the stored mode is 3, so the level 5 after a restart follows from
  // the mode and not from the stored level.
  EXPECT_EQ(next.quality_level(), 5);
  EXPECT_FLOAT_EQ(next.slider("View"), 200.f);
  EXPECT_FLOAT_EQ(next.slider("Trees"), 100.f);
  EXPECT_FLOAT_EQ(next.slider("Quality"), 0.f) << "it shows the stored shadow value";
}

// No preset is pressed, so apply has to take its values from the sliders as they stand, including
// the grass slider nobody moved.
TEST(GraphicsSettings, FineTunedSlidersAreWhatApplyUses) {
  test::TempFolder folder;
  SettingsRig rig(folder.path());
  rig.start();
  rig.manager.Silder_viewdist->set_value(150.f);
  rig.manager.Silder_destnity->set_value(130.f);
  rig.manager.Silder_res->set_value(3.f);
  rig.press("Apply");
  EXPECT_FLOAT_EQ(rig.views[0]->far_clip_plane, 150.f);
  EXPECT_FLOAT_EQ(rig.terrain->detail_object_distance, 170.f) << "max(150, 130 + 40)";
  // The raw slider value of 70 reaches the terrain unchanged; the limit to 1 is applied only when
  // the render settings are worked out.
  EXPECT_FLOAT_EQ(rig.terrain->detail_object_density, 70.f) << "the untouched grass slider";
  EXPECT_FLOAT_EQ(rig.drawn().grass_density, 1.f) << "drawn as every grass cell filled";
  EXPECT_EQ(rig.quality_level(), 3);
  // Moving sliders by hand leaves the mode at 0, so the store keeps the mode of a fresh install
  // beside the fine-tuned values.
  EXPECT_EQ(SettingsStore(DataFolder(folder.path())).get_int("quality_mode", -1), 0);
}

// A stored 9 is pulled down to 3 and a stored -4 up to 0, the two ends of the range of modes.
TEST(GraphicsSettings, AStoredModeOutsideThePresetsIsTakenAsTheNearestOne) {
  for (const auto& [stored, mode] : {std::pair{9, 3}, std::pair{-4, 0}}) {
    test::TempFolder folder;
    {
      SettingsStore store{DataFolder(folder.path())};
      store.set_int("quality_mode", stored);
      // The rig opens its own store on this folder, so the value has to be on disk before the rig
      // is built.
      ASSERT_TRUE(store.save());
    }
    SettingsRig rig(folder.path());
    rig.start();
    EXPECT_EQ(rig.manager.quliaty_mode, mode) << stored;
  }
}

// With no terrain to act on, apply leaves the engine's level at 4 but still writes the sliders and
// the mode for a later game.
TEST(GraphicsSettings, WithoutAWorldApplyOnlyStoresAndLaterLoadsStoreTheMode) {
  test::TempFolder folder;
  SettingsRig menu(folder.path(), /*with_world=*/false);
  menu.start();
  EXPECT_EQ(menu.quality_level(), 4) << "no terrain: the engine's level stays";
  menu.press("High");
  menu.press("Apply");
  EXPECT_EQ(menu.quality_level(), 4);
  const SettingsStore stored{DataFolder(folder.path())};
  // High stores a view distance of 220, which is more than the 200 of Ultra, so the two presets
  // cannot be confused in the checks below.
  EXPECT_FLOAT_EQ(stored.get_float("viewdist", -1.f), 220.f);
  EXPECT_EQ(stored.get_int("quality_mode", -1), 2);

  // Opened again later, the mode the player picked is kept even without apply.
  menu.press("Ultra");
  // Loading does two things at once: it writes the current mode, 3, to the store, and it sets the
  // sliders from the stored values, dropping the ones Ultra had just shown.
  menu.manager.load_graphic_settings();
  EXPECT_EQ(SettingsStore(DataFolder(folder.path())).get_int("quality_mode", -1), 3);
  EXPECT_FLOAT_EQ(menu.slider("View"), 220.f) << "the sliders go back to the stored values";
}

// What reaches the sound device: the last volume of each voice.
class VolumeRecorder final : public AudioBackend {
 public:
  // Holds one entry for each voice that has not been stopped, ordered by id, so the first entry is
  // the voice played earliest.
  std::map<VoiceId, float> volumes;
  VoiceId play(std::string_view, float volume, bool) override {
    // Counting up before use makes the first id 1 and gives each voice an id of its own.
    volumes[++last_] = volume;
    return last_;
  }
  void set_volume(VoiceId voice, float volume) override { volumes[voice] = volume; }
  void stop(VoiceId voice) override { volumes.erase(voice); }

 private:
  VoiceId last_ = 0;
};

TEST(SoundEffects, TheToggleSilencesEveryEffectAndTwiceRestoresTheirVolumes) {
  test::TempFolder folder;
  SettingsRig rig(folder.path());
  auto device = std::make_shared<VolumeRecorder>();
  // The recorder has to be in place before the sources play, or it would miss their voices.
  rig.scene.service<AudioOutput>().set_backend(device);
  GameObject& sound = rig.scene.create("Sound");
  AudioSource* sources[3]{};
  for (int i = 0; i < 3; ++i) {
    sources[i] = &rig.scene.create("Effect", &sound.transform())
                      .add_component<AudioSource>(std::string(AudioClips::kAmbient));
    sources[i]->loop = true;
  }
  sources[0]->set_volume(0.022f);
  sources[1]->set_volume(0.207f);
  sources[2]->set_volume(0.6f);  // beyond the volumes the manager knows: never touched
  for (AudioSource* s : sources) s->play();
  rig.manager.sound = Ref<GameObject>(sound);
  rig.start();
  ASSERT_EQ(device->volumes.size(), 3u);
  // Ids grow in the order of play, so the lowest one belongs to sources[0], whose volume is 0.022.
  const VoiceId first_voice = device->volumes.begin()->first;

  rig.press("Sound");
  EXPECT_FLOAT_EQ(sources[0]->volume(), 0.f);
  EXPECT_FLOAT_EQ(sources[1]->volume(), 0.f);
  EXPECT_FLOAT_EQ(sources[2]->volume(), 0.6f);
  EXPECT_FLOAT_EQ(device->volumes[first_voice], 0.f) << "the playing voice goes silent";
  rig.press("Sound");
  EXPECT_FLOAT_EQ(device->volumes[first_voice], 0.022f);
  EXPECT_FLOAT_EQ(sources[0]->volume(), 0.022f);
  EXPECT_FLOAT_EQ(sources[1]->volume(), 0.207f);
  EXPECT_FLOAT_EQ(sources[2]->volume(), 0.6f);

  // Each source toggles on its own: one already silent comes on while the other goes off.
  sources[0]->set_volume(0.f);
  // The first source goes from 0 to 0.022 while the second goes from 0.207 to 0, so the button
  // flips each source by its own state and not by a shared on or off flag.
  rig.press("Sound");
  EXPECT_FLOAT_EQ(sources[0]->volume(), 0.022f);
  EXPECT_FLOAT_EQ(sources[1]->volume(), 0.f);
}

// Exactly one of the two forms of ground is drawn, and in these cases only GL core gets the mesh.
TEST(GraphicsSettings, TheGraphicsInterfaceChoosesBetweenTheTerrainMeshAndTheHeightmap) {
  struct Case {
    const char* name;
    // When false, the test does not touch the graphics device at all, which is a different case
    // from a device whose interface is None.
    bool device_known;
    GraphicsApi api;
    bool mesh_drawn;
  };
  const Case cases[] = {{"no device", false, GraphicsApi::None, false},
                        {"none", true, GraphicsApi::None, false},
                        {"GL ES 2", true, GraphicsApi::OpenGLES2, false},
                        {"GL core", true, GraphicsApi::OpenGLCore, true}};
  for (const Case& c : cases) {
    test::TempFolder folder;
    SettingsRig rig(folder.path());
    if (c.device_known) rig.scene.service<GraphicsDevice>().api = c.api;
    GameObject& mesh = rig.scene.create("Terrain_Mesh");
    // Both switches start opposite to the expected result, so the test passes only if the manager
    // sets them. For GL core the mesh starts hidden with the heightmap drawn, and must end shown
    // with the heightmap off.
    mesh.set_active(!c.mesh_drawn);
    rig.terrain->draw_heightmap = c.mesh_drawn;
    rig.manager.terrain_mesh = Ref<GameObject>(mesh);
    rig.start();
    EXPECT_EQ(mesh.active_self(), c.mesh_drawn) << c.name;
    EXPECT_EQ(rig.terrain->draw_heightmap, !c.mesh_drawn) << c.name;
  }
}

}  // namespace
}  // namespace myrmex
