/*
 * Checks how a save turns numbers and flags into text and back. Each direction is first tested
 * alone against fixed examples. Then floats are written, read and written again to show that the
 * text stays the same, and finally the work is repeated under a locale with a decimal comma.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <optional>
#include <random>
#include <string>

#include "persistence/save_format.h"

namespace myrmex::save_format {
namespace {

TEST(SaveNumbers, FloatsAreWrittenWithSevenSignificantDigits) {
  struct Case {
    float value;
    const char* text;
  };
  // Plain notation holds from 0.0001 up to below ten million; outside that range the exponent form
  // takes over, with a sign and at least two exponent digits. So 1234567 stays as it is and
  // 12345678 becomes 1.234568E+07. Zeros in front do not count as digits.
  const Case cases[] = {
      {0.0001f, "0.0001"},
      {1234567.f, "1234567"},
      {0.00001f, "1E-05"},
      {12345678.f, "1.234568E+07"},
      {-0.f, "-0"},
      {0.f, "0"},
      {1e-45f, "1.401298E-45"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {-3.5e12f, "-3.5E+12"},
      {-123.456f, "-123.456"},
      {481.f, "481"},
      {0.1f, "0.1"},
      {-11.495f, "-11.495"},
      {999999.94f, "999999.9"},
      {9999999.f, "9999999"},
      {0.00012345678f, "0.0001234568"},
      {1e10f, "1E+10"},
      {1e-10f, "1E-10"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_float(c.value), c.text) << c.value;
}

TEST(SaveNumbers, ReadingTakesWholeFieldsOnly) {
  // Blanks around a number are accepted, anything else left over is not. Values beyond the type's
  // range, such as 1e39, are refused and not clamped.
  const std::pair<const char*, std::optional<float>> floats[] = {
      {"1E-05", 1e-5f},
      {"1.234568E+07", 1.234568e7f},
      {" 2.5 ", 2.5f},
      {"-0", -0.f},
      {"1.401298E-45", 1.401298e-45f},
      {"481", 481.f},
      {"1,5", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"1.5x", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"1e39", std::nullopt},
  };
  for (const auto& [text, value] : floats) EXPECT_EQ(parse_float(text), value) << text;
  const std::pair<const char*, std::optional<int>> ints[] = {
      {"12", 12},
      {" -3 ", -3},
      {"1.0", std::nullopt},
      {"", std::nullopt},
      {"99999999999", std::nullopt},
      {"7a", std::nullopt},
  };
  for (const auto& [text, value] : ints) EXPECT_EQ(parse_int(text), value) << text;
  // Case does not matter, and a carriage return left by a Windows line end is trimmed like a
  // blank.
  const std::pair<const char*, std::optional<bool>> flags[] = {
      {"True", true},      {"false", false},      {" TRUE\r", true},
      {"1", std::nullopt}, {"yes", std::nullopt}, {"Truee", std::nullopt},
  };
  for (const auto& [text, value] : flags) EXPECT_EQ(parse_bool(text), value) << text;
  EXPECT_EQ(format_bool(true), std::string("True"));
  EXPECT_EQ(format_bool(false), std::string("False"));
}

TEST(SaveNumbers, SplittingKeepsEmptyFields) {
  // There is one field more than there are separators: "a", "", "b" and "". Empty text is
  // therefore one empty field, not none.
  EXPECT_EQ(split_fields("a;;b;").size(), 4u);
  EXPECT_EQ(split_fields("").size(), 1u);
  EXPECT_EQ(split_fields("n;1;2;3")[3], "3");
}

// What a save writes, a load reads back to the same float, and the next save writes the same
// text: a saved game saved again is the same file. Covered over the world's coordinates (0..1000
// with the nest below 0), scales and energies, with random floats and with every decimal of a
// fine grid.
TEST(SaveNumbers, WrittenFloatsReadBackToTheSameText) {
  // A fixed seed, so a failure comes back on the next run with the same values.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> world(-1200.f, 1200.f), small(-2.f, 2.f);
  for (int i = 0; i < 200000; ++i) {
    // The third value is scaled down by two to the power 20, to below about 0.000002, which brings
    // in the exponent form.
    for (float f : {world(random), small(random), std::ldexp(small(random), -20)}) {
      const std::string text = format_float(f);
      const std::optional<float> back = parse_float(text);
      ASSERT_TRUE(back) << text;
      // Compares texts and not floats: seven digits do not always single out one float, so the
      // value read back may differ slightly from f and still be written the same.
      ASSERT_EQ(format_float(*back), text) << f;
    }
  }
  // seven-digit decimals in the coordinate range stay themselves through a float
  for (int i = 0; i < 1000000; i += 7) {
    const std::string text = format_float(static_cast<float>(i) / 1000.f);
    ASSERT_EQ(format_float(*parse_float(text)), text);
  }
}

// Under this facet a C++ stream would write 1234.5 as "1.234,5", so both the decimal point and the
// grouping would show up in a save.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// A player whose desktop writes 1,5 still gets files with "." and reads them back.
TEST(SaveNumbers, TheProcessLocaleChangesNothing) {
  const std::locale before =
      std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  // Copied into a string because later setlocale calls may overwrite the text behind the pointer.
  const std::string c_before = std::setlocale(LC_NUMERIC, nullptr);
  // Takes the first of these locales that is installed. If none is, the C++ global locale set
  // above still has the comma.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) break;
  const std::string written = format_float(1234.5f) + ";" + format_float(1.25e-7f);
  const std::optional<float> read = parse_float("1234.5");
  const std::optional<float> comma = parse_float("1234,5");
  // Both locales are put back before anything is compared, so a failed check cannot leave the
  // comma behind for later tests.
  std::setlocale(LC_NUMERIC, c_before.c_str());
  std::locale::global(before);
  EXPECT_EQ(written, "1234.5;1.25E-07");
  EXPECT_EQ(read, 1234.5f);
  EXPECT_EQ(comma, std::nullopt);
}

}  // namespace
}  // namespace myrmex::save_format
