/*
 * Builds the back-to-front list of visible graphics and routes pointers and typing by it. Hit
 * testing walks that same list backwards, so what is drawn on top is also what catches a press. A
 * press stores a capture for its pointer, moves go to the captured widget wherever the pointer is,
 * and the release removes the capture. Captures and the focused field are held as Ref and checked
 * for null before use.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"

namespace myrmex {

namespace {
void collect(const GameObject& object, std::vector<Graphic*>& out) {
  if (!object.active_in_hierarchy()) return;
  // A disabled canvas cuts off its whole subtree, while a disabled graphic is left out alone and
  // its children are still visited.
  for (Canvas* c : object.get_components<Canvas>())
    if (!c->enabled()) return;
  for (Graphic* g : object.get_components<Graphic>())
    if (g->is_active_and_enabled()) out.push_back(g);
  for (Transform* child : object.transform().children()) collect(child->game_object(), out);
}
}  // namespace

std::vector<Canvas*> UiSystem::canvases() const {
  std::vector<Canvas*> roots;
  for (Canvas* c : scene().find_components<Canvas>()) {
    Transform* parent = c->transform().parent();
    // A nested canvas is reached by collect() from its root, so listing it here too would draw its
    // graphics twice.
    bool nested = parent && Canvas::root_of(parent->game_object());
    if (!nested && Canvas::shown(c->game_object())) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  return roots;
}

std::vector<Graphic*> UiSystem::draw_list() const {
  std::vector<Graphic*> list;
  for (Canvas* c : canvases()) collect(c->game_object(), list);
  return list;
}

UiHit UiSystem::hit_test(Vec2 p) const {
  std::vector<Graphic*> list = draw_list();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycast_target || !g->screen_rect().contains(p)) continue;
    UiHit hit{g, nullptr};
    for (Transform* t = &g->transform(); t; t = t->parent()) {
      auto selectables = t->game_object().get_components<Selectable>();
      auto found = std::find_if(selectables.begin(), selectables.end(),
                                [](Selectable* s) { return s->is_active_and_enabled(); });
      // The first enabled Selectable ends the climb even when it is not interactable, so the press
      // does not pass to a widget further up.
      if (found != selectables.end()) {
        if ((*found)->is_interactable()) hit.widget = *found;
        break;
      }
    }
    return hit;
  }
  return {};
}

Dropdown* UiSystem::open_dropdown_at(Vec2 p, int& option) const {
  // Option rectangles lie below the dropdown's own rectangle, so they are tested separately from
  // the graphics.
  for (Dropdown* d : scene().find_components<Dropdown>()) {
    if (!d->is_expanded() || !d->is_interactable()) continue;
    for (int i = 0; i < static_cast<int>(d->options().size()); ++i)
      if (d->option_screen_rect(i).contains(p)) {
        option = i;
        return d;
      }
  }
  return nullptr;
}

bool UiSystem::pointer_down(int64_t pointer, Vec2 p) {
  // A second press without a release replaces the pointer's old capture.
  std::erase_if(captures_, [pointer](const Capture& c) { return c.pointer == pointer; });
  // An open option list lies over everything else.
  int option = -1;
  if (Dropdown* d = open_dropdown_at(p, option)) {
    d->choose(option);
    return true;
  }
  UiHit hit = hit_test(p);
  // A press anywhere else closes open lists; the dropdown itself toggles on release.
  for (Dropdown* d : scene().find_components<Dropdown>())
    if (d != hit.widget) d->hide();
  if (InputField* field = focused_.get(); field && hit.widget != field) {
    // Cleared before blur(), so end-edit actions that ask for the focused field already get null.
    focused_ = nullptr;
    field->blur();
  }
  if (hit.widget) {
    captures_.push_back({pointer, Ref<Selectable>(hit.widget)});
    hit.widget->on_pointer_down(p);
  }
  return hit.graphic != nullptr;
}

void UiSystem::pointer_move(int64_t pointer, Vec2 p) {
  for (const Capture& c : captures_)
    if (c.pointer == pointer)
      if (Selectable* s = c.widget.get()) s->on_pointer_drag(p);
}

void UiSystem::pointer_up(int64_t pointer, Vec2 p) {
  auto it = std::find_if(captures_.begin(), captures_.end(),
                         [pointer](const Capture& c) { return c.pointer == pointer; });
  if (it == captures_.end()) return;
  Ref<Selectable> widget = it->widget;
  // The entry goes before the widget is called, since its actions may press or release pointers
  // and change captures_.
  captures_.erase(it);
  Selectable* s = widget.get();
  if (!s) return;
  // Inside means that the widget is what a press here would hit, so a release over something
  // covering it, or after it stopped being interactable, counts as outside.
  bool inside = hit_test(p).widget == s;
  s->on_pointer_up(p, inside);
  if (auto* field = dynamic_cast<InputField*>(s); field && field->is_focused())
    focused_ = Ref<InputField>(field);
}

InputField* UiSystem::focused_field() const {
  InputField* f = focused_.get();
  return f && f->is_focused() ? f : nullptr;
}

void UiSystem::type_text(std::string_view characters) {
  if (InputField* f = focused_field()) f->type(characters);
}

}  // namespace myrmex
