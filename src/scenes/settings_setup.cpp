/*
 * Creates the manager first, links it to terrain and cameras, groups the effect sounds, then
 * builds the screen around the manager. The returned Refs let the caller reach all three objects.
 */
#include "scenes/settings_setup.h"

#include <cstddef>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/layers.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/rect_transform.h"
#include "presentation/camera_manager.h"
#include "presentation/performance_manager.h"
#include "scenes/build_helpers.h"
#include "scenes/game_world.h"
#include "scenes/settings_screen.h"
#include "scenes/ui_builder.h"

namespace myrmex {

GameSettings build_game_settings(Scene& scene, GameWorld& world, Camera_Manager& cameras,
                                 std::initializer_list<GameObject*> effects,
                                 std::function<void()> back) {
  GameSettings built;
  GameObject& manager_object = build::object(scene, "Performance_manager");
  auto& manager = manager_object.add_component<Performance_manager>();
  built.manager = Ref<Performance_manager>(manager);
  if (world.terrain) manager.terrain = Ref<Terrain>(world.terrain->get_component<Terrain>());
  manager.Camera_Manager = Ref<Camera_Manager>(cameras);

  GameObject& sound = build::object(scene, "Sound");
  // Counts effects, not sources: if the second effect has no AudioSource, the third still takes
  // volume[2]. Effects beyond the volume array are moved under the parent but keep their own
  // volume.
  size_t i = 0;
  for (GameObject* effect : effects) {
    effect->transform().set_parent(&sound.transform());
    if (auto* source = effect->get_component<AudioSource>(); source && i < manager.volume.size())
      source->set_volume(manager.volume[i]);
    ++i;
  }
  manager.sound = Ref<GameObject>(sound);
  built.sound = manager.sound;

  // over the player's screen and its pause dialog
  GameObject& screen = UiBuilder{scene}.screen("Settings_Screen", 30);
  Ref<GameObject> shown(screen);
  // The fallback captures a Ref to the screen, not the local reference, because it runs after this
  // function has returned.
  if (!back)
    back = [shown] {
      if (GameObject* s = shown.get()) s->set_active(false);
    };
  build_settings_screen(scene, screen.transform(), manager, std::move(back));
  // Hides the whole canvas; the panel inside stays active, so activating the canvas is enough to
  // show it.
  screen.set_active(false);
  built.screen = shown;
  return built;
}

}  // namespace myrmex
