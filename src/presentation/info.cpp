/*
 * Steps an index through a growing list of message numbers from one endless routine, and looks
 * each number up in a table of texts. A plain post waits its turn at the end of the list. An
 * urgent one moves the index to itself and restarts the routine, stopping the old one first so
 * that two never advance the same index.
 */
#include "presentation/info.h"

#include <algorithm>

#include "engine/core/state_hash.h"
#include "engine/ui/graphic.h"

namespace myrmex {

void Info::start() {
  current_message_list.push_back(kWelcome);
  ticker_ = start_routine(ticker());
}

void Info::Add_new_Message(int i) {
  current_message_list.push_back(i);
}

void Info::show_now(int i, std::initializer_list<int> replaces) {
  std::erase_if(current_message_list, [&](int posted) {
    return std::find(replaces.begin(), replaces.end(), posted) != replaces.end();
  });
  Add_new_Message(i);
  // Erasing shifts positions, so the index is set anew to the last entry: {0, 5, 2} with 5
  // replaced by 6 becomes {0, 2, 6}, index 2.
  current_index = static_cast<int>(current_message_list.size()) - 1;
  if (txt) txt->text = current_text();
  // the next message comes a whole showing later
  stop_routine(ticker_);
  ticker_ = start_routine(ticker());
}

std::string Info::current_text() const {
  if (current_index < 0 || current_index >= static_cast<int>(current_message_list.size()))
    return {};
  const int number = current_message_list[static_cast<size_t>(current_index)];
  if (number < 0 || number >= static_cast<int>(messages.size())) return {};
  return messages[static_cast<size_t>(number)];
}

Routine Info::ticker() {
  for (;;) {
    co_await wait_seconds(kShowSeconds);
    ++current_index;
    // With only the welcome posted, index 0 steps to 1, past the last position 0, and wraps to 0
    // again.
    if (current_index > static_cast<int>(current_message_list.size()) - 1) current_index = 0;
    if (!current_message_list.empty() && txt) txt->text = current_text();
  }
}

void Info::hash_state(StateHasher& hasher) const {
  hasher.add(static_cast<uint64_t>(current_message_list.size()));
  hasher.add(current_index);
}

std::vector<std::string> standard_messages(std::string_view welcome) {
  return {std::string(welcome),
          "",
          "The queen has laid an egg.",
          "An egg has hatched into a larva.",
          "A new member of the colony has emerged.",
          "Game saved.",
          "The game could not be saved: your last save is kept.",
          "The game can be saved once it has loaded."};
}

}  // namespace myrmex
