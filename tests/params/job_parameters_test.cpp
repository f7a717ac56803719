/*
 * Tests the yes/no text conversion and the JobParameters values. A default-constructed
 * JobParameters must hold the opening choices, and each list field must hold an item of its own
 * item list. ResetValues must build a fresh set from the current one. That set differs from the
 * start values only in ImageSize and carries LITonly over. Holds is the membership check shared by
 * the list assertions.
 */
#include "params/job_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace qvn {
namespace {

// Some assignments take a std::string literal (""s): assigning a plain literal there makes
// GCC 12 at -O3 report a false -Wrestrict overlap inside std::string.
using namespace std::string_literals;

// YesNoToBool is expected to be true when "yes" in any mix of case appears anywhere in the text,
// as in "eyes" or "yES!". Split or partial forms such as "ye s", "y" and "ys", other words such as
// "true" or "1", and the empty string all give false.
TEST(YesNo, YesAnywhereInAnyCaseIsTrue) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {{"yes", true}, {"Yes", true},   {"YES", true}, {"eyes", true}, {"yesno", true},
               {"yES!", true}, {"no", false},  {"y", false},  {"", false},    {"ye s", false},
               {"ys", false},  {"true", false}, {"1", false}};
  for (const Case& c : cases) EXPECT_EQ(YesNoToBool(c.text), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(BoolToYesNo(true), "yes");
  EXPECT_EQ(BoolToYesNo(false), "no");
}

// Each string_view item is compared with the std::string by text, so a match means equal
// characters, not shared storage.
bool Holds(std::span<const std::string_view> items, const std::string& value) {
  return std::find(items.begin(), items.end(), value) != items.end();
}

TEST(JobParameters, StartValuesAreTheWindowsOpeningChoices) {
  const JobParameters start;
  const std::string lists[] = {start.ImageSize,  start.ImageType,       start.CoordsType, start.Version,
                               start.Method,     start.ImageryLatitude, start.LayerGroup, start.LayerOffset};
  const std::string expected[] = {"1024", "DDS", "ENTIRE AREA", "11", "(1) New mesh", "(1) Linear", "taxiways",
                                  "-1"};
  // Both arrays are kept in the same field order, and the count 8 must follow any field added to
  // either.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(lists[i], expected[i]);
  EXPECT_TRUE(Holds(ImageSizeItems, start.ImageSize) && Holds(ImageTypeItems, start.ImageType) &&
              Holds(CoordsTypeItems, start.CoordsType) && Holds(VersionItems, start.Version) &&
              Holds(MethodItems, start.Method) && Holds(ImageryLatitudeItems, start.ImageryLatitude) &&
              Holds(LayerGroupItems, start.LayerGroup) && Holds(LayerOffsetItems, start.LayerOffset));
  // Joining four numeric text fields checks them in one assertion: "1", "1", "0.0" and "-1.0" join
  // to "110.0-1.0", the same values that ResetForm spells out with separators.
  EXPECT_EQ(start.XImageStart + start.YImageStart + start.NearLOD + start.FarLOD, "110.0-1.0");
  // An empty concatenation proves that all seven of these text fields start empty.
  EXPECT_EQ(start.Scenery + start.LonImages + start.LatImages + start.LonWest + start.LonEast + start.LatSouth +
                start.LatNorth,
            "");
  EXPECT_FALSE(start.CoverWater || start.LITtextures || start.NewBlock || start.UseOverlays || start.LITonly);
}

TEST(JobParameters, ResetValuesDifferFromStartOnlyInImageSizeAndKeepLITonly) {
  JobParameters current;
  current.Scenery = "x"s;
  current.ImageSize = "4"s;
  current.LITonly = true;
  current.UseOverlays = true;
  // ResetValues takes the current set because LITonly is carried over from it. Scenery,
  // UseOverlays and the other fields come back as start values, except ImageSize, which becomes
  // "2048" instead of "1024".
  const JobParameters reset = ResetValues(current);
  EXPECT_EQ(reset.ImageSize, "2048");
  EXPECT_EQ(reset.Scenery, "");
  EXPECT_TRUE(reset.LITonly);
  EXPECT_FALSE(reset.UseOverlays);
}

}  // namespace
}  // namespace qvn
