/*
 * Switches cameras by activating and deactivating their objects, so the live camera is found by
 * asking which object is active. change_camera drives the cycle, carrying the pheromone layer from
 * the outgoing camera to the incoming one. The player's position decides whether the high view is
 * allowed and how the nest camera is placed and what it draws. The nest camera is switched on its
 * own, outside the cycle.
 */
#include "presentation/camera_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "player/player_brain.h"
#include "presentation/camera_follow.h"
#include "presentation/zones.h"

namespace myrmex {

namespace {
bool is_active(const Ref<GameObject>& object) {
  return object && object->active_self();
}
void set_active(const Ref<GameObject>& object, bool active) {
  if (object) object->set_active(active);
}
}  // namespace

void Camera_Manager::start() {
  // Kept before anything moves the nest camera, since set_nest_camera places it relative to this
  // point.
  if (camera_nest) camera_nest_start = camera_nest->transform().position();
  set_active(camera2, false);
  set_active(camera3, false);
  set_active(camera_nest, false);
  set_active(camera1, true);
  change_camera();
}

void Camera_Manager::update() {
  // camera3 goes live with cuurent_cam set to -1, so this change brings in camera1.
  if (is_active(camera3) && zones::passes_leaving_test(player_position())) change_camera();
}

Vec3 Camera_Manager::player_position() const {
  return player ? player->transform().position() : Vec3(0.f);
}

Camera* Camera_Manager::camera_of(const Ref<GameObject>& object) {
  return object ? object->get_component_in_children<Camera>(true) : nullptr;
}

void Camera_Manager::change_camera() {
  // The layer leaves the camera that was live before that camera goes out.
  bool pheromones_were_on = false;
  if (show_pheromons) pheromones_were_on = toggle_pheromone_layer();
  set_active(camera1, false);
  set_active(camera2, false);
  set_active(camera3, false);
  const int c = cuurent_cam;
  cuurent_cam = c + 1;
  if (c == 1) {
    set_active(zones::in_surface_zone(player_position()) ? camera3 : camera2, true);
    cuurent_cam = -1;
  } else if (c == 0) {
    set_active(camera2, true);
  } else if (c == -1) {
    set_active(camera1, true);
  }
  // Runs after the new camera is active, because the toggle picks its target by activity.
  if (pheromones_were_on) toggle_pheromone_layer();
  // a camera comes in at rest, behind the player, whatever its look was when it went out
  for (const Ref<GameObject>& c : {camera1, camera2, camera3})
    if (is_active(c))
      if (auto* follow = c->get_component<CameraFollow2>()) follow->reset_look();
}

// Switching off clears the flag even when no camera is found; switching on sets it only once there
// is a camera to draw the layer.
bool Camera_Manager::toggle_pheromone_layer() {
  const Ref<GameObject>& target =
      is_active(camera1) ? camera1 : (is_active(camera2) ? camera2 : camera3);
  Camera* camera = camera_of(target);
  if (show_pheromons) {
    show_pheromons = false;
    if (!camera) return false;
    camera->set_layer_rendered(kPheromoneLayer, false);
  } else {
    if (!camera) return false;  // nothing shows the layer
    show_pheromons = true;
    camera->set_layer_rendered(kPheromoneLayer, true);
  }
  return true;
}

void Camera_Manager::show_pheromon() {
  toggle_pheromone_layer();
}

// Acts as a toggle. Each opening sets all three layers, because the last one may have left the
// opposite choice on the camera.
void Camera_Manager::set_nest_camera() {
  if (!camera_nest) return;
  if (camera_nest->active_self()) {
    prepare_nest_mover();
    camera_nest->set_active(false);
    return;
  }
  Camera* camera = camera_of(camera_nest);
  Transform& t = camera_nest->transform();
  const Vec3 p = player_position();
  if (zones::in_surface_zone(p)) {
    if (camera) {
      camera->set_layer_rendered(kNestPiecesLayer, false);
      camera->set_layer_rendered(kTerrainLayer, true);
      camera->set_layer_rendered(kGroundLayer, true);
    }
    // Keeps the camera's own height: a player at x 300, z 120 puts it at x 250, z 120.
    t.set_position(Vec3(p.x - 50.f, t.position().y, p.z));
  } else {
    if (camera) {
      camera->set_layer_rendered(kTerrainLayer, false);
      camera->set_layer_rendered(kGroundLayer, false);
      camera->set_layer_rendered(kNestPiecesLayer, true);
    }
    // Measured from the stored start, not the current position, so repeated openings do not add
    // up.
    t.set_position(camera_nest_start + Vec3(-50.f, 0.f, 20.f));
  }
  prepare_nest_mover();
  camera_nest->set_active(true);
}

// The nest camera is not considered, so with only that one active the result is null and
// IsLayerRendered answers false.
GameObject* Camera_Manager::get_current_camer() const {
  for (const Ref<GameObject>* c : {&camera1, &camera2, &camera3})
    if (is_active(*c)) return c->get();
  return nullptr;
}

bool Camera_Manager::IsLayerRendered(int layer) const {
  GameObject* current = get_current_camer();
  Camera* camera = current ? current->get_component_in_children<Camera>(true) : nullptr;
  return camera && camera->renders_layer(layer);
}

void Camera_Manager::visit_refs(RefVisitor& visit) {
  visit(camera1);
  visit(camera2);
  visit(camera3);
  visit(camera_nest);
  visit(player);
}

void Camera_Manager::hash_state(StateHasher& hasher) const {
  hasher.add(cuurent_cam);
  hasher.add(show_pheromons);
}

}  // namespace myrmex
