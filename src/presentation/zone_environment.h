#pragma once
// Sky, light and ambient sound by where the player stands. Camer_Layer_Controller (on a player
// camera) shows the open sky and the terrain while the player is over the open surface and the
// dim sky without the terrain layer elsewhere; LighScipt dims its lights away from the open air;
// AtmoSound plays the meadow's sound only under the open sky.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/environment.h"

namespace myrmex {

class AudioSource;
class Camera;
class Light;

class Camer_Layer_Controller final : public ComponentOf<Camer_Layer_Controller> {
 public:
  static constexpr int kTerrainLayer = 11;

  Ref<GameObject> player;
  Ref<Camera> camera;
  Sky skybox = Sky::alternative();
  Sky skybox_default;

  void start() override;
  void update() override;

  void visit_refs(RefVisitor& visit) override {
    visit(player);
    visit(camera);
  }
};

class LighScipt final : public ComponentOf<LighScipt> {
 public:
  static constexpr float kOpenAirIntensity = 1.f;
  static constexpr float kUnderGroundIntensity = 0.6f;

  Ref<GameObject> player;
  std::vector<Ref<Light>> lights;

  void start() override;
  void update() override;

  void visit_refs(RefVisitor& visit) override {
    visit(player);
    visit(lights);
  }
};

class AtmoSound final : public ComponentOf<AtmoSound> {
 public:
  Ref<AudioSource> audio;
  Ref<GameObject> player;

  void start() override;
  void update() override;

  void visit_refs(RefVisitor& visit) override {
    visit(audio);
    visit(player);
  }
};

}  // namespace myrmex
