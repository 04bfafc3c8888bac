#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "presentation/ui_manager.h"
#include "support/menu_session.h"

namespace myrmex {
namespace {

// Resident memory of this process, in bytes.
size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  size_t total = 0, resident = 0;
  statm >> total >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// One round trip as a player makes it: a new game from the menu, into the game scene, and out
// again through the pause dialog's leave without saving.
void menu_to_game_to_menu(test::MenuSession& menu) {
  ASSERT_EQ(menu.engine.scene_index(), 0);
  menu.ui().new_game_input->set_text("trip");
  ASSERT_TRUE(menu.click("Start_New_Game_Button"));
  ASSERT_TRUE(menu.click("Species_Play"));
  ASSERT_EQ(menu.engine.scene_index(), 1);
  ASSERT_TRUE(menu.finish_loading());
  menu.tap(Key::Escape);
  ASSERT_TRUE(menu.click("Pause_Save_Leave"));
  ASSERT_TRUE(menu.click("Save_No"));
  ASSERT_EQ(menu.engine.scene_index(), 0);
  menu.frames(2);
}

TEST(SceneRoundTrip, TenTripsFromTheMenuToAGameAndBackHoldNoMoreMemoryThanOne) {
  test::MenuSession menu;
  menu.open_menu();
  menu_to_game_to_menu(menu);
  if (HasFatalFailure()) return;
  const size_t after_first = resident_bytes();
  for (int trip = 2; trip <= 10; ++trip) {
    menu_to_game_to_menu(menu);
    if (HasFatalFailure()) return;
  }
  const size_t after_tenth = resident_bytes();
  std::printf("resident after the first trip %.1f MB, after the tenth %.1f MB\n", after_first / 1e6,
              after_tenth / 1e6);
  EXPECT_LE(static_cast<double>(after_tenth), 1.1 * static_cast<double>(after_first));
}

}  // namespace
}  // namespace myrmex
