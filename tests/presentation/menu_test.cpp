/*
 * Drives the main menu through its named buttons, fields and keys in a MenuSession and checks what
 * becomes visible, what lands in the game info and which scene opens. Saves are written to the
 * session's data directory before the menu opens, because the list is built from the files found
 * then. Scene index 0 is the menu itself, so an index that stays 0 means no game was started.
 * Several tests click through a whole sequence, with each step relying on the state the previous
 * one left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/widgets.h"
#include "presentation/ant_selector.h"
#include "support/menu_session.h"

namespace myrmex {
namespace {

using test::MenuSession;

// The files to put into the data directory and the labels the menu should make of them. An empty
// second list also means that the menu should open on the new game panel.
struct ListingCase {
  std::vector<std::string> files;
  std::vector<std::string> shown;  // in listing order
};

TEST(MenuSaves, OpensOnTheListWhenThereAreSavesAndOnTheNewGamePanelWhenNot) {
  const ListingCase cases[] = {
      {{}, {}},
      {{"notes.txt", "first_savegame.dat.bak"}, {}},
      {{"first_savegame.dat"}, {"first"}},
      // the pattern has no underscore: such a file is listed under its whole name
      {{"b_savegame.dat", "a_savegame.dat", "oldsavegame.dat"}, {"a", "b", "oldsavegame.dat"}},
  };
  for (const ListingCase& c : cases) {
    MenuSession menu;
    for (const std::string& file : c.files) menu.write_save(file, "1;0\n");
    menu.open_menu();
    std::vector<std::string> labels;
    for (GameObject* entry : menu.entries()) labels.push_back(menu.entry_label(*entry));
    EXPECT_EQ(labels, c.shown);
    EXPECT_EQ(menu.shown("Save_Games_Panel"), !c.shown.empty());
    EXPECT_EQ(menu.shown("New_Game_Panel"), c.shown.empty());
    EXPECT_FALSE(menu.shown("Save_Entry")) << "the template stays hidden";
    EXPECT_FALSE(menu.object("Continue_Button").get_component<Button>()->is_interactable())
        << "nothing is chosen yet";
  }
}

TEST(MenuSaves, SelectingTheSecondEntryMarksItGreenAndTheOthersNormal) {
  MenuSession menu;
  for (const char* file : {"a_savegame.dat", "b_savegame.dat", "c_savegame.dat"})
    menu.write_save(file, "2;0\n");
  menu.open_menu();
  // Read from the menu instead of being written out here. The check after it guards the test: if
  // both colours were equal, the comparison per entry would prove nothing.
  const Vec4 normal = menu.ui().btn_color;
  ASSERT_NE(normal, UI_Controller::kSelectedColour);
  std::vector<GameObject*> entries = menu.entries();
  ASSERT_EQ(entries.size(), 3u);
  // first another entry, so that the second's choice must also undo the first's colour
  ASSERT_TRUE(entries[0]->get_component<Button>()->click());
  ASSERT_TRUE(entries[1]->get_component<Button>()->click());
  const auto& children = menu.ui().saves_content->transform().children();
  // Child 0 is the hidden template, so the entry at position i is child i + 1, and the second
  // entry, the chosen one, is child 2.
  for (size_t child = 1; child < children.size(); ++child)
    EXPECT_EQ(children[child]->game_object().get_component<Image>()->color,
              child == 2 ? UI_Controller::kSelectedColour : normal)
        << child;
  EXPECT_EQ(menu.info().save_path, (menu.data.path() / "b_savegame.dat").string());
  EXPECT_FALSE(menu.info().new_game);
  EXPECT_EQ(menu.ui().txt_save_name->text, "b");
  EXPECT_EQ(menu.ui().txt_selected_game->text, "Play b");
  EXPECT_TRUE(menu.ui().start_game->is_interactable());
}

// More saves than the panel holds: the list shows what fits, inside its panel on a small and a
// large window, and scrolls by its buttons, the wheel and the chosen game's moves.
TEST(MenuSaves, ADozenSavesScrollInsideTheirPanel) {
  const std::string names = "abcdefghijkl";
  for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1280, 720}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    MenuSession menu;
    Screen& screen = menu.engine.services().get<Screen>();
    // The window size is set before the menu opens, so the list works out its rows and rectangles
    // for this size.
    screen.width = width;
    screen.height = height;
    for (char name : names) menu.write_save(std::string(1, name) + "_savegame.dat", "1;0\n");
    menu.open_menu();
    ASSERT_EQ(menu.entries().size(), names.size());
    const ScrollList& list = *menu.ui().saves_content->get_component<ScrollList>();
    const Rect panel = RectTransform::screen_rect_of(menu.object("Save_Games_Panel"));
    const Rect content = RectTransform::screen_rect_of(*menu.ui().saves_content);
    // the labels of the shown entries, each checked to lie inside the list and its panel
    auto shown = [&] {
      // The labels are single letters, so joining those of the active entries gives a piece of the
      // alphabet string that can be compared directly with a substring of names.
      std::string labels;
      for (GameObject* entry : menu.entries()) {
        if (!entry->active_in_hierarchy()) continue;
        const Rect r = RectTransform::screen_rect_of(*entry);
        for (Vec2 corner : {r.min, r.max()}) {
          EXPECT_TRUE(content.contains(corner) && panel.contains(corner))
              << menu.entry_label(*entry);
        }
        labels += menu.entry_label(*entry);
      }
      return labels;
    };
    const int rows = list.rows_shown();
    // Guards the steps below: the list must hold a few rows, but fewer than the twelve saves, or
    // there would be nothing to scroll.
    ASSERT_GT(rows, 2);
    ASSERT_LT(rows, static_cast<int>(names.size()));
    EXPECT_EQ(shown(), names.substr(0, rows));
    EXPECT_FALSE(menu.object("Saves_Up").get_component<Button>()->is_interactable());

    // Twelve clicks are more than the list needs to reach its end. The result of the click is left
    // unchecked because the button turns itself off there and the surplus clicks are refused.
    for (size_t i = 0; i < names.size(); ++i) menu.click("Saves_Down");
    EXPECT_EQ(shown(), names.substr(names.size() - rows)) << "stops at the last entry";
    EXPECT_FALSE(menu.object("Saves_Down").get_component<Button>()->is_interactable());

    // the wheel over the list, one notch towards the top; over another place it does nothing
    Input& input = menu.scene().service<Input>();
    input.set_mouse_position(content.center());
    input.scroll({0.f, 1.f});
    menu.frames(1);
    // The window of rows starts one entry earlier. With 5 rows, for instance, the end of the list
    // shows h to l and one notch up shows g to k.
    EXPECT_EQ(shown(), names.substr(names.size() - rows - 1, rows));
    // Just outside the panel's corner, so the same wheel notch must leave the rows as they were.
    input.set_mouse_position(panel.min - Vec2(5.f));
    input.scroll({0.f, 1.f});
    menu.frames(1);
    EXPECT_EQ(shown(), names.substr(names.size() - rows - 1, rows));

    // choosing with the keys scrolls the chosen game into view, at either end
    menu.tap(Key::Down);
    EXPECT_EQ(menu.ui().txt_save_name->text, "a") << "the first, with nothing chosen yet";
    EXPECT_EQ(shown(), names.substr(0, rows));
    // Eleven presses lead from a to l. On the way the choice leaves the rows shown at first, so
    // the list has to scroll along with it.
    for (size_t i = 1; i < names.size(); ++i) menu.tap(Key::Down);
    EXPECT_EQ(menu.ui().txt_save_name->text, "l");
    EXPECT_EQ(shown(), names.substr(names.size() - rows));
    EXPECT_EQ(menu.entries().back()->get_component<Image>()->color, UI_Controller::kSelectedColour);
  }
}

TEST(MenuSaves, ContinuingReopensTheSceneTheSaveNamesWhateverTheSelectorShows) {
  MenuSession menu;
  menu.write_save("web_savegame.dat", "3;1\n");
  menu.open_menu();
  // Moves the selector to its second model. The save names scene 3, which belongs to the last one,
  // so a scene taken from the selector would not match.
  menu.ui().scene_manager->selector->next();  // the selector is not asked
  ASSERT_TRUE(menu.entries()[0]->get_component<Button>()->click());
  ASSERT_TRUE(menu.click("Continue_Button"));
  EXPECT_EQ(menu.engine.scene_index(), 3);
}

TEST(MenuSaves, ASaveThatNamesNoGameSceneKeepsTheMenuAndSaysSo) {
  // Three ways for the first field to be unusable: not a number, a number with no game scene
  // behind it, and 0, which is the menu.
  for (const char* header : {"spider;0\n", "7;0\n", "0;0\n"}) {
    MenuSession menu;
    menu.write_save("bad_savegame.dat", header);
    menu.open_menu();
    ASSERT_TRUE(menu.entries()[0]->get_component<Button>()->click());
    // Whether the click is accepted is left open; what counts is that the menu stays, no loading
    // screen appears and the error is shown.
    menu.click("Continue_Button");
    EXPECT_EQ(menu.engine.scene_index(), 0) << header;
    EXPECT_FALSE(menu.shown("Menu_Loading_Screen")) << header;
    EXPECT_TRUE(menu.shown("Menu_Screen")) << header;
    EXPECT_TRUE(menu.shown("Save_Error")) << header;
  }
}

TEST(MenuSaves, DeleteRemovesTheFileRebuildsTheListAndClearsTheChoice) {
  MenuSession menu;
  menu.write_save("a_savegame.dat", "1;0\n");
  menu.write_save("b_savegame.dat", "1;0\n");
  menu.open_menu();
  // The entries are asked for anew before each use. A delete rebuilds the list, so an entry
  // pointer kept from before it must not be used afterwards.
  ASSERT_TRUE(menu.entries()[0]->get_component<Button>()->click());
  ASSERT_TRUE(menu.click("Delete_Button"));
  EXPECT_FALSE(std::filesystem::exists(menu.data.path() / "a_savegame.dat"));
  EXPECT_TRUE(std::filesystem::exists(menu.data.path() / "b_savegame.dat"));
  ASSERT_EQ(menu.entries().size(), 1u);
  EXPECT_EQ(menu.entry_label(*menu.entries()[0]), "b");
  // The path of the deleted game must go as well, or Continue would still point to a file that no
  // longer exists.
  EXPECT_TRUE(menu.info().save_path.empty());
  EXPECT_FALSE(menu.click("Continue_Button")) << "nothing left to continue";
  EXPECT_EQ(menu.engine.scene_index(), 0);
  // a second delete with nothing chosen deletes nothing
  ASSERT_TRUE(menu.click("Delete_Button"));
  // The Delete button still accepts a click with nothing chosen, so it is the empty choice that
  // has to protect the remaining file.
  EXPECT_TRUE(std::filesystem::exists(menu.data.path() / "b_savegame.dat"));
  // the last one gone, the menu turns to a new game
  ASSERT_TRUE(menu.entries()[0]->get_component<Button>()->click());
  ASSERT_TRUE(menu.click("Delete_Button"));
  EXPECT_TRUE(menu.entries().empty());
  EXPECT_TRUE(menu.shown("New_Game_Panel"));
  EXPECT_FALSE(menu.shown("Save_Games_Panel"));
}

TEST(MenuNewGame, ANameThatCannotBeAFileShowsTheHintAndStays) {
  // Nothing typed, only blanks, a directory name, and names with separators that would lead out of
  // the data directory or into another one.
  for (const char* typed : {"", "   ", "..", "../../etc", "a/b"}) {
    MenuSession menu;
    menu.open_menu();
    menu.ui().new_game_input->set_text(typed);
    ASSERT_TRUE(menu.click("Start_New_Game_Button"));
    EXPECT_TRUE(menu.shown("Name_Hint")) << typed;
    EXPECT_FALSE(menu.shown("Species_Screen")) << typed;
    EXPECT_EQ(menu.engine.scene_index(), 0);
    // Checks the directory and not just the hint: a refused name must not leave a file behind.
    EXPECT_TRUE(std::filesystem::is_empty(menu.data.path()));
  }
}

TEST(MenuNewGame, NameModeSizeAndSpeciesReachTheGameScene) {
  MenuSession menu;
  menu.open_menu();
  InputField& name = *menu.ui().new_game_input;
  // Typed the way a player would: the field takes the focus, receives the text and loses the focus
  // again. The blanks around the name must be gone by the end, where the file is
  // first_savegame.dat.
  name.focus();
  name.type(" first ");
  name.blur();
  ASSERT_TRUE(menu.object("Mode_Dropdown").get_component<Dropdown>()->choose(1));
  // A first choice that is replaced by 2 after coming back from the species screen. The final
  // check on size therefore shows that the last choice counts, while the mode chosen before the
  // detour is kept.
  ASSERT_TRUE(menu.object("Size_Dropdown").get_component<Dropdown>()->choose(5));
  EXPECT_NE(menu.object("Size_Dropdown").get_component<Dropdown>()->caption().find("large"),
            std::string::npos);
  ASSERT_TRUE(menu.click("Start_New_Game_Button"));
  EXPECT_TRUE(menu.shown("Species_Screen"));
  EXPECT_FALSE(menu.shown("Menu_Screen"));
  // back and forth: the species screen returns to the menu and is reached again
  ASSERT_TRUE(menu.click("Species_Back"));
  EXPECT_TRUE(menu.shown("Menu_Screen"));
  ASSERT_TRUE(menu.object("Size_Dropdown").get_component<Dropdown>()->choose(2));
  ASSERT_TRUE(menu.click("Start_New_Game_Button"));
  ASSERT_TRUE(menu.click("Species_Prev"));  // from the first to the last: species 3
  ASSERT_TRUE(menu.click("Species_Play"));
  // Scenes are counted from 1 for the species because 0 is the menu: the last model has index 2
  // and opens scene 3.
  EXPECT_EQ(menu.engine.scene_index(), 3);
  const Game_Info& info = menu.info();
  EXPECT_TRUE(info.new_game);
  EXPECT_EQ(info.mode, 1);
  EXPECT_EQ(info.size, 2);
  EXPECT_EQ(info.save_path, (menu.data.path() / "first_savegame.dat").string());
}

TEST(MenuSpecies, TheSelectorWrapsBothWaysShowingOneModelAndItsName) {
  MenuSession menu;
  menu.open_menu();
  Ant_Selector& selector = *menu.ui().scene_manager->selector;
  ASSERT_EQ(selector.ant_list.size(), 3u);
  // Checks the index, the name and the active flag of each model, so an old model left visible
  // beside the new one fails as well.
  auto expect_only = [&](int index) {
    EXPECT_EQ(selector.current_index, index);
    for (size_t i = 0; i < selector.ant_list.size(); ++i)
      EXPECT_EQ(selector.ant_list[i]->active_self(), static_cast<int>(i) == index) << i;
    EXPECT_EQ(selector.txt_ant_name->text, selector.ant_list_name[static_cast<size_t>(index)]);
  };
  expect_only(0);
  // Three steps forward go once round and end at 0, which is where the backward steps start; their
  // first step must then wrap from 0 to 2.
  const int steps_next[] = {1, 2, 0};
  for (int expected : steps_next) {
    selector.next();
    expect_only(expected);
  }
  const int steps_prev[] = {2, 1, 0};
  for (int expected : steps_prev) {
    selector.prev();
    expect_only(expected);
  }
}

TEST(MenuPanels, ButtonsShowAndHideThePanels) {
  MenuSession menu;
  menu.open_menu();
  EXPECT_TRUE(menu.shown("Start_Panel"));
  EXPECT_FALSE(menu.shown("Settings_Panel"));
  EXPECT_FALSE(menu.shown("About_Panel"));
  EXPECT_FALSE(menu.shown("Name_Hint"));
  EXPECT_FALSE(menu.shown("Species_Screen"));
  EXPECT_FALSE(menu.shown("Menu_Loading_Screen"));
  ASSERT_TRUE(menu.click("Settings_Button"));
  EXPECT_TRUE(menu.shown("Settings_Panel"));
  EXPECT_FALSE(menu.shown("Start_Panel"));
  ASSERT_TRUE(menu.click("Settings_Back"));
  EXPECT_FALSE(menu.shown("Settings_Panel"));
  EXPECT_TRUE(menu.shown("Start_Panel"));
  ASSERT_TRUE(menu.click("About_Button"));
  EXPECT_TRUE(menu.shown("About_Panel"));
  EXPECT_FALSE(menu.shown("Start_Panel"));
  ASSERT_TRUE(menu.click("About_Back_Button"));
  EXPECT_FALSE(menu.shown("About_Panel"));
  EXPECT_TRUE(menu.shown("Start_Panel"));
  ASSERT_TRUE(menu.click("Play_Button"));
  EXPECT_FALSE(menu.shown("Start_Panel"));
  // A hidden button refuses the click, so click returns false and no quit is requested. The start
  // panel has to be shown again before the same button works.
  EXPECT_FALSE(menu.click("Quit_Button")) << "hidden with the start panel";
  EXPECT_FALSE(menu.engine.quit_requested());
  menu.ui().show_start_panel();
  ASSERT_TRUE(menu.click("Quit_Button"));
  EXPECT_TRUE(menu.engine.quit_requested());
}

}  // namespace
}  // namespace myrmex
