/*
 * Keeps the menu's list, its selection and the shared Game_Info in step. start fills the list
 * through check_saves, which gives every entry its index in saves; a click or an arrow key then
 * goes through set_save_path, which records the file in info and enables the start button.
 * Starting a new game instead writes the typed name, size and mode to info before the scene flow
 * loads the next scene. An index is only meaningful for the current listing, so the selection is
 * cleared before a relisting that follows a deletion.
 */
#include "presentation/ui_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/files/data_folder.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/widgets.h"
#include "persistence/game_info.h"
#include "persistence/game_name.h"
#include "presentation/on_destroy_manager.h"
#include "presentation/scene_manager.h"
#include "presentation/select_save.h"

namespace myrmex {

void UI_Controller::start() {
  if (!info) info = Ref<Game_Info>(find_or_make_game_info(scene()));
  // The template's own colour is what unselected entries return to; without an Image btn_color
  // keeps its default.
  if (saves_btn)
    if (Image* image = saves_btn->get_component<Image>()) btn_color = image->color;
  // nothing is chosen yet, whatever the info kept from the last game
  if (start_game) start_game->interactable = false;
  if (txt_selected_game) txt_selected_game->text = kNothingChosen;
  check_saves();
  set_shown(stettings_panel, false);
  set_shown(info_box, false);
  set_shown(about_panel, false);
}

// Rebuilds the entries from the folder's present content. It does not touch selected_, so a caller
// whose listing may have changed must clear the selection first.
void UI_Controller::check_saves() {
  set_shown(saves_btn, true);
  saves.clear();
  if (GameObject* content = saves_content.get()) {
    // A copy is walked because set_parent changes the child list during the loop. Child 0 is
    // skipped, so the content object must have at least that one child.
    std::vector<Transform*> old(content->transform().children().begin() + 1,
                                content->transform().children().end());
    for (Transform* entry : old) {
      // out of the list at once, so that child i + 1 is entry i from now on
      entry->game_object().set_active(false);
      entry->set_parent(nullptr, false);
      scene().destroy(entry->game_object());
    }
  }
  // With no folder set the list stays empty, which leads to the new-game panel below.
  if (!folder.empty()) saves = DataFolder(folder).list("*savegame.dat");
  if (GameObject* content = saves_content.get(); content && saves_btn) {
    for (size_t i = 0; i < saves.size(); ++i) {
      GameObject& entry = scene().instantiate(*saves_btn, &content->transform());
      entry.transform().set_local_scale(Vec3(1.f));
      // Offsets grow from the template's position: with a spacing of 48, entry 0 stays in place
      // and entry 2 lies 96 lower.
      if (auto* rect = entry.get_component<RectTransform>())
        rect->position.y -= entry_spacing * static_cast<float>(i);
      if (Select_Save* select = entry.get_component<Select_Save>()) {
        select->ui = Ref<UI_Controller>(*this);
        select->i = static_cast<int>(i);
      }
      if (Transform* label = entry.transform().child(0))
        if (Text* text = label->game_object().get_component<Text>())
          text->text = shown_save_name(saves[i]);
    }
  }
  if (ScrollList* list = save_list()) list->layout();
  log_info("the menu lists {} saved games", saves.size());
  set_shown(save_games_panel, !saves.empty());
  set_shown(new_game_panel, saves.empty());
  set_shown(saves_btn, false);
}

// An index outside the listing or a missing info returns before anything changes, so the labels,
// the highlight and info keep describing the same game.
void UI_Controller::set_save_path(int i) {
  if (i < 0 || i >= static_cast<int>(saves.size()) || !info) return;
  const std::string& file = saves[static_cast<size_t>(i)];
  info->save_path = (folder / file).string();
  info->new_game = false;
  if (start_game) start_game->interactable = true;
  const std::string name = shown_save_name(file);
  if (txt_save_name) txt_save_name->text = name;
  if (txt_selected_game) txt_selected_game->text = "Play " + name;
  selected_ = i;
  if (ScrollList* list = save_list()) list->show_row(i);
  if (GameObject* content = saves_content.get()) {
    const auto& entries = content->transform().children();
    // Entries start at child 1, so choosing i = 2 colours child 3 and gives the others btn_color,
    // which also removes the previous highlight.
    for (size_t child = 1; child < entries.size(); ++child)
      if (Image* image = entries[child]->game_object().get_component<Image>())
        image->color = child == static_cast<size_t>(i) + 1 ? kSelectedColour : btn_color;
  }
}

void UI_Controller::update() {
  if (saves.empty() || !shown(save_games_panel)) return;
  const Input& input = scene().service<Input>();
  // Down wins when both keys go down in the same frame.
  const int step = input.get_key_down(Key::Down) ? 1 : input.get_key_down(Key::Up) ? -1 : 0;
  if (step == 0) return;
  const int last = static_cast<int>(saves.size()) - 1;
  // With three saves last is 2. With nothing chosen, Down picks 0 and Up picks 2; from 2, Down
  // stays at 2, as the ends do not wrap. The empty check above keeps last from being negative,
  // which clamp needs.
  set_save_path(selected_ < 0 ? (step > 0 ? 0 : last) : std::clamp(selected_ + step, 0, last));
}

ScrollList* UI_Controller::save_list() const {
  return saves_content ? saves_content->get_component<ScrollList>() : nullptr;
}

// Setting new_game along with the empty path also makes delete_selected_save_game do nothing until
// a game is chosen again.
void UI_Controller::clear_selection() {
  selected_ = -1;
  if (info) {
    info->save_path.clear();
    info->new_game = true;
  }
  if (start_game) start_game->interactable = false;
  if (txt_save_name) txt_save_name->text.clear();
  if (txt_selected_game) txt_selected_game->text = kNothingChosen;
}

void UI_Controller::delete_selected_save_game() {
  // new_game guards the case where save_path came from a typed name rather than from the list.
  if (!info || info->new_game || info->save_path.empty()) return;
  const std::filesystem::path path(info->save_path);
  // only a file this menu listed, in its own folder
  const std::string file = path.filename().string();
  if (path == folder / file && std::find(saves.begin(), saves.end(), file) != saves.end())
    if (FileResult removed = DataFolder(folder).remove(file); !removed)
      log_error("error: cannot delete {}: {}", file, removed.error);
  // This runs even if the removal failed: the selection is dropped first because later files move
  // up an index, then the folder is read again, so a file that is still there reappears.
  clear_selection();
  check_saves();
}

std::string UI_Controller::typed_name() const {
  return new_game_input ? new_game_input->text() : std::string();
}

// A name that save_path_for refuses leaves save_path unchanged, but new_game is set either way.
void UI_Controller::new_game_path() {
  if (info) {
    if (auto path = save_path_for(folder, typed_name())) info->save_path = path->string();
    info->new_game = true;
  }
}

void UI_Controller::changeMode(const Dropdown& dropdown) {
  current_mode = dropdown.value();
}

void UI_Controller::changeMode2(const Dropdown& dropdown) {
  cuurent_size = dropdown.value();
}

// Starts a new game under the typed name, not the one chosen in the list. A refused name only
// opens the info box and leaves info untouched.
void UI_Controller::start_saved_game() {
  const auto path = save_path_for(folder, typed_name());
  if (!path) {
    set_shown(info_box, true);
    return;
  }
  set_shown(info_box, false);
  if (!info) return;
  // All choices must be in info before load_new_scene is called.
  info->save_path = path->string();
  info->new_game = true;
  info->size = cuurent_size;
  info->mode = current_mode;
  if (scene_manager) scene_manager->load_new_scene();
}

void UI_Controller::show_start_panel() {
  set_shown(start_panel, true);
  set_shown(stettings_panel, false);
}

void UI_Controller::show_settings_panel() {
  set_shown(start_panel, false);
  set_shown(stettings_panel, true);
}

// Each panel flips by its own state, so a second call undoes the first.
void UI_Controller::show_about_panel() {
  set_shown(start_panel, !shown(start_panel));
  set_shown(about_panel, !shown(about_panel));
}

void UI_Controller::show_game_save_panel() {
  set_shown(start_panel, false);
}

void UI_Controller::show_new_game() {
  set_shown(new_game_panel, true);
  set_shown(save_games_panel, false);
}

void UI_Controller::Quit() {
  if (Engine* engine = scene().engine()) engine->quit();
}

void UI_Controller::visit_refs(RefVisitor& visit) {
  visit(data);
  visit(scene_manager);
  visit(save_games_panel);
  visit(new_game_panel);
  visit(start_panel);
  visit(stettings_panel);
  visit(about_panel);
  visit(info_box);
  visit(saves_content);
  visit(saves_btn);
  visit(info);
  visit(start_game);
  visit(txt_save_name);
  visit(txt_selected_game);
  visit(new_game_input);
}

}  // namespace myrmex
