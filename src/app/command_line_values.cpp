/*
 * Turns a number typed on the command line into either an empty text or a complaint about it. The
 * check functions parse with std::from_chars, which ignores the locale and takes no leading plus
 * or space. The factories at the end wrap them as CLI11 validators, where an empty result means
 * accepted.
 */
#include "app/command_line_values.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace myrmex::cli {
namespace {

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// A leading zero before more digits reads as octal in some tools and "0x" as hex: neither is
// taken, so that a value means the same wherever it is written.
bool leading_zero(std::string_view digits) {
  return digits.size() > 1 && digits[0] == '0';
}

// Only picks the wording of an error in check_whole. The whole text has to be used up, so "12.5"
// passes and "12.5x" does not.
bool parses_as_real(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// Ten significant digits show a bound such as 315576000 in full, without an exponent.
std::string format(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

}  // namespace

std::string check_whole(std::string_view text, int64_t lo, int64_t hi) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (leading_zero(digits))
    return quoted(text) + " has a leading 0: write whole numbers in plain decimal";
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An overflowing number still counts as whole: from_chars moves past all its digits, so
  // 99999999999999999999 gets the range message below.
  const bool whole = error != std::errc::invalid_argument && end == text.data() + text.size();
  if (!whole) {
    if (parses_as_real(text)) return quoted(text) + " is not a whole number";
    return "expected a whole number, got " + quoted(text);
  }
  if (error == std::errc::result_out_of_range || value < lo || value > hi)
    return quoted(text) + " is not in range " + std::to_string(lo) + ".." + std::to_string(hi);
  return {};
}

std::string check_seed(std::string_view text) {
  const std::string range = "0.." + std::to_string(std::numeric_limits<uint64_t>::max());
  if (leading_zero(text)) return quoted(text) + " has a leading 0: write the seed in plain decimal";
  uint64_t value = 0;
  // For an unsigned type from_chars takes no minus sign, so "-1" is refused here and cannot wrap
  // to a huge seed.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) return quoted(text) + " is not in range " + range;
  if (error != std::errc{} || end != text.data() + text.size())
    return "expected a seed, a whole number " + range + ", got " + quoted(text);
  return {};
}

std::string check_real(std::string_view text, double lo, double hi) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::invalid_argument || end != text.data() + text.size())
    return "expected a number, got " + quoted(text);
  // NaN compares false with both bounds and would pass the range test below.
  if (!std::isfinite(value)) return quoted(text) + " is not a finite number";
  // An overflow such as 1e999 leaves value at 0, which may lie within the bounds, so the error
  // code is tested too.
  if (error == std::errc::result_out_of_range || value < lo || value > hi)
    return quoted(text) + " is not in range " + format(lo) + ".." + format(hi);
  return {};
}

CLI::Validator whole(int64_t lo, int64_t hi) {
  // The bounds are captured by copy because the validator outlives this call.
  return CLI::Validator([=](std::string& text) { return check_whole(text, lo, hi); },
                        "INT in [" + std::to_string(lo) + " - " + std::to_string(hi) + "]");
}

CLI::Validator seed() {
  return CLI::Validator([](std::string& text) { return check_seed(text); }, "UINT64");
}

CLI::Validator real(double lo, double hi) {
  return CLI::Validator([=](std::string& text) { return check_real(text, lo, hi); },
                        "NUMBER in [" + format(lo) + " - " + format(hi) + "]");
}

}  // namespace myrmex::cli
