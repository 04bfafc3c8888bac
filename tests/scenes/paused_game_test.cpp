// A paused game stands still: while the pause dialog is open, and while the settings opened from
// it are, frames change nothing in the world (not even the clock); the game goes on once resumed.

#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/widgets.h"
#include "presentation/pause_menu.h"
#include "presentation/ui_manager.h"
#include "support/scene_session.h"

namespace myrmex {
namespace {

bool press(Scene& scene, const std::string& name) {
  GameObject* o = scene.find(name);
  return o && o->get_component<Button>()->click();
}

TEST(PausedGame, NothingInTheWorldChangesUntilTheGameResumes) {
  struct Case {
    const char* name;
    std::function<void(test::SceneSession&)> open;
    std::function<void(test::SceneSession&)> close;
  };
  const Case cases[] = {
      {"the pause dialog", [](test::SceneSession& s) { s.tap(Key::Escape); },
       [](test::SceneSession& s) { s.tap(Key::Escape); }},
      {"the settings opened from it",
       [](test::SceneSession& s) {
         s.tap(Key::Escape);
         ASSERT_TRUE(press(s.scene(), "Pause_Settings"));
         ASSERT_TRUE(s.scene().find("Settings_Screen"));
       },
       [](test::SceneSession& s) {
         ASSERT_TRUE(press(s.scene(), "Settings_Back"));
         EXPECT_TRUE(s.scene().paused()) << "back on the pause dialog, still paused";
         ASSERT_TRUE(press(s.scene(), "Pause_Resume"));
       }},
  };
  test::SceneSession s;
  ASSERT_GT(s.colony().fouragier_ant.size(), 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open(s);
    ASSERT_TRUE(s.scene().paused());
    s.frames(1);
    const uint64_t held = s.scene().state_hash();
    const double time = s.scene().time().time;
    s.seconds(5.f);
    EXPECT_EQ(s.scene().state_hash(), held);
    EXPECT_EQ(s.scene().time().time, time);
    c.close(s);
    EXPECT_FALSE(s.scene().paused());
    s.seconds(1.f);
    EXPECT_NE(s.scene().state_hash(), held) << "the game goes on";
    EXPECT_GT(s.scene().time().time, time);
  }
}

}  // namespace
}  // namespace myrmex
