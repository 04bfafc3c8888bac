// A saved game the menu can open but the game cannot load: the loading screen says why and offers
// two ways out, back to the main menu (button or Enter) and Quit (button or Esc). The file is
// left as it was either way.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/ui/widgets.h"
#include "persistence/loader.h"
#include "presentation/load_failure.h"
#include "support/menu_session.h"

namespace myrmex {
namespace {

using test::MenuSession;

// Its first field names scene 1, so the menu opens the game; the mode does not parse.
constexpr const char* kBroken = "1;zzz\np;1;2;3;1;1\n";

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Continues the broken game from the menu, until its error is on the screen.
bool open_the_broken_game(MenuSession& menu) {
  menu.write_save("broken_savegame.dat", kBroken);
  menu.open_menu();
  if (menu.entries().empty() || !menu.entries()[0]->get_component<Button>()->click() ||
      !menu.click("Continue_Button"))
    return false;
  menu.frames(1);
  if (menu.engine.scene_index() != 1 || !menu.finish_loading()) return false;
  const Load_Failure* failure = menu.scene().find_component<Load_Failure>();
  return failure && failure->shown() && menu.shown("Load_Error_Menu") &&
         menu.shown("Load_Error_Quit");
}

TEST(LoadFailure, TheErrorScreenLeadsBackToTheMenuWithTheFileUntouched) {
  struct Case {
    const char* name;
    std::function<void(MenuSession&)> leave;
  };
  const Case cases[] = {
      {"the menu button", [](MenuSession& m) { EXPECT_TRUE(m.click("Load_Error_Menu")); }},
      {"Enter", [](MenuSession& m) { m.tap(Key::Return); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuSession menu;
    ASSERT_TRUE(open_the_broken_game(menu));
    c.leave(menu);
    menu.frames(2);
    ASSERT_EQ(menu.engine.scene_index(), 0);
    EXPECT_FALSE(menu.engine.quit_requested());
    ASSERT_EQ(menu.entries().size(), 1u);
    EXPECT_EQ(menu.entry_label(*menu.entries()[0]), "broken");
    EXPECT_FALSE(menu.object("Continue_Button").get_component<Button>()->is_interactable())
        << "the failed game is not still chosen";
    EXPECT_EQ(read_file(menu.data.path() / "broken_savegame.dat"), kBroken);
  }
}

TEST(LoadFailure, QuitStillEndsTheGame) {
  MenuSession menu;
  ASSERT_TRUE(open_the_broken_game(menu));
  EXPECT_TRUE(menu.click("Load_Error_Quit"));
  EXPECT_TRUE(menu.engine.quit_requested());
  EXPECT_EQ(read_file(menu.data.path() / "broken_savegame.dat"), kBroken);
}

}  // namespace
}  // namespace myrmex
