/*
 * Turns a scene into instance batches for the GL renderer. prepare() fixes the view, lighting and
 * quality settings, collects the visible renderers with their size on screen, picks a cut for each
 * with the triangle budget in mind, submits them and then adds the terrain's plants; draw() hands
 * the result to the renderer. Meshes are registered on first use and remembered by name, so later
 * frames cost a lookup. The counter draws_ ties frames together: it times the search for a terrain
 * and marks which tracked motions were used this frame.
 */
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
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/terrain/terrain.h"
#include "render/mesh_library.h"
#include "render/motion_history.h"

namespace myrmex::render {

namespace {

// Below these sizes on screen (pixels across the bounds) a model switches to its next cut.
constexpr float kLevelPixels[3] = {120.f, 40.f, 15.f};
// A crowd over the triangle budget has its size thresholds raised by this step at a time, at
// most this many times.
constexpr float kBudgetBiasStep = 1.5f;
// Eight steps raise the thresholds by at most 1.5^8, about 25.6 times.
constexpr int kBudgetRounds = 8;
// Trees and bushes nearer than this keep their finest cut; beyond the settings' billboard
// distance they take their coarsest.
constexpr float kPlantFinestDistance = 45.f;

// Index in the high half, generation in the low: index 2, generation 3 gives 0x0000000200000003.
// Handles that differ only in generation therefore get separate motion entries.
uint64_t key(const Object& object) {
  const Handle h = object.handle();
  return (uint64_t{h.index} << 32) | h.generation;
}

// Flat-shaded copy of scene geometry; faces keep their winding, so one-sided pieces stay
// see-through from behind.
MeshData to_render_mesh(const MeshGeometry& geometry) {
  MeshData mesh;
  if (geometry.ground) {
    // shared vertices, normals averaged over the faces around them
    mesh.vertices.resize(geometry.vertices.size());
    for (size_t i = 0; i < geometry.vertices.size(); ++i)
      mesh.vertices[i].position = geometry.vertices[i];
    std::vector<Vec3> normals(geometry.vertices.size(), Vec3(0.f));
    for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
      const uint32_t a = geometry.indices[i], b = geometry.indices[i + 1],
                     c = geometry.indices[i + 2];
      // Left unnormalised, the cross product is as long as twice the face's area, so larger faces
      // weigh more in the vertex normal.
      const Vec3 n = glm::cross(geometry.vertices[b] - geometry.vertices[a],
                                geometry.vertices[c] - geometry.vertices[a]);
      for (uint32_t k : {a, b, c}) normals[k] += n;
    }
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      mesh.vertices[i].normal = math::normalized(normals[i]);
      mesh.vertices[i].colour = terrain_colour(mesh.vertices[i].position, mesh.vertices[i].normal);
    }
    mesh.indices = geometry.indices;
    return mesh;
  }
  // Each corner gets its own vertex, since a shared one could carry just one face's normal: a quad
  // of two triangles goes from 4 vertices to 6.
  mesh.vertices.reserve(geometry.indices.size());
  for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
    const Vec3 a = geometry.vertices[geometry.indices[i]],
               b = geometry.vertices[geometry.indices[i + 1]],
               c = geometry.vertices[geometry.indices[i + 2]];
    const Vec3 normal = math::normalized(glm::cross(b - a, c - a));
    for (Vec3 p : {a, b, c}) {
      mesh.indices.push_back(static_cast<uint32_t>(mesh.vertices.size()));
      mesh.vertices.push_back({p, normal, Vec3(1.f), 0.f});
    }
  }
  return mesh;
}

// Handle index 12 at revision 3 gives "terrain#12.3". A new revision makes a name not yet
// registered, and that is what gets the changed ground built again.
std::string terrain_mesh_name(const Terrain& terrain) {
  return "terrain#" + std::to_string(terrain.handle().index) + "." +
         std::to_string(terrain.revision());
}

}  // namespace

