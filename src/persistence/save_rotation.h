#pragma once
// Saved_Rotation: the Euler angles an object was made with from a save. Angles that go through a
// float quaternion and back can change in their seventh digit, so while the object keeps that
// very rotation the writer writes the angles it was given: a game loaded and saved again is the
// same file.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace myrmex {

class Transform;

class Saved_Rotation final : public ComponentOf<Saved_Rotation> {
 public:
  Vec3 angles{0.f};               // degrees, as read
  Quat rotation = kQuatIdentity;  // the rotation they were turned into
};

// Remembers `angles` on the object whose transform was just turned to them.
void remember_rotation(GameObject& object, Vec3 angles);
// The angles to write for `transform`'s object: the remembered ones while its rotation is still
// theirs, else the transform's own (0 to 360, -0 written as 0).
Vec3 rotation_to_save(const Transform& transform);

}  // namespace myrmex
