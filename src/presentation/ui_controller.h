#pragma once
// UI_Controller: the main menu's panels and its save slots. It lists the save files of the data
// folder as entries under `saves_content` (scrolled when it has a ScrollList, the chosen entry
// kept in view), selects, continues and deletes one, and starts a new game under a checked name,
// mode and world size through the scene flow (Scene_Manager).

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace myrmex {

class Button;
class Data_Manager;
class Dropdown;
class Game_Info;
class InputField;
class Scene_Manager;
class ScrollList;
class Text;

class UI_Controller final : public ComponentOf<UI_Controller> {
 public:
  static constexpr Vec4 kSelectedColour{0.f, 1.f, 0.f, 1.f};
  static constexpr const char* kNothingChosen = "Choose a game";

  Ref<Data_Manager> data;
  Ref<Scene_Manager> scene_manager;
  Ref<GameObject> save_games_panel;
  Ref<GameObject> new_game_panel;
  Ref<GameObject> start_panel;
  Ref<GameObject> stettings_panel;
  Ref<GameObject> about_panel;
  Ref<GameObject> info_box;       // tells the player which names a game may have
  Ref<GameObject> saves_content;  // its first child stays, the entries follow it
  Ref<GameObject> saves_btn;      // the entry template: a Button, a Select_Save, a Text child
  Ref<Game_Info> info;
  Ref<Button> start_game;
  Ref<Text> txt_save_name;
  Ref<Text> txt_selected_game;
  Ref<InputField> new_game_input;
  Vec4 btn_color{1.f};
  std::vector<std::string> saves;  // file names in the data folder, in listing order
  int current_mode = 0;
  int cuurent_size = 0;
  std::filesystem::path folder;  // the data folder the saves lie in
  float entry_spacing = 48.f;    // the list stands its entries one under the other

  void start() override;
  // Up and Down choose the game above or below the chosen one in the list.
  void update() override;

  void check_saves();
  void set_save_path(int i);
  void delete_selected_save_game();
  void new_game_path();
  void changeMode(const Dropdown& dropdown);
  void changeMode2(const Dropdown& dropdown);
  void start_saved_game();

  void show_start_panel();
  void show_settings_panel();
  void show_about_panel();
  void show_game_save_panel();
  void show_new_game();
  void Quit();

  void visit_refs(RefVisitor& visit) override;

 private:
  // No game is chosen: nothing to continue.
  void clear_selection();
  std::string typed_name() const;
  ScrollList* save_list() const;

  int selected_ = -1;  // index in `saves` of the chosen game
};

}  // namespace myrmex
