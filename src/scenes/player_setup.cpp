// The player: its body with the three character models, its movement and needs, the cameras'
// motion, the zone environment and the player's screen.

#include <cctype>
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
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "player/animator_object.h"
#include "player/health_bar.h"
#include "player/player_brain.h"
#include "player/player_movement.h"
#include "presentation/camera_follow.h"
#include "presentation/camera_manager.h"
#include "presentation/key_shortcut.h"
#include "presentation/zone_environment.h"
#include "scenes/build_helpers.h"
#include "scenes/game_world.h"
#include "scenes/species.h"
#include "scenes/world_layout.h"

namespace myrmex {

namespace {

// The walking model moves the player `vertical` metres along its facing every physics step, on
// top of its paced speed (5.5 m/s at full energy). At 10 steps a second full stick walks at
// 15.5 m/s (13.3 m/s when tired) and half stick at half that: brisk over a meadow of a thousand
// metres, and still a second and a half through the entrance tunnel, which the keys' gliding
// axes and a light touch on the stick make easy to steer.
constexpr float kPhysicsStepSeconds = 0.1f;

// The player's transform sits at the centre of this body, not at its feet. Changing the height
// therefore also moves the models, which hang half of it below the transform, and the start
// position, which is raised by the same half.
constexpr float kBodyRadius = 0.3f;
constexpr float kBodyHeight = 0.9f;
// The offset goes towards +z and the body is turned 180 degrees at the start, so the entrance lies
// three metres straight ahead. Changing its direction means changing the start rotation as well.
const Vec3 kStartOffset{0.f, 0.f, 3.f};  // on the meadow just outside the entrance

constexpr int kUiLayer = layers::kUI;
const Vec4 kPanelColour{0.08f, 0.07f, 0.06f, 0.78f};
const Vec4 kButtonColour{0.86f, 0.62f, 0.22f, 0.95f};
const Vec4 kQuietButtonColour{0.30f, 0.26f, 0.21f, 0.92f};
const Vec4 kTextDark{0.10f, 0.08f, 0.06f, 1.f};
const Vec4 kTextLight{0.96f, 0.94f, 0.88f, 1.f};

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

// Creates the player object, hangs the three models under it and connects them to the brain and
// the movement. The two pointers are set just before the return and refer to components of the
// player object, so they must not be used after that object is gone.
GameObject& build_body(Scene& scene, GameWorld& world, Player_Brain*& brain_out,
                       Player_Movement*& mover_out) {
  // The species is used as an index without a range check, so it has to be 0, 1 or 2 by the time
  // the player is built.
  const SpeciesLook& s = kSpecies[static_cast<size_t>(world.species)];
  const Terrain* terrain = world.terrain ? world.terrain->get_component<Terrain>() : nullptr;
  Vec3 start = layout::kNestEntrance + kStartOffset;
  // With a terrain, the entrance's own height is replaced by the ground height under the start
  // point, which is the terrain's y plus the sampled height. Without one, the height from the
  // layout stays.
  if (terrain) start.y = terrain->position().y + terrain->sample_height(start);
  // Half the body height brings the centre up so that the feet are on the ground, and 5 cm more
  // keep the capsule from starting inside it: 0.45 + 0.05 puts the centre 0.5 m above the surface.
  start.y += kBodyHeight * 0.5f + 0.05f;
  // facing the entrance, which lies towards -z
  GameObject& player = build::object(scene, "player", nullptr, {start, {0.f, 180.f, 0.f}},
                                     layers::kDefault, "Player");
  auto& controller = player.add_component<CharacterController>();
  controller.radius = kBodyRadius;
  controller.height = kBodyHeight;

  // Mesh names are put together from this base, giving for instance "spider", "spider_queen" and
  // "spider_male". A new body type needs all three meshes under names of this form.
  const std::string model = s.eight_legs ? "spider" : "ant";
  // The worker's length sets the other two: for the red wood ant's 1.1 m the queen is 1.43 m and
  // the male 0.99 m long.
  const float l = s.worker_length;
  Character worker = character_model(scene, player, "Worker_Model", model, s.body, l, false);
  Character queen =
      character_model(scene, player, "Queen_Model", model + "_queen", s.queen, l * 1.3f, true);
  Character male =
      character_model(scene, player, "Male_Model", model + "_male", s.male, l * 0.9f, true);

  Player_Movement& mover = player.add_component<Player_Movement>();
  // The movement gets both pairs of wings, while the brain's single wing field below refers to the
  // queen's. The worker has none to pass on.
  mover.Wings_queen = queen.wings;
  mover.Wings_male = male.wings;
  // The terrain and the colony are optional in the world. If either is absent, the field that
  // would refer to it is left at its default.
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
  brain_out = &brain;
  mover_out = &mover;
  return player;
}

// --- the screen -----------------------------------------------------------------------------

struct Ui {
  // Small factory for interface objects. Each helper builds on the one before: a panel is a node
  // with an image, and a button is a panel with a click action, an optional shortcut and a label.
  // They return references, so callers can adjust the result or store a Ref to it.
  Scene& scene;