// A Terrain component wins over a library mesh called "terrain". Its cell count is held to 1..400,
// so a resolution of 513 gives 400 cells, not 512. False means that neither source knows the name.
bool SceneDrawer::add_scene_mesh(Scene& scene, const Renderer& r, const std::string& name) {
  if (const Terrain* terrain = r.game_object().get_component<Terrain>();
      terrain && r.mesh == "terrain") {
    // about 2.5 m cells: fine enough for the hills, cheap enough for any quality level
    const int cells = std::clamp(terrain->resolution() - 1, 1, 400);
    const Vec3 origin = terrain->position();
    const Vec3 size = terrain->size();
    // The grid runs from 0 to the terrain's size in x and z, while heights are sampled at
    // positions that include the terrain's own, hence the added origin.
    renderer_.add_mesh(name, make_terrain_grid(
                                 cells, cells, {0.f, 0.f}, {size.x, size.z},
                                 [terrain, origin](float x, float z) {
                                   return terrain->sample_height(origin + Vec3(x, 0.f, z));
                                 },
                                 terrain_colour));
    return true;
  }
  if (auto geometry = scene.service<MeshLibrary>().find(name)) {
    renderer_.add_mesh(name, to_render_mesh(*geometry));
    return true;
  }
  return false;
}

// Null means the renderer is not drawn. A returned pointer stays good while further meshes are
// added, because an unordered_map does not move its elements and nothing here erases from
// mesh_ids_; seen_ relies on that within a frame.
const SceneDrawer::MeshLevels* SceneDrawer::mesh_for(Scene& scene, const Renderer& r) {
  // A terrain is drawn from its own heights, under a name of their revision.
  if (r.mesh == "terrain")
    if (const Terrain* terrain = r.game_object().get_component<Terrain>()) {
      // a mesh version of the ground stands in for it
      if (!terrain->draw_heightmap) return nullptr;
      const std::string name = terrain_mesh_name(*terrain);
      if (renderer_.find(name) < 0) add_scene_mesh(scene, r, name);
      return mesh_for(name);
    }
  // every other renderer asks every frame: a known name costs one lookup
  if (auto it = mesh_ids_.find(r.mesh); it != mesh_ids_.end()) return &it->second;
  // The result can be ignored: a name still unknown afterwards is reported by the lookup below.
  if (renderer_.find(r.mesh) < 0) add_scene_mesh(scene, r, r.mesh);
  return mesh_for(r.mesh);
}

const SceneDrawer::MeshLevels* SceneDrawer::mesh_for(const std::string& name) {
  auto it = mesh_ids_.find(name);
  if (it != mesh_ids_.end()) return &it->second;
  MeshLevels levels;
  levels.level[0] = renderer_.find(name);
  if (levels.level[0] < 0) {
    // insert() gives true for a new name only, so a missing mesh is logged once and not every
    // frame.
    if (reported_unknown_.insert(name).second)
      log_warning("no mesh named '{}'; such renderers are not drawn", name);
    return nullptr;  // looked up again next time: the mesh may be added later
  }
  levels.count = 1;
  while (levels.count < 4) {
    // Coarser cuts are found by the suffix and 1, 2, 3. The first gap ends the search, so a cut 2
    // without a cut 1 is not used.
    const MeshId coarser = renderer_.find(name + kDetailSuffix + std::to_string(levels.count));
    if (coarser < 0) break;
    levels.level[levels.count++] = coarser;
  }
  // Each cut casts the shadow of the next coarser one.
  for (int i = 0; i + 1 < levels.count; ++i)
    renderer_.set_shadow_cut(levels.level[i], levels.level[i + 1]);
  return &mesh_ids_.emplace(name, levels).first->second;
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
  // Set to zero first, so that a scene without a directional light does not keep a default
  // intensity.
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

namespace {
// Projects p onto the line and clamps to the ends. For a (0, 0) and b (10, 0), the point (3, 4)
// gives t = 0.3 and distance 4, while (-3, 4) is clamped to t = 0 and gives 5. A segment of no
// length counts as the point a, which avoids dividing by zero.
float distance_to_segment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  const float t = length2 > 0.f ? std::clamp(glm::dot(p - a, ab) / length2, 0.f, 1.f) : 0.f;
  return glm::distance(p, a + ab * t);
}
}  // namespace

// prepare() raises draws_ before calling this, so while no terrain is known the search runs on the
// 1st, 61st and 121st draw and so on. An inactive or disabled terrain stays remembered but null is
// returned for it.
const Terrain* SceneDrawer::drawn_terrain(Scene& scene) {
  Terrain* terrain = detail_.terrain.get();
  if (!terrain && draws_ % 60 == 1) {
    // Looked for now and then, not every frame: scenes rarely gain a terrain.
    const auto found = scene.find_components<Terrain>();
    if (!found.empty()) detail_.terrain = terrain = found.front();
  }
  return terrain && terrain->is_active_and_enabled() ? terrain : nullptr;
}

