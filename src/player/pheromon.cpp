#include "player/pheromon.h"

#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/core/transform.h"

namespace myrmex {

void Pheromon::update() {
  life_time -= scene().time().delta_time;
  if (life_time <= 0.f) scene().destroy(game_object());
}

Vec3 Pheromon::get_pointer_pos() const {
  if (glm::dot(pointer_static, pointer_static) >= 1e-10f) return pointer_static;
  return targetObject ? targetObject->transform().position() : pointer_static;
}

void Pheromon::hash_state(StateHasher& hasher) const {
  hasher.add(life_time);
  hasher.add(pointer_direction);
}

}  // namespace myrmex
