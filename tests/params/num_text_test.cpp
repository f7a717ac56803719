/*
 * Table tests for the number text functions. FmtNum's fixed-point output is checked for half-up
 * rounding, the cut at 15 significant digits, NaN and infinity, and the exponent form for huge
 * values, along with the AppendNum and WriteNum forms. ParseNum's strict grammar is checked with
 * its 9-decimal rounding, its overflow value and its positive zeros. IsNumText must tell real
 * numbers from other text, and the Mercator and metres-per-degree helpers are checked against
 * known values.
 */
#include "params/num_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

namespace qvn {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// -2^63 / 10^9: the value of text whose 9-decimal product leaves the 64-bit range.
const double kOverflow = -9223372036854775808.0 / 1e9;

// Halves of the last written digit round away from zero: 2.5 gives "3" and -2.5 gives "-3". A
// negative value that rounds to zero keeps its sign, as "-0" for -0.4 shows.
TEST(FmtNum, WritesFixedPointTextRoundingHalvesAwayFromZero) {
  struct Case {
    int width;
    int decimals;
    double value;
    const char* expected;
  } cases[] = {
      {1, 0, 2.5, "3"},
      {1, 0, -2.5, "-3"},
      {1, 0, 0, "0"},
      {1, 0, -0.4, "-0"},
      {1, 0, 3, "3"},
      {1, 0, 1234567, "1234567"},
      {10, 9, -88.4239855, "-88.423985500"},
      {10, 9, 0.0009765625, "0.000976563"},
      {10, 9, -0.0009765625, "-0.000976563"},
      {10, 9, 0.1, "0.100000000"},
      {10, 9, 0, "0.000000000"},
      {10, 9, -0.0, "-0.000000000"},
      {10, 9, -0.0000000001, "-0.000000000"},
      {10, 9, 0.0000000005, "0.000000001"},
      {10, 9, 1e-300, "0.000000000"},
      {10, 9, 5e-324, "0.000000000"},
      {10, 9, 999999.9999999999, "1000000.000000000"},
      {1, 6, 47.123456789, "47.123457"},
      {1, 6, -122.5, "-122.500000"},
      {1, 1, 0.25, "0.3"},
      // A fraction short of the half by about one unit in the last place also rounds up.
      {1, 0, 0.49999999999999994, "1"},  // 1/2 - 2^-54
      {1, 0, 0.49999999999999989, "1"},  // 1/2 - 2^-53
      {1, 0, 0.49999999999999983, "0"},  // 1/2 - 3 * 2^-54
      {1, 0, 2.4999999999999996, "2"},   // 5/2 - 2^-51
      // 15 significant digits: the last computed digit is rounded, the rest written as 0.
      {10, 9, 1234567.123456789, "1234567.123456790"},
      {10, 9, -1234567.123456789, "-1234567.123456790"},
      {10, 9, 999999.123456789, "999999.123456789"},
      {10, 9, 12345678.87654321, "12345678.876543200"},
      {10, 9, kOverflow, "-9223372036.854780000"},
      {1, 0, 1e15, "1000000000000000"},
      {1, 0, 1152921504606846976.0, "1152921504606850000"},  // 2^60
      {1, 3, 1152921504606846976.0, "1152921504606850000.000"},
      {1, 0, 999999999999999.9, "1000000000000000"},
      {1, 0, 1e35, "100000000000000000000000000000000000"},
      {1, 15, 0.1, "0.100000000000000"},
      {1, 20, 0.1, "0.100000000000000"},
      {1, 16, 1.5, "1.500000000000000"},
      {1, 15, 1.0 / 3, "0.333333333333333"},
      {1, 15, 2.0 / 3, "0.666666666666667"},
      {1, 15, 12.0 / 7, "1.714285714285710"},
      {10, 9, kNan, "Nan"},
      {10, 9, -kNan, "Nan"},
      {1, 0, kInf, "+Inf"},
      {10, 9, -kInf, "-Inf"},
  };
  // On failure the value's bit pattern is printed so the exact double can be rebuilt.
  for (const Case& c : cases) {
    EXPECT_EQ(FmtNum(c.width, c.decimals, c.value), c.expected)
        << c.decimals << " decimals of " << std::bit_cast<std::uint64_t>(c.value);
  }
}

// From 10^36 upward the text is 15 significant digits with an exponent. Reading it back exceeds
// 2^63 once scaled by 10^9, so ParseNum returns kOverflow.
TEST(FmtNum, WritesHugeMagnitudesInExponentFormThatReadsBack) {
  EXPECT_EQ(FmtNum(1, 0, 1e36), "1.00000000000000e+36");
  EXPECT_EQ(FmtNum(10, 9, -1.5e300), "-1.50000000000000e+300");
  EXPECT_EQ(ParseNum(FmtNum(1, 0, 1e36)), kOverflow);
}

TEST(FmtNum, AppendsToExistingText) {
  std::string line = "VERTEX ";
  AppendNum(line, CoordWidth, CoordDecimals, 12.5);
  line += ' ';
  AppendNum(line, 1, 0, -7);
  EXPECT_EQ(line, "VERTEX 12.500000000 -7");
  // NumTextMax sizes the buffer, and this case writes 36 whole digits and 15 decimals into it.
  char buf[NumTextMax];
  EXPECT_EQ(std::string(buf, WriteNum(buf, 1, 15, -1.5e35)),
            "-150000000000000000000000000000000000.000000000000000");
}

TEST(ParseNum, ReadsStrictDecimalTextRoundedToNineDecimals) {
  struct Case {
    std::string text;
    double expected;
  } cases[] = {
      {"33.5", 33.5},
      {"+33.5", 33.5},
      {" 33.5 ", 33.5},
      {"\t33.5\r\n", 33.5},
      {std::string("\0\x1f 33.5\x20", 8), 33.5},
      {"-88.423985500", -88.4239855},
      {"5.", 5},
      {".5", 0.5},
      {"-.5e1", -5},
      {"1e3", 1000},
      {"1E+3", 1000},
      {"2500e-3", 2.5},
      // The product with 10^9 is an exact half, which goes to the even neighbour.
      {"0.0000000015", 0.000000002},
      {"0.0000000025", 0.000000002},
      {"0.0000000035", 0.000000004},
      {"1.0000000005", 1},
      {"-1.0000000005", -1},
      // The product rounds to a half as a double before the rounding to a whole number.
      {"0.12345678949999999999999999", 0.12345679},
      {"123456789012345678901234567890e-25", 12345.678901235},
      {"1e-400", 0},
      {"0e999999999999", 0},
      {"9223372036", 9223372036},
      {"-9223372036.854775807", kOverflow},
      {"9223372037", kOverflow},
      {"-9223372037", kOverflow},
      {"1e300", kOverflow},
      {"1e400", kOverflow},
      {"-1e99999999999999999999", kOverflow},
      {"33,5", 0},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"+", 0},
      {".", 0},
      {"-.", 0},
      {"1e", 0},
      {"1e+", 0},
      {"e5", 0},
      {"abc", 0},
      {"0x10", 0},
      {"inf", 0},
      {"Nan", 0},
      {"1 2", 0},
      {"--1", 0},
      {"+-1", 0},
      {"1.2.3", 0},
      {"1e2.5", 0},
      {"1,000", 0},
      {std::string(253, '0') + "12", 12},
      {std::string(254, '0') + "12", 0},
      {" " + std::string(253, '0') + "12\n", 12},
      {std::string(256, '7'), 0},
  };
  for (const Case& c : cases) {
    const double v = ParseNum(c.text);
    EXPECT_EQ(v, c.expected) << "'" << c.text << "'";
    EXPECT_FALSE(std::signbit(v) && v == 0) << "'" << c.text << "'";
  }
}

