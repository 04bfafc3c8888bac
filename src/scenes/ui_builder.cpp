/*
 * Builds interface objects from small steps that call each other. The node step makes a child on
 * the UI layer with its rectangle, the panel step gives such a node a coloured Image, and buttons
 * and titled panels put a text child on a panel. The objects go into the scene the builder refers
 * to, and the builder holds no other state.
 */
#include "scenes/ui_builder.h"

#include <cctype>

#include "engine/physics/layers.h"
#include "engine/ui/widgets.h"
#include "presentation/key_shortcut.h"

namespace myrmex {

GameObject& UiBuilder::screen(const std::string& name, int sort_order, bool expand) {
  GameObject& o = scene.create(name);
  o.layer = layers::kUI;
  Canvas& canvas = o.add_component<Canvas>();
  canvas.sort_order = sort_order;
  canvas.expand = expand;
  return o;
}

GameObject& UiBuilder::node(const std::string& name, Transform& parent, RectTransform rect) {
  GameObject& o = scene.create(name, &parent);
  o.layer = layers::kUI;
  o.add_component<RectTransform>(rect);
  return o;
}

GameObject& UiBuilder::panel(const std::string& name, Transform& parent, RectTransform rect,
                             Vec4 colour) {
  GameObject& o = node(name, parent, rect);
  o.add_component<Image>(colour);
  return o;
}

Text& UiBuilder::text(const std::string& name, Transform& parent, RectTransform rect,
                      std::string words, int size, Vec4 colour, TextAlignment align) {
  Text& t = node(name, parent, rect).add_component<Text>(std::move(words), size);
  t.color = colour;
  t.alignment = align;
  return t;
}

Button& UiBuilder::button(const std::string& name, Transform& parent, RectTransform rect,
                          const std::string& label, Key key, std::function<void()> action,
                          Vec4 colour, int size) {
  GameObject& o = panel(name, parent, rect, colour);
  Button& b = o.add_component<Button>();
  // An empty action registers nothing on the click event, yet the key shortcut below is still
  // attached.
  if (action) b.on_click.add(std::move(action));
  std::string caption = label;
  if (key != Key::None) {
    // The name is copied so that its first letter can be raised; toupper needs the unsigned char
    // cast because a negative char is undefined for it.
    std::string k(key_name(key));
    if (!k.empty()) k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
    caption += "  [" + k + "]";
    o.add_component<Key_Shortcut>(key);
  }
  // Alpha does not count: kButton sums to 1.70 and gets dark text, kQuietButton sums to 0.77 and
  // gets light text.
  const bool light = colour.r + colour.g + colour.b < 1.5f;
  text(name + "_Label", o.transform(), RectTransform::stretched(4.f), caption, size,
       light ? ui_colours::kTextLight : ui_colours::kTextDark);
  return b;
}

GameObject& UiBuilder::titled_panel(const std::string& name, Transform& parent,
                                    const std::string& title, RectTransform rect) {
  GameObject& p = panel(name, parent, rect);
  text(name + "_Title", p.transform(), {{0.5f, 1.f}, {0.f, -22.f}, {rect.size.x - 20.f, 30.f}},
       title, 22);
  return p;
}

}  // namespace myrmex
