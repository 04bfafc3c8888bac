/*
 * Wires the player's brain to a hand-built screen and colony, then lets a test stage an encounter
 * and read the outcome. Member initialisers create the scene objects and widgets; the constructor
 * body then links them to the brain, so the setup is complete before a test adds anything. The
 * makers put things into that same scene and share its colony and piece templates. A test then
 * calls the brain's handlers through touch() and press(), lets time pass with seconds(), and reads
 * the result back from the brain, the mover, the widgets or the scene.
 */
#pragma once
// The player on a flat meadow with the screen pieces its focus and actions use (buttons whose
// first child is their label, the held-object panel, the ant panel's texts, the enemy display,
// the focus preview), a colony, the templates the actions place, and makers of the things the
// player meets: loose pieces, fruits, ants, a larva, the queen and a minimal insect.

#include <string>

#include "agents/ant_behaviour.h"
#include "agents/ant_brain.h"
#include "agents/ant_queen_brain.h"
#include "colony/ant_colony.h"
#include "colony/larva_brain.h"
#include "creatures/insect_brain.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "nest/dirt_block.h"
#include "support/player_rig.h"
#include "world/food_source.h"
#include "world/grabable_object.h"
#include "world/grabbable_panel.h"

namespace myrmex::test {

// The base is built first, so its scene, player, model and brain exist when the member
// initialisers below use them. Those run in the order of declaration, whatever the order of use in
// the constructor, so moving a member can make it read a reference that is not bound yet.
struct ActionRig : PlayerRig {
  // Given to the mandible button's image before the brain receives the button, so a test has a
  // known starting colour to compare with.
  static constexpr Vec4 kPlainColour{0.3f, 0.4f, 0.5f, 1.f};

  explicit ActionRig(bool with_ground = true)
      : PlayerRig({500.f, kGround + 0.5f, 300.f}, with_ground) {
    mandible.transform().set_parent(&model.transform(), false);
    // Local to the model: with an unrotated, unscaled model at (500, 0, 300), mouth() gives (500,
    // 0.25, 300.5).
    mandible.transform().set_local_position({0.f, 0.25f, 0.5f});
    brain.mandibula_ant = Ref<Transform>(mandible.transform());
    brain.animator_queen = Ref<Animator_Object>(queen_driver);
    queen_model.transform().set_parent(&player.transform(), false);
    queen_mandible.transform().set_parent(&queen_model.transform(), false);
    queen_mandible.transform().set_local_position({0.f, 0.3f, 0.6f});
    brain.mandibula_queen = Ref<Transform>(queen_mandible.transform());
    brain.colony = Ref<AntColony>(colony);

    mandible_button.image()->color = kPlainColour;
    brain.mandibel_button = Ref<Button>(mandible_button);
    brain.consume_button = Ref<Button>(consume_button);
    brain.interact_button = Ref<Button>(interact_button);
    brain.feed_button = Ref<Button>(feed_button);
    brain.get_ants_for_grubing_button = Ref<Button>(dig_help_button);
    brain.intertact_panel = Ref<GameObject>(ant_panel);
    brain.grabable_panel = Ref<GameObject>(held_panel);
    held_panel_view.img = Ref<Image>(held_icon);
    held_panel_view.txt = Ref<Text>(held_text);
    brain.info_dialog = Ref<GameObject>(info_dialog);
    brain.infodiagtxt = Ref<Text>(info_text);
    brain.btn_egg = Ref<GameObject>(btn_egg);
    brain.txt_build_progress = Ref<Text>(build_progress);
    brain.Enemey_txt = Ref<GameObject>(enemy_display);
    brain.enemy_bar = Ref<Image>(enemy_bar);
    enemy_bar.type = ImageType::Filled;
    preview.sprite = "ring";
    brain.previewImage = Ref<Image>(preview);
    brain.txt_health = Ref<Text>(txt_health);
    brain.txt_enegy = Ref<Text>(txt_enegy);
    brain.txt_caste = Ref<Text>(txt_caste);
    brain.txt_state = Ref<Text>(txt_state);
    brain.txt_btn_feed = Ref<Text>(txt_btn_feed);
    brain.interact_txt = Ref<Text>(txt_follow);

    // Switched off before the first template is made, so that what is placed under this parent is
    // inactive in the hierarchy and takes no part in the world.
    templates.set_active(false);
    brain.marker = Ref<GameObject>(templ("Panel_Marker"));
    brain.marker2 = Ref<GameObject>(templ("Focus_Marker"));
    brain.egg_template = Ref<GameObject>(templ("Egg"));
    brain.wall = Ref<GameObject>(templ("Wall"));
    brain.ant_acit_effect = Ref<GameObject>(templ("Acid"));
    brain.net2 = Ref<GameObject>(templ("Web_Small"));
    brain.net1 = Ref<GameObject>(templ("Web"));
    brain.dirt_effect = Ref<GameObject>(templ("Dirt_Effect"));
    // Built by the same maker as a loose piece, so copies carry the colliders, body and icon that
    // a bare templ() object lacks. It starts out in the world and becomes a template only with the
    // move under the inactive parent. Energy 0 makes it no food.
    GameObject& dirt = grabbable("Dirt", {0.f, 0.f, 0.f}, Grabable_Object::kDirt, 0.f, "dirt");
    dirt.transform().set_parent(&templates.transform(), false);
    brain.dirt_piece = Ref<GameObject>(dirt);
    GameObject& apple =
        grabbable("Apple piece", {0.f, 0.f, 0.f}, Grabable_Object::kApplePiece, 5.f);
    apple.transform().set_parent(&templates.transform(), false);
    // Kept for fruit(), which hands this template to the food sources it makes.
    apple_piece = Ref<GameObject>(apple);
  }

