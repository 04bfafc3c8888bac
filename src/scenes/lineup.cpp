/*
 * Sets copies of the templates out in a grid on the terrain, adds a strip of their icons and aims
 * a new camera at the rows. The world's terrain and templates must exist first, and the strip
 * refers to sprites by the names build_icons registers. The new camera is only returned, not
 * entered in world.cameras, so use_camera neither finds it nor switches it off.
 */
#include "scenes/lineup.h"

#include <algorithm>

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/render/camera.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "player/animator_object.h"
#include "scenes/icons.h"
#include "scenes/world_layout.h"

namespace myrmex {

GameObject& build_template_lineup(Scene& scene, const GameWorld& world) {
  const Terrain& terrain = *world.terrain->get_component<Terrain>();
  const Vec3 start = layout::kNestEntrance + Vec3(-12.f, 0.f, 30.f);
  const int per_row = 9;
  int i = 0;
  for (const auto& [name, original] : world.templates) {
    if (!original || std::find(world.piece_kinds.begin(), world.piece_kinds.end(), name) !=
                         world.piece_kinds.end())
      continue;
    // Only placed copies advance i, so skipped templates leave no gaps: i = 10 stands in column 1
    // of row 1, offset by 3 and 4.
    Vec3 at = start + Vec3(static_cast<float>(i % per_row) * 3.f, 0.f,
                           static_cast<float>(i / per_row) * 4.f);
    at.y = terrain.position().y + terrain.sample_height(at);
    GameObject& copy = scene.instantiate(*original, at, math::look_rotation({0.3f, 0.f, -1.f}));
    // on show: they stand where they are put
    for (NavMeshAgent* agent : copy.get_components_in_children<NavMeshAgent>())
      agent->set_enabled(false);
    if (auto* pose = copy.get_component<Animator_Object>()) pose->play("idle");
    ++i;
  }
  // the icons of the panels, in a strip along the bottom
  GameObject& strip = scene.create("Icon_Strip");
  strip.add_component<Canvas>();
  float x = 30.f;
  // Unlike the rows, the strip includes the nest pieces.
  for (const auto& [name, original] : world.templates) {
    GameObject& icon = scene.create("Icon " + name, &strip.transform());
    icon.add_component<RectTransform>(RectTransform({0.f, 0.f}, {x, 26.f}, {34.f, 34.f}));
    icon.add_component<Image>().sprite = icon_name(name);
    x += 36.f;
  }
  // Rounds up so a part-filled row counts: 19 copies give 27 / 9 = 3 rows.
  const float rows = static_cast<float>((i + per_row - 1) / per_row);
  GameObject& camera_object = scene.create("Lineup_Camera");
  Vec3 middle = start + Vec3(per_row * 1.5f - 1.5f, 0.f, rows * 2.f);
  middle.y = terrain.position().y + terrain.sample_height(middle);
  camera_object.transform().set_position(middle + Vec3(0.f, 9.f, -15.f));
  camera_object.transform().look_at(middle + Vec3(0.f, 0.5f, 0.f));
  Camera& camera = camera_object.add_component<Camera>();
  camera.field_of_view = 55.f;
  camera.depth = 5.f;
  return camera_object;
}

bool use_camera(GameWorld& world, const std::string& name) {
  const std::string key = name == "nest" ? "Camera_Nest" : name;
  // Looked up before anything is switched, so an unknown name leaves the current camera live.
  auto it = world.cameras.find(key);
  if (it == world.cameras.end() || !it->second) return false;
  for (auto& [other, camera] : world.cameras)
    if (camera) camera->set_active(other == key);
  return true;
}

}  // namespace myrmex
