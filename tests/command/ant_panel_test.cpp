/*
 * Clicks the buttons of the ant panel as a player would and checks what the focused ant and the
 * label do. The rig builds on a shared player rig, puts an ant in front of the player, touches it
 * and presses interact, so each test starts with the panel open on that ant. The handlers are then
 * called directly, and the results are read from the ant's state, its queue and the label text.
 */
#include <gtest/gtest.h>

#include "command/ant_panel.h"
#include "support/player_action_rig.h"

namespace myrmex {
namespace {

// The player focused on an ant whose panel is open.
struct PanelRig : test::ActionRig {
  // The panel gets its references and the slider its values before the first step. The touch has
  // to come before the interact click, since the click opens the panel for the ant in focus.
  PanelRig() {
    panel.player = Ref<Player_Brain>(brain);
    panel.intertact_panel = Ref<GameObject>(ant_panel);
    panel.txt_follow = Ref<Text>(txt_follow);
    range.set_max_value(50.f);
    range.set_value(12.f);
    steps(1);
    touch(ant);
    brain.interact_button_clicked(brain.interact_txt);
  }
  Ant_Brain& brain_of_ant() { return *ant.get_component<Ant_Brain>(); }

  GameObject& ant = creature("ant", mouth() + Vec3(0.f, 0.f, 2.f));
  Ant_Panel& panel = ant_panel.add_component<Ant_Panel>();
  Slider& range = ui("range").add_component<Slider>();
};

TEST(AntPanel, FollowTwiceFollowsThenStopsAndTheLabelNamesTheNextAction) {
  PanelRig rig;
  // The label starts with a capital, while the clicks write lower case, so the exact text also
  // tells whether a click has changed it.
  EXPECT_EQ(rig.txt_follow.text, "Follow");
  rig.panel.follow_me_button_clicked();
  EXPECT_TRUE(rig.brain_of_ant().is_following_player);
  EXPECT_TRUE(rig.brain_of_ant().follow_loop);
  EXPECT_TRUE(rig.brain_of_ant().current_destiantion_object == &rig.player);
  EXPECT_EQ(rig.txt_follow.text, "unfollow");
  rig.panel.follow_me_button_clicked();
  EXPECT_FALSE(rig.brain_of_ant().is_following_player);
  EXPECT_FALSE(rig.brain_of_ant().follow_loop);
  EXPECT_EQ(rig.txt_follow.text, "follow");
}

TEST(AntPanel, PatrolStartsHereWithTheSlidersRangeOrEndsARunningPatrol) {
  PanelRig rig;
  Ant_Brain& ant = rig.brain_of_ant();
  rig.panel.partol_button_clicked(&rig.range);
  EXPECT_FLOAT_EQ(ant.current_range, 12.f);
  EXPECT_EQ(ant.current_center_pos, rig.ant.transform().position());
  EXPECT_NE(std::find(ant.state_list.begin(), ant.state_list.end(), 15), ant.state_list.end());
  // The click only queued code 15, so the running patrol is set by hand. The range is zeroed
  // first: a new patrol would bring it back to the slider's 12.
  ant.state = 15;  // now on its round
  ant.current_range = 0.f;
  rig.panel.partol_button_clicked(&rig.range);
  EXPECT_FLOAT_EQ(ant.current_range, 0.f) << "no new patrol";
  EXPECT_EQ(ant.state, -1) << "stopped";
  EXPECT_TRUE(ant.state_list.empty());
}

TEST(AntPanel, FeedOrdersCloseThePanelAndGoToTheAnt) {
  for (bool queen : {false, true}) {
    PanelRig rig;
    Ant_Brain& ant = rig.brain_of_ant();
    ASSERT_TRUE(rig.ant_panel.active_self());
    if (queen) {
      // Feeding the queen needs both stored food and a queen, so the colony gets one of each. The
      // reservation shows that the order picked this item.
      GameObject& item = rig.grabbable("stored", {480.f, 10.f, 10.f}, "Berry", 1.f);
      rig.colony.food.emplace_back(&item);
      rig.colony.ant_queen =
          Ref<GameObject>(rig.creature<Ant_Queen_Brain>("queen", {470.f, 10.f, 0.f}));
      rig.panel.feedqueen_button_clicked();
      EXPECT_TRUE(item.get_component<Grabable_Object>()->is_reservated) << "fetched for her";
    } else {
      rig.panel.tophyllaxis_button_clicked();
      EXPECT_EQ(ant.caste_vgl, 10) << "called away to feed the player";
      EXPECT_NE(std::find(ant.state_list.begin(), ant.state_list.end(), 20), ant.state_list.end());
    }
    EXPECT_FALSE(rig.ant_panel.active_self()) << queen;
  }
}

TEST(AntPanel, WithoutAFocusedAntTheButtonsDoNothing) {
  PanelRig rig;
  // Only the focus is cleared. The ant and the label stay as they were, so an order that still got
  // through would show in them.
  rig.brain.focused_object = nullptr;
  rig.panel.follow_me_button_clicked();
  rig.panel.partol_button_clicked(&rig.range);
  EXPECT_FALSE(rig.brain_of_ant().is_following_player);
  EXPECT_EQ(rig.txt_follow.text, "Follow");
}

}  // namespace
}  // namespace myrmex
