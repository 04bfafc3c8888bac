/*
 * Connects the entry's button to the menu: start registers a click handler that passes this
 * entry's index to the controller, if one is set.
 */
#include "presentation/select_save.h"

#include "engine/core/game_object.h"
#include "engine/ui/widgets.h"
#include "presentation/ui_controller.h"

namespace myrmex {

void Select_Save::start() {
  if (!btn) btn = Ref<Button>(game_object().get_component<Button>());
  if (Button* b = btn.get()) b->on_click.set(*this, [this] { select_save(); });
}

void Select_Save::select_save() {
  if (UI_Controller* controller = ui.get()) controller->set_save_path(i);
}

}  // namespace myrmex
