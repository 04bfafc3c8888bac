#include "persistence/game_name.h"

#include <array>
#include <utility>

namespace myrmex {

namespace {

// Decodes one UTF-8 sequence at `at`; none for a broken, overlong or surrogate one.
std::optional<char32_t> next_code_point(std::string_view s, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char first = byte(at);
  int length = 0;
  char32_t c = 0;
  if (first < 0x80) {
    length = 1;
    c = first;
  } else if ((first & 0xE0) == 0xC0) {
    length = 2;
    c = first & 0x1F;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3;
    c = first & 0x0F;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4;
    c = first & 0x07;
  } else {
    return std::nullopt;
  }
  if (at + static_cast<size_t>(length) > s.size()) return std::nullopt;
  for (int i = 1; i < length; ++i) {
    const unsigned char b = byte(at + static_cast<size_t>(i));
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b & 0x3F);
  }
  static constexpr std::array<char32_t, 5> kLeast{0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[static_cast<size_t>(length)] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return std::nullopt;
  at += static_cast<size_t>(length);
  return c;
}

// Letters outside ASCII, by the blocks of the scripts people write names in. Signs,
// punctuation and spaces inside these ranges are left out where a block mixes them in.
constexpr std::pair<char32_t, char32_t> kLetterRanges[] = {
    {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x024F},    // Latin-1 and Latin Extended
    {0x0370, 0x0373}, {0x0376, 0x0377}, {0x037B, 0x037D},    // Greek
    {0x0386, 0x0386}, {0x0388, 0x03FF}, {0x0400, 0x0481},    // Greek, Cyrillic
    {0x048A, 0x052F}, {0x0531, 0x0556}, {0x0561, 0x0587},    // Cyrillic, Armenian
    {0x05D0, 0x05EA}, {0x0620, 0x064A}, {0x0671, 0x06D3},    // Hebrew, Arabic
    {0x0904, 0x0939}, {0x0980, 0x09FF}, {0x0E01, 0x0E30},    // Devanagari, Bengali, Thai
    {0x10A0, 0x10FF}, {0x1100, 0x11FF}, {0x1E00, 0x1FFF},    // Georgian, Jamo, Latin/Greek
    {0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x3400, 0x4DBF},    // Kana, CJK extension A
    {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0x20000, 0x2A6DF},  // CJK, Hangul, CJK extension B
};

bool allowed(char32_t c) {
  if (c < 0x80)
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_';
  for (const auto& [low, high] : kLetterRanges)
    if (c >= low && c <= high) return true;
  return false;
}

bool white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::optional<std::string> checked_game_name(std::string_view typed) {
  while (!typed.empty() && white(typed.front())) typed.remove_prefix(1);
  while (!typed.empty() && white(typed.back())) typed.remove_suffix(1);
  if (typed.empty()) return std::nullopt;
  size_t characters = 0;
  for (size_t at = 0; at < typed.size();) {
    const std::optional<char32_t> c = next_code_point(typed, at);
    if (!c || !allowed(*c) || ++characters > kMaxGameNameLength) return std::nullopt;
  }
  return std::string(typed);
}

std::optional<std::filesystem::path> save_path_for(const std::filesystem::path& folder,
                                                   std::string_view typed) {
  const std::optional<std::string> name = checked_game_name(typed);
  if (!name) return std::nullopt;
  std::filesystem::path path = folder / (*name + std::string(kSaveSuffix));
  // the checked name holds no separator; this holds whatever the checks become
  if (path.parent_path() != (folder / "x").parent_path()) return std::nullopt;
  return path;
}

std::string shown_save_name(std::string_view file_name) {
  if (file_name.ends_with(kSaveSuffix)) file_name.remove_suffix(kSaveSuffix.size());
  return std::string(file_name);
}

}  // namespace myrmex
