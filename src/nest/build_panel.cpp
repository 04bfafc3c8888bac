/*
 * Offers the kinds of nest piece at current_dock and passes the chosen one to that dock's
 * Build_Initiator. current_dock must be set before configure_buttons(), which has each button's
 * checker run a trial placement and enable the button only if nothing is hit. A click goes through
 * the checker to start_build() and closes the panel.
 */
#include "nest/build_panel.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/widgets.h"
#include "nest/build_initiator.h"
#include "nest/nest_info.h"

namespace myrmex {

void Build_Panel::configure_buttons() {
  if (!current_dock) return;
  const std::vector<Transform*> children = transform().children();
  // Written as i + 1 < size, since size() - 1 would wrap round for a panel without children.
  for (size_t i = 0; i + 1 < children.size(); ++i)
    if (auto* checker = children[i]->game_object().get_component<cave_intersecton_checker>())
      checker->init();
}

// Also null when the template in that slot no longer exists.
GameObject* Build_Panel::kind(int build_kind) const {
  if (build_kind < 0 || static_cast<size_t>(build_kind) >= cave_types.size()) return nullptr;
  return cave_types[static_cast<size_t>(build_kind)].get();
}

void Build_Panel::selected_build_type(int build_kind) {
  GameObject* dock = current_dock.get();
  auto* point = dock ? dock->get_component<Build_Initiator>() : nullptr;
  if (GameObject* piece = kind(build_kind); point && piece) point->start_build(*piece, nest.get());
  game_object().set_active(false);
}

void Build_Panel::visit_refs(RefVisitor& visit) {
  visit(current_dock);
  visit(nest);
  for (Ref<GameObject>& kind : cave_types) visit(kind);
}

void cave_intersecton_checker::init() {
  if (!btn) btn = game_object().get_component<Button>();
  Build_Panel* panel = builder_panel.get();
  if (!btn || !panel) return;
  btn->on_click.set(*this, [this] { selected_build_type(cave_type); });
  log_info("init");
  GameObject* dock = panel->current_dock.get();
  // Looked up on every call, as the panel may since have been opened at another point.
  builder = dock ? dock->get_component<Build_Initiator>() : nullptr;
  const GameObject* kind = panel->kind(cave_type);
  if (!builder || !kind) {
    // Without a point or a template there is nothing to try, so the button is off.
    btn->interactable = false;
    return;
  }
  btn->interactable =
      !builder->check_collison(*kind, panel->nest.get(), panel->m_LayerMask, check_scale_modifier);
}

void cave_intersecton_checker::selected_build_type(int build_kind) {
  log_info("buil btn clicked");
  Build_Panel* panel = builder_panel.get();
  if (!panel) return;
  if (GameObject* piece = panel->kind(build_kind); builder && piece)
    builder->start_build(*piece, panel->nest.get());
  panel->game_object().set_active(false);
}

void cave_intersecton_checker::visit_refs(RefVisitor& visit) {
  visit(builder_panel);
  visit(builder);
  visit(btn);
}

}  // namespace myrmex
