#include "render/scene_drawer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "render/motion_history.h"

namespace myrmex::render {

namespace {

uint64_t key(const Object& object) {
  const Handle h = object.handle();
  return (uint64_t{h.index} << 32) | h.generation;
}

}  // namespace

MeshId SceneDrawer::mesh_for(const std::string& name) {
  auto it = mesh_ids_.find(name);
  if (it != mesh_ids_.end()) return it->second;
  const MeshId id = renderer_.find(name);
  if (id < 0) {
    if (reported_unknown_.insert(name).second)
      log_warning("no mesh named '{}'; such renderers are not drawn", name);
    return id;  // looked up again next time: the mesh may be added later
  }
  mesh_ids_.emplace(name, id);
  return id;
}

Lighting SceneDrawer::lighting_of(Scene& scene) const {
  Lighting l;
  if (const auto* env = scene.find_system<Environment>()) {
    l.sky_zenith = env->sky.zenith_color;
    l.sky_horizon = env->sky.horizon_color;
    l.sky_ground = env->sky.horizon_color * Vec3(0.7f, 0.64f, 0.55f);
    l.ambient_colour = env->ambient_color;
    l.fog = env->fog;
    l.fog_start_fraction = env->fog_start_fraction;
  }
  l.light_intensity = 0.f;
  if (const auto* world = scene.find_system<RenderWorld>())
    for (const Light* light : world->lights())
      if (light->type == LightType::Directional) {
        l.light_direction = -light->direction();
        l.light_colour = light->color;
        l.light_intensity = light->intensity;
        break;
      }
  return l;
}

FrameStats SceneDrawer::draw(Scene& scene, int width, int height, float dt) {
  Screen& screen = scene.service<Screen>();
  screen.width = width;
  screen.height = height;
  const Lighting lighting = lighting_of(scene);
  auto* world = scene.find_system<RenderWorld>();
  Camera* camera = world ? world->live_camera() : nullptr;
  CameraView view;
  if (!camera) {
    // Nothing to look through: sky only, seen level from the origin.
    view.projection = glm::perspective(glm::radians(60.f), screen.aspect(), 0.3f, 1000.f);
    return renderer_.draw(view, lighting, width, height);
  }
  view.view = camera->view_matrix();
  view.projection = camera->projection_matrix();
  view.position = camera->transform().position();
  view.far_clip = camera->far_clip_plane;

  const MotionHistory& history = scene.system<MotionHistory>();
  const Time& time = scene.time();
  const float alpha =
      time.fixed_delta_time > 0.f
          ? std::clamp(static_cast<float>(time.fixed_accumulator / time.fixed_delta_time), 0.f, 1.f)
          : 1.f;
  ++draws_;
  size_t posed = 0;
  for (const Renderer* r : world->renderers()) {
    if (!r->is_visible_from(*camera)) continue;
    const MeshId mesh = mesh_for(r->mesh);
    if (mesh < 0) continue;
    Instance instance;
    instance.model = history.drawn_pose(*r, alpha);
    instance.colour = r->color;
    if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(r))
      if (const Animator* animator = skinned->animator()) {
        TrackedMotion& tracked = motions_[key(*r)];
        tracked.last_draw = draws_;
        ++posed;
        const Pose pose = pose_ant(animate(tracked.motion, *animator, dt));
        instance.model = instance.model * pose.body;
        instance.pose = pose.channels;
      }
    renderer_.submit(mesh, instance);
  }
  // Models that left the view start their easing afresh when they come back.
  if (motions_.size() > posed)
    std::erase_if(motions_, [this](const auto& item) { return item.second.last_draw != draws_; });
  return renderer_.draw(view, lighting, width, height);
}

}  // namespace myrmex::render
