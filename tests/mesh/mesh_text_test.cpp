/*
 * Tests MeshText, which holds a field in 64 bits. A text equal to FmtNum(CoordWidth,
 * CoordDecimals) of its parse is held as that double's bits. Any other text is held as bits that
 * read as a NaN, and Text still returns it unchanged. Word keeps source text; Computed formats a
 * number to its canonical text. A randomized test checks this rule on computed values and on
 * nearby word spellings, then clears the text pool. DSFLines splitting is tested as well.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "mesh/dsf_lines.h"
#include "mesh/mesh_tables.h"
#include "mesh/mesh_text.h"
#include "params/num_text.h"

namespace qvn {
namespace {

TEST(MeshText, KeepsSourceWordsVerbatimAndComputedValuesCanonical) {
  struct Case {
    MeshText text;
    const char* expectedText;
    double expectedValue;
  } cases[] = {
      {MeshText::Word("200"), "200", 200},
      {MeshText::Word("-32768"), "-32768", -32768},
      {MeshText::Word("0.0"), "0.0", 0},
      {MeshText::Word("-88.500000000"), "-88.500000000", -88.5},
      {MeshText::Computed(-88.5), "-88.500000000", -88.5},
      {MeshText::Computed(-0.0000000001), "-0.000000000", 0},
      {MeshText::Word("-9999"), "-9999", -9999},
      {MeshText::Empty(), "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text.Text(), c.expectedText);
    EXPECT_EQ(c.text.Value(), c.expectedValue) << c.expectedText;
  }
  EXPECT_TRUE(MeshText::Word("-88.500000000").SameText(MeshText::Computed(-88.5)));
  // Equal values are not enough for SameText: "-88.5" differs from the nine-decimal text.
  EXPECT_FALSE(MeshText::Word("-88.5").SameText(MeshText::Computed(-88.5)));
  EXPECT_TRUE(IsImageMarker(ImageMarkerRow(0, 0)));
  EXPECT_EQ(ImageMarkerRow(2, 4)[Lat].Text(), "3");
  EXPECT_EQ(UnusedEdgeSlot()[T].Text(), "-9999");
}

// A text is held as its number exactly when FmtNum(10, 9, ParseNum(text)) gives it back.
void ExpectHeldAsDefined(std::string_view text, int& failures) {
  const MeshText held = MeshText::Word(text);
  const double v = ParseNum(text);
  const bool canonical = FmtNum(CoordWidth, CoordDecimals, v) == text;
  // A number is stored as the double's own bit pattern.
  const bool asNumber = held.Bits() == std::bit_cast<std::uint64_t>(v);
  // A held text is marked by bits that read as NaN.
  const bool boxed = std::isnan(std::bit_cast<double>(held.Bits()));
  // Canonical texts must be stored as numbers. Any other text must be boxed, return its text
  // unchanged, and have a Value bit-identical to the parse, so -0.0 and 0.0 stay distinct.
  const bool ok = canonical ? asNumber
                            : boxed && held.Text() == text &&
                                  std::bit_cast<std::uint64_t>(held.Value()) == std::bit_cast<std::uint64_t>(v);
  // At most 20 failures are reported, to keep a wide breakage readable.
  if (!ok && ++failures <= 20) ADD_FAILURE() << "'" << text << "' canonical " << canonical;
}

TEST(MeshText, FastCanonicalFormsAgreeWithTheTextDefinition) {
  std::mt19937_64 rng(31);
  int failures = 0;
  // 999999.9999999994 and ...95 sit on either side of rounding the ninth decimal. 1e6,
  // 1234567.123456789 and 1e-300 test width and underflow, alongside NaN and infinity.
  const double special[] = {0.0, -0.0, -1e-10, 5e-10, -5e-10, 999999.9999999994, 999999.9999999995,
                            -999999.9999999999, 1e6, -1e6, 1234567.123456789, 1e-300,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
  for (double v : special) {
    const std::string text = FmtNum(CoordWidth, CoordDecimals, v);
    // A computed value must equal the word of its own canonical text.
    EXPECT_EQ(MeshText::Computed(v), MeshText::Word(text)) << text;
    ExpectHeldAsDefined(text, failures);
  }
  const std::string signs[] = {"", "", "-", "+", " "};
  for (int i = 0; i < 100000; ++i) {
    // Computed values: the same as the word of their text.
    const int binaryExponent = std::uniform_int_distribution<int>(-40, 22)(rng);
    double v = std::ldexp(std::uniform_real_distribution<double>(1, 2)(rng), binaryExponent);
    if (i % 2) v = -v;
    const std::string text = FmtNum(CoordWidth, CoordDecimals, v);
    const MeshText computed = MeshText::Computed(v);
    if (!(computed == MeshText::Word(text)) && ++failures <= 20) ADD_FAILURE() << text;
    ExpectHeldAsDefined(text, failures);
    // Words in and near the canonical form: other digit counts, leading zeros, signs.
    std::string word = signs[rng() % 5];
    const int wholeDigits = std::uniform_int_distribution<int>(0, 8)(rng);
    // The first digit is 0, 1 or 2, so leading zeros are common.
    for (int j = 0; j < wholeDigits; ++j) word += static_cast<char>('0' + rng() % (j == 0 ? 3 : 10));
    // Seven words in eight get a decimal point.
    if (rng() % 8) word += '.';
    // Three words in four get the canonical nine decimals; the rest get 0 to 11.
    const int decimals = rng() % 4 ? 9 : std::uniform_int_distribution<int>(0, 11)(rng);
    // Half the digits are forced to '0', which makes trailing-zero spellings frequent.
    for (int j = 0; j < decimals; ++j) word += static_cast<char>('0' + rng() % (rng() % 2 ? 1 : 10));
    ExpectHeldAsDefined(word, failures);
  }
  EXPECT_EQ(failures, 0);
  // The pool is cleared so the boxed texts made here do not carry over.
  ResetMeshTextPool();
}

TEST(DSFLines, SplitsAtEveryKindOfLineEnd) {
  // "\r\n", a lone "\r" and "\n" each end one line, and the empty line between two "\n" is kept.
  DSFLines lines(std::string("a\r\nb\rc\n\nd"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "a");
  EXPECT_EQ(lines[1], "b");
  EXPECT_EQ(lines[2], "c");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "d");
  // A final line end does not add an empty last line.
  EXPECT_EQ(DSFLines(std::string("x\n")).size(), 1u);
}

}  // namespace
}  // namespace qvn
