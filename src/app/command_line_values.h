#pragma once
// Checks of number values on the command line, stricter than CLI11's own: plain decimal only
// (no octal or hex forms, no leading zeros), finite, within a range. A failed check is CLI11's
// validation error, so it ends as the one-line usage error of every sub-command.

#include <cstdint>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace myrmex::cli {

// Each returns an empty text when `text` is fine, else what is wrong with it.
std::string check_whole(std::string_view text, int64_t lo, int64_t hi);
std::string check_seed(std::string_view text);
std::string check_real(std::string_view text, double lo, double hi);

CLI::Validator whole(int64_t lo, int64_t hi);
CLI::Validator seed();
CLI::Validator real(double lo, double hi);

// Longest simulated run: ten years of game time.
inline constexpr double kMostSeconds = 10.0 * 365.25 * 24.0 * 3600.0;

}  // namespace myrmex::cli