  GameObject& node(const std::string& name, Transform& parent, RectTransform rect) {
    GameObject& o = scene.create(name, &parent);
    // Set on every node, since children made through this helper get their layer here and not from
    // the parent passed in.
    o.layer = kUiLayer;
    o.add_component<RectTransform>(rect);
    return o;
  }
  GameObject& panel(const std::string& name, Transform& parent, RectTransform rect,
                    Vec4 colour = kPanelColour) {
    GameObject& o = node(name, parent, rect);
    o.add_component<Image>(colour);
    return o;
  }
  Text& text(const std::string& name, Transform& parent, RectTransform rect, std::string words,
             int size, Vec4 colour = kTextLight,
             TextAlignment align = TextAlignment::MiddleCenter) {
    Text& t = node(name, parent, rect).add_component<Text>(std::move(words), size);
    t.color = colour;
    t.alignment = align;
    return t;
  }
  // A button with its label and the key that presses it, shown on it as "Label [K]".
  Button& button(const std::string& name, Transform& parent, RectTransform rect,
                 const std::string& label, Key key, std::function<void()> action,
                 Vec4 colour = kButtonColour, int size = 20) {
    GameObject& o = panel(name, parent, rect, colour);
    Button& b = o.add_component<Button>();
    // An empty function is not added, because calling one would throw. Buttons made with {}
    // therefore start without a click action from here; the brain receives a Ref to several of
    // them.
    if (action) b.on_click.add(std::move(action));
    std::string caption = label;
    if (key != Key::None) {
      std::string k(key_name(key));
      // The first letter is made a capital for display, so a key named "v" shows as "V". The cast
      // to unsigned char is needed because toupper is undefined for negative values, and the empty
      // check protects k[0].
      if (!k.empty()) k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
      caption += "  [" + k + "]";
      o.add_component<Key_Shortcut>(key);
    }
    // True when the background is dark and so needs light text. The amber button sums to 0.86 +
    // 0.62 + 0.22 = 1.70 and gets dark text; the quiet one sums to 0.77 and gets light text. Alpha
    // is left out of the sum.
    const bool light = colour.r + colour.g + colour.b < 1.5f;
    text(name + "_Label", o.transform(), RectTransform::stretched(4.f), caption, size,
         light ? kTextLight : kTextDark);
    return b;
  }
};

// A labelled bar that shows one of the player's levels.
void needs_bar(Ui& ui, Transform& parent, const char* name, const char* label, float y, Vec4 fill,
               int level, Player_Brain& brain) {
  // Anchor and pivot are both the parent's top left corner, so y is the distance down to the bar's
  // top edge, as a negative number. Bars are 30 high and the two calls are 38 apart, which leaves
  // a gap of 8.
  GameObject& back =
      ui.panel(std::string(name) + "_Back", parent,
               {{0.f, 1.f}, {20.f, y}, {300.f, 30.f}, {0.f, 1.f}}, Vec4(0.50f, 0.46f, 0.41f, 0.9f));
  GameObject& bar_object = ui.node(name, back.transform(), RectTransform::stretched(3.f));
  Image& bar = bar_object.add_component<Image>(fill);
  // A filled image can be drawn in part, which lets one image show a level by its width. It
  // ignores the pointer because it is a display and not a control.
  bar.type = ImageType::Filled;
  bar.fill_method = FillMethod::Horizontal;
  bar.raycast_target = false;
  auto& shown = bar_object.add_component<Health_Bar>();
  shown.player = Ref<Player_Brain>(brain);
  // Selects which of the player's levels the bar shows: the calls below pass 0 for energy and 1
  // for health.
  shown.level = level;
  ui.text(std::string(name) + "_Label", back.transform(), RectTransform::stretched(6.f), label, 18,
          kTextDark, TextAlignment::MiddleLeft);
}

Ref<GameObject> hidden_panel(Ui& ui, Transform& root, const char* name, const char* title,
                             RectTransform rect) {
  GameObject& p = ui.panel(name, root, rect);
  // The title is 20 narrower than the panel, so a panel 300 wide gets a title of 280. A rect that
  // is stretched and has no size of its own would not work here.
  ui.text(std::string(name) + "_Title", p.transform(),
          {{0.5f, 1.f}, {0.f, -22.f}, {rect.size.x - 20.f, 30.f}}, title, 22);
  return Ref<GameObject>(p);
}

// Builds the whole canvas and stores handles to its parts in the brain, so the brain and the
// camera manager must exist first. A control that the brain is to show, hide or fill needs its
// field set here.
void build_screen(Scene& scene, GameWorld& world, Player_Brain& brain, Camera_Manager& cameras) {
  Ui ui{scene};
  GameObject& screen = scene.create("Player_Screen");
  screen.layer = kUiLayer;
  screen.add_component<Canvas>().sort_order = 10;
  Transform& root = screen.transform();
  world.player_screen = Ref<GameObject>(screen);
  Ref<Player_Brain> b(brain);
  // Turns a member function of the brain into a click action. The action keeps a Ref and not a
  // bare pointer, and looks it up at each click, so a button that outlives the brain does nothing
  // instead of calling into a dead object.
  auto on_brain = [b](void (Player_Brain::*op)()) {
    return [b, op] {
      if (Player_Brain* p = b.get()) (p->*op)();
    };
  };

  // needs, top left
  needs_bar(ui, root, "Energy_Bar", "Energy", -20.f, Vec4(0.95f, 0.72f, 0.18f, 1.f), 0, brain);
  needs_bar(ui, root, "Health_Bar", "Health", -58.f, Vec4(0.80f, 0.20f, 0.16f, 1.f), 1, brain);

  // the colony's message ticker, top centre
  GameObject& ticker_back =
      ui.panel("Info_Back", root, {{0.5f, 1.f}, {0.f, -20.f}, {640.f, 38.f}, {0.5f, 1.f}},
               Vec4(0.08f, 0.07f, 0.06f, 0.55f));
  // The ticker is for reading, so its background lets pointer hits through.
  ticker_back.get_component<Image>()->raycast_target = false;
  ui.text("Info_Text", ticker_back.transform(), RectTransform::stretched(4.f),
          "Welcome to the colony!", 20);

  // views and characters, top right
  ui.button(
      "Camera_Button", root, {{1.f, 1.f}, {-20.f, -20.f}, {190.f, 44.f}, {1.f, 1.f}}, "Camera",
      Key::V,
      [c = Ref<Camera_Manager>(cameras)] {
        if (Camera_Manager* m = c.get()) m->change_camera();
      },
      kQuietButtonColour);
  // Placed by hand under the camera button: 20 + 44 + a gap of 8 gives 72. The character panel
  // continues the same column at 72 + 44 + 8 = 124, so a change of button height has to be carried
  // through all three.
  ui.button("Character_Button", root, {{1.f, 1.f}, {-20.f, -72.f}, {190.f, 44.f}, {1.f, 1.f}},
            "Character", Key::C, on_brain(&Player_Brain::show_panel_chracter), kQuietButtonColour);

  // the sticks: the joystick bottom left, the touchpad beside it
  GameObject& stick = ui.node("Joystick", root, {{0.f, 0.f}, {150.f, 150.f}, {220.f, 220.f}});
  Image& stick_image = stick.add_component<Image>(Vec4(1.f, 1.f, 1.f, 0.28f));
  stick_image.sprite = "circle";
  stick.add_component<OnScreenStick>("Joystick");
  GameObject& pad = ui.panel("Touchpad", root, {{0.f, 0.f}, {440.f, 110.f}, {300.f, 170.f}},
                             Vec4(1.f, 1.f, 1.f, 0.12f));
  pad.add_component<OnScreenStick>("Touchpad");
  ui.text("Touchpad_Label", pad.transform(), RectTransform::stretched(8.f),
          "Touchpad: drag to turn", 16, Vec4(1.f, 1.f, 1.f, 0.7f));

  // actions, bottom right: the mandibles always, the rest as the character or focus offers
  const float w = 210.f, h = 50.f, right = -20.f;
  // Places a button by its lower right corner, measured from the screen's. The second column
  // starts at -20 - 210 - 10 = -240, and rows are 60 apart: 50 for the button and 10 for the gap.
  auto at = [&](float x, float y) { return RectTransform({1.f, 0.f}, {x, y}, {w, h}, {1.f, 0.f}); };
  Button& mandible = ui.button("Mandible_Button", root, at(right, 20.f), "Mandibles", Key::Q, {});
  brain.mandibel_button = Ref<Button>(mandible);
  brain.consume_button =
      Ref<Button>(ui.button("Consume_Button", root, at(right, 80.f), "Eat", Key::E, {}));
  brain.interact_button = Ref<Button>(
      ui.button("Interact_Button", root, at(right - w - 10.f, 20.f), "Interact", Key::I, {}));
  brain.feed_button =
      Ref<Button>(ui.button("Feed_Button", root, at(right - w - 10.f, 80.f), "Feed", Key::T, {}));
  brain.get_ants_for_grubing_button =
      Ref<Button>(ui.button("Dig_Help_Button", root, at(right, 140.f), "Call diggers", Key::H, {}));
  ui.button("Pheromone_Button", root, at(right - w - 10.f, 140.f), "Pheromone", Key::P, {})
      .game_object()
      .set_active(false);
  ui.button("Build_Button", root, at(right - w - 10.f, 200.f), "Build", Key::B, {})
      .game_object()
      .set_active(false);
  GameObject& egg =
      ui.button("Lay_Egg_Button", root, at(right, 200.f), "Lay egg", Key::G, {}).game_object();
  brain.btn_egg = Ref<GameObject>(egg);
  // Both flight buttons share this parent, so the brain can show or hide them through one handle.
  // It is 2 * 50 + 10 = 110 high, with one button at its top edge and one at its bottom, which
  // leaves 10 between them. It starts at 260, just above the row at 200.
  GameObject& fly =
      ui.node("Fly_Buttons", root, {{1.f, 0.f}, {right, 260.f}, {w, 2.f * h + 10.f}, {1.f, 0.f}});
  ui.button("Fly_Up_Button", fly.transform(), {{0.5f, 1.f}, {0.f, 0.f}, {w, h}, {0.5f, 1.f}},
            "Fly up", Key::R, on_brain(&Player_Brain::fly_button_clicked));
  ui.button("Fly_Down_Button", fly.transform(), {{0.5f, 0.f}, {0.f, 0.f}, {w, h}, {0.5f, 0.f}},
            "Fly down", Key::F, on_brain(&Player_Brain::fly_down_clicked));
  brain.fly_button = Ref<GameObject>(fly);

  // the focus preview and the enemy display belong to the focus; hidden until it has one
  GameObject& preview = ui.panel(
      "Focus_Preview", root, {{1.f, 0.f}, {right - 2.f * w - 20.f, 20.f}, {50.f, 50.f}, {1.f, 0.f}},
      Vec4(1.f, 1.f, 1.f, 0.9f));
  preview.set_active(false);
  brain.previewImage = Ref<Image>(preview.get_component<Image>());
  GameObject& enemy = ui.panel("Enemy_Display", root, {{0.5f, 0.5f}, {0.f, 120.f}, {160.f, 16.f}},
                               Vec4(0.1f, 0.1f, 0.1f, 0.8f));
  Image& enemy_bar = ui.node("Enemy_Bar", enemy.transform(), RectTransform::stretched(2.f))
                         .add_component<Image>(Vec4(0.85f, 0.15f, 0.1f, 1.f));
  enemy_bar.type = ImageType::Filled;
  brain.Enemey_txt = Ref<GameObject>(enemy);
  // Starts without words, so nothing is drawn until a progress text is set.
  brain.txt_build_progress = Ref<Text>(
      ui.text("Build_Progress", root, {{0.5f, 0.5f}, {0.f, -120.f}, {400.f, 30.f}}, "", 22));

  // panels the focus, the actions and the trails open
  brain.intertact_panel = hidden_panel(ui, root, "Interaction_Panel", "Ant",
                                       {{0.f, 0.5f}, {20.f, 40.f}, {300.f, 260.f}, {0.f, 0.5f}});
  brain.grabable_panel = hidden_panel(ui, root, "Grabbable_Panel", "Held",
                                      {{0.f, 0.5f}, {20.f, -140.f}, {300.f, 80.f}, {0.f, 0.5f}});
  brain.build_panel =
      hidden_panel(ui, root, "Build_Panel", "Build", {{0.5f, 0.5f}, {0.f, 0.f}, {520.f, 300.f}});
  brain.pheromon_panel = hidden_panel(ui, root, "Pheromone_Panel", "Pheromones",
                                      {{0.5f, 0.5f}, {0.f, 0.f}, {460.f, 300.f}});

  // the character choice: every code has its button
  GameObject& characters =
      ui.panel("Character_Panel", root, {{1.f, 1.f}, {-20.f, -124.f}, {250.f, 250.f}, {1.f, 1.f}});
  ui.text("Character_Title", characters.transform(), {{0.5f, 1.f}, {0.f, -22.f}, {230.f, 30.f}},
          "Play as", 22);
  // The order of this table matters: the position of an entry is the code handed to the brain, so
  // "Worker" is 0 and "Winged queen" is 3. Reordering the rows changes which character a button
  // selects. There are four codes but three models.
  const struct {
    const char* label;
    Key key;
  } codes[] = {{"Worker", Key::Num1},
               {"Queen", Key::Num2},
               {"Male", Key::Num3},
               {"Winged queen", Key::Num4}};
  // Rows start 60 below the panel's top, under the title, and are 46 apart. The last begins at 60
  // + 3 * 46 = 198 and ends at 238, within the panel's 250; a fifth row would need a taller panel.
  for (int i = 0; i < 4; ++i)
    ui.button(
        std::string("Character_") + std::to_string(i), characters.transform(),
        {{0.5f, 1.f}, {0.f, -60.f - 46.f * static_cast<float>(i)}, {220.f, 40.f}, {0.5f, 1.f}},
        codes[i].label, codes[i].key,
        [b, i] {
          if (Player_Brain* p = b.get()) p->change_charcter2(i);
        },
        kButtonColour, 18);
  brain.chracter_change_panel = Ref<GameObject>(characters);

  // dialogs, in the middle, over everything else
  GameObject& info = ui.panel("Info_Dialog", root, {{0.5f, 0.5f}, {0.f, 40.f}, {560.f, 180.f}});
  brain.infodiagtxt = Ref<Text>(ui.text("Info_Dialog_Text", info.transform(),
                                        {{0.5f, 1.f}, {0.f, -55.f}, {520.f, 80.f}}, "", 22));
  ui.button("Info_Dialog_Button", info.transform(),
            {{0.5f, 0.f}, {0.f, 20.f}, {200.f, 46.f}, {0.5f, 0.f}}, "OK", Key::Return,
            on_brain(&Player_Brain::close_info_diag));
  // The brain gets the whole dialog as well as its text above, so it can change the words and the
  // visibility separately.
  brain.info_dialog = Ref<GameObject>(info);
  GameObject& death = ui.panel("Death_Dialog", root, {{0.5f, 0.5f}, {0.f, 40.f}, {560.f, 200.f}},
                               Vec4(0.25f, 0.05f, 0.04f, 0.9f));
  ui.text("Death_Dialog_Text", death.transform(), {{0.5f, 1.f}, {0.f, -60.f}, {520.f, 80.f}},
          "You died.\nYou will return to the nest's entrance.", 22);
  ui.button("Death_Dialog_Button", death.transform(),
            {{0.5f, 0.f}, {0.f, 20.f}, {220.f, 46.f}, {0.5f, 0.f}}, "Respawn", Key::Return,
            on_brain(&Player_Brain::die_button_clicked));
  brain.die_diag = Ref<GameObject>(death);

  // the desktop controls, in a quiet line at the bottom
  ui.text("Controls_Hint", root, {{0.5f, 0.f}, {0.f, 8.f}, {900.f, 22.f}, {0.5f, 0.f}},
          "W/S or Up/Down walk   A/D or Left/Right turn   hold right mouse button to look   "
          "L locks the mouse   Space climbs in flight",
          14, Vec4(1.f, 1.f, 1.f, 0.75f));
}

// --- cameras and the zone environment -------------------------------------------------------

void give_cameras_motion(GameWorld& world, GameObject& player) {
  struct Motion {
    const char* name;
    float head;          // pivot height above the body's centre
    float max_distance;  // camera distance from the pivot, at most
    bool follow_heading;
  };
  const Motion motions[] = {
      {"Camera1", 0.5f, 4.f, true}, {"Camera2", 0.5f, 9.2f, false}, {"Camera3", 0.f, 38.f, false}};
  // The layers that the camera collision takes into account: the ground, the nest's pieces and
  // whatever can be bitten away. The player's own layer is left out, so its body does not count as
  // an obstacle in front of the camera.
  const LayerMask solid = Layers::mask(layers::kTerrain) | Layers::mask(layers::kNestPieces) |
                          Layers::mask(layers::kBiteAway);
  for (const Motion& m : motions) {
    GameObject* pivot = world.cameras[m.name].get();
    // A camera that the world does not have is skipped, and the others are still set up.
    if (!pivot) continue;
    // The pivot starts at the same height above the player that the follow component is given
    // below, so both have to use m.head.
    pivot->transform().set_position(player.transform().position() + Vec3(0.f, m.head, 0.f));
    auto& follow = pivot->add_component<CameraFollow2>();
    follow.CamerFollowObj = Ref<GameObject>(player);
    follow.PlayerObj = Ref<GameObject>(player);
    follow.camDistanceYToPlayer = m.head;
    follow.follow_heading = m.follow_heading;
    // The view is the pivot's first child, and this is not checked: whoever builds these cameras
    // has to put the camera object there. Following acts on the pivot, while collision and zone
    // layers belong to the view.
    GameObject& view = pivot->transform().child(0)->game_object();
    follow.CamerObj = Ref<GameObject>(view);
    auto& collision = view.add_component<CameraCollsion>();
    collision.maxDistance = m.max_distance;
    collision.collision_layers = solid;
    auto& layers_by_zone = view.add_component<Camer_Layer_Controller>();
    layers_by_zone.player = Ref<GameObject>(player);
  }
}

}  // namespace

// Assembles the player in order of dependence: body, camera manager, camera motion, surroundings,
// screen. The world's species, terrain, colony, cameras and lights have to be filled in
// beforehand, because they are read here once and not looked up again.
void build_player(Scene& scene, GameWorld& world) {
  // This is the scene's step and not the player's own, so other physics in the scene runs at it
  // too. Halving it would double the per-step part of the walking speed, from 10 to 20 m/s at full
  // stick.
  scene.time().fixed_delta_time = kPhysicsStepSeconds;
  Player_Brain* brain = nullptr;
  Player_Movement* mover = nullptr;
  // Sets both pointers; the brain is dereferenced below without a check and relies on this call
  // having come first.
  GameObject& player = build_body(scene, world, brain, mover);
  world.player = Ref<GameObject>(player);

  GameObject& manager_object = build::object(scene, "Camera_Manager");
  Camera_Manager& cameras = manager_object.add_component<Camera_Manager>();
  cameras.camera1 = world.cameras["Camera1"];
  cameras.camera2 = world.cameras["Camera2"];
  cameras.camera3 = world.cameras["Camera3"];
  cameras.camera_nest = world.cameras["Camera_Nest"];
  // The manager and the brain refer to each other, so both must exist before either link is made;
  // the other half is set a few lines below.
  cameras.player = Ref<Player_Brain>(*brain);
  cameras.camer_nest_target_tex = "nest_view";
  cameras.camer_offest_normanl = Vec3(0.f, 1.2f, -3.6f);
  // The queen's offset is higher and further back than the normal one, in keeping with a model 1.3
  // times the worker's length.
  cameras.camer_offest_queen = Vec3(0.f, 1.6f, -4.6f);
  brain->camera_manager = Ref<Camera_Manager>(cameras);
  give_cameras_motion(world, player);

  // Lights are optional. The component sits on the lights' object and needs the player to be told
  // which one it reacts to.
  if (world.lights) world.lights->add_component<LighScipt>().player = Ref<GameObject>(player);
  GameObject& ambience = build::object(scene, "Ambience");
  auto& sound = ambience.add_component<AudioSource>(std::string(AudioClips::kAmbient));
  sound.loop = true;
  sound.play_on_awake = true;
  sound.set_volume(0.5f);
  // Placed on the same object as the audio source it goes with, and given the player as its
  // reference.
  ambience.add_component<AtmoSound>().player = Ref<GameObject>(player);

  // Comes last, because the buttons capture Refs to the brain and the camera manager, and the
  // screen's handles are written into the finished brain.
  build_screen(scene, world, *brain, cameras);
}

}  // namespace myrmex