void SceneDrawer::submit_terrain_detail(const Terrain* terrain, const CameraView& camera,
                                        const RenderSettings& settings) {
  if (!terrain) return;
  DetailView view;
  view.camera = camera.position;
  view.forward = camera.forward;
  view.draw_trees = settings.draw_trees;
  view.tree_distance = settings.tree_distance;
  view.grass_distance = settings.grass_distance;
  view.grass_density = settings.grass_density;
  const DetailView& last = detail_.view;
  // Compares with the view of the last gathering, not of the last frame, so slow movement adds up
  // until it passes 2 m or a turn of about 10 degrees (cosine 0.985). A changed setting or terrain
  // revision gathers at once.
  const bool same =
      detail_.valid && detail_.gathered_for == terrain && detail_.revision == terrain->revision() &&
      glm::distance(view.camera, last.camera) < 2.f &&
      glm::dot(view.forward, last.forward) > 0.985f && view.draw_trees == last.draw_trees &&
      view.tree_distance == last.tree_distance && view.grass_distance == last.grass_distance &&
      view.grass_density == last.grass_density;
  if (!same) {
    detail_.instances.clear();
    gather_terrain_detail(*terrain, view, detail_.instances);
    detail_.view = view;
    detail_.gathered_for = terrain;
    detail_.revision = terrain->revision();
    detail_.valid = true;
  }
  const MeshLevels* meshes[3] = {mesh_for(kTreeMesh), mesh_for(kBushMesh), mesh_for(kGrassMesh)};
  const Vec2 clear_from(camera.position.x, camera.position.z);
  const Vec2 clear_to(camera.plants_clear_to.x, camera.plants_clear_to.z);
  for (const DetailInstance& d : detail_.instances) {
    const MeshLevels* levels = meshes[static_cast<int>(d.kind)];
    if (!levels) continue;
    // Tested every frame and not while gathering, because the clearing can change while the
    // gathered plants are kept. Trees and bushes closer than the radius to the line from the
    // camera to plants_clear_to, measured from above, are left out; a radius of 0 turns this off.
    if (camera.plants_clear_radius > 0.f && d.kind != DetailKind::Grass &&
        distance_to_segment(Vec2(d.position.x, d.position.z), clear_from, clear_to) <
            camera.plants_clear_radius)
      continue;
    Instance instance;
    // The matrices act from right to left: scale, turn about the up axis, then move into place.
    instance.model = glm::scale(glm::rotate(glm::translate(Mat4(1.f), d.position), d.yaw, kVecUp),
                                Vec3(d.scale));
    instance.colour = Vec4(d.tint, 1.f);
    // Plants switch to coarser cuts with distance (size matters less: they vary little).
    const float distance = glm::distance(d.position, camera.position);
    int level = 0;
    // With three cuts and a billboard distance of 100, a plant at 30 takes cut 0, at 60 cut 1 and
    // at 150 cut 2. min() keeps a mesh with a single cut at 0.
    if (distance > settings.billboard_distance)
      level = levels->count - 1;
    else if (distance > kPlantFinestDistance)
      level = std::min(1, levels->count - 1);
    renderer_.submit(levels->level[level], instance);
  }
}

FrameStats SceneDrawer::draw(Scene& scene, int width, int height, float dt) {
  // prepare() submits the instances, so it has to finish before the renderer draws them.
  const PreparedView prepared = prepare(scene, width, height, dt);
  return renderer_.draw(prepared.camera, prepared.lighting, width, height);
}

