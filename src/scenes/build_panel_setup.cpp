/*
 * Fills the build panel with one button per entry of the world's piece kinds plus a closing
 * button, and can also start a build without the panel. A fixed table ties template names to
 * captions and shortcut keys; the buttons take their text from it, and the list of buildable kinds
 * comes from it in table order. Each button carries a checker that knows its kind by index into
 * the panel's list of templates, so buttons and templates are added in the same loop.
 */
#include "scenes/build_panel_setup.h"

#include <string>

#include "engine/physics/layers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "nest/build_initiator.h"
#include "nest/build_panel.h"
#include "nest/nest_info.h"
#include "presentation/key_shortcut.h"
#include "scenes/game_world.h"

namespace myrmex {

namespace {

const Vec4 kKindColour{0.86f, 0.62f, 0.22f, 0.95f};
const Vec4 kCloseColour{0.30f, 0.26f, 0.21f, 0.92f};
const Vec4 kDarkText{0.10f, 0.08f, 0.06f, 1.f};
const Vec4 kLightText{0.96f, 0.93f, 0.86f, 1.f};

// `kind` must match the template's name exactly, as it is compared with the world's piece kinds
// and handed out by buildable_piece_kinds.
struct KindLabel {
  const char* kind;
  const char* label;
  Key key;
};
constexpr KindLabel kLabels[] = {
    {"Tunnel_Short", "Short tunnel", Key::Num5},   {"Tunnel_Long", "Long tunnel", Key::Num6},
    {"Tunnel_Bend_Left", "Bend left", Key::Num7},  {"Tunnel_Bend_Right", "Bend right", Key::Num8},
    {"Chamber_Small", "Small chamber", Key::Num9}, {"Chamber_Large", "Large chamber", Key::Num0},
};

// The shortcut sits on the same object as the Button, while the caption is a child stretched over
// it with a margin of 4, so it follows the button's size. Both objects need the UI layer set.
Button& labelled_button(Scene& scene, GameObject& panel, const std::string& name,
                        RectTransform rect, const std::string& caption, Key key, Vec4 colour,
                        Vec4 text_colour) {
  GameObject& o = scene.create(name, &panel.transform());
  o.layer = layers::kUI;
  o.add_component<RectTransform>(rect);
  o.add_component<Image>(colour);
  Button& button = o.add_component<Button>();
  o.add_component<Key_Shortcut>(key);
  GameObject& label = scene.create(name + "_Label", &o.transform());
  label.layer = layers::kUI;
  label.add_component<RectTransform>(RectTransform::stretched(4.f));
  Text& text = label.add_component<Text>(caption, 18);
  text.color = text_colour;
  text.alignment = TextAlignment::MiddleCenter;
  return button;
}

// Returns the caption and sets `key` in either case. A kind that isn't in the table is shown under
// its own template name with Key::None, so its button still appears, only without a shortcut.
std::string label_of(const std::string& kind, Key& key) {
  for (const KindLabel& l : kLabels)
    if (kind == l.kind) {
      key = l.key;
      return l.label;
    }
  key = Key::None;
  return kind;
}

}  // namespace

std::vector<std::string> buildable_piece_kinds() {
  std::vector<std::string> kinds;
  for (const KindLabel& l : kLabels) kinds.emplace_back(l.kind);
  return kinds;
}

bool build_at_open_end(GameWorld& world, const std::string& kind) {
  GameObject* piece = world.find_template(kind);
  GameObject* starter = world.build_starter.get();
  auto* point = starter && starter->active_in_hierarchy()
                    ? starter->get_component<Build_Initiator>()
                    : nullptr;
  // An unknown template, a missing or inactive starter, or one without its Build_Initiator all end
  // here, before anything is started. A missing nest doesn't: start_build is then given a null
  // Nest_Info.
  if (!piece || !point) return false;
  point->start_build(*piece, world.nest ? world.nest->get_component<Nest_Info>() : nullptr);
  return true;
}

Build_Panel& build_kind_buttons(Scene& scene, GameWorld& world, GameObject& panel,
                                std::function<void()> close) {
  Build_Panel& builder = panel.add_component<Build_Panel>();
  if (world.nest) builder.nest = world.nest->get_component<Nest_Info>();
  builder.m_LayerMask = Layers::mask(layers::kNestPieces);
  for (size_t i = 0; i < world.piece_kinds.size(); ++i) {
    // Added on every pass, so that place i in cave_types is the kind whose button gets cave_type i
    // below. Skipping an entry would shift all later buttons to the wrong piece.
    builder.cave_types.push_back(world.templates[world.piece_kinds[i]]);
    // Two columns, filled row by row from the panel's top. Button 3 has column 1 and row 1, so it
    // lies at x = 125, y = -124. Steps of 250 and 54 leave gaps of 15 and 8 round buttons of 235
    // by 46.
    const float column = static_cast<float>(i % 2);
    const float row = static_cast<float>(i / 2);
    Key key = Key::None;
    const std::string label = label_of(world.piece_kinds[i], key);
    std::string caption = label;
    if (key != Key::None) caption += "  [" + std::string(key_name(key)) + "]";
    Button& button = labelled_button(
        scene, panel, "Build_Kind_" + std::to_string(i),
        {{0.5f, 1.f}, {-125.f + 250.f * column, -70.f - 54.f * row}, {235.f, 46.f}, {0.5f, 1.f}},
        caption, key, kKindColour, kDarkText);
    auto& checker = button.game_object().add_component<cave_intersecton_checker>();
    checker.builder_panel = Ref<Build_Panel>(builder);
    checker.cave_type = static_cast<int>(i);
    checker.btn = Ref<Button>(button);
  }
  Button& closing = labelled_button(scene, panel, "Build_Close",
                                    {{0.5f, 0.f}, {0.f, 14.f}, {200.f, 40.f}, {0.5f, 0.f}},
                                    "Close  [X]", Key::X, kCloseColour, kLightText);
  // Calling an empty std::function throws, so one is never attached; the button itself is made
  // either way.
  if (close) closing.on_click.add(std::move(close));
  return builder;
}

}  // namespace myrmex
