/*
 * Runs ValidateFields on a complete job and then on one-edit variants, to pin down which message
 * it logs as a single status line and in which order its rules are checked. Each case copies the
 * baseline JobParameters and ToolPaths and applies an edit. It then expects either success with
 * nothing logged or failure with exactly one message. Cases with two edits fix parts of the rule
 * order, such as empty fields before the scenery name and path rules, counts before commas, and
 * the globe before missing paths.
 */
#include "params/validation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "form_test_support.h"

namespace qvn {
namespace {

using testing::FakeFormUi;
using testing::LoggedLine;
using testing::TempDir;
// Some assignments take a std::string literal (""s): assigning a plain literal there makes
// GCC 12 at -O3 report a false -Wrestrict overlap inside std::string.
using namespace std::string_literals;

// Expected messages, one per rule; each is compared whole against the single logged line.
const std::string Empty =
    "One or more of the fields is empty, please complete the form before attempting to the generate the scenery "
    "files.";
const std::string NotSelected =
    "You have not selected at least one of the program paths.  Please select the correct path using the "
    "Quorvane/Paths menu.";
const std::string Blank =
    "You have left a path blank in the input file.  Please select the correct path using the buttons above.";
const std::string Longitudes = "Your longitudes are incorrectly input.  Please correct them and try again.";
const std::string Latitudes = "Your latitudes are incorrectly input.  Please correct them and try again.";
const std::string Counts =
    "One of the \"number of images\" fields is invalid, please correct the values in these fields and try again.";
const std::string Comma = "You must use a period (\".\") for decimation, not a comma (\",\").";
const std::string Distances =
    "Your level of detail distances must be plain numbers, without blanks or units.  Please correct them and try "
    "again.";
const std::string OffGlobe =
    "Your coordinates must be numbers and the image area must lie on the globe: latitudes from -90 to 90, "
    "longitudes from -180 to 180.  Please correct them and try again.";
const std::string BadPath = "One of your paths is set incorrectly.  Check them and try again.";
// Built from the header's constant, so the test follows the message text kept there.
const std::string BadName(SceneryNameMessage);

class ValidationTest : public ::testing::Test {
 protected:
  TempDir dir;
  JobParameters params;
  ToolPaths paths;

