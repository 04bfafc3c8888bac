#pragma once
// The save file's text forms. Floats: general format with at most 7 significant digits, trailing
// zeros and point dropped, fixed from 1E-04 up to 6 decimal exponents, else scientific with "E",
// a sign and two or more exponent digits ("0.0001", "1234567", "1E-05", "1.234568E+07").
// Integers plain, booleans "True"/"False". One convention whatever the process locale: "." for
// the point, no thousands separators; std::to_chars and std::from_chars never consult a locale.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace myrmex::save_format {

constexpr char kSeparator = ';';

std::string format_float(float value);
std::string format_int(int value);
const char* format_bool(bool value);

// Each reads the whole field, surrounding white space aside; anything else is no value. Numbers
// that are not finite or do not fit are no value either: they would place objects nowhere.
std::optional<float> parse_float(std::string_view field);
std::optional<int> parse_int(std::string_view field);
// "True"/"False" in any case.
std::optional<bool> parse_bool(std::string_view field);

// The fields between the separators, empty ones kept ("a;;b" has three).
std::vector<std::string_view> split_fields(std::string_view line);

// Appends ";" and the value to `line` (text has its own name: a string literal would pick bool).
void append(std::string& line, float value);
void append(std::string& line, int value);
void append(std::string& line, bool value);
void append(std::string& line, Vec3 value);
void append_text(std::string& line, std::string_view text);

}  // namespace myrmex::save_format
