// The player: its body with the three character models, its movement and needs, the cameras'
// motion, the zone environment and the player's screen.

#include <algorithm>
#include <functional>
#include <string>

#include "colony/ant_colony.h"
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "engine/input/keys.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/layers.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/graphic.h"
#include "engine/ui/overlay_area.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "persistence/data_manager.h"
#include "player/animator_object.h"
#include "player/health_bar.h"
#include "player/player_brain.h"
#include "player/player_movement.h"
#include "presentation/camera_follow.h"
#include "presentation/camera_manager.h"
#include "presentation/character_choice.h"
#include "presentation/hint_line.h"
#include "presentation/key_shortcut.h"
#include "presentation/pause_menu.h"
#include "presentation/ui_manager.h"
#include "presentation/zone_environment.h"
#include "scenes/build_helpers.h"
#include "scenes/build_panel_setup.h"
#include "scenes/game_screens.h"
#include "scenes/game_world.h"
#include "scenes/hud_layout.h"
#include "scenes/player_action_hud.h"
#include "scenes/settings_setup.h"
#include "scenes/species.h"
#include "scenes/ui_builder.h"
#include "scenes/world_layout.h"

namespace myrmex {

namespace {

// The walking model moves the player `vertical` metres along its facing every physics step, on
// top of its paced speed (5.5 m/s at full energy). At 10 steps a second full stick walks at
// 15.5 m/s (13.3 m/s when tired) and half stick at half that: brisk over a meadow of a thousand
// metres, and still a second and a half through the entrance tunnel, which the keys' gliding
// axes and a light touch on the stick make easy to steer.
constexpr float kPhysicsStepSeconds = 0.1f;

constexpr float kBodyRadius = 0.3f;
// drawn by the high view only
constexpr int kPlayerMarkerLayer = layers::kTransparentFX;
constexpr float kBodyHeight = 0.9f;
constexpr float kTouchRadius = 0.6f;  // the player's touch, around its head
constexpr float kTouchReachAhead = 0.3f;
const Vec3 kStartOffset{0.f, 0.f, 3.f};  // on the meadow just outside the entrance
constexpr Key kFlyUpKey = Key::R;
constexpr float kBelowTheWorld = 20.f;  // how far below the ground a player has left the world

// --- the body -------------------------------------------------------------------------------

struct Character {
  // Handles to the parts of one model that the brain and the movement need later. The wings stay
  // null for a model built without them, so a user of this struct has to expect an empty Ref
  // there.
  Ref<Animator_Object> driver;
  Ref<Transform> mandible;
  Ref<GameObject> wings;
};

// Builds one model as a child of the player and returns handles to its parts. Everything is scaled
// from the length, so a longer character gets larger bounds, a mandible point further forward and
// wider wings without further numbers. The model takes over the player's layer and tag.
Character character_model(Scene& scene, GameObject& player, const std::string& name,
                          const std::string& mesh, Vec4 colour, float length, bool winged) {
  // the model stands on the ground under the body's centre
  GameObject& model = build::object(scene, name, &player.transform(),
                                    {{0.f, -kBodyHeight * 0.5f, 0.f}}, player.layer, player.tag);
  model.add_component<Animator>();
  Animator_Object& driver = model.add_component<Animator_Object>();
  driver.is_player = true;
  auto& body = model.add_component<SkinnedMeshRenderer>(mesh);
  body.color = colour;
  // The culling box is given by hand as fractions of the length: for a length of 1 the half sizes
  // are 0.35, 0.25 and 0.55, centred 0.2 above the ground. A mesh with other proportions needs
  // other fractions, or it may vanish while partly in view.
  body.bounds_extents = Vec3(length * 0.35f, length * 0.25f, length * 0.55f);
  body.bounds_center = Vec3(0.f, length * 0.2f, 0.f);
  // This point lies 0.55 lengths ahead, level with the front of the bounds. A model 1.3 long has
  // it 0.715 m forward and 0.234 m up.
  GameObject& mandible =
      build::point(model, "mandible_point", {0.f, length * 0.18f, length * 0.55f});
  Character c{Ref<Animator_Object>(driver), Ref<Transform>(mandible.transform()), nullptr};
  if (winged) {
    GameObject& wings = build::point(model, "wings", {0.f, length * 0.3f, -length * 0.05f});
    build::renderer(wings, "wings", {0.85f, 0.88f, 0.95f, 0.45f},
                    Vec3(length * 0.5f, 0.05f, length * 0.5f));
    // The wings are a separate object with an animator of their own, so their clip can change
    // independently of the body's.
    wings.add_component<Animator>();  // "idle" and "fly"
    c.wings = Ref<GameObject>(wings);
  }
  return c;
}

GameObject& build_body(Scene& scene, GameWorld& world, Player_Brain*& brain_out,
                       Player_Movement*& mover_out) {
  const SpeciesLook& s = kSpecies[static_cast<size_t>(world.species)];
  const Terrain* terrain = world.terrain ? world.terrain->get_component<Terrain>() : nullptr;
  Vec3 start = layout::kNestEntrance + kStartOffset;
  if (terrain) start.y = terrain->position().y + terrain->sample_height(start);
  start.y += kBodyHeight * 0.5f + 0.02f;  // standing on the ground, just clear of it
  // facing the entrance, which lies towards -z
  GameObject& player = build::object(scene, "player", nullptr, {start, {0.f, 180.f, 0.f}},
                                     layers::kDefault, "Player");
  auto& controller = player.add_component<CharacterController>();
  controller.radius = kBodyRadius;
  controller.height = kBodyHeight;

  const std::string model = s.eight_legs ? "spider" : "ant";
  const float l = s.worker_length;
  Character worker = character_model(scene, player, "Worker_Model", model, s.body, l, false);
  Character queen =
      character_model(scene, player, "Queen_Model", model + "_queen", s.queen, l * 1.3f, true);
  Character male =
      character_model(scene, player, "Male_Model", model + "_male", s.male, l * 0.9f, true);

  // a bright cone over the player that only the high view shows, to find it among the colony
  GameObject& marker = build::object(scene, "Player_Marker", &player.transform(),
                                     {{0.f, 3.f, 0.f}, {180.f, 0.f, 0.f}, Vec3(1.4f, 1.8f, 1.4f)},
                                     kPlayerMarkerLayer);
  build::renderer(marker, "cone", {1.f, 0.85f, 0.1f, 1.f}, Vec3(0.7f, 0.9f, 0.7f));
  // the colony's ants walk past and through the player: they never push it
  controller.passes_layers = Layers::mask(layers::kAnts);
  // an ant carries no trigger of its own, so the player's touch is what meets the ants it walks
  // into and offers them for the interact button
  player.add_component<SphereCollider>(kTouchRadius, Vec3(0.f, 0.f, kTouchReachAhead)).is_trigger =
      true;

  Player_Movement& mover = player.add_component<Player_Movement>();
  mover.fly_up_key = kFlyUpKey;
  if (terrain) {
    // well below the lowest ground there is, the hill's rim included
    const std::vector<float>& heights = terrain->heights();
    const float lowest = heights.empty() ? 0.f : *std::min_element(heights.begin(), heights.end());
    mover.lowest_height =
        terrain->position().y + std::min(lowest, layout::kNestHillRim) - kBelowTheWorld;
  }
  mover.Wings_queen = queen.wings;
  mover.Wings_male = male.wings;
  if (world.terrain) mover.terrain = world.terrain->get_component<Terrain>();
  Player_Brain& brain = player.add_component<Player_Brain>();
  brain.animator_ant = worker.driver;
  brain.animator_queen = queen.driver;
  brain.animator_male = male.driver;
  brain.mandibula_ant = worker.mandible;
  brain.mandibula_queen = queen.mandible;
  brain.mandibula_male = male.mandible;
  brain.wing = queen.wings;
  if (world.colony) brain.colony = world.colony->get_component<AntColony>();
  // the game's mode lives with the save; the loader writes it there when the world is made
  if (world.saver)
    brain.is_sandbox_mode = [data = Ref<Data_Manager>(world.saver->get_component<Data_Manager>())] {
      return data && data->is_sandbox_mode == 1;
    };
  brain_out = &brain;
  mover_out = &mover;
  return player;
}

// --- the screen -----------------------------------------------------------------------------

using hud::Anchor;
using namespace ui_colours;

// A labelled bar that shows one of the player's levels.
void needs_bar(UiBuilder& ui, Transform& parent, const char* name, const char* label, float top,
               Vec4 fill, int level, Player_Brain& brain) {
  GameObject& back =
      ui.panel(std::string(name) + "_Back", parent,
               hud::at(Anchor::TopLeft, {hud::kMargin, top}, {hud::kLeftColumnWidth, 30.f}),
               Vec4(0.50f, 0.46f, 0.41f, 0.9f));
  GameObject& bar_object = ui.node(name, back.transform(), RectTransform::stretched(3.f));
  Image& bar = bar_object.add_component<Image>(fill);
  bar.type = ImageType::Filled;
  bar.fill_method = FillMethod::Horizontal;
  bar.raycast_target = false;
  auto& shown = bar_object.add_component<Health_Bar>();
  shown.player = Ref<Player_Brain>(brain);
  shown.level = level;
  ui.text(std::string(name) + "_Label", back.transform(), RectTransform::stretched(4.f), label, 16,
          kTextDark, TextAlignment::MiddleLeft);
}

Ref<GameObject> hidden_panel(UiBuilder& ui, Transform& root, const char* name, std::string title,
                             RectTransform rect) {
  return Ref<GameObject>(ui.titled_panel(name, root, title, rect));
}

// The character choice beside the top right buttons: a button per character code, the one
// being played marked, and the keys that work with the panel closed too.
void character_panel(UiBuilder& ui, Transform& root, const SpeciesLook& species,
                     Player_Brain& brain) {
  const Vec2 size{hud::kRightColumnWidth, 240.f};
  GameObject& characters =
      ui.panel("Character_Panel", root, hud::at(Anchor::TopRight, {hud::kMargin, 124.f}, size));
  ui.text("Character_Title", characters.transform(), {{0.5f, 1.f}, {0.f, -18.f}, {230.f, 26.f}},
          "Play as (keys 1-4)", 18);
  Text& playing = ui.text("Character_Current", characters.transform(),
                          {{0.5f, 1.f}, {0.f, -44.f}, {230.f, 22.f}}, "", 16);
  auto& choice = root.game_object().add_component<Character_Choice>();
  choice.player = Ref<Player_Brain>(brain);
  choice.current = Ref<Text>(playing);
  choice.other_colour = kButton;
  Ref<Player_Brain> b(brain);
  for (int i = 0; i < Character_Choice::kCharacters; ++i) {
    const std::string name(species.characters[static_cast<size_t>(i)]);
    choice.names[static_cast<size_t>(i)] = name;
    // the key is Character_Choice's, not the button's, so that it works while the panel is shut
    Button& button = ui.button(
        std::string("Character_") + std::to_string(i), characters.transform(),
        {{0.5f, 1.f}, {0.f, -64.f - 43.f * static_cast<float>(i)}, {226.f, 38.f}, {0.5f, 1.f}},
        name + "  [" + std::to_string(i + 1) + "]", Key::None,
        [b, i] {
          if (Player_Brain* p = b.get()) p->change_charcter2(i);
        },
        kButton, 18);
    choice.buttons[static_cast<size_t>(i)] = Ref<Image>(button.image());
  }
  brain.chracter_change_panel = Ref<GameObject>(characters);
}

void pause_dialog(UiBuilder& ui, Transform& root, UI_Manager& screens) {
  GameObject& dialog =
      ui.panel("Pause_Dialog", root, hud::at(Anchor::Centre, {0.f, 20.f}, {420.f, 340.f}));
  ui.text("Pause_Title", dialog.transform(), {{0.5f, 1.f}, {0.f, -36.f}, {380.f, 40.f}}, "Paused",
          28);
  auto& menu = root.game_object().add_component<Pause_Menu>();
  menu.dialog = Ref<GameObject>(dialog);
  Ref<Pause_Menu> m(menu);
  Ref<UI_Manager> s(screens);
  struct Entry {
    const char* name;
    const char* label;
    std::function<void()> action;
    Vec4 colour;
  };
  const Entry entries[] = {
      {"Pause_Resume", "Resume",
       [m] {
         if (Pause_Menu* p = m.get()) p->resume();
       },
       kButton},
      // the nest view is played, not paused
      {"Pause_Nest_View", "Nest view",
       [m, s] {
         if (Pause_Menu* p = m.get()) p->resume();
         if (UI_Manager* u = s.get()) u->change_ui();
       },
       kButton},
      {"Pause_Settings", "Settings",
       [s] {
         if (UI_Manager* u = s.get()) u->show_settings_ui();
       },
       kButton},
      {"Pause_Save_Leave", "Save and leave",
       [s] {
         if (UI_Manager* u = s.get()) u->show_save_diag();
       },
       kButton},
      {"Pause_Quit", "Quit",
       [m] {
         if (Pause_Menu* p = m.get()) p->quit();
       },
       kQuietButton},
  };
  float y = -78.f;
  for (const Entry& e : entries) {
    ui.button(e.name, dialog.transform(), {{0.5f, 1.f}, {0.f, y}, {260.f, 42.f}}, e.label,
              Key::None, e.action, e.colour);
    y -= 50.f;
  }
}

void build_screen(Scene& scene, GameWorld& world, Player_Brain& brain, Camera_Manager& cameras,
                  UI_Manager& screens) {
  const SpeciesLook& species = kSpecies[static_cast<size_t>(world.species)];
  UiBuilder ui{scene};
  GameObject& screen = ui.screen("Player_Screen", 10);
  Transform& root = screen.transform();
  world.player_screen = Ref<GameObject>(screen);
  Ref<Player_Brain> b(brain);
  auto on_brain = [b](void (Player_Brain::*op)()) {
    return [b, op] {
      if (Player_Brain* p = b.get()) (p->*op)();
    };
  };

  // the left column: needs, then the focus's panels
  needs_bar(ui, root, "Energy_Bar", "Energy", 20.f, Vec4(0.95f, 0.72f, 0.18f, 1.f), 0, brain);
  needs_bar(ui, root, "Health_Bar", "Health", 58.f, Vec4(0.80f, 0.20f, 0.16f, 1.f), 1, brain);
  brain.intertact_panel =
      hidden_panel(ui, root, "Interaction_Panel", std::string(species.member),
                   hud::at(Anchor::TopLeft, {hud::kMargin, 100.f}, {hud::kLeftColumnWidth, 260.f}));
  brain.grabable_panel =
      hidden_panel(ui, root, "Grabbable_Panel", "Held",
                   hud::at(Anchor::TopLeft, {hud::kMargin, 370.f}, {hud::kLeftColumnWidth, 70.f}));

  // the top band: the colony's message line, the developer overlay under it
  GameObject& ticker_back =
      ui.panel("Info_Back", root, hud::top_band(20.f, 38.f), Vec4(0.08f, 0.07f, 0.06f, 0.55f));
  ticker_back.get_component<Image>()->raycast_target = false;
  ui.text("Info_Text", ticker_back.transform(), RectTransform::stretched(4.f),
          std::string(species.welcome), 18);
  ui.node("Overlay_Area", root,
          hud::at(Anchor::TopLeft, {hud::kTopBandLeft + hud::kGap, 70.f}, {340.f, 180.f}))
      .add_component<OverlayArea>();

  // the right column: views and characters
  const Vec2 top_button{190.f, 44.f};
  ui.button(
      "Camera_Button", root, hud::at(Anchor::TopRight, {hud::kMargin, 20.f}, top_button), "Camera",
      Key::V,
      [c = Ref<Camera_Manager>(cameras)] {
        if (Camera_Manager* m = c.get()) m->change_camera();
      },
      kQuietButton);
  ui.button("Character_Button", root, hud::at(Anchor::TopRight, {hud::kMargin, 72.f}, top_button),
            "Character", Key::C, on_brain(&Player_Brain::show_panel_chracter), kQuietButton);
  character_panel(ui, root, species, brain);

  // the bottom left: the joystick, the touchpad beside it, ending short of the middle where the
  // close cameras draw the ant
  GameObject& stick =
      ui.node("Joystick", root, hud::at(Anchor::BottomLeft, {50.f, 50.f}, {220.f, 220.f}));
  Image& stick_image = stick.add_component<Image>(Vec4(1.f, 1.f, 1.f, 0.28f));
  stick_image.sprite = "circle";
  stick.add_component<OnScreenStick>("Joystick");
  GameObject& pad =
      ui.panel("Touchpad", root, hud::at(Anchor::BottomLeft, {290.f, 55.f}, {240.f, 170.f}),
               Vec4(1.f, 1.f, 1.f, 0.12f));
  pad.add_component<OnScreenStick>("Touchpad");
  ui.text("Touchpad_Label", pad.transform(), RectTransform::stretched(8.f),
          "Touchpad: drag to turn", 16, Vec4(1.f, 1.f, 1.f, 0.7f));

  // the bottom right: the mandibles always, the rest as the character or focus offers; the
  // queen's egg and the fliers' buttons share a place, no character has both
  Button& mandible = ui.button("Mandible_Button", root, hud::action(0, 0),
                               std::string(species.mouthparts), Key::Q, {});
  brain.mandibel_button = Ref<Button>(mandible);
  brain.consume_button =
      Ref<Button>(ui.button("Consume_Button", root, hud::action(0, 1), "Eat", Key::E, {}));
  brain.interact_button =
      Ref<Button>(ui.button("Interact_Button", root, hud::action(1, 0), "Interact", Key::I, {}));
  brain.feed_button =
      Ref<Button>(ui.button("Feed_Button", root, hud::action(1, 1), "Feed", Key::T, {}));
  brain.get_ants_for_grubing_button = Ref<Button>(
      ui.button("Dig_Help_Button", root, hud::action(0, 2), "Call diggers", Key::H, {}));
  ui.button("Pheromone_Button", root, hud::action(1, 2), "Pheromone", Key::P, {})
      .game_object()
      .set_active(false);
  ui.button("Build_Button", root, hud::action(1, 3), "Build", Key::B, {})
      .game_object()
      .set_active(false);
  GameObject& egg =
      ui.button("Lay_Egg_Button", root, hud::action(0, 3), "Lay egg", Key::G, {}).game_object();
  brain.btn_egg = Ref<GameObject>(egg);
  GameObject& fly = ui.node("Fly_Buttons", root, hud::action(0, 3, 2));
  const Vec2 action = hud::kActionSize;
  ui.button("Fly_Up_Button", fly.transform(), {{0.5f, 1.f}, {0.f, 0.f}, action, {0.5f, 1.f}},
            "Fly up", kFlyUpKey, on_brain(&Player_Brain::fly_button_clicked));
  ui.button("Fly_Down_Button", fly.transform(), {{0.5f, 0.f}, {0.f, 0.f}, action, {0.5f, 0.f}},
            "Fly down", Key::F, on_brain(&Player_Brain::fly_down_clicked));
  brain.fly_button = Ref<GameObject>(fly);

  // the focus preview beside the action buttons, the enemy display over the player
  GameObject& preview = ui.panel(
      "Focus_Preview", root,
      hud::at(Anchor::BottomRight, {hud::kMargin + 2.f * (action.x + hud::kGap) + hud::kGap, 36.f},
              {50.f, 50.f}),
      Vec4(1.f, 1.f, 1.f, 0.9f));
  preview.set_active(false);
  brain.previewImage = Ref<Image>(preview.get_component<Image>());
  GameObject& enemy =
      ui.panel("Enemy_Display", root, hud::at(Anchor::Centre, {0.f, 100.f}, {160.f, 16.f}),
               Vec4(0.1f, 0.1f, 0.1f, 0.8f));
  Image& enemy_bar = ui.node("Enemy_Bar", enemy.transform(), RectTransform::stretched(2.f))
                         .add_component<Image>(Vec4(0.85f, 0.15f, 0.1f, 1.f));
  enemy_bar.type = ImageType::Filled;
  brain.Enemey_txt = Ref<GameObject>(enemy);

  // the bottom band: feedback and build progress over the sticks, left of the middle so that
  // the action grid's upper rows keep clear of them
  const float kBandShift = -70.f;
  brain.txt_build_progress = Ref<Text>(ui.text(
      "Build_Progress", root, hud::at(Anchor::Bottom, {kBandShift, 322.f}, {400.f, 30.f}), "", 22));
  GameObject& hints =
      ui.node("Hint_Line", root, hud::at(Anchor::Bottom, {kBandShift, 280.f}, {480.f, 36.f}));
  Text& hint_text = ui.text("Hint_Text", hints.transform(), RectTransform::stretched(), "", 20,
                            Vec4(1.f, 0.93f, 0.70f, 1.f));
  hints.add_component<Hint_Line>().txt = Ref<Text>(hint_text);
  // under the sticks, clear of the action buttons; two short lines, so that on a small window,
  // where the text is set larger than the layout's scale, each still fits the band
  ui.text("Controls_Hint", root, hud::at(Anchor::BottomLeft, {40.f, 4.f}, {700.f, 44.f}),
          "W/S walk   A/D turn   right drag or L: look\nwheel: zoom   V: camera   Esc: pause", 15,
          Vec4(1.f, 1.f, 1.f, 0.75f), TextAlignment::MiddleLeft);

  // panels the actions and the trails open, and the dialogs: in the middle, over the rest
  brain.build_panel =
      hidden_panel(ui, root, "Build_Panel", "Build", hud::at(Anchor::Centre, {}, {520.f, 300.f}));
  build_kind_buttons(scene, world, *brain.build_panel, [b] {
    if (Player_Brain* p = b.get()) p->disable_build_panel();
  });
  brain.pheromon_panel = hidden_panel(ui, root, "Pheromone_Panel", "Pheromones",
                                      hud::at(Anchor::Centre, {}, {460.f, 300.f}));
  GameObject& info =
      ui.panel("Info_Dialog", root, hud::at(Anchor::Centre, {0.f, 40.f}, {560.f, 180.f}));
  brain.infodiagtxt = Ref<Text>(ui.text("Info_Dialog_Text", info.transform(),
                                        {{0.5f, 1.f}, {0.f, -55.f}, {520.f, 80.f}}, "", 22));
  ui.button("Info_Dialog_Button", info.transform(),
            {{0.5f, 0.f}, {0.f, 20.f}, {200.f, 46.f}, {0.5f, 0.f}}, "OK", Key::Return,
            on_brain(&Player_Brain::close_info_diag));
  brain.info_dialog = Ref<GameObject>(info);
  GameObject& death =
      ui.panel("Death_Dialog", root, hud::at(Anchor::Centre, {0.f, 40.f}, {560.f, 200.f}),
               Vec4(0.25f, 0.05f, 0.04f, 0.9f));
  ui.text("Death_Dialog_Text", death.transform(), {{0.5f, 1.f}, {0.f, -60.f}, {520.f, 80.f}},
          "You died.\nYou will return to the nest's entrance.", 22);
  ui.button("Death_Dialog_Button", death.transform(),
            {{0.5f, 0.f}, {0.f, 20.f}, {220.f, 46.f}, {0.5f, 0.f}}, "Respawn", Key::Return,
            on_brain(&Player_Brain::die_button_clicked));
  brain.die_diag = Ref<GameObject>(death);
  pause_dialog(ui, root, screens);
}

// --- cameras and the zone environment -------------------------------------------------------

void give_cameras_motion(GameWorld& world, GameObject& player) {
  struct Motion {
    const char* name;
    float max_distance;  // camera distance from the pivot, at most
    float clamp_angle;   // the pitch's bound either way
    float lowest_pitch;  // keeps the camera above the pivot's level: the dolly rises ~20 degrees
    // Trees and bushes are drawn only, they have no colliders: those this close to the sight
    // line to the player are left out of the picture instead of hiding it (or filling it with
    // bark when the camera stands in a trunk)
    float clear_plants;
  };
  const Motion motions[] = {{"Camera1", 4.f, 60.f, -10.f, 1.2f},
                            {"Camera2", 9.2f, 60.f, -12.f, 1.5f},
                            {"Camera3", 38.f, 70.f, 20.f, 7.f}};
  // the hill over the nest is ground too: a camera behind an ant on its slopes stays above it
  const LayerMask solid = Layers::mask(layers::kTerrain) | Layers::mask(layers::kGround) |
                          Layers::mask(layers::kNestPieces) | Layers::mask(layers::kBiteAway);
  for (const Motion& m : motions) {
    GameObject* pivot = world.cameras[m.name].get();
    if (!pivot) continue;
    // the pivot is the body's centre: a camera pulled in along its dolly keeps the body where
    // the rest view has it on the screen, in a tunnel as on the meadow
    pivot->transform().set_position(player.transform().position());
    auto& follow = pivot->add_component<CameraFollow2>();
    follow.CamerFollowObj = Ref<GameObject>(player);
    follow.PlayerObj = Ref<GameObject>(player);
    follow.follow_heading = true;
    follow.clampAngle = m.clamp_angle;
    follow.lowest_pitch = m.lowest_pitch;
    follow.clear_plants_radius = m.clear_plants;
    GameObject& view = pivot->transform().child(0)->game_object();
    follow.CamerObj = Ref<GameObject>(view);
    auto& collision = view.add_component<CameraCollsion>();
    collision.maxDistance = m.max_distance;
    // close to a tunnel's wall rather than in it
    collision.minDistance = 0.3f;
    collision.collision_layers = solid;
    if (Camera* camera = view.get_component<Camera>()) {
      camera->near_clip_plane = 0.05f;
      camera->set_layer_rendered(kPlayerMarkerLayer, std::string_view(m.name) == "Camera3");
    }
    auto& layers_by_zone = view.add_component<Camer_Layer_Controller>();
    layers_by_zone.player = Ref<GameObject>(player);
  }
}

}  // namespace

void build_player(Scene& scene, GameWorld& world) {
  scene.time().fixed_delta_time = kPhysicsStepSeconds;
  Player_Brain* brain = nullptr;
  Player_Movement* mover = nullptr;
  GameObject& player = build_body(scene, world, brain, mover);
  world.player = Ref<GameObject>(player);

  GameObject& manager_object = build::object(scene, "Camera_Manager");
  Camera_Manager& cameras = manager_object.add_component<Camera_Manager>();
  cameras.camera1 = world.cameras["Camera1"];
  cameras.camera2 = world.cameras["Camera2"];
  cameras.camera3 = world.cameras["Camera3"];
  cameras.camera_nest = world.cameras["Camera_Nest"];
  cameras.player = Ref<Player_Brain>(*brain);
  cameras.camer_nest_target_tex = "nest_view";
  cameras.camer_offest_normanl = Vec3(0.f, 1.2f, -3.6f);
  cameras.camer_offest_queen = Vec3(0.f, 1.6f, -4.6f);
  brain->camera_manager = Ref<Camera_Manager>(cameras);
  give_cameras_motion(world, player);

  if (world.lights) world.lights->add_component<LighScipt>().player = Ref<GameObject>(player);
  GameObject& ambience = build::object(scene, "Ambience");
  auto& sound = ambience.add_component<AudioSource>(std::string(AudioClips::kAmbient));
  sound.loop = true;
  sound.play_on_awake = true;
  ambience.add_component<AtmoSound>().player = Ref<GameObject>(player);
  GameObject& bite = build::object(scene, "Bite");
  brain->attack_effect =
      Ref<AudioSource>(bite.add_component<AudioSource>(std::string(AudioClips::kBite)));
  UI_Manager& screens = add_ui_manager(scene);
  const GameSettings settings = build_game_settings(scene, world, cameras, {&ambience, &bite},
                                                    [s = Ref<UI_Manager>(screens)] {
                                                      if (UI_Manager* u = s.get())
                                                        u->show_settings_ui();
                                                    });
  screens.settings_ui = settings.screen;

  build_screen(scene, world, *brain, cameras, screens);
  build_game_screens(scene, world, cameras, screens);
  build_player_action_hud(scene, world, *brain);
}

}  // namespace myrmex
