/*
 * Counts down the life times of markers through one list of raw pointers. Enabling a marker adds
 * it to its scene's upkeep and disabling takes it out; the marker holds a pointer to the upkeep
 * and its own slot in the list, so the list and these two fields must change together.
 */
#include "player/pheromon.h"

#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/core/transform.h"

namespace myrmex {

void Pheromon::on_enable() {
  scene().system<PheromonUpkeep>().add(*this);
}

void Pheromon::on_disable() {
  if (upkeep_) upkeep_->remove(*this);
}

// The squared length is compared, so a fixed spot closer than 1e-5 to the origin counts as unset.
Vec3 Pheromon::get_pointer_pos() const {
  if (glm::dot(pointer_static, pointer_static) >= 1e-10f) return pointer_static;
  return targetObject ? targetObject->transform().position() : pointer_static;
}

void Pheromon::hash_state(StateHasher& hasher) const {
  hasher.add(life_time);
  hasher.add(pointer_direction);
}

PheromonUpkeep::~PheromonUpkeep() {
  // Without this, a later on_disable would call into a destroyed upkeep.
  for (Pheromon* marker : live_) {
    marker->upkeep_ = nullptr;
    marker->slot_ = -1;
  }
}

void PheromonUpkeep::add(Pheromon& marker) {
  if (marker.upkeep_) return;
  marker.upkeep_ = this;
  marker.slot_ = static_cast<int32_t>(live_.size());
  marker.joined_frame_ = scene().time().frame_count;
  live_.push_back(&marker);
}

// The last entry moves into the freed slot, which costs the same at any list length but changes
// the order: removing slot 1 of 4 puts slot 3 there.
void PheromonUpkeep::remove(Pheromon& marker) {
  if (marker.upkeep_ != this) return;
  const auto slot = static_cast<size_t>(marker.slot_);
  Pheromon* last = live_.back();
  live_[slot] = last;
  last->slot_ = static_cast<int32_t>(slot);
  live_.pop_back();
  marker.upkeep_ = nullptr;
  marker.slot_ = -1;
}

void PheromonUpkeep::update(float dt) {
  const uint64_t frame = scene().time().frame_count;
  Scene& s = scene();
  // An expired marker stays listed until its object goes at the end of the frame.
  const size_t count = live_.size();
  for (size_t i = 0; i < count; ++i) {
    Pheromon* marker = live_[i];
    if (marker->joined_frame_ == frame) continue;
    marker->life_time -= dt;
    if (marker->life_time <= 0.f) s.destroy(marker->game_object());
  }
}

}  // namespace myrmex
