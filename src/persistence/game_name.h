#pragma once
// The name a player types for a new game becomes a file name in the data folder, so only a
// plain name passes: letters of any script, digits, space, '-' and '_', at most 40 characters
// once the white space round it is trimmed. Separators, dots, control characters and broken
// UTF-8 are refused, so no name can reach outside the folder or hide among its other files.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace myrmex {

inline constexpr size_t kMaxGameNameLength = 40;  // characters, not bytes
inline constexpr std::string_view kSaveSuffix = "_savegame.dat";

// The trimmed name when it may name a game, else none.
std::optional<std::string> checked_game_name(std::string_view typed);

// The save file of a game named `typed` inside `folder`; none when the name is refused.
std::optional<std::filesystem::path> save_path_for(const std::filesystem::path& folder,
                                                   std::string_view typed);

// A save file's name as the menu lists it: without "_savegame.dat" when it ends so.
std::string shown_save_name(std::string_view file_name);

}  // namespace myrmex
