/*
 * Polls the loader until it reports finished with an error text, then logs the reason and builds a
 * message and two buttons under the loading screen. Each button answers to a click or its key,
 * both through the same handler. A flag set on the first showing keeps later updates from building
 * them again.
 */
#include "presentation/load_failure.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/keys.h"
#include "engine/physics/layers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "persistence/loader.h"
#include "presentation/key_shortcut.h"

namespace myrmex {

namespace {

GameObject& widget(Scene& scene, const char* name, Transform& parent, RectTransform rect) {
  GameObject& o = scene.create(name, &parent);
  o.layer = layers::kUI;
  o.add_component<RectTransform>(rect);
  return o;
}

}  // namespace

void Load_Failure::update() {
  // is_loaded alone does not mean success: a failed load counts as finished too, and a non-empty
  // load_error tells them apart.
  if (shown_ || !loader || !loader->is_loaded || loader->load_error.empty()) return;
  show(loader->load_error);
}

void Load_Failure::show(const std::string& reason) {
  // Set before the screen check, so a missing screen still gives one log line and not one per
  // update.
  shown_ = true;
  log_error("the saved game cannot be loaded: {}", reason);
  if (!screen) return;
  screen->set_active(true);
  Scene& s = scene();
  Transform& root = screen->transform();
  Text& text = widget(s, "Load_Error", root, {{0.5f, 0.5f}, {0.f, -140.f}, {1100.f, 60.f}})
                   .add_component<Text>(load_failure_text(reason), 22);
  text.color = Vec4(1.f, 0.6f, 0.5f, 1.f);
  message_ = Ref<Text>(text);
  add_button(root, "Load_Error_Menu", -180.f, "Main menu  [Enter]", Key::Return,
             &Load_Failure::back_to_menu);
  add_button(root, "Load_Error_Quit", 180.f, "Quit  [Esc]", Key::Escape, &Load_Failure::leave);
}

void Load_Failure::add_button(Transform& root, const char* name, float x, const char* label,
                              Key key, void (Load_Failure::*action)()) {
  Scene& s = scene();
  GameObject& o = widget(s, name, root, {{0.5f, 0.5f}, {x, -220.f}, {300.f, 50.f}});
  o.add_component<Image>(Vec4(0.86f, 0.62f, 0.22f, 0.95f));
  // The handler holds a Ref and checks it at the click, so a button that outlives this component
  // does nothing.
  o.add_component<Button>().on_click.add([self = Ref<Load_Failure>(*this), action] {
    if (Load_Failure* f = self.get()) (f->*action)();
  });
  o.add_component<Key_Shortcut>(key);
  widget(s, (std::string(name) + "_Label").c_str(), o.transform(), RectTransform::stretched(4.f))
      .add_component<Text>(label, 20)
      .color = Vec4(0.10f, 0.08f, 0.06f, 1.f);
}

void Load_Failure::back_to_menu() {
  // In a scene without an engine there is nothing to ask for another scene, so the call does
  // nothing.
  if (Engine* engine = scene().engine()) engine->load(kMenuScene);
}

void Load_Failure::leave() {
  if (Engine* engine = scene().engine()) engine->quit();
}

void Load_Failure::visit_refs(RefVisitor& visit) {
  visit(loader);
  visit(screen);
  visit(message_);
}

std::string load_failure_text(const std::string& reason) {
  return "This saved game cannot be loaded: " + reason;
}

}  // namespace myrmex
