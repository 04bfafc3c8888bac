/*
 * Stores the angles an object was given beside the quaternion they produced, and returns them only
 * while the transform holds exactly that quaternion. The object must be turned before
 * remember_rotation is called, since it reads the rotation back.
 */
#include "persistence/save_rotation.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace myrmex {

void remember_rotation(GameObject& object, Vec3 angles) {
  Saved_Rotation* saved = object.get_component<Saved_Rotation>();
  if (!saved) saved = &object.add_component<Saved_Rotation>();
  saved->angles = angles;
  saved->rotation = object.transform().rotation();
}

Vec3 rotation_to_save(const Transform& transform) {
  const Saved_Rotation* saved = transform.game_object().get_component<Saved_Rotation>();
  // Adding zero turns a -0 component into 0 and changes no other value.
  if (saved && saved->rotation == transform.rotation()) return saved->angles + Vec3(0.f);
  return transform.euler_angles() + Vec3(0.f);
}

}  // namespace myrmex
