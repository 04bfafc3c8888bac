/*
 * Stands creatures and objects in rows on a clear patch of flat ground, in view of a still camera.
 * build makes the terrain, lets clearing_on search it for an open spot and puts the "Lawn" object
 * there. add_creature and add_thing look that object up and place their figures relative to it, so
 * it must exist before either is called. The figures are not parented to the lawn, so its large
 * scale does not reach them.
 */
#include "app/lineup_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/terrain/terrain.h"
#include "render/terrain_detail.h"

namespace myrmex::lineup {

namespace {

struct Creature {
  const char* mesh;
  Vec4 colour;
  const char* action;  // animator flag, or nullptr to walk in place
};

struct Thing {
  const char* mesh;
  Vec4 colour;
  Vec3 scale;
};

// Far from the nest's bank, so the terrain's plants grow around the line-up.

// A spot far from the nest's bank with no tree within `clearing` metres and no bush within a
// third of that, so the plants grow around the line-up without hiding it.
Vec3 clearing_on(const Terrain& ground, float clearing) {
  // Tries a grid of spots 41 m apart in x and 37 m in z and takes the first clear one, so the
  // result depends only on the ground and the clearing.
  for (float z = 300.f; z < 900.f; z += 37.f)
    for (float x = 300.f; x < 900.f; x += 41.f) {
      render::DetailView view;
      view.camera = Vec3(x, 0.f, z);
      // Trees are asked for only out to the clearing, so the test below counts any tree in the
      // answer as too close without measuring it.
      view.tree_distance = clearing;
      view.grass_distance = 0.f;
      std::vector<render::DetailInstance> near;
      render::gather_terrain_detail(ground, view, near);
      // For other plants the limit is a third of the clearing: 35 m gives about 11.7 m.
      const bool clear = std::none_of(near.begin(), near.end(), [&](const auto& d) {
        return d.kind == render::DetailKind::Tree ||
               glm::distance(d.position, view.camera) < clearing / 3.f;
      });
      if (clear) return view.camera;
    }
  // With no clear spot on the grid, the first grid point is used even though plants stand near it.
  return Vec3(300.f, 0.f, 300.f);
}

void add_creature(Scene& scene, const Creature& c, Vec3 position, float heading) {
  const Vec3 centre = scene.find("Lawn")->transform().position();
  GameObject& o = scene.create(c.mesh);
  o.transform().set_position_and_rotation(centre + position, math::angle_axis(heading, kVecUp));
  auto& animator = o.add_component<Animator>();
  // A named flag plays that action; without one the creature walks on the spot, as nothing here
  // moves it.
  if (c.action) {
    animator.set_bool(c.action, true);
  } else {
    animator.set_bool("walk", true);
    animator.set_float("Speed", 0.6f);
  }
  auto& body = o.add_component<SkinnedMeshRenderer>(c.mesh);
  body.color = c.colour;
  body.bounds_center = Vec3(0.f, 0.3f, 0.f);
  body.bounds_extents = Vec3(0.6f, 0.4f, 0.6f);
}

void add_thing(Scene& scene, const Thing& t, Vec3 position) {
  const Vec3 centre = scene.find("Lawn")->transform().position();
  GameObject& o = scene.create(t.mesh);
  // Raised by half its y scale, 0.225 m for the front rows' 0.45, so a mesh of unit height centred
  // on its origin rests on the lawn.
  o.transform().set_position_and_rotation(centre + position + Vec3(0.f, t.scale.y * 0.5f, 0.f),
                                          math::angle_axis(-30.f, kVecUp));
  o.transform().set_local_scale(t.scale);
  o.add_component<MeshRenderer>(t.mesh).color = t.colour;
}

}  // namespace

void build(Scene& scene) {
  // Flat ground for the trees, bushes and grass; sparse grass keeps the view clear.
  auto& ground = scene.create("Ground").add_component<Terrain>();
  ground.set_heights(2, std::vector<float>(4, 0.f), Vec3(1000.f, 10.f, 1000.f));
  ground.detail_object_density = 0.25f;
  // The search reads the plants of this ground, so the heights and density are set before it.
  const Vec3 centre = clearing_on(ground, 35.f);
  GameObject& lawn = scene.create("Lawn");
  lawn.transform().set_position(centre);
  lawn.transform().set_local_scale(Vec3(400.f, 1.f, 400.f));
  lawn.add_component<MeshRenderer>("plane").color = {0.42f, 0.55f, 0.3f, 1.f};

  GameObject& camera = scene.create("Main Camera");
  camera.tag = "MainCamera";
  auto& cam = camera.add_component<Camera>();
  cam.field_of_view = 52.f;
  cam.near_clip_plane = 0.1f;
  cam.far_clip_plane = 100.f;
  camera.transform().set_position(centre + Vec3(0.f, 2.5f, -2.9f));
  // Turned after being moved, since the direction depends on where the camera stands; the aim is
  // the middle row at z = 1.7.
  camera.transform().look_at(centre + Vec3(0.f, 0.1f, 1.7f));

  GameObject& sun = scene.create("Sun");
  sun.transform().set_rotation(math::look_rotation(Vec3(-0.5f, -0.75f, 0.45f), kVecUp));
  sun.add_component<Light>().intensity = 1.05f;

  const Vec4 red{0.58f, 0.17f, 0.07f, 1.f};
  const Vec4 black{0.2f, 0.17f, 0.15f, 1.f};
  // The order fixes the places: eight entries centred by 3.5 run from x = 4.2 down to -4.2. The
  // queen at index 2 lands at 1.5 * 1.2 = 1.8, which the wings below repeat, so moving her means
  // moving them.
  const std::vector<Creature> back = {{"ant", red, nullptr},
                                      {"ant_soldier", red, "attack"},
                                      {"ant_queen", red, nullptr},
                                      {"ant_male", black, nullptr},
                                      {"spider", black, nullptr},
                                      {"spider_soldier", black, "attack"},
                                      {"spider_queen", black, nullptr},
                                      {"spider_male", black, nullptr}};
  const std::vector<Creature> middle = {{"mantis", {0.35f, 0.62f, 0.22f, 1.f}, "attack"},
                                        {"scorpion", {0.55f, 0.40f, 0.20f, 1.f}, nullptr},
                                        {"wasp", {0.90f, 0.75f, 0.10f, 1.f}, nullptr},
                                        {"ladybug", {0.85f, 0.10f, 0.08f, 1.f}, nullptr},
                                        {"tick", {0.30f, 0.20f, 0.16f, 1.f}, nullptr},
                                        {"ant", red, "die"}};
  // Rows run along x, facing the camera (which looks along +z from -z).
  for (size_t i = 0; i < back.size(); ++i)
    add_creature(scene, back[i], Vec3((3.5f - static_cast<float>(i)) * 1.2f, 0.f, 3.2f), 180.f);
  // Six entries are centred by 2.5, from x = 3.375 to -3.375; a longer row needs another offset to
  // stay centred.
  for (size_t i = 0; i < middle.size(); ++i)
    add_creature(scene, middle[i], Vec3((2.5f - static_cast<float>(i)) * 1.35f, 0.f, 1.7f), 200.f);
  // The queen's wings above her back, as the templates fit them.
  GameObject& wings = scene.create("wings");
  // Same x as the queen, and 0.05 m further from the camera, which is towards her back as she
  // faces it.
  wings.transform().set_position(centre + Vec3(1.5f * 1.2f, 0.42f, 3.2f + 0.05f));
  wings.transform().set_rotation(math::angle_axis(180.f, kVecUp));
  wings.transform().set_local_scale(Vec3(0.9f, 1.f, 0.9f));
  wings.add_component<MeshRenderer>("wings").color = {0.85f, 0.88f, 0.95f, 0.45f};

  const Vec3 s(0.45f);
  const std::vector<Thing> front = {{"wings", {0.85f, 0.88f, 0.95f, 0.6f}, s},
                                    {"egg", {0.96f, 0.95f, 0.88f, 1.f}, s},
                                    {"larva", {0.97f, 0.94f, 0.86f, 1.f}, s},
                                    {"pupa", {0.86f, 0.78f, 0.62f, 1.f}, s},
                                    {"apple_piece", {0.93f, 0.88f, 0.62f, 1.f}, s},
                                    {"berry", {0.55f, 0.08f, 0.22f, 1.f}, s},
                                    {"protein", {0.50f, 0.36f, 0.22f, 1.f}, s},
                                    {"dirt", {0.36f, 0.27f, 0.18f, 1.f}, s},
                                    {"apple", {0.78f, 0.12f, 0.10f, 1.f}, s},
                                    {"orange", {0.95f, 0.55f, 0.08f, 1.f}, s},
                                    {"rock", {0.42f, 0.38f, 0.33f, 1.f}, s},
                                    {"wall", {0.52f, 0.40f, 0.28f, 1.f}, s},
                                    {"marker", {0.35f, 0.95f, 0.45f, 0.7f}, s},
                                    {"focus_ring", {1.f, 0.85f, 0.2f, 0.8f}, s},
                                    {"feed_marker", {1.f, 0.6f, 0.9f, 0.9f}, s},
                                    {"build_point", {0.95f, 0.80f, 0.25f, 0.9f}, s}};
  for (size_t i = 0; i < front.size(); ++i) {
    // Eight to a row, the second row 0.8 m nearer the camera: index 9 is column 1 of row 1, at x =
    // 1.65 and z = -0.4.
    const float col = static_cast<float>(i % 8), row = static_cast<float>(i / 8);
    add_thing(scene, front[i], Vec3((3.5f - col) * 0.66f, 0.f, 0.4f - row * 0.8f));
  }
}

}  // namespace myrmex::lineup
