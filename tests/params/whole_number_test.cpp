/*
 * Checks ReadWholeNumber against a table: leading blanks or tabs, at most one sign, then only
 * ASCII decimal digits that fit a long long give a value, and every other text, trailing blanks
 * included, gives none.
 */
#include "params/whole_number.h"

#include <gtest/gtest.h>

namespace qvn {
namespace {

// Both limits of long long are accepted and one past either is rejected, so overflow must be
// detected rather than wrapped.
TEST(ReadWholeNumber, BlanksSignDigitsAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<long long> expected;
  } cases[] = {
      {"3", 3},
      {"  42", 42},
      {"\t7", 7},
      {"+5", 5},
      {"-2", -2},
      {" -0", 0},
      {"007", 7},
      {"9223372036854775807", 9223372036854775807LL},
      {"-9223372036854775808", std::numeric_limits<long long>::min()},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"1.5", std::nullopt},
      {"2x", std::nullopt},
      {"3 ", std::nullopt},
      {"- 3", std::nullopt},
      {"+-3", std::nullopt},
      {"0x10", std::nullopt},
      {"1e3", std::nullopt},
      {"\xd9\xa3", std::nullopt},  // an Arabic-Indic digit is no decimal digit here
  };
  // The quoted text after the check names the failing case, since the table carries no index.
  for (const Case& c : cases) EXPECT_EQ(ReadWholeNumber(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace qvn