SceneDrawer::PreparedView SceneDrawer::prepare(Scene& scene, int width, int height, float dt) {
  Screen& screen = scene.service<Screen>();
  // Written before any projection is made: the fallback below takes its aspect ratio from Screen.
  screen.width = width;
  screen.height = height;
  PreparedView prepared;
  prepared.lighting = lighting_of(scene);
  auto* world = scene.find_system<RenderWorld>();
  Camera* camera = world ? world->live_camera() : nullptr;
  CameraView& view = prepared.camera;
  if (!camera) {
    // Nothing to look through: sky only, seen level from the origin.
    view.projection = glm::perspective(glm::radians(60.f), screen.aspect(), 0.3f, 1000.f);
    // Leaving here submits no instances and keeps draws_ and the tracked motions as they were.
    return prepared;
  }
  view.view = camera->view_matrix();
  view.projection = camera->projection_matrix();
  view.position = camera->transform().position();
  view.forward = camera->transform().forward();
  view.far_clip = camera->far_clip_plane;
  view.plants_clear_to = camera->plants_clear_to;
  view.plants_clear_radius = camera->plants_clear_radius;
  ++draws_;
  const Terrain* terrain = drawn_terrain(scene);
  prepared.settings = render_settings_of(*camera, terrain, scene.service<QualitySettings>());
  const RenderQuality& quality = prepared.settings.quality;
  prepared.lighting.shadow_distance = quality.shadow_distance;
  // Without a positive resolution the default in Lighting stays.
  if (quality.shadow_resolution > 0)
    prepared.lighting.shadow_resolution = quality.shadow_resolution;

  const MotionHistory& history = scene.system<MotionHistory>();
  const Time& time = scene.time();
  // How far the frame lies between two fixed steps: an accumulator of 0.005 over a step of 0.02
  // gives 0.25. With no fixed step it is 1.
  const float alpha =
      time.fixed_delta_time > 0.f
          ? std::clamp(static_cast<float>(time.fixed_accumulator / time.fixed_delta_time), 0.f, 1.f)
          : 1.f;
  size_t posed = 0;
  // Pixels covered by one metre one metre away; lower quality levels switch to coarse cuts sooner.
  const float pixels_per_unit_at_1m =
      static_cast<float>(height) / (2.f * std::tan(glm::radians(camera->field_of_view) * 0.5f));
  const float detail_bias = quality.detail_bias;
  // Coarser cuts once a model covers few pixels on screen, and sooner in a crowd too large for
  // the triangle budget at that detail.
  seen_.clear();
  for (const Renderer* r : world->renderers()) {
    if (!r->is_visible_from(*camera)) continue;
    const MeshLevels* levels = mesh_for(scene, *r);
    if (!levels) continue;
    float pixels = 0.f;
    // A mesh with one cut keeps 0 pixels, a value level_of() then never reads.
    if (levels->count > 1) {
      Vec3 centre, extents;
      r->world_bounds(centre, extents);
      // The floor of 0.01 avoids dividing by zero when the camera sits at the centre of the
      // bounds. At a height of 1080 and a 60 degree field of view the scale is about 935, so an
      // extents length of 0.5 at 10 m comes to about 47 pixels.
      const float distance = std::max(glm::distance(centre, view.position), 0.01f);
      pixels = glm::length(extents) * pixels_per_unit_at_1m / distance;
    }
    seen_.push_back({r, levels, pixels});
  }
  auto level_of = [&](const Seen& s, float bias) {
    // At bias 1, 47 pixels are under 120 but not under 40, which gives cut 1. At bias 1.5 the
    // thresholds are 180, 60 and 22.5, which gives cut 2 if the mesh has one.
    int level = 0;
    while (level + 1 < s.levels->count && s.pixels < kLevelPixels[level] * bias) ++level;
    return level;
  };
  float bias = detail_bias;
  // The first round tries the plain quality bias. The bias reached after the last round is used
  // even when the total is still over the budget, and the terrain's plants are not counted in it.
  for (int round = 0; round < kBudgetRounds; ++round) {
    int64_t triangles = 0;
    for (const Seen& s : seen_)
      triangles += renderer_.triangle_count(s.levels->level[level_of(s, bias)]);
    if (triangles <= triangle_budget_) break;
    bias *= kBudgetBiasStep;
  }
  for (const Seen& s : seen_) {
    const Renderer* r = s.renderer;
    const MeshId mesh = s.levels->level[level_of(s, bias)];
    Instance instance;
    instance.model = history.drawn_pose(*r, alpha);
    instance.colour = r->color;
    if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(r))
      if (const Animator* animator = skinned->animator()) {
        // A renderer without an entry gets a fresh one here. Stamping it with the current draw is
        // what keeps it through the clean-up at the end.
        TrackedMotion& tracked = motions_[key(*r)];
        tracked.last_draw = draws_;
        // Counts the entries in use, so that the clean-up scans motions_ only when it holds more
        // than were posed.
        ++posed;
        const Pose pose =
            pose_ant(animate(tracked.motion, *animator, dt), renderer_.back_height(mesh));
        // The body pose multiplies on the right, so it acts in the model's own space before the
        // drawn pose places the model in the scene.
        instance.model = instance.model * pose.body;
        instance.pose = pose.channels;
      }
    renderer_.submit(mesh, instance);
  }
  submit_terrain_detail(terrain, view, prepared.settings);
  // Models that left the view start their easing afresh when they come back.
  if (motions_.size() > posed)
    std::erase_if(motions_, [this](const auto& item) { return item.second.last_draw != draws_; });
  return prepared;
}

}  // namespace myrmex::render
