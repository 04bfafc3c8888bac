/*
 * Records each renderer's pose once per fixed step and blends the last two for drawing. The step
 * writes entries stamped with a shared counter; drawing only reads them, and falls back to the
 * transform's current matrix when the stamp or the transform's version no longer matches.
 */
#include "render/motion_history.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"

namespace myrmex::render {

namespace {

// Holds the generation too, so an index that returns with another generation gets its own entry.
uint64_t key(const Renderer& renderer) {
  const Handle h = renderer.handle();
  return (uint64_t{h.index} << 32) | h.generation;
}

StepPose pose_of(const Transform& t) {
  return {t.position(), t.rotation(), t.lossy_scale()};
}

// Applies right to left: scale, then rotation, then translation.
Mat4 compose(const StepPose& p) {
  return glm::translate(Mat4(1.f), p.position) * glm::mat4_cast(p.rotation) *
         glm::scale(Mat4(1.f), p.scale);
}

}  // namespace

void MotionHistory::fixed_step(float) {
  // Counted even when there is no render world, so entries left from earlier steps no longer match
  // and drawn_pose ignores them.
  ++steps_;
  auto* world = scene().find_system<RenderWorld>();
  if (!world) return;
  for (const Renderer* r : world->renderers()) {
    const Transform& t = r->transform();
    Entry& e = entries_[key(*r)];
    const StepPose now = pose_of(t);
    // A renderer that was not seen at the previous step starts at rest.
    e.previous = e.step + 1 == steps_ ? e.last : now;
    e.last = now;
    e.version = t.version();
    e.step = steps_;
  }
  // Forget renderers that were disabled or destroyed.
  std::erase_if(entries_, [this](const auto& item) { return item.second.step != steps_; });
}

Mat4 MotionHistory::drawn_pose(const Renderer& renderer, float alpha) const {
  const Transform& t = renderer.transform();
  auto it = entries_.find(key(renderer));
  if (it == entries_.end() || it->second.step != steps_ || it->second.version != t.version())
    return t.local_to_world();
  const Entry& e = it->second;
  if (e.previous.position == e.last.position && e.previous.rotation == e.last.rotation &&
      e.previous.scale == e.last.scale)
    return t.local_to_world();
  StepPose p;
  // With x going from 2 to 4, alpha 0.25 draws at 2.5.
  p.position = glm::mix(e.previous.position, e.last.position, alpha);
  p.rotation = glm::slerp(e.previous.rotation, e.last.rotation, alpha);
  p.scale = glm::mix(e.previous.scale, e.last.scale, alpha);
  return compose(p);
}

}  // namespace myrmex::render