  void SetUp() override {
    params.Scenery = "Tupelo";
    params.LonImages = "2";
    params.LatImages = "2";
    params.LonWest = "-88.5";
    params.LonEast = "-88.25";
    params.LatSouth = "33.5";
    params.LatNorth = "33.75";
    // Creates a real folder and two files so that the baseline passes the existence checks; the
    // file contents do not matter.
    std::filesystem::create_directory(dir.path() / "X-Plane 11");
    std::ofstream(dir.path() / "DSFTool") << "tool";
    std::ofstream(dir.path() / "7za") << "7z";
    // Aggregate order follows ToolPaths: XPlanePath, DSFToolPath, SevenZipPath.
    paths = {dir.File("X-Plane 11"), dir.File("DSFTool"), dir.File("7za")};
  }
};

TEST_F(ValidationTest, ValidParametersPassWithNothingLogged) {
  FakeFormUi ui;
  EXPECT_TRUE(ValidateFields(params, paths, ui.LogFn()));
  EXPECT_TRUE(ui.log.empty());
  params.LonEast = params.LonWest;  // equal edges pass rules 4 and 5
  params.LatNorth = params.LatSouth;
  params.XImageStart = "";  // start numbers are not validated
  params.YImageStart = "x";
  params.Version = "8";
  paths.DSFToolPath = dir.File("X-Plane 11");  // a folder passes the existence test of a program
  EXPECT_TRUE(ValidateFields(params, paths, ui.LogFn()));
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(ValidationTest, FirstFailingRuleIsLoggedAsStatus) {
  using Edit = std::function<void(JobParameters&, ToolPaths&)>;
  // Each case has a name, an edit applied to copies of the baseline, and the expected message; the
  // name is streamed into every failure.
  struct Case {
    const char* name;
    // Comma expressions let one lambda set two fields, so a case can show which of two failing
    // rules reports first.
    Edit edit;
    // An empty message marks a case that must pass. Coordinates that are no number read as 0 for
    // the edge-order rules but fail the globe rule, which also requires numbers.
    const std::string& message;
  } cases[] = {
      {"empty scenery", [](auto& p, auto&) { p.Scenery = ""; }, Empty},
      {"empty far LOD", [](auto& p, auto&) { p.FarLOD = ""; }, Empty},
      {"empty field before bad paths", [](auto& p, auto& t) { p.LatNorth = "", t.XPlanePath = "Not Found"; }, Empty},
      {"blank is not empty", [](auto& p, auto&) { p.Scenery = " "s; }, {}},
      {"scenery with slash", [](auto& p, auto&) { p.Scenery = "a/b"; }, BadName},
      {"scenery with backslash", [](auto& p, auto&) { p.Scenery = "..\\x"; }, BadName},
      {"scenery dot dot", [](auto& p, auto&) { p.Scenery = ".."; }, BadName},
      {"scenery dot", [](auto& p, auto&) { p.Scenery = "."s; }, BadName},
      {"scenery with tab", [](auto& p, auto&) { p.Scenery = "a\tb"; }, BadName},
      {"scenery name before path rules", [](auto& p, auto& t) { p.Scenery = "/", t.DSFToolPath = ""; }, BadName},
      {"dotted scenery name", [](auto& p, auto&) { p.Scenery = "..a.b"; }, {}},
      {"X-Plane not found", [](auto&, auto& t) { t.XPlanePath = "Not Found"; }, NotSelected},
      {"DSFTool not found", [](auto&, auto& t) { t.DSFToolPath = "Not Found"; }, NotSelected},
      {"7-Zip not found, v10", [](auto& p, auto& t) { p.Version = "10", t.SevenZipPath = "Not Found"; },
       NotSelected},
      {"not found before blank", [](auto&, auto& t) { t.XPlanePath = "", t.DSFToolPath = "Not Found"; },
       NotSelected},
      {"X-Plane blank", [](auto&, auto& t) { t.XPlanePath = ""; }, Blank},
      {"7-Zip blank, v11", [](auto&, auto& t) { t.SevenZipPath = ""; }, Blank},
      {"7-Zip blank, v9: rule 8", [](auto& p, auto& t) { p.Version = "9", t.SevenZipPath = ""; }, BadPath},
      {"7-Zip not found, v8: rule 8", [](auto& p, auto& t) { p.Version = "8", t.SevenZipPath = "Not Found"; },
       BadPath},
      {"east of west", [](auto& p, auto&) { p.LonEast = "-88.6"; }, Longitudes},
      {"south of north", [](auto& p, auto&) { p.LatNorth = "33.4"; }, Latitudes},
      {"comma reads 0 before comma rule", [](auto& p, auto&) { p.LatNorth = "33,9"; }, Latitudes},
      {"comma rule", [](auto& p, auto&) { p.LatNorth = "33,9", p.LatSouth = "-5"; }, Comma},
      {"comma in LOD", [](auto& p, auto&) { p.NearLOD = "0,0"; }, Comma},
      {"count 1.5", [](auto& p, auto&) { p.LonImages = "1.5"; }, Counts},
      {"count 0", [](auto& p, auto&) { p.LatImages = "0"s; }, Counts},
      {"count -2", [](auto& p, auto&) { p.LonImages = "-2"; }, Counts},
      {"count 2x", [](auto& p, auto&) { p.LonImages = "2x"; }, Counts},
      {"count beyond 32 bits", [](auto& p, auto&) { p.LonImages = "2147483648"; }, Counts},
      {"count at 32-bit limit", [](auto& p, auto&) { p.LonImages = "2147483647"; }, {}},
      {"count with blanks and sign", [](auto& p, auto&) { p.LonImages = "  +3"; }, {}},
      {"count before comma", [](auto& p, auto&) { p.LonImages = "0", p.FarLOD = "1,0"; }, Counts},
      {"far LOD with unit", [](auto& p, auto&) { p.FarLOD = "20km"; }, Distances},
      {"near LOD a word", [](auto& p, auto&) { p.NearLOD = "abc"; }, Distances},
      {"near LOD a blank", [](auto& p, auto&) { p.NearLOD = " "; }, Distances},
      {"LOD with blank after", [](auto& p, auto&) { p.FarLOD = "20000 "; }, Distances},
      {"LOD with tab before", [](auto& p, auto&) { p.NearLOD = "\t0"; }, Distances},
      {"LOD with blank inside", [](auto& p, auto&) { p.FarLOD = "20 000"; }, Distances},
      {"LOD beyond the number range", [](auto& p, auto&) { p.FarLOD = "1e400"; }, Distances},
      {"LOD a lone period", [](auto& p, auto&) { p.FarLOD = "."; }, Distances},
      {"LOD not finite", [](auto& p, auto&) { p.FarLOD = "inf"; }, Distances},
      {"LOD comment sign", [](auto& p, auto&) { p.FarLOD = "5#"; }, Distances},
      {"LODs in every number form", [](auto& p, auto&) { p.NearLOD = "+.5", p.FarLOD = "1E3"; }, {}},
      {"LODs negative and with bare period", [](auto& p, auto&) { p.NearLOD = "-5", p.FarLOD = "20000."; }, {}},
      {"comma in LOD before its number rule", [](auto& p, auto&) { p.FarLOD = "20,5km"; }, Comma},
      {"LOD before bad paths", [](auto& p, auto& t) { p.NearLOD = "x", t.DSFToolPath += "x"; }, Distances},
      {"north pole", [](auto& p, auto&) { p.LatSouth = "89", p.LatNorth = "90"; }, {}},
      {"beyond north pole", [](auto& p, auto&) { p.LatSouth = "89", p.LatNorth = "90.000000001"; }, OffGlobe},
      {"below south pole", [](auto& p, auto&) { p.LatSouth = "-90.5"; }, OffGlobe},
      {"whole globe", [](auto& p, auto&) { p.LonWest = "-180", p.LonEast = "180", p.LatSouth = "-90"; }, {}},
      {"west of the date line", [](auto& p, auto&) { p.LonWest = "-180.25"; }, OffGlobe},
      {"east of the date line", [](auto& p, auto&) { p.LonEast = "181"; }, OffGlobe},
      {"coordinate in exponent form", [](auto& p, auto&) { p.LonWest = "-8.85e1"; }, {}},
      {"coordinate in exponent form off the globe", [](auto& p, auto&) { p.LonWest = "-1e3"; }, OffGlobe},
      {"coordinate beyond the number range", [](auto& p, auto&) { p.LonEast = "1e400"; }, Longitudes},
      {"coordinate with blanks around", [](auto& p, auto&) { p.LatNorth = " 33.75\t"; }, {}},
      {"coordinate that is no number", [](auto& p, auto&) { p.LatNorth = "33.9x", p.LatSouth = "-5"; }, OffGlobe},
      {"coordinate that is no number reads 0 for rule 5", [](auto& p, auto&) { p.LatNorth = "abc"; }, Latitudes},
      {"south-western image grid up to the pole",
       [](auto& p, auto&) { p.CoordsType = "SOUTHWESTERN IMAGE", p.LatSouth = "89.5", p.LatNorth = "89.75"; },
       {}},
      {"south-western image grid beyond the pole",
       [](auto& p, auto&) { p.CoordsType = "SOUTHWESTERN IMAGE", p.LatSouth = "89.5", p.LatNorth = "89.75",
                            p.LatImages = "3"; },
       OffGlobe},
      {"south-western image grid beyond the date line",
       [](auto& p, auto&) { p.CoordsType = "SOUTHWESTERN IMAGE", p.LonWest = "179.5", p.LonEast = "179.75",
                            p.LonImages = "3"; },
       OffGlobe},
      {"Mercator rows to the north pole",
       [](auto& p, auto&) { p.ImageryLatitude = "(2) Mercator", p.LatNorth = "90"; }, {}},
      {"Mercator rows from the south pole",
       [](auto& p, auto&) { p.ImageryLatitude = "(2) Mercator", p.LatSouth = "-90"; }, OffGlobe},
      {"globe before bad paths", [](auto& p, auto& t) { p.LonEast = "200", t.XPlanePath += "x"; }, OffGlobe},
      {"comma before globe", [](auto& p, auto&) { p.LonEast = "200,5"; }, Comma},
      {"LOD before globe", [](auto& p, auto&) { p.LonEast = "200", p.FarLOD = "far"; }, Distances},
      {"missing DSFTool", [](auto&, auto& t) { t.DSFToolPath += "x"; }, BadPath},
      {"missing 7-Zip", [](auto&, auto& t) { t.SevenZipPath += "x"; }, BadPath},
      {"X-Plane path is a file", [](auto&, auto& t) { t.XPlanePath = t.DSFToolPath; }, BadPath},
  };
  // Grid cases trace the far edge: from 89.5, two 0.25-degree rows end at 90.0 and pass, while
  // three end at 90.25 and fail; 179.5 plus three 0.25 columns reaches 180.25.
  for (const Case& c : cases) {
    JobParameters p = params;
    ToolPaths t = paths;
    // Counts accept up to 2147483647 but not 2147483648, and zero, negatives, fractions and
    // trailing letters fail. Distances must be plain finite numbers in sign, decimal or exponent
    // form, with no blanks, units or '#'.
    c.edit(p, t);
    FakeFormUi ui;
    // For SevenZipPath, 'Not Found' and blank give NotSelected and Blank in versions 10 and 11,
    // but fall through to BadPath in versions 8 and 9.
    const bool ok = ValidateFields(p, t, ui.LogFn());
    // Passing cases must log nothing at all.
    if (c.message.empty()) {
      EXPECT_TRUE(ok) << c.name;
      EXPECT_TRUE(ui.log.empty()) << c.name;
    } else {
      EXPECT_FALSE(ok) << c.name;
      // A failure must log exactly one line, marked true as a status, so no later rule adds a
      // second message.
      EXPECT_EQ(ui.log, (std::vector<LoggedLine>{{c.message, true}})) << c.name;
    }
  }
}

}  // namespace
}  // namespace qvn