  // --- things to meet ------------------------------------------------------------------------

  GameObject& grabbable(const std::string& name, Vec3 at, const char* piece_name, float energy,
                        const char* type = "default") {
    GameObject& o = make_object(scene, name, at);
    o.tag = "obj";
    // The small solid sphere goes on before the wide trigger, and the order matters: touch()
    // passes on the first collider, which is this one.
    o.add_component<SphereCollider>(0.15f);
    o.add_component<SphereCollider>(0.6f).is_trigger = true;
    o.add_component<RigidBody>();
    auto& g = o.add_component<Grabable_Object>();
    g.piece_name = piece_name;
    g.type = type;
    g.enegy_amount = energy;
    // Food is decided by energy alone: the apple piece with 5 is food, the dirt with 0 is not.
    g.is_food = energy > 0.f;
    g.mandibeloffset = 0.15f;
    // One image serves all pieces made here, dirt included, so the icon cannot tell two kinds
    // apart.
    g.icon = Ref<Image>(icon);
    return o;
  }
  GameObject& fruit(Vec3 at) {
    GameObject& o = make_object(scene, "Apple", at);
    o.tag = "food_source";
    o.add_component<SphereCollider>(2.f).is_trigger = true;
    o.add_component<Food_Source>().food_piece = apple_piece;
    return o;
  }
  // An ant (or, with Brain = Insect_Brain, a minimal insect) that stays put until switched on.
  template <class Brain = Ant_Brain>
  GameObject& creature(const std::string& name, Vec3 at, int layer = layers::kAnts) {
    GameObject& o = make_object(scene, name, at, layer);
    // no navigation agent: off the mesh an ant would be put at the nest entrance
    o.add_component<CapsuleCollider>(0.3f, 1.f);
    Brain& b = o.add_component<Brain>();
    b.colony = Ref<AntColony>(colony);
    // Added for insects as well as ants, with the plain rule set rather than a scripted one.
    o.add_component<Ant_Behaviour>();
    return o;
  }
  GameObject& insect(Vec3 at, bool tick = false) {
    GameObject& o = creature<Insect_Brain>("Insect", at, layers::kInsects);
    // creature() leaves this flag as the brain sets it; an insect has it cleared here.
    o.get_component<Insect_Brain>()->is_template = false;
    if (tick)
      make_object(scene, "Insect Tick FBX", at).transform().set_parent(&o.transform(), true);
    return o;
  }
  // A rock closing a nest piece, dug 1 m of its 10 m path (10 %) a step, away from the player.
  DirtBlock& rock(Vec3 at) {
    GameObject& o = make_object(scene, "Rock", at, layers::kNestPieces);
    o.tag = "dirt";
    o.add_component<BoxCollider>(Vec3(1.f));
    // The end is an object of its own, not a child, so it stays put when the rock moves. Its
    // offset must agree with the dig direction below: a rock at z 310 ends at z 320.
    GameObject& end = make_object(scene, "rock_end", at + Vec3(0.f, 0.f, 10.f));
    DirtBlock& block = o.add_component<DirtBlock>();
    block.gub_direction = Vec3(0.f, 0.f, 1.f);
    block.end_pos = Ref<Transform>(end.transform());
    // The same dirt template the player's brain holds, read from the brain, so the constructor
    // must have set it.
    block.dirt_pice = brain.dirt_piece;
    return block;
  }
  GameObject& larva(Vec3 at) {
    GameObject& o = make_object(scene, "Larva", at, layers::kAnts);
    o.add_component<SphereCollider>(0.5f).is_trigger = true;
    o.add_component<Larva_Brain>();  // a template: it neither grows nor calls anyone
    return o;
  }

