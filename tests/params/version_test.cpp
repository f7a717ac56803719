/*
 * Pins the version and About text exactly, and checks that AboutDate turns a year/month/day date
 * into an English month abbreviation with the day unpadded.
 */
#include "params/version.h"

#include <gtest/gtest.h>

namespace qvn {
namespace {

TEST(Version, AboutTextGolden) {
  EXPECT_EQ(GetVersion(), "1.5");
  EXPECT_EQ(AboutText(), "Quorvane \n\nVersion: 1.5\nDate: Jun 24, 2017");
}

TEST(Version, AboutDateIsEnglishWithoutLeadingZero) {
  struct Case {
    const char* date;
    const char* expected;
  } cases[] = {{"2017/06/24", "Jun 24, 2017"}, {"2020/01/05", "Jan 5, 2020"}, {"1999/12/31", "Dec 31, 1999"}};
  // For example "2020/01/05" must give "Jan 5, 2020": the month becomes its abbreviation and the
  // day loses its zero.
  for (const Case& c : cases) EXPECT_EQ(AboutDate(c.date), c.expected);
}

}  // namespace
}  // namespace qvn