// "-5e-10" scales to -0.5, which rounds to -0.0, and every such zero must come back as +0.0.
TEST(ParseNum, ReadsEveryZeroAsPositiveZero) {
  for (const char* text : {"-0", "-0.0", "-0e5", "-0.0000000004", "-5e-10", "-1e-400", "0"}) {
    const double v = ParseNum(text);
    EXPECT_EQ(v, 0) << text;
    EXPECT_FALSE(std::signbit(v)) << text;
  }
}

// Text that ParseNum reads as 0 can still be a number, such as "-0" or "1e-400". Overflowing text
// such as "9223372037" counts as no number, like text that fails the grammar.
TEST(IsNumText, TellsANumberFromTextParseNumReadsAsZeroOrOverflow) {
  struct Case {
    std::string text;
    bool number;
  } cases[] = {
      {"33.5", true},
      {" -33.5\r\n", true},
      {"+.5", true},
      {"5.", true},
      {"1E+3", true},
      {"0", true},
      {"-0", true},
      {"1e-400", true},
      {"9223372036", true},
      {std::string(253, '0') + "12", true},
      {"9223372037", false},
      {"-9223372036.854775808", false},
      {"1e400", false},
      {"", false},
      {"   ", false},
      {".", false},
      {"-", false},
      {"1e", false},
      {"20km", false},
      {"abc", false},
      {"33,5", false},
      {"1 2", false},
      {"0x10", false},
      {"inf", false},
      {"Nan", false},
      {std::string(256, '7'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNumText(c.text), c.number) << "'" << c.text << "'";
}

TEST(Geodesy, MercatorAndMetresPerDegree) {
  EXPECT_NEAR(MercatorY(0), 0, 1e-15);
  EXPECT_NEAR(InverseMercatorY(0), 0, 1e-15);
  for (double degrees : {-85.0, -47.5, -1.0, 12.25, 51.5, 84.9}) {
    const double phi = degrees * std::numbers::pi / 180;
    EXPECT_NEAR(InverseMercatorY(MercatorY(phi)), phi, 1e-14) << degrees;
  }
  // MercatorY(45 degrees) is ln(tan(67.5 degrees)), which equals asinh(1), about
  // 0.881373587019543.
  EXPECT_NEAR(MercatorY(45 * std::numbers::pi / 180), 0.881373587019543, 1e-14);
  const auto [lon0, lat0] = MetersPerDegree(0);
  // EXPECT_EQ with this exact grouping pins the order in which the terms are added, since another
  // order can differ in the last bit.
  EXPECT_EQ(lon0, (-93.5 + 111412.84) + 0.118);
  EXPECT_EQ(lat0, ((111132.92 - 559.82) + 1.175) - 0.0023);
  EXPECT_NEAR(lon0, 111319.458, 1e-9);
  EXPECT_NEAR(lat0, 110574.2727, 1e-9);
  const auto [lon60, lat60] = MetersPerDegree(60);
  EXPECT_NEAR(lon60, 55799.979, 1e-3);
  EXPECT_NEAR(lat60, 111412.24, 1e-2);
}

}  // namespace
}  // namespace qvn
