/*
 * Builds the nest view's screen and the save dialog, and gives the scene's UI_Manager references
 * to them, to the camera manager, to the saver's data and to the player's screen. The manager has
 * to exist first, because the buttons made here are bound to its methods. Presses travel back to
 * it through a Ref, so the buttons hold no bare pointer to it.
 */
#include "scenes/game_screens.h"

#include "engine/core/transform.h"
#include "engine/physics/layers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "persistence/data_manager.h"
#include "presentation/camera_manager.h"
#include "presentation/ui_manager.h"
#include "scenes/game_world.h"
#include "scenes/hud_layout.h"
#include "scenes/ui_builder.h"

namespace myrmex {

namespace {

using namespace ui_colours;
using hud::Anchor;

// Wraps a UI_Manager method as a click handler. The Ref is looked up at each press, and the press
// does nothing when it yields null.
std::function<void()> on(UI_Manager& screens, void (UI_Manager::*op)()) {
  return [m = Ref<UI_Manager>(screens), op] {
    if (UI_Manager* s = m.get()) (s->*op)();
  };
}

GameObject& build_nest_screen(UiBuilder& ui, Scene& scene, UI_Manager& screens) {
  GameObject& screen = UiBuilder{scene}.screen("Nest_Screen", 10);
  Transform& root = screen.transform();
  GameObject& bar = ui.panel("Nest_Bar", root, hud::top_band(20.f, 50.f));
  ui.text("Nest_Title", bar.transform(), RectTransform::stretched(4.f), "The nest from above", 24);
  ui.button("Nest_Back", root, hud::at(Anchor::TopRight, {hud::kMargin, 20.f}, {190.f, 44.f}),
            "Back", Key::N, on(screens, &UI_Manager::change_ui), kQuietButton);
  return screen;
}

// Over the pause dialog it opens from, and over the player's screen: a canvas of its own.
GameObject& build_save_dialog(UiBuilder& ui, Scene& scene, UI_Manager& screens) {
  // Order 30 against the nest screen's 10.
  Transform& root = UiBuilder{scene}.screen("Save_Dialog_Screen", 30).transform();
  GameObject& dialog =
      ui.panel("Save_Dialog", root, hud::at(Anchor::Centre, {0.f, 20.f}, {520.f, 280.f}),
               Vec4(0.10f, 0.09f, 0.07f, 1.f));
  ui.text("Save_Dialog_Text", dialog.transform(), {{0.5f, 1.f}, {0.f, -70.f}, {480.f, 50.f}},
          "Save the colony before you leave?", 24);
  Text& error =
      ui.text("Save_Dialog_Error", dialog.transform(), {{0.5f, 1.f}, {0.f, -95.f}, {480.f, 40.f}},
              "", 18, Vec4(1.f, 0.55f, 0.45f, 1.f));
  // The line starts out empty; the manager keeps this reference so that it can put a message
  // there.
  screens.txt_save_error = Ref<Text>(error);
  // The three buttons are 150 wide at steps of 165, which leaves gaps of 15 and makes the row 480
  // wide in a dialog of 520.
  ui.button("Save_Yes", dialog.transform(), {{0.5f, 0.f}, {-165.f, 24.f}, {150.f, 46.f}}, "Save",
            Key::None, on(screens, &UI_Manager::save_yes));
  ui.button("Save_No", dialog.transform(), {{0.5f, 0.f}, {0.f, 24.f}, {150.f, 46.f}}, "Don't save",
            Key::None, on(screens, &UI_Manager::save_no), kQuietButton);
  ui.button("Save_Cancel", dialog.transform(), {{0.5f, 0.f}, {165.f, 24.f}, {150.f, 46.f}},
            "Cancel", Key::None, on(screens, &UI_Manager::show_save_diag), kQuietButton);
  // The dialog panel is returned, not the screen that holds it, so the manager's save_dialog
  // refers to the panel alone. build_nest_screen returns its whole screen.
  return dialog;
}

}  // namespace

UI_Manager& add_ui_manager(Scene& scene) {
  return scene.create("UI_Manager").add_component<UI_Manager>();
}

// Call it once the world's saver and player screen are set: both are read here and not looked up
// again. Where one is missing, the manager's matching fields are left as they were and the rest is
// still built.
void build_game_screens(Scene& scene, GameWorld& world, Camera_Manager& cameras,
                        UI_Manager& screens) {
  UiBuilder ui{scene};
  screens.camera_manager = Ref<Camera_Manager>(cameras);
  if (world.saver) screens.data = Ref<Data_Manager>(world.saver->get_component<Data_Manager>());
  screens.nest_ui = Ref<GameObject>(build_nest_screen(ui, scene, screens));
  screens.save_dialog = Ref<GameObject>(build_save_dialog(ui, scene, screens));
  if (GameObject* player_screen = world.player_screen.get()) {
    screens.player_ui = world.player_screen;
    // the touchpad goes with the player's screen; the joystick is the flag the nest view turns
    if (Transform* stick = player_screen->transform().find("Joystick"))
      screens.tck_canavs = Ref<GameObject>(stick->game_object());
  }
}

}  // namespace myrmex
