/*
 * Switches sky, terrain layer, lights and sound from the player's position, tested afresh on every
 * update. The components share no state and use different bounds: at z = 10 over the terrain the
 * open sky shows, yet the lights are dimmed and the sound is muted.
 */
#include "presentation/zone_environment.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "presentation/zones.h"

namespace myrmex {

void Camer_Layer_Controller::start() {
  if (!camera) camera = game_object().get_component<Camera>();
  // Has to be saved before the first update, which overwrites the scene's shared sky.
  skybox_default = scene().system<Environment>().sky;
}

void Camer_Layer_Controller::update() {
  if (!player) return;
  const bool surface = zones::strictly_on_surface(player->transform().position());
  scene().system<Environment>().sky = surface ? skybox_default : skybox;
  if (camera) camera->set_layer_rendered(kTerrainLayer, surface);
}

void LighScipt::start() {
  lights.clear();
  Transform& t = transform();
  // Takes at most the first three children. A child without a Light leaves an empty entry, which
  // update skips.
  for (size_t i = 0; i < 3 && i < t.child_count(); ++i)
    lights.push_back(Ref<Light>(t.child(i)->game_object().get_component<Light>()));
}

void LighScipt::update() {
  if (!player) return;
  const float intensity = zones::in_open_air(player->transform().position())
                              ? kOpenAirIntensity
                              : kUnderGroundIntensity;
  for (const Ref<Light>& light : lights)
    if (light) light->intensity = intensity;
}

void AtmoSound::start() {
  audio = game_object().get_component<AudioSource>();
}

void AtmoSound::update() {
  if (!audio || !player) return;
  // Muting rather than stopping leaves the source's playback alone.
  audio->set_mute(!zones::in_open_air(player->transform().position()));
}

}  // namespace myrmex
