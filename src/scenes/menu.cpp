/*
 * Assembles the menu scene: a stage with one model per species, a canvas with the start, saves,
 * new game, settings and about panels, a second canvas for choosing the species, and the loading
 * screen. The panel builders store their widgets in the UI_Controller's references and bind
 * buttons to its methods, while loading a game and leaving the species screen go to Scene_Manager.
 * build_menu_scene() therefore makes both components, and the Data_Manager they share, before it
 * calls those builders.
 */
#include "scenes/menu.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/physics/layers.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/widgets.h"
#include "persistence/data_manager.h"
#include "persistence/loader.h"
#include "player/animator_object.h"
#include "presentation/ant_selector.h"
#include "presentation/loading_screen.h"
#include "presentation/on_destroy_manager.h"
#include "presentation/performance_manager.h"
#include "presentation/scene_manager.h"
#include "presentation/select_save.h"
#include "presentation/ui_controller.h"
#include "scenes/build_helpers.h"
#include "scenes/loading_screen.h"
#include "scenes/settings_screen.h"
#include "scenes/species.h"
#include "scenes/ui_builder.h"

namespace myrmex {

namespace {

using namespace ui_colours;

constexpr Vec4 kBackdrop{0.07f, 0.06f, 0.05f, 1.f};
constexpr Vec4 kEntry{0.30f, 0.26f, 0.21f, 0.95f};
constexpr Vec4 kField{0.95f, 0.93f, 0.88f, 1.f};

// A button whose action runs on a component only while it is alive.
template <class T>
std::function<void()> on(T& component, void (T::*op)()) {
  // The Ref is looked up on each press, not once here, because the target may be destroyed in
  // between. T comes from the component, so one helper serves UI_Controller, Scene_Manager and
  // Ant_Selector.
  return [target = Ref<T>(component), op] {
    if (T* t = target.get()) (t->*op)();
  };
}

// The stage: a camera looking at a turning model of each species, one shown at a time.
std::vector<Ref<GameObject>> build_stage(Scene& scene) {
  // From 3.4 behind the models and tilted 14 degrees down, the line of sight drops 3.4 * tan(14°),
  // about 0.85, on its way to them. It starts at 1.1 and so meets them about 0.25 above the
  // ground.
  GameObject& camera =
      build::object(scene, "Menu_Camera", nullptr, {{0.f, 1.1f, -3.4f}, {14.f, 0.f, 0.f}});
  Camera& view = camera.add_component<Camera>();
  view.field_of_view = 40.f;
  view.near_clip_plane = 0.05f;
  view.far_clip_plane = 50.f;
  view.background_color = {0.16f, 0.20f, 0.14f, 1.f};
  // A directional light shines the same way everywhere, so only the rotation matters and the
  // position can stay at the origin.
  GameObject& sun =
      build::object(scene, "Menu_Light", nullptr, {{0.f, 0.f, 0.f}, {45.f, 30.f, 0.f}});
  Light& light = sun.add_component<Light>();
  light.type = LightType::Directional;
  light.intensity = 1.f;
  // Centred half its 0.04 thickness below zero, so the top face of a unit box lies at y = 0, the
  // height the models are placed at.
  GameObject& ground =
      build::object(scene, "Menu_Ground", nullptr,
                    {{0.f, -0.02f, 0.f}, {0.f, 0.f, 0.f}, Vec3(60.f, 0.04f, 60.f)});
  build::renderer(ground, "box", {0.30f, 0.26f, 0.18f, 1.f});

  std::vector<Ref<GameObject>> models;
  for (const SpeciesLook& s : kSpecies) {
    const std::string mesh = s.eight_legs ? "spider" : "ant";
    // the stage shows the worker a little larger than life
    const float size = 1.2f / s.worker_length;
    // Scale times worker_length is 1.2 for each species: a length of 0.8 gives a scale of 1.5, a
    // length of 0.6 gives 2. Species of different sizes thus fill the view alike.
    GameObject& model = build::object(scene, "Menu_Model_" + std::string(s.name), nullptr,
                                      {{-0.15f, 0.f, 0.f}, {0.f, 150.f, 0.f}, Vec3(size)});
    model.add_component<Animator>();
    model.add_component<Animator_Object>();
    auto& body = model.add_component<SkinnedMeshRenderer>(mesh);
    body.color = s.body;
    body.bounds_extents = Vec3(0.4f, 0.3f, 0.6f);
    model.add_component<Model_Turner>();
    models.emplace_back(model);
  }
  return models;
}

// The entry template: a button with its label as the first child.
GameObject& save_entry(UiBuilder& ui, Transform& content) {
  Button& b = ui.button("Save_Entry", content, {{0.5f, 1.f}, {0.f, -24.f}, {360.f, 40.f}}, "",
                        Key::None, {}, kEntry, 20);
  b.game_object().add_component<Select_Save>().btn = Ref<Button>(b);
  return b.game_object();
}

Dropdown& dropdown(UiBuilder& ui, Transform& parent, const std::string& name, float y,
                   const std::vector<std::string>& options) {
  GameObject& o = ui.panel(name, parent, {{0.5f, 1.f}, {70.f, y}, {300.f, 38.f}}, kField);
  Dropdown& d = o.add_component<Dropdown>();
  Text& caption = ui.text(name + "_Caption", o.transform(), RectTransform::stretched(6.f), "", 18,
                          kTextDark, TextAlignment::MiddleLeft);
  d.caption_text = Ref<Text>(caption);
  d.set_options(options);
  // Runs after the caption and the options are both set, because the caption was created empty and
  // has to show the current option.
  d.refresh_shown_value();
  return d;
}

void label(UiBuilder& ui, Transform& parent, const std::string& name, float y,
           const std::string& words) {
  // Centred at -150 and 120 wide, a label ends at -90. The fields beside it are centred at 70 and
  // 300 wide, so they begin at -80, leaving a gap of 10. Label and field share the same y to form
  // a row.
  ui.text(name, parent, {{0.5f, 1.f}, {-150.f, y}, {120.f, 38.f}}, words, 18, kTextLight,
          TextAlignment::MiddleLeft);
}

void build_start_panel(UiBuilder& ui, Transform& root, UI_Controller& c) {
  GameObject& p =
      ui.titled_panel("Start_Panel", root, "Myrmex", {{0.f, 0.5f}, {200.f, 0.f}, {320.f, 380.f}});
  struct Entry {
    const char* name;
    const char* label;
    void (UI_Controller::*op)();
  };
  // One row per button, top to bottom; on() binds each op to the controller, so a new entry needs
  // only a method without arguments.
  const Entry entries[] = {{"Play_Button", "Play", &UI_Controller::show_game_save_panel},
                           {"Settings_Button", "Settings", &UI_Controller::show_settings_panel},
                           {"About_Button", "About", &UI_Controller::show_about_panel},
                           {"Quit_Button", "Quit", &UI_Controller::Quit}};
  float y = -90.f;
  for (const Entry& e : entries) {
    ui.button(e.name, p.transform(), {{0.5f, 1.f}, {0.f, y}, {240.f, 50.f}}, e.label, Key::None,
              on(c, e.op));
    // 50 of button and 16 of gap. The four sit at -90, -156, -222 and -288; a fifth would end at
    // -379, just inside the panel's height of 380.
    y -= 66.f;
  }
  c.start_panel = Ref<GameObject>(p);
}

// Splits its wiring between two components. The list, the chosen name, deletion and moving between
// panels belong to the UI_Controller; the error line belongs to Scene_Manager. The Continue button
// calls Scene_Manager, but the controller also holds the button and its label.
void build_saves_panel(UiBuilder& ui, Transform& root, UI_Controller& c, Scene_Manager& flow) {
  GameObject& p = ui.titled_panel("Save_Games_Panel", root, "Saved games",
                                  {{1.f, 0.5f}, {-250.f, 0.f}, {460.f, 560.f}});
  // the list's rows stop above the chosen game's name; more scroll into view
  GameObject& content = ui.node("Saves_Content", p.transform(),
                                {{0.5f, 1.f}, {-34.f, -60.f}, {370.f, 340.f}, {0.5f, 1.f}});
  c.saves_content = Ref<GameObject>(content);
  // Made before anything else goes under the content, so the template is its first child, the one
  // that fixed_children = 1 sets apart from the rows.
  c.saves_btn = Ref<GameObject>(save_entry(ui, content.transform()));
  ScrollList& list = content.add_component<ScrollList>();
  list.fixed_children = 1;  // the entry template
  // Read once from the controller, so changing entry_spacing after this leaves the list on the old
  // value.
  list.row_spacing = c.entry_spacing;
  // The same y as the template has in save_entry(), so the rows start where the template sits;
  // change both together.
  list.first_row_y = -24.f;
  Ref<ScrollList> scrolled(list);
  // Each call makes an action with its own step, -1 for Up and 1 for Down. The action outlives
  // this function, so it holds the Ref by value and looks the list up on each press.
  auto scroll_by = [scrolled](int rows) {
    return [scrolled, rows] {
      if (ScrollList* l = scrolled.get()) l->scroll(rows);
    };
  };
  // The scroll buttons line up with the ends of the list, which runs from -60 to -400: Up covers
  // -60 to -108 and Down covers -352 to -400. The content is shifted 34 to the left to make room
  // for them.
  list.up_button =
      Ref<Button>(ui.button("Saves_Up", p.transform(), {{1.f, 1.f}, {-40.f, -84.f}, {64.f, 48.f}},
                            "Up", Key::None, scroll_by(-1), kQuietButton, 16));
  list.down_button = Ref<Button>(ui.button("Saves_Down", p.transform(),
                                           {{1.f, 1.f}, {-40.f, -376.f}, {64.f, 48.f}}, "Down",
                                           Key::None, scroll_by(1), kQuietButton, 16));
  c.txt_save_name = Ref<Text>(
      ui.text("Selected_Name", p.transform(), {{0.5f, 0.f}, {0.f, 138.f}, {420.f, 30.f}}, "", 20));
  Button& start =
      ui.button("Continue_Button", p.transform(), {{0.5f, 0.f}, {-105.f, 84.f}, {200.f, 46.f}}, "",
                Key::None, on(flow, &Scene_Manager::load_new_scene));
  c.start_game = Ref<Button>(start);
  // Relies on the label being the button's first child, so a change to how UiBuilder::button()
  // orders its children has to be matched here. The label is created empty and is reached through
  // this reference.
  c.txt_selected_game =
      Ref<Text>(start.game_object().transform().child(0)->game_object().get_component<Text>());
  ui.button("Delete_Button", p.transform(), {{0.5f, 0.f}, {105.f, 84.f}, {200.f, 46.f}}, "Delete",
            Key::None, on(c, &UI_Controller::delete_selected_save_game), kQuietButton);
  ui.button("New_Game_Button", p.transform(), {{0.5f, 0.f}, {-105.f, 30.f}, {200.f, 46.f}},
            "New game", Key::None, on(c, &UI_Controller::show_new_game));
  ui.button("Saves_Back_Button", p.transform(), {{0.5f, 0.f}, {105.f, 30.f}, {200.f, 46.f}}, "Back",
            Key::None, on(c, &UI_Controller::show_start_panel), kQuietButton);
  Text& error = ui.text("Save_Error", p.transform(), {{0.5f, 0.f}, {0.f, 172.f}, {420.f, 30.f}}, "",
                        18, Vec4(1.f, 0.55f, 0.45f, 1.f));
  // Starts hidden. The Ref below is the handle by which Scene_Manager can fill it in and switch it
  // on.
  error.game_object().set_active(false);
  flow.txt_error = Ref<Text>(error);
  c.save_games_panel = Ref<GameObject>(p);
}

void build_new_game_panel(UiBuilder& ui, Transform& root, UI_Controller& c) {
  // The same rectangle as the saves panel, so showing both at once would put one on top of the
  // other.
  GameObject& p = ui.titled_panel("New_Game_Panel", root, "New game",
                                  {{1.f, 0.5f}, {-250.f, 0.f}, {460.f, 560.f}});
  Transform& t = p.transform();
  label(ui, t, "Name_Label", -80.f, "Name");
  GameObject& field =
      ui.panel("Name_Input", t, {{0.5f, 1.f}, {70.f, -80.f}, {300.f, 38.f}}, kField);
  InputField& input = field.add_component<InputField>();
  input.text_component =
      Ref<Text>(ui.text("Name_Input_Text", field.transform(), RectTransform::stretched(6.f), "", 18,
                        kTextDark, TextAlignment::MiddleLeft));
  input.placeholder = "Your colony's name";
  input.character_limit = 60;  // the name check tells the player past 40
  c.new_game_input = Ref<InputField>(input);

  label(ui, t, "Mode_Label", -140.f, "Mode");
  Dropdown& mode = dropdown(ui, t, "Mode_Dropdown", -140.f, {"Normal", "Sandbox"});
  // changeMode() takes the Dropdown itself, so the new index is ignored. Both Refs are checked
  // because the callback may run when either object is gone.
  mode.on_value_changed.add(c, [ui_ref = Ref<UI_Controller>(c), m = Ref<Dropdown>(mode)](int) {
    if (ui_ref && m) ui_ref->changeMode(*m);
  });
  label(ui, t, "Size_Label", -200.f, "World");
  // The option's index is the world size, since the labels come in the order of
  // Loader::kWorldSizes.
  Dropdown& size = dropdown(ui, t, "Size_Dropdown", -200.f, world_size_labels());
  size.on_value_changed.add(c, [ui_ref = Ref<UI_Controller>(c), s = Ref<Dropdown>(size)](int) {
    if (ui_ref && s) ui_ref->changeMode2(*s);
  });

  GameObject& hint = ui.panel("Name_Hint", t, {{0.5f, 1.f}, {0.f, -290.f}, {420.f, 90.f}},
                              Vec4(0.45f, 0.12f, 0.08f, 0.9f));
  ui.text("Name_Hint_Text", hint.transform(), RectTransform::stretched(8.f),
          "Name your game first: up to 40 letters, digits, spaces, - or _", 18);
  c.info_box = Ref<GameObject>(hint);

  ui.button("Start_New_Game_Button", t, {{0.5f, 0.f}, {-105.f, 30.f}, {200.f, 46.f}}, "Start",
            Key::None, on(c, &UI_Controller::start_saved_game));
  ui.button("Saved_Games_Button", t, {{0.5f, 0.f}, {105.f, 30.f}, {200.f, 46.f}}, "Saved games",
            Key::None, on(c, &UI_Controller::check_saves), kQuietButton);
  c.new_game_panel = Ref<GameObject>(p);
}

// The settings' own screen, with no terrain or cameras to set: it keeps the stored values.
GameObject& build_settings_panel(Scene& scene, Transform& root, UI_Controller& c) {
  GameObject& holder = scene.create("Menu_Settings", &root);
  // Created straight from the scene rather than through UiBuilder, so the layer and the
  // RectTransform are set by hand.
  holder.layer = layers::kUI;
  holder.add_component<RectTransform>(RectTransform::stretched());
  // over the save list, which stays open beside the start panel
  holder.add_component<Image>(Vec4(kBackdrop.r, kBackdrop.g, kBackdrop.b, 0.8f));
  // Has to exist before build_settings_screen(), which takes it by reference. The action passed
  // along with it leads back to the start panel.
  Performance_manager& manager = holder.add_component<Performance_manager>();
  c.stettings_panel = Ref<GameObject>(holder);
  build_settings_screen(scene, holder.transform(), manager,
                        on(c, &UI_Controller::show_start_panel));
  return holder;
}

void build_about_panel(UiBuilder& ui, Transform& root, UI_Controller& c) {
  GameObject& p =
      ui.titled_panel("About_Panel", root, "About", {{0.5f, 0.5f}, {0.f, 0.f}, {640.f, 420.f}});
  ui.text("About_Text", p.transform(), {{0.5f, 0.5f}, {0.f, 20.f}, {580.f, 260.f}},
          "Myrmex: one member of a colony among many.\n\nWalk the meadow and the nest, feed the "
          "brood, fight off insects and lead the ants near you. Three species share the "
          "game: two ants and a social spider.",
          20);
  // Bound to the same method as the start panel's About button, so show_about_panel() has to serve
  // for closing as well as opening.
  ui.button("About_Back_Button", p.transform(), {{0.5f, 0.f}, {0.f, 30.f}, {200.f, 46.f}}, "Back",
            Key::None, on(c, &UI_Controller::show_about_panel), kQuietButton);
  c.about_panel = Ref<GameObject>(p);
}

GameObject& build_selector(UiBuilder& ui, Scene& scene, Scene_Manager& flow,
                           const std::vector<Ref<GameObject>>& models) {
  // Its own canvas, ordered above the menu's 10, so that Scene_Manager can be given the two as
  // separate objects.
  GameObject& screen = ui.screen("Species_Screen", 20);
  Transform& root = screen.transform();
  ui.text("Species_Title", root, {{0.5f, 1.f}, {0.f, -50.f}, {800.f, 50.f}}, "Choose your species",
          36);
  Text& name = ui.text("Species_Name", root, {{0.5f, 0.f}, {0.f, 150.f}, {600.f, 44.f}}, "", 30);
  // on the stage, not the screen: the models turn on the menu before the screen is shown
  Ant_Selector& selector = scene.create("Species_Selector").add_component<Ant_Selector>();
  // Models and names are parallel lists. build_stage() and the loop below both walk kSpecies, so
  // index i means the same species in each; filtering or reordering one of them alone would put
  // the wrong name under a model.
  selector.ant_list = models;
  for (const SpeciesLook& s : kSpecies) selector.ant_list_name.emplace_back(s.name);
  selector.txt_ant_name = Ref<Text>(name);
  // Unlike the buttons of the panels above, this one and the next also get a key.
  ui.button("Species_Prev", root, {{0.5f, 0.f}, {-360.f, 150.f}, {150.f, 60.f}}, "<", Key::Left,
            on(selector, &Ant_Selector::prev), kQuietButton, 28);
  ui.button("Species_Next", root, {{0.5f, 0.f}, {360.f, 150.f}, {150.f, 60.f}}, ">", Key::Right,
            on(selector, &Ant_Selector::next), kQuietButton, 28);
  ui.button("Species_Play", root, {{0.5f, 0.f}, {110.f, 70.f}, {200.f, 50.f}}, "Play", Key::None,
            on(flow, &Scene_Manager::load_secene_final));
  ui.button("Species_Back", root, {{0.5f, 0.f}, {-110.f, 70.f}, {200.f, 50.f}}, "Back", Key::None,
            on(flow, &Scene_Manager::back), kQuietButton);
  // Play and Back act on Scene_Manager, which reaches the selector through this Ref.
  flow.selector = Ref<Ant_Selector>(selector);
  return screen;
}

}  // namespace

std::vector<std::string> world_size_labels() {
  static constexpr const char* kNames[] = {"Tiny", "Small", "Medium", "Big", "Huge", "Vast"};
  // Stops the build when a size is added without a name; the loop below would otherwise read past
  // the end of kNames.
  static_assert(std::size(kNames) == Loader::kWorldSizes.size());
  std::vector<std::string> labels;
  for (size_t i = 0; i < Loader::kWorldSizes.size(); ++i) {
    // The count comes from the table itself, so it follows any change there. If entry 2 had 300
    // foragers and 100 nest ants, its label would be "2 Medium (400 ants)".
    const WorldSize& w = Loader::kWorldSizes[i];
    std::string l = std::to_string(i) + " " + kNames[i] + " (" +
                    std::to_string(w.foragers + w.nest_ants) + " ants)";
    // Marks indices 4 and 5, the last two of six. The limit goes by position, not by ant count, so
    // inserting a size before them means moving it.
    if (i >= 4) l += ", large";
    labels.push_back(std::move(l));
  }
  return labels;
}

MenuScene build_menu_scene(Scene& scene, const std::filesystem::path& data_folder) {
  MenuScene menu;
  // first, so that it hands out the game's info before the others start
  GameObject& startup = scene.create("Menu_Startup");
  OnDestroyManager& startup_manager = startup.add_component<OnDestroyManager>();

  const std::vector<Ref<GameObject>> models = build_stage(scene);
  UiBuilder ui{scene};
  GameObject& main = ui.screen("Menu_Screen", 10);
  Transform& root = main.transform();
  // On an object outside the canvases it is given below, so switching one of them off leaves it
  // active. The UI_Controller, by contrast, lives on the main canvas.
  GameObject& flow_object = scene.create("Scene_Manager");
  Scene_Manager& flow = flow_object.add_component<Scene_Manager>();
  UI_Controller& c = main.add_component<UI_Controller>();
  c.folder = data_folder;
  c.scene_manager = Ref<Scene_Manager>(flow);
  // The name comes from Data_Manager's own constant, so a lookup by that constant finds this
  // object.
  GameObject& saver = scene.create(Data_Manager::kObjectName);
  Data_Manager& data = saver.add_component<Data_Manager>();
  // The same folder the controller was given, so both work on the same saved games.
  data.data_folder = data_folder;
  c.data = Ref<Data_Manager>(data);
  flow.data = Ref<Data_Manager>(data);

  // Children made later are drawn over earlier ones, so the settings panel has to come after the
  // saves panel it covers.
  build_start_panel(ui, root, c);
  build_saves_panel(ui, root, c, flow);
  build_new_game_panel(ui, root, c);
  build_settings_panel(scene, root, c);
  build_about_panel(ui, root, c);

  flow.player_camvs = Ref<GameObject>(main);
  flow.selector_canvas = Ref<GameObject>(build_selector(ui, scene, flow, models));
  // The subtitle is empty because no species has been chosen yet.
  flow.Load_Screen =
      Ref<GameObject>(build_loading_screen(scene, "Menu_Loading_Screen", "").game_object());

  // Set last although the component was added first: the controller and Scene_Manager did not
  // exist then. Both must be in place before the scene starts, as this component runs ahead of the
  // others.
  startup_manager.ui = Ref<UI_Controller>(c);
  startup_manager.scene_manager = Ref<Scene_Manager>(flow);
  menu.ui = Ref<UI_Controller>(c);
  menu.scene_manager = Ref<Scene_Manager>(flow);
  menu.main_screen = Ref<GameObject>(main);
  return menu;
}

}  // namespace myrmex
