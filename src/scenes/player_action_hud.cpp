// The player's actions on the screen: the mandible, consume, interact, feed, dig-help, lay-egg
// and weave buttons wired to the brain, the held-object panel, the ant information panel with
// its commands, the enemy bar and the focus preview; and the templates the actions place (the
// dig and acid effects, the webs, the markers over a focused ant).

#include "scenes/player_action_hud.h"

#include <cctype>
#include <functional>
#include <string>

#include "command/ant_panel.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/transform.h"
#include "engine/input/keys.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "player/player_brain.h"
#include "presentation/key_shortcut.h"
#include "scenes/build_helpers.h"
#include "scenes/game_world.h"
#include "scenes/hud_layout.h"
#include "scenes/species.h"
#include "scenes/ui_builder.h"
#include "world/grabbable_panel.h"

namespace myrmex {

namespace {

using namespace ui_colours;

// Pieces beyond UiBuilder's: buttons whose first child is their label alone, so that the game
// may rename it, with the key that presses them in a hint of its own.
struct Hud {
  UiBuilder ui;

  Text& text(const std::string& name, Transform& parent, RectTransform rect, std::string words,
             int size, Vec4 colour = kTextLight, TextAlignment align = TextAlignment::MiddleLeft) {
    return ui.text(name, parent, rect, std::move(words), size, colour, align);
  }
  Button& button(const std::string& name, Transform& parent, RectTransform rect,
                 const std::string& label, Key key, std::function<void()> action) {
    GameObject& o = ui.panel(name, parent, rect, kButton);
    Button& b = o.add_component<Button>();
    if (action) b.on_click.add(std::move(action));
    text(name + "_Label", o.transform(), RectTransform::stretched(6.f), label, 16, kTextDark);
    key_hint(b, key);
    return b;
  }
  void key_hint(Button& b, Key key) {
    std::string k(key_name(key));
    if (!k.empty()) k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
    text(b.game_object().name + "_Key", b.transform(), RectTransform::stretched(6.f), "[" + k + "]",
         16, kTextDark, TextAlignment::MiddleRight);
    if (!b.game_object().get_component<Key_Shortcut>())
      b.game_object().add_component<Key_Shortcut>(key);
  }
};

// The screen's button keeps its place and key; its one label becomes a label and a key hint,
// so that renaming it ("Feed Larva", "Build Wall") keeps the key in sight.
void split_label(Hud& pieces, Button& b, const std::string& label) {
  Transform* first = b.transform().child(0);
  Text* words = first ? first->game_object().get_component<Text>() : nullptr;
  const auto* shortcut = b.game_object().get_component<Key_Shortcut>();
  if (!words || !shortcut) return;
  words->text = label;
  words->alignment = TextAlignment::MiddleLeft;
  if (auto* rect = first->game_object().get_component<RectTransform>()) {
    rect->position = Vec2(2.f, 0.f);
  }
  pieces.key_hint(b, shortcut->key);
}

void on_click(const Ref<Button>& button, std::function<void()> action) {
  if (button) button->on_click.add(std::move(action));
}

// --- templates ------------------------------------------------------------------------------

GameObject& effect_template(Scene& scene, GameWorld& world, Transform& root,
                            const std::string& name, const std::string& mesh, Vec4 colour,
                            Vec3 scale) {
  GameObject& o = build::object(scene, name, &root, {{0.f, 0.f, 0.f}, {}, scale});
  build::renderer(o, mesh, colour);
  world.templates[name] = Ref<GameObject>(o);
  return o;
}

void give_templates(Scene& scene, GameWorld& world, Player_Brain& brain) {
  GameObject* wall = world.find_template("Wall");
  Transform* root = wall ? wall->transform().parent() : nullptr;
  if (!root) return;
  brain.wall = world.templates["Wall"];
  brain.dirt_piece = world.templates["Dirt"];
  brain.egg_template = world.templates["Egg"];
  brain.marker = world.templates["Focus_Marker_Panel"];
  brain.marker2 = world.templates["Focus_Marker"];
  brain.dirt_effect = Ref<GameObject>(effect_template(scene, world, *root, "Dirt_Effect", "dirt",
                                                      {0.42f, 0.31f, 0.2f, 0.9f}, Vec3(0.5f)));
  brain.ant_acit_effect = Ref<GameObject>(effect_template(
      scene, world, *root, "Acid_Effect", "marker", {0.8f, 0.95f, 0.3f, 0.6f}, Vec3(0.35f)));
  if (!kSpecies[static_cast<size_t>(world.species)].spins_webs) return;
  // a web the spider weaves stays; a quick one of a double tap is smaller
  for (const auto& [name, size] : {std::pair{"Web", 3.f}, std::pair{"Web_Small", 1.5f}}) {
    GameObject& web = effect_template(scene, world, *root, name, "focus_ring",
                                      {0.95f, 0.95f, 0.98f, 0.55f}, Vec3(size, 0.02f, size));
    web.tag = "obj";
  }
  brain.net1 = world.templates["Web"];
  brain.net2 = world.templates["Web_Small"];
}

// --- panels ---------------------------------------------------------------------------------

void held_object_panel(Hud& pieces, Player_Brain& brain) {
  GameObject* panel = brain.grabable_panel.get();
  if (!panel) return;
  // the icon says what is held better than a title would, in a panel this low
  if (Transform* title = panel->transform().find(panel->name + "_Title"))
    title->game_object().set_active(false);
  auto& shown = panel->add_component<Grabbable_Panel>();
  GameObject& icon = pieces.ui.node("Grabbable_Icon", panel->transform(),
                                    {{0.f, 0.5f}, {10.f, 0.f}, {54.f, 54.f}, {0.f, 0.5f}});
  shown.img = Ref<Image>(icon.add_component<Image>(Vec4(1.f)));
  shown.txt =
      Ref<Text>(pieces.text("Grabbable_Text", panel->transform(),
                            {{0.f, 0.5f}, {74.f, 0.f}, {216.f, 62.f}, {0.f, 0.5f}}, "", 15));
}

// Within the panel's 300 x 260: its title, four lines about the ant, the four commands in two
// rows and the patrol's range. The lines are spaced for the larger size text is set at on a
// small window.
void interaction_panel(Hud& pieces, Player_Brain& brain) {
  GameObject* panel = brain.intertact_panel.get();
  if (!panel) return;
  Transform& p = panel->transform();
  auto line = [&](const char* name, float y) {
    return Ref<Text>(
        pieces.text(name, p, {{0.f, 1.f}, {14.f, y}, {272.f, 22.f}, {0.f, 1.f}}, "", 16));
  };
  brain.txt_health = line("Ant_Health", -42.f);
  brain.txt_enegy = line("Ant_Energy", -65.f);
  brain.txt_caste = line("Ant_Caste", -88.f);
  brain.txt_state = line("Ant_State", -111.f);

  auto& commands = panel->add_component<Ant_Panel>();
  commands.player = Ref<Player_Brain>(brain);
  commands.intertact_panel = brain.intertact_panel;
  Ref<Ant_Panel> c(commands);
  auto cell = [](int column, int row) {
    return RectTransform(
        {0.f, 1.f},
        {10.f + 145.f * static_cast<float>(column), -140.f - 42.f * static_cast<float>(row)},
        {136.f, 36.f}, {0.f, 1.f});
  };
  auto first_label = [](Button& b) {
    return Ref<Text>(b.transform().child(0)->game_object().get_component<Text>());
  };
  Button& follow = pieces.button("Ant_Follow_Button", p, cell(0, 0), "Follow", Key::Z, [c] {
    if (Ant_Panel* a = c.get()) a->follow_me_button_clicked();
  });
  brain.interact_txt = commands.txt_follow = first_label(follow);
  pieces.button("Ant_Feed_Me_Button", p, cell(1, 0), "Feed me", Key::Y, [c] {
    if (Ant_Panel* a = c.get()) a->tophyllaxis_button_clicked();
  });
  Button& queen = pieces.button("Ant_Feed_Queen_Button", p, cell(0, 1), "Feed Queen", Key::N, [c] {
    if (Ant_Panel* a = c.get()) a->feedqueen_button_clicked();
  });
  brain.txt_btn_feed = first_label(queen);
  GameObject& range_row = pieces.ui.panel("Ant_Patrol_Range", p,
                                          {{0.5f, 1.f}, {0.f, -226.f}, {280.f, 30.f}, {0.5f, 1.f}},
                                          Vec4(0.5f, 0.46f, 0.41f, 0.9f));
  Slider& range = range_row.add_component<Slider>();
  range.set_min_value(5.f);
  range.set_max_value(40.f);
  range.set_whole_numbers(true);
  range.set_value(10.f);
  Text& range_label =
      pieces.text("Ant_Patrol_Range_Label", range_row.transform(), RectTransform::stretched(4.f),
                  "Patrol range 10 m (drag)", 15, kTextDark, TextAlignment::MiddleCenter);
  range.on_value_changed.add([t = Ref<Text>(range_label)](float v) {
    if (Text* words = t.get())
      words->text = "Patrol range " + std::to_string(static_cast<int>(v)) + " m (drag)";
  });
  pieces.button("Ant_Patrol_Button", p, cell(1, 1), "Patrol here", Key::M,
                [c, r = Ref<Slider>(range)] {
                  if (Ant_Panel* a = c.get()) a->partol_button_clicked(r.get());
                });
}

}  // namespace

void build_player_action_hud(Scene& scene, GameWorld& world, Player_Brain& brain) {
  Hud pieces{UiBuilder{scene}};
  give_templates(scene, world, brain);

  Ref<Player_Brain> b(brain);
  auto on_brain = [b](void (Player_Brain::*op)()) {
    return [b, op] {
      if (Player_Brain* p = b.get()) (p->*op)();
    };
  };
  on_click(brain.mandibel_button, on_brain(&Player_Brain::mandibel_button_clicked));
  on_click(brain.consume_button, on_brain(&Player_Brain::consume_button_clicked));
  on_click(brain.feed_button, on_brain(&Player_Brain::consume_button_clicked));
  on_click(brain.get_ants_for_grubing_button, on_brain(&Player_Brain::get_ants_for_grubing));
  on_click(brain.interact_button, [b] {
    if (Player_Brain* p = b.get()) p->interact_button_clicked(p->interact_txt);
  });
  if (brain.btn_egg)
    on_click(Ref<Button>(brain.btn_egg->get_component<Button>()),
             on_brain(&Player_Brain::lay_egg_btn_clicked));
  if (brain.consume_button) split_label(pieces, *brain.consume_button, "Eat");
  if (brain.feed_button) split_label(pieces, *brain.feed_button, "Feed");

  if (kSpecies[static_cast<size_t>(world.species)].spins_webs && brain.mandibel_button) {
    Transform* screen = brain.mandibel_button->transform().parent();
    pieces.button("Weave_Button", *screen, hud::action(1, 4), "Weave", Key::K,
                  on_brain(&Player_Brain::weave));
  }

  // the preview shows a ring while nothing is focused
  if (Image* preview = brain.previewImage.get()) {
    preview->sprite = "ring";
    preview->game_object().set_active(true);
  }
  if (GameObject* enemy = brain.Enemey_txt.get()) {
    if (Transform* bar = enemy->transform().find("Enemy_Bar"))
      brain.enemy_bar = Ref<Image>(bar->game_object().get_component<Image>());
  }
  held_object_panel(pieces, brain);
  interaction_panel(pieces, brain);
}

}  // namespace myrmex
