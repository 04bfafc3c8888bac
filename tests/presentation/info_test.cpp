/*
 * Runs the message ticker at 20 frames a second and reads its text line each time a message is
 * due. TickerRig gives it its own short texts and one starting frame; the tests then post message
 * numbers and compare the sequence shown. Posted numbers join a list that the ticker walks round,
 * so the tests check the order, the wrap to the start and numbers without a text.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "presentation/info.h"

namespace myrmex {
namespace {

constexpr float kStep = 1.f / 20.f;

struct TickerRig {
  Scene scene;
  Info& info = scene.create("Info").add_component<Info>();
  Text& line = scene.create("line").add_component<Text>("-");

  TickerRig() {
    info.messages = {"welcome", "", "egg", "larva", "adult"};
    info.txt = Ref<Text>(line);
    scene.frame(kStep);  // starts the ticker
  }
  // The text after each of the next `n` showings, 4 s apart.
  std::vector<std::string> showings(int n) {
    std::vector<std::string> seen;
    for (int i = 0; i < n; ++i) {
      // Four seconds at 1/20 s a frame are 80 frames, after which the line holds the next message.
      for (int f = 0; f < static_cast<int>(Info::kShowSeconds / kStep); ++f) scene.frame(kStep);
      seen.push_back(line.text);
    }
    return seen;
  }
};

TEST(MessageTicker, WithOnlyTheWelcomeItShowsItAgainEveryFourSeconds) {
  TickerRig rig;
  EXPECT_EQ(rig.info.current_message_list, std::vector<int>{Info::kWelcome});
  EXPECT_EQ(rig.line.text, "-") << "nothing is shown before the first 4 s";
  EXPECT_EQ(rig.showings(3), (std::vector<std::string>{"welcome", "welcome", "welcome"}));
  EXPECT_EQ(rig.info.current_index, 0);
}

TEST(MessageTicker, PostedMessagesCycleInPostingOrderFromTheIndexAfterTheCurrentOne) {
  TickerRig rig;
  rig.info.Add_new_Message(Info::kEggLaid);
  rig.info.Add_new_Message(Info::kLarvaHatched);
  // The index starts at 0, the welcome, and moves on before it shows: 1 is egg, 2 is larva, then
  // it wraps to 0.
  EXPECT_EQ(rig.showings(5), (std::vector<std::string>{"egg", "larva", "welcome", "egg", "larva"}));
}

TEST(MessageTicker, ANumberWithoutATextShowsAnEmptyLineAndTheTickerGoesOn) {
  TickerRig rig;
  // 9 lies past the five texts and -1 before them; both must give an empty line without reading
  // outside the list.
  rig.info.Add_new_Message(9);
  rig.info.Add_new_Message(-1);
  rig.info.Add_new_Message(Info::kNewAdult);
  EXPECT_EQ(rig.showings(4), (std::vector<std::string>{"", "", "adult", "welcome"}));
}

TEST(MessageTicker, WithoutATextLineItStillCycles) {
  TickerRig rig;
  rig.info.txt = {};
  rig.info.Add_new_Message(Info::kEggLaid);
  rig.showings(1);
  // A position in the posted list, not a message number: egg is the second entry.
  EXPECT_EQ(rig.info.current_index, 1);
  EXPECT_EQ(rig.info.current_text(), "egg");
  EXPECT_EQ(rig.line.text, "-");
}

TEST(MessageTicker, TheGamesMessagesHaveTextsForEveryPostedNumber) {
  const std::vector<std::string> texts = standard_messages();
  for (int number : {Info::kWelcome, Info::kEggLaid, Info::kLarvaHatched, Info::kNewAdult}) {
    ASSERT_LT(number, static_cast<int>(texts.size()));
    EXPECT_FALSE(texts[static_cast<size_t>(number)].empty()) << number;
  }
}

}  // namespace
}  // namespace myrmex