  // The engine's contact: the player's controller met `o`'s first collider.
  void touch(GameObject& o) { brain.on_trigger_enter(*o.get_component<Collider>()); }
  // Calls the handler straight away without going through the button, so whether the button is
  // shown or interactable is not consulted.
  void press() { brain.mandibel_button_clicked(); }
  // The cast cuts off the fraction, so the added half rounds to the nearest step: a quotient of
  // 29.99 runs 30 steps, not 29.
  void seconds(float s) { steps(static_cast<int>(s / kStep + 0.5f)); }
  Vec3 mouth() const { return mandible.transform().position(); }
  std::string consume_label() const {
    // Relies on button() making the label the first child; another child put before it would break
    // this lookup.
    return consume_button.transform().child(0)->game_object().get_component<Text>()->text;
  }
  bool green() const { return brain.mandible_button_green(); }
  bool locked() const { return mover.is_stop; }
  GameObject* held() const { return brain.current_object_in_mandibuala.get(); }
  // Exact names only, and objects already marked for destruction are left out. Activity is not
  // checked, so compare counts before and after an action rather than trusting an absolute number.
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& o : scene.objects()) n += o->name == name && !o->is_being_destroyed();
    return n;
  }

  // --- the world around ----------------------------------------------------------------------

  GameObject& mandible = scene.create("mandible_point");
  GameObject& queen_model = scene.create("Queen_Model");
  Animator_Object& queen_driver = queen_model.add_component<Animator_Object>();
  GameObject& queen_mandible = scene.create("queen_mandible_point");
  AntColony& colony = scene.create("colony").add_component<AntColony>();
  GameObject& templates = scene.create("templates");
  // Empty until the end of the constructor body, so fruit() must not be called from a member
  // initialiser.
  Ref<GameObject> apple_piece;

  // Must stay above the widgets: ui() falls back to this object as parent while they are being
  // initialised.
  GameObject& canvas = [this]() -> GameObject& {
    GameObject& c = scene.create("screen");
    c.add_component<Canvas>();
    return c;
  }();
  GameObject& ui(const std::string& name, Transform* parent = nullptr) {
    GameObject& o = scene.create(name, parent ? parent : &canvas.transform());
    // out of the way of taps on the world, in the corner
    o.add_component<RectTransform>(RectTransform({0.f, 0.f}, {0.f, 0.f}, {10.f, 10.f}));
    return o;
  }
  // The label is a child named after the button, such as "feed_button_Label". The image is added
  // as well because the constructor colours a button through image().
  Button& button(const std::string& name, const std::string& label) {
    GameObject& o = ui(name);
    o.add_component<Image>();
    Button& b = o.add_component<Button>();
    ui(name + "_Label", &o.transform()).add_component<Text>(label, 18);
    return b;
  }
  GameObject& templ(const std::string& name) { return scene.create(name, &templates.transform()); }

  Button& mandible_button = button("mandible_button", "Mandibles");
  Button& consume_button = button("consume_button", "Eat");
  Button& interact_button = button("interact_button", "Interact");
  Button& feed_button = button("feed_button", "Feed");
  Button& dig_help_button = button("dig_help_button", "Call diggers");
  // The texts below are children of this panel, so hiding it hides them too.
  GameObject& ant_panel = ui("ant_panel");
  Text& txt_health = ui("txt_health", &ant_panel.transform()).add_component<Text>();
  Text& txt_enegy = ui("txt_enegy", &ant_panel.transform()).add_component<Text>();
  Text& txt_caste = ui("txt_caste", &ant_panel.transform()).add_component<Text>();
  Text& txt_state = ui("txt_state", &ant_panel.transform()).add_component<Text>();
  Text& txt_btn_feed = ui("txt_btn_feed", &ant_panel.transform()).add_component<Text>();
  Text& txt_follow = ui("txt_follow", &ant_panel.transform()).add_component<Text>();
  GameObject& held_panel = ui("held_panel");
  Grabbable_Panel& held_panel_view = held_panel.add_component<Grabbable_Panel>();
  Image& held_icon = ui("held_icon", &held_panel.transform()).add_component<Image>();
  Text& held_text = ui("held_text", &held_panel.transform()).add_component<Text>();
  GameObject& info_dialog = ui("info_dialog");
  Text& info_text = ui("info_text", &info_dialog.transform()).add_component<Text>();
  GameObject& btn_egg = ui("btn_egg");
  Text& build_progress = ui("build_progress").add_component<Text>();
  GameObject& enemy_display = ui("enemy_display");
  Image& enemy_bar = ui("enemy_bar", &enemy_display.transform()).add_component<Image>();
  Image& preview = ui("preview").add_component<Image>();
  // Declared last yet used by grabbable(), which is therefore usable from the constructor body on,
  // but not from an initialiser above.
  Image& icon = [this]() -> Image& {
    Image& i = ui("piece_icon").add_component<Image>();
    i.sprite = "apple_icon";
    return i;
  }();
};

}  // namespace myrmex::test
