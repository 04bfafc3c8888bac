/*
 * Places new nest pieces at an open end of the nest and takes the point away once it is used or
 * blocked. Trial and real piece both go through set_cave(), so a kind is tested where it would be
 * built. start_build() begins a timed routine that places the piece, prepares its chamber and link
 * and adds it to the nest list. A second routine, begun by start(), keeps probing the ground
 * ahead. Either one removes the point through leave().
 */
#include "nest/build_initiator.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh_link.h"
#include "engine/physics/physics_world.h"
#include "nest/build_panel.h"
#include "nest/chamber.h"
#include "nest/nest_info.h"
#include "persistence/data_manager.h"
#include "player/player_brain.h"

namespace myrmex {

namespace {

// Looks only at direct children and takes the first match. Without one, set_cave() puts the
// piece's origin on the stick point instead.
const Transform* dock_in_of(const GameObject& piece) {
  for (const Transform* child : piece.transform().children())
    if (child->game_object().name == "Dock_in") return child;
  return nullptr;
}

}  // namespace

void Build_Initiator::start() {
  check_connection();
}

void Build_Initiator::show_build_panel(Build_Panel& build_panel) {
  build_panel.current_dock = game_object();
  build_panel.configure_buttons();
}

GameObject& Build_Initiator::set_cave(const GameObject& piece_template) {
  // Placed before it is made, so that its colliders join the world where it stands.
  const Quat rotation = transform().rotation() * math::from_euler({0.f, 180.f, 0.f});
  const Transform& root = piece_template.transform();
  // The dock's place inside the piece, scaled and turned as the new piece will be; taking it off
  // the stick point gives the piece's origin. With scale 1, an unturned point and a dock at local
  // (0, 0, 2), the half turn gives (0, 0, -2), so the origin lands 2 m beyond the stick point
  // along +z.
  Vec3 offset(0.f);
  if (const Transform* dock = dock_in_of(piece_template))
    offset = rotation * (root.local_scale() * root.inverse_transform_point(dock->position()));
  const Vec3 stick = stick_point ? stick_point->position() : transform().position();
  return scene().instantiate(piece_template, stick - offset, rotation);
}

bool Build_Initiator::check_collison(const GameObject& piece_template, const Nest_Info* /*nest*/,
                                     LayerMask mask, float scale_modifier) {
  GameObject& trial = set_cave(piece_template);
  PhysicsWorld& physics = scene().system<PhysicsWorld>();
  physics.sync_transforms();
  const std::vector<Collider*> hits = physics.overlap_box(
      trial.transform().position(), trial.transform().local_scale() * scale_modifier, mask);
  for (const Collider* hit : hits) log_info("Hit : {}", hit->game_object().name);
  // Out of the world at once: the next kind's trial must not meet this one.
  trial.set_active(false);
  scene().destroy(trial);
  return !hits.empty();
}

void Build_Initiator::start_build(GameObject& piece_template, Nest_Info* nest) {
  log_info("Destroy{}", game_object().name);
  if (GameObject* p = player.get()) {
    if (auto* brain = p->get_component<Player_Brain>()) brain->build();
  } else {
    build_timer = kQuickBuildTime;
  }
  // The routine outlives this call, so it holds Refs and can tell after the wait that the template
  // or the nest has gone.
  start_routine(build(Ref<GameObject>(piece_template), Ref<Nest_Info>(nest)));
}

Routine Build_Initiator::build(Ref<GameObject> piece_template, Ref<Nest_Info> nest) {
  co_await wait_seconds(build_timer);
  if (!piece_template) co_return;
  GameObject& piece = set_cave(*piece_template);
  Chamber* chamber = piece.get_component<Chamber>();
  const GameObject* saver = scene().find("Saver");
  const Data_Manager* data = saver ? saver->get_component<Data_Manager>() : nullptr;
  if (chamber && data) {
    if (data->is_sandbox_mode == 1) chamber->initiate(true);
    if (data->is_sandbox_mode == 0) chamber->initiate(false);
  }
  if (auto* link = piece.get_component<NavMeshLink>()) {
    link->set_enabled(false);
    link->set_enabled(true);
  }
  if (chamber) chamber->is_template = false;
  // The save writes this list from kOwnChambers on, so a piece left out of it would not be saved.
  if (nest) nest->chmaber_list.emplace_back(piece);
  leave();
}

void Build_Initiator::check_connection() {
  // One check at a time: a new call drops the running one and starts its wait afresh.
  if (check_routine_) stop_routine(check_routine_);
  check_routine_ = start_routine(look_ahead());
}

void Build_Initiator::recheck() {
  check_connection();
}

Routine Build_Initiator::look_ahead() {
  for (;;) {
    co_await wait_seconds(kCheckEvery);
    log_info("check");
    const Vec3 from = (stick_point ? stick_point->position() : transform().position()) +
                      transform().forward() * kLookAhead;
    auto hit = scene().system<PhysicsWorld>().raycast(from, -transform().up(), kLookDown);
    if (!hit) continue;
    const GameObject& found = hit->game_object();
    if (found.compare_tag("environment") || found.compare_tag("dirt")) {
      log_info("{}", found.name);
      leave();
      co_return;
    }
  }
}

// A hidden point can be woken again, as Data_Manager::reloade_chambers() does; a destroyed one
// cannot.
void Build_Initiator::leave() {
  if (is_initaor)
    game_object().set_active(false);
  else
    scene().destroy(game_object());
}

void Build_Initiator::visit_refs(RefVisitor& visit) {
  visit(stick_point);
  visit(player);
}

}  // namespace myrmex
