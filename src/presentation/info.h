#pragma once
// Info: the colony's message ticker. Components post message numbers; one text line cycles
// through everything posted so far, one message every 4 s.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace myrmex {

class Text;

class Info final : public ComponentOf<Info> {
 public:
  // Message numbers other components post.
  static constexpr int kWelcome = 0;
  static constexpr int kEggLaid = 2;
  static constexpr int kLarvaHatched = 3;
  static constexpr int kNewAdult = 4;
  // The outcome of the player's save: only the latest one stays on the ticker.
  static constexpr int kGameSaved = 5;
  static constexpr int kSaveFailed = 6;
  static constexpr int kNotSavedYet = 7;
  static constexpr float kShowSeconds = 4.f;

  std::vector<std::string> messages;  // texts by number
  std::vector<int> current_message_list;
  Ref<Text> txt;  // the line on screen; none: the ticker runs without showing
  int current_index = 0;

  void start() override;
  // Any number is accepted; one without a text shows an empty line.
  void Add_new_Message(int i);
  // Posts i and shows it at once, for the ticker's full time; any earlier post of a number in
  // `replaces` leaves the list, so an old outcome cannot come round again.
  void show_now(int i, std::initializer_list<int> replaces = {});
  // The text of the message at `current_index`, or "" when there is none.
  std::string current_text() const;

  void visit_refs(RefVisitor& visit) override { visit(txt); }
  void hash_state(StateHasher& hasher) const override;

 private:
  Routine ticker();
  RoutineId ticker_ = 0;
};

// The texts of the game's messages, by number, with the scene's own welcome.
std::vector<std::string> standard_messages(
    std::string_view welcome = "Welcome to your colony! Keep the queen fed and the stores full.");

}  // namespace myrmex
