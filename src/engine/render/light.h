#pragma once
// Light: a directional light shines along its transform's forward; a point light from its
// position out to `range`.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace myrmex {

enum class LightType { Directional, Point };

class Light final : public ComponentOf<Light> {
 public:
  Light() = default;
  Light(const Light& other)
      : ComponentOf(other),
        type(other.type),
        color(other.color),
        intensity(other.intensity),
        range(other.range) {}

  LightType type = LightType::Directional;
  Vec3 color{1.f, 0.96f, 0.88f};
  float intensity = 1.f;
  float range = 10.f;  // point lights only

  Vec3 direction() const;  // where a directional light shines

  void on_enable() override;
  void on_disable() override;

 private:
  friend class RenderWorld;
  size_t registry_slot_ = SIZE_MAX;
};

}  // namespace myrmex
