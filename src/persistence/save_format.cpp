/*
 * Turns single values into the save's text and back. Each append puts the separator in front of
 * its value, so a line must already hold its tag when the first one is called. For reading,
 * split_fields cuts a line into views and the parse functions turn one view into a value or
 * nothing. The views point into the caller's text, which must outlive them.
 */
#include "persistence/save_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace myrmex::save_format {

namespace {

constexpr int kSignificantDigits = 7;

std::string_view trimmed(std::string_view field) {
  constexpr std::string_view kBlank = " \t\r\n\v\f";
  const size_t first = field.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return field.substr(first, field.find_last_not_of(kBlank) - first + 1);
}

// Only a is folded to lower case, so b must be passed in lower case already.
bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

}  // namespace

std::string format_float(float value) {
  std::array<char, 32> text{};
  // to_chars' general form is printf's %.7g in the C locale: fixed for decimal exponents -4..6,
  // trailing zeros dropped, two exponent digits at least.
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::general, kSignificantDigits);
  std::string out(text.data(), ec == std::errc() ? end : text.data());
  // For a finite value the only letter in the text is the exponent's, so 1e-05 becomes 1E-05.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string format_int(int value) {
  return std::to_string(value);
}

const char* format_bool(bool value) {
  return value ? "True" : "False";
}

std::optional<float> parse_float(std::string_view field) {
  const std::string_view text = trimmed(field);
  float value = 0.f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must reach the end of the text: from_chars would take 1.5 from "1.5x" and stop, so
  // the end pointer shows the rest. The finite test is needed because from_chars also accepts
  // "inf" and "nan".
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<int> parse_int(std::string_view field) {
  const std::string_view text = trimmed(field);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> parse_bool(std::string_view field) {
  const std::string_view text = trimmed(field);
  if (same_letters(text, "true")) return true;
  if (same_letters(text, "false")) return false;
  return std::nullopt;
}

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  // The loop ends only where no separator is left, so the last field is pushed even when it is
  // empty: "a;" gives "a" and an empty field, and an empty line gives one empty field, never none.
  for (size_t from = 0;;) {
    const size_t at = line.find(kSeparator, from);
    if (at == std::string_view::npos) {
      fields.push_back(line.substr(from));
      return fields;
    }
    fields.push_back(line.substr(from, at - from));
    from = at + 1;
  }
}

void append(std::string& line, float value) {
  line += kSeparator;
  line += format_float(value);
}

void append(std::string& line, int value) {
  line += kSeparator;
  line += format_int(value);
}

void append(std::string& line, bool value) {
  line += kSeparator;
  line += format_bool(value);
}

void append(std::string& line, Vec3 value) {
  append(line, value.x);
  append(line, value.y);
  append(line, value.z);
}

void append_text(std::string& line, std::string_view text) {
  line += kSeparator;
  line += text;
}

}  // namespace myrmex::save_format
