/*
 * Takes a light's direction from its transform and keeps the light registered with the scene's
 * RenderWorld while it is enabled.
 */
#include "engine/render/light.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace myrmex {

Vec3 Light::direction() const {
  return transform().forward();
}

void Light::on_enable() {
  scene().system<RenderWorld>().add(*this);
}
void Light::on_disable() {
  if (auto* world = scene().find_system<RenderWorld>()) world->remove(*this);
}

}  // namespace myrmex
