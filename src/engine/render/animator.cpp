/*
 * Stores named parameters and works out the animation clock from its last saved reading, the time
 * since then and the speed. Anything that changes the pace must save a new reading.
 */
#include "engine/render/animator.h"

#include "engine/core/scene.h"
#include "engine/core/state_hash.h"

namespace myrmex {

namespace {
template <class T>
T lookup(const ParameterTable<T>& table, std::string_view name, T fallback) {
  const T* found = table.find(name);
  return found ? *found : fallback;
}
}  // namespace

bool Animator::get_bool(std::string_view name) const {
  return lookup(bools_, name, false);
}
void Animator::set_bool(std::string_view name, bool value) {
  bools_.set(name, value);
}
float Animator::get_float(std::string_view name) const {
  return lookup(floats_, name, 0.f);
}
void Animator::set_float(std::string_view name, float value) {
  floats_.set(name, value);
  if (name != kSpeed) return;
  // Read the clock before speed_ changes, or past time would be rescaled: 3 seconds at speed 1
  // from reading 2 save 5, and speed 2 counts on from there.
  clock_ = clock();
  clock_since_ = now();
  speed_ = value;
}
void Animator::set_trigger(std::string_view name) {
  triggers_.set(name, true);
}
void Animator::reset_trigger(std::string_view name) {
  triggers_.set(name, false);
}
bool Animator::get_trigger(std::string_view name) const {
  return lookup(triggers_, name, false);
}

bool Animator::consume_trigger(std::string_view name) {
  bool was_set = get_trigger(name);
  if (was_set) reset_trigger(name);
  return was_set;
}

float Animator::speed() const {
  return speed_;
}

double Animator::now() const {
  return scene().time().time;
}

double Animator::clock() const {
  return running_ ? clock_ + (now() - clock_since_) * static_cast<double>(speed_) : clock_;
}

void Animator::on_enable() {
  // Restarting from now leaves out the time spent disabled.
  clock_since_ = now();
  running_ = true;
}

void Animator::on_disable() {
  // Must come before running_ is cleared, since a stopped clock returns only the saved reading.
  clock_ = clock();
  running_ = false;
}

// Tables iterate in name order, so the order of setting does not affect the hash.
void Animator::hash_state(StateHasher& hasher) const {
  for (const auto& [name, value] : bools_) {
    hasher.add(name);
    hasher.add(value);
  }
  for (const auto& [name, value] : floats_) {
    hasher.add(name);
    hasher.add(value);
  }
}

}  // namespace myrmex
