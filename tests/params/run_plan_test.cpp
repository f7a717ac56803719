/*
 * Drives PrepareRun through a Run built over a RecordingHost and RunFlags, then checks the image
 * geometry in run_.geo, the tile lists in run_.tiles, the flags, and the exact status lines the
 * host recorded. Each test starts from a 2 by 2 image job over a quarter-degree square, with a
 * fresh temporary folder set as XPlanePath. It edits JobParameters before calling Prepare and
 * creates DSF files with Touch where a test needs them found. A false validation or a RunError
 * throw is expected to leave the logged lines empty.
 */
#include "params/run_plan.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "params/num_text.h"
#include "params/run.h"
#include "params/run_error.h"
#include "support/recording_host.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using test::LoggedLine;

constexpr double Pi = std::numbers::pi;
// Status text expected when a source DSF is missing under the default method; AllDSFFound ends
// false with it.
const char* const MissingMethod1 =
    "One or more of the DSF files could not be found.  Make sure you have the necessary scenery "
    "installed and try again.";
// Status text for Method 2, after which AllDSFFound stays true.
const char* const MissingMethod2 =
    "One or more of the DSF files could not be found.  Continuing with Method 2.";

class RunPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing six X characters in place, so the buffer must be writable and
    // end in that pattern; the resulting name becomes xplane_.
    std::string pattern = (fs::temp_directory_path() / "qvn_run_plan_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    xplane_ = pattern;
    // Baseline: two by two images over -88.5..-88.25 by 33.5..33.75, so each image is 0.125
    // degrees on a side and the area lies inside the single tile +33-089.
    JobParameters& p = host_.params;
    p.Scenery = "MyScenery";
    p.LonImages = "2";
    p.LatImages = "2";
    p.LonWest = "-88.5";
    p.LonEast = "-88.25";
    p.LatSouth = "33.5";
    p.LatNorth = "33.75";
    p.Version = "11";
    host_.paths.XPlanePath = xplane_.string();
  }
  void TearDown() override { fs::remove_all(xplane_); }

  // Creates an empty file (and its folders) below the X-Plane folder; returns its path.
  std::string Touch(const std::string& relative) {
    const fs::path file = xplane_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file).put('x');
    return file.string();
  }
  // Joins with a forward slash, matching the paths the tested code builds from XPlanePath.
  std::string X(const std::string& tail) const { return xplane_.string() + "/" + tail; }
  // Full expected path of a tile in the default global scenery tree, with the .dsf extension that
  // DSFPaths entries carry.
  std::string DefaultDSF(const std::string& folder, const std::string& tile) const {
    return X("Global Scenery/X-Plane 11 Global Scenery/Earth nav data/" + folder + "/" + tile +
             ".dsf");
  }
  void Prepare() { PrepareRun(run_); }

  fs::path xplane_;
  test::RecordingHost host_;
  RunFlags flags_;
  // Declared last because Run takes host_ and flags_ at construction; members initialise in
  // declaration order, so both already exist.
  qvn::Run run_{host_, flags_};
};

TEST_F(RunPlanTest, EntireAreaTwoByTwoImagesInOneTile) {
  Prepare();
  const RunGeometry& g = run_.geo;
  EXPECT_TRUE(flags_.ValidationOK);
  EXPECT_EQ(g.NumLonImages, 2);
  EXPECT_EQ(g.NumLatImages, 2);
  // The start numbers are left unset by SetUp, and numbering then begins at image 1,1.
  EXPECT_EQ(g.FirstImageX, 1);
  EXPECT_EQ(g.FirstImageY, 1);
  EXPECT_EQ(g.AreaWest, -88.5);
  EXPECT_EQ(g.AreaEast, -88.25);
  EXPECT_EQ(g.AreaSouth, 33.5);
  EXPECT_EQ(g.AreaNorth, 33.75);
  EXPECT_EQ(g.ImgWest, -88.5);
  EXPECT_EQ(g.ImgEast, -88.375);
  EXPECT_EQ(g.ImgSouth, 33.5);
  EXPECT_EQ(g.ImgNorth, 33.625);
  EXPECT_EQ(g.ImgLonSize, 0.125);
  EXPECT_EQ(g.ImgLatSize, 0.125);
  // Four images of margin: MarginWest = -88.5 - 4 * 0.125 = -89.0 and MarginSouth = 33.5 - 4 *
  // 0.125 = 33.0.
  EXPECT_EQ(g.MarginImages, 4.0);
  EXPECT_EQ(g.MarginWest, -89.0);
  EXPECT_EQ(g.MarginSouth, 33.0);
  EXPECT_FALSE(g.Mercator);

  const DSFTileList& t = run_.tiles;
  ASSERT_EQ(t.size(), 1u);
  // Tile edges are the floored corner degrees: -88.5 floors to -89 and 33.5 to 33, and each tile
  // spans one degree.
  EXPECT_EQ(t.DSFWest, std::vector<int>{-89});
  EXPECT_EQ(t.DSFEast, std::vector<int>{-88});
  EXPECT_EQ(t.DSFSouth, std::vector<int>{33});
  EXPECT_EQ(t.DSFNorth, std::vector<int>{34});
  // The folder is the tile rounded down to tens (33 to 30, -89 to -90); overlay entries for this
  // version are bare file names with the extension.
  EXPECT_EQ(t.DSFFolders, std::vector<std::string>{"+30-090"});
  EXPECT_EQ(t.DSFFiles, std::vector<std::string>{"+33-089"});
  EXPECT_EQ(t.DSFOverlayPaths, std::vector<std::string>{"+33-089.dsf"});
  const std::string dsf = DefaultDSF("+30-090", "+33-089");
  EXPECT_EQ(t.DSFPaths, std::vector<std::string>{dsf});

  // No DSF exists in the temporary folder, so the file-list block is followed by the missing-file
  // status for Method 1.
  const std::vector<LoggedLine> expected = {
      {"Getting the DSF file list", true},
      {"Number of DSF files to process = 1", false},
      {"DSF 1 = " + dsf, false},
      {"Got the DSF file list", false},
      {MissingMethod1, true},
  };
  EXPECT_EQ(host_.lines, expected);
  EXPECT_FALSE(flags_.AllDSFFound);
}

TEST_F(RunPlanTest, AllSourceDSFsPresentLogsNoMessage) {
  // Creating the one source tile makes AllDSFFound true and drops the fifth, missing-file line.
  Touch("Global Scenery/X-Plane 11 Global Scenery/Earth nav data/+30-090/+33-089.dsf");
  Prepare();
  EXPECT_TRUE(flags_.AllDSFFound);
  ASSERT_EQ(host_.lines.size(), 4u);
  EXPECT_EQ(host_.lines.back(), (LoggedLine{"Got the DSF file list", false}));
}

TEST_F(RunPlanTest, SouthWesternImageExtendsTheArea) {
  JobParameters& p = host_.params;
  // In this mode the edges describe the first image and the counts extend it: east = -88.5 + 4 *
  // 0.125 = -88.0, north = 33.5 + 2 * 0.125 = 33.75.
  p.CoordsType = "SOUTHWESTERN IMAGE";
  p.LonImages = "4";
  p.LatImages = "2";
  p.LonWest = "-88.5";
  p.LonEast = "-88.375";
  p.LatSouth = "33.5";
  p.LatNorth = "33.625";
  Prepare();
  const RunGeometry& g = run_.geo;
  EXPECT_EQ(g.AreaEast, -88.0);
  EXPECT_EQ(g.AreaNorth, 33.75);
  EXPECT_EQ(g.ImgEast, -88.375);
  EXPECT_EQ(g.ImgNorth, 33.625);
  EXPECT_EQ(g.ImgLonSize, 0.125);
  EXPECT_EQ(g.ImgLatSize, 0.125);
  // The east edge lies on a whole degree and opens no further column.
  EXPECT_EQ(run_.tiles.DSFFiles, std::vector<std::string>{"+33-089"});
}

TEST_F(RunPlanTest, TilesRunSouthRowFirstAndWestToEast) {
  JobParameters& p = host_.params;
  p.LonWest = "-0.5";
  p.LonEast = "0.5";
  p.LatSouth = "34.0";
  p.LatNorth = "36.0";  // a whole north edge opens no third row
  Prepare();
  const DSFTileList& t = run_.tiles;
  // Rows run from the south, each west to east; -0.5 lies in tile -001 and folder -010, while 0
  // and above take +000.
  EXPECT_EQ(t.DSFFiles, (std::vector<std::string>{"+34-001", "+34+000", "+35-001", "+35+000"}));
  EXPECT_EQ(t.DSFFolders, (std::vector<std::string>{"+30-010", "+30+000", "+30-010", "+30+000"}));
  EXPECT_EQ(t.DSFWest, (std::vector<int>{-1, 0, -1, 0}));
  EXPECT_EQ(t.DSFEast, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(t.DSFSouth, (std::vector<int>{34, 34, 35, 35}));
  EXPECT_EQ(t.DSFNorth, (std::vector<int>{35, 35, 36, 36}));
  const std::vector<std::string> texts = host_.Texts();
  // Eight lines: the heading, the count, four DSF lines, the closing line and the missing-file
  // status, so texts[2] to texts[5] are the DSF lines.
  ASSERT_EQ(texts.size(), 8u);
  EXPECT_EQ(texts[1], "Number of DSF files to process = 4");
  EXPECT_EQ(texts[2], "DSF 1 = " + DefaultDSF("+30-010", "+34-001"));
  EXPECT_EQ(texts[5], "DSF 4 = " + DefaultDSF("+30+000", "+35+000"));
}

TEST_F(RunPlanTest, ImageSizeIsTheComputedEdgeMinusTheWestEdge) {
  JobParameters& p = host_.params;
  p.LonImages = "3";
  p.LatImages = "7";
  p.LonWest = "-88.4239855";
  p.LonEast = "-87.1";
  p.LatSouth = "33.1";
  p.LatNorth = "34.7";
  Prepare();
  const RunGeometry& g = run_.geo;
  const double w = -88.4239855, e = -87.1, s = 33.1, n = 34.7;
  // ImgEast is derived as the first column's east edge, and the size is then taken back from it
  // rather than from the span divided by the count.
  EXPECT_EQ(g.ImgEast, (e - w) / 3 + w);
  EXPECT_EQ(g.ImgNorth, (n - s) / 7 + s);
  EXPECT_EQ(g.ImgLonSize, g.ImgEast - w);
  EXPECT_EQ(g.ImgLatSize, g.ImgNorth - s);
  // The shortcuts differ in the last bit for these values.
  EXPECT_NE(g.ImgLonSize, (e - w) / 3);
  EXPECT_NE(g.ImgLatSize, (n - s) / 7);
  // Margins use that derived size, four images wide.
  EXPECT_EQ(g.MarginWest, w - 4.0 * g.ImgLonSize);
  EXPECT_EQ(g.MarginSouth, s - 4.0 * g.ImgLatSize);
}

TEST_F(RunPlanTest, MercatorSingleRowSpansTheArea) {
  JobParameters& p = host_.params;
  // Mercator rows are equal steps of the Mercator ordinate, computed from radians, so ImgLatSize
  // is an ordinate difference, not degrees.
  p.ImageryLatitude = "(2) Mercator";
  p.LatImages = "1";
  Prepare();
  const RunGeometry& g = run_.geo;
  EXPECT_TRUE(g.Mercator);
  const double mercNorth = MercatorY(33.75 * Pi / 180);
  const double mercSouth = MercatorY(33.5 * Pi / 180);
  EXPECT_EQ(g.MercNorth, mercNorth);
  EXPECT_EQ(g.MercSouth, mercSouth);
  EXPECT_EQ(g.ImgLatSize, mercNorth - mercSouth);
  // ImgNorth comes back to degrees through the inverse projection, so it matches 33.75 only within
  // rounding.
  EXPECT_NEAR(g.ImgNorth, 33.75, 1e-12);
  EXPECT_EQ(g.AreaNorth, 33.75);
  // MarginSouth steps four ordinate rows south of the area and converts the result back to
  // degrees.
  EXPECT_EQ(g.MarginSouth,
            InverseMercatorY(mercSouth - 4.0 * g.ImgLatSize) * 180 / Pi);
  // Column 1, row 0 is the second column of the only row: west = -88.5 + 0.125 = -88.375, with the
  // north edge at the area's north.
  const ImageRect image = ImageRectangle(g, 1, 0);
  EXPECT_EQ(image.west, -88.375);
  EXPECT_NEAR(image.north, 33.75, 1e-12);
}

TEST_F(RunPlanTest, MercatorSouthWesternImageStacksRowsOfEqualOrdinate) {
  JobParameters& p = host_.params;
  p.ImageryLatitude = "(2) Mercator";
  p.CoordsType = "SOUTHWESTERN IMAGE";
  p.LatImages = "3";
  p.LatSouth = "60";
  p.LatNorth = "61";
  Prepare();
  const RunGeometry& g = run_.geo;
  // MercStep is the ordinate height of the first image, from 60 to 61 degrees; the area then takes
  // three such steps north of 60.
  const double step = MercatorY(61 * Pi / 180) - MercatorY(60 * Pi / 180);
  EXPECT_EQ(g.MercStep, step);
  EXPECT_EQ(g.MercNorth, 3 * step + MercatorY(60 * Pi / 180));
  EXPECT_EQ(g.AreaNorth, InverseMercatorY(g.MercNorth) * 180 / Pi);
  // Rows of equal ordinate span fewer degrees northward: three rows end short of 63.
  EXPECT_LT(g.AreaNorth, 63.0);
  // The north edge stays below 63, so three tile rows, 60 to 62, are listed.
  EXPECT_EQ(run_.tiles.DSFFiles, (std::vector<std::string>{"+60-089", "+61-089", "+62-089"}));
}

TEST_F(RunPlanTest, NewBlockTakesThePackagesDSFWhereThereIsOne) {
  // LonEast -87.5 gives two tiles. Only the first has a DSF in the package, so the second falls
  // back to the default path, and since that file does not exist AllDSFFound ends false.
  host_.params.NewBlock = true;
  host_.params.LonEast = "-87.5";
  const std::string earlier = Touch("Custom Scenery/MyScenery/Earth nav data/+30-090/+33-089.dsf");
  Prepare();
  const std::vector<std::string> texts = host_.Texts();
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[2], "DSF 1 = " + earlier);
  EXPECT_EQ(texts[3], "DSF 2 = " + DefaultDSF("+30-090", "+33-088"));
  EXPECT_FALSE(flags_.AllDSFFound);
}

TEST_F(RunPlanTest, WithoutNewBlockTheDefaultDSFIsTheSource) {
  // Without NewBlock the package's file is passed over even though it exists.
  Touch("Custom Scenery/MyScenery/Earth nav data/+30-090/+33-089.dsf");
  Prepare();
  EXPECT_EQ(run_.tiles.DSFPaths, std::vector<std::string>{DefaultDSF("+30-090", "+33-089")});
}

TEST_F(RunPlanTest, Method2GoesOnWithoutSourceDSFs) {
  // Under Method 2 a missing source still logs a status, but AllDSFFound stays true.
  host_.params.Method = "(2) Draped Poly";
  Prepare();
  EXPECT_TRUE(flags_.AllDSFFound);
  ASSERT_EQ(host_.lines.size(), 5u);
  EXPECT_EQ(host_.lines.back(), (LoggedLine{MissingMethod2, true}));
}

TEST_F(RunPlanTest, FailedValidationStopsBeforeAnything) {
  // Flags and geometry are preset to values PrepareRun would change. Their survival shows that a
  // false validation returns before any mode line, logging or computation, and the count shows
  // validation runs exactly once.
  host_.validationResult = false;
  flags_.AllDSFFound = true;
  flags_.SingleImageDebug = true;
  run_.geo.ImgWest = 12.5;
  Prepare();
  EXPECT_EQ(host_.validationCalls, 1);
  EXPECT_FALSE(flags_.ValidationOK);
  EXPECT_TRUE(flags_.AllDSFFound);
  EXPECT_TRUE(host_.lines.empty());
  EXPECT_EQ(run_.geo.ImgWest, 12.5);
  EXPECT_EQ(run_.tiles.size(), 0u);
}

TEST_F(RunPlanTest, ModeLinesComeFirst) {
  // Both mode banners precede the DSF heading, the single-image one first.
  flags_.SingleImageDebug = true;
  flags_.DebugOutput = true;
  Prepare();
  ASSERT_GE(host_.lines.size(), 3u);
  EXPECT_EQ(host_.lines[0], (LoggedLine{"*** Single Image Debug Mode ***", true}));
  EXPECT_EQ(host_.lines[1], (LoggedLine{"*** Debug Output Mode ***", true}));
  EXPECT_EQ(host_.lines[2], (LoggedLine{"Getting the DSF file list", true}));
}

TEST_F(RunPlanTest, VersionsNineAndEightOverlayPaths) {
  // With no Global Scenery folder, version 9 takes its terrain and overlay paths under Custom
  // Scenery, both with the extension.
  host_.params.Version = "9";
  Prepare();
  const std::string tile = "Earth nav data/+30-090/+33-089.dsf";
  EXPECT_EQ(run_.tiles.DSFPaths, std::vector<std::string>{X("Custom Scenery/-global terrain-/" + tile)});
  EXPECT_EQ(run_.tiles.DSFOverlayPaths,
            std::vector<std::string>{X("Custom Scenery/-global overlays-/" + tile)});

  // Version 8 leaves the overlay list as the previous run left it.
  host_.params.Version = "8";
  // A second tile makes DSFPaths two entries long, so a one-entry overlay list can be told apart
  // from a rebuilt one.
  host_.params.LonEast = "-87.5";
  Prepare();
  EXPECT_EQ(run_.tiles.size(), 2u);
  EXPECT_EQ(run_.tiles.DSFOverlayPaths,
            std::vector<std::string>{X("Custom Scenery/-global overlays-/" + tile)});
}

TEST_F(RunPlanTest, CountsAndStartNumbersAreWholeNumbers) {
  JobParameters& p = host_.params;
  // Leading blanks and a plus sign are accepted, and zero and negative start numbers are valid.
  p.LonImages = " +2";
  p.XImageStart = "0";
  p.YImageStart = "-17";
  Prepare();
  EXPECT_EQ(run_.geo.NumLonImages, 2);
  EXPECT_EQ(run_.geo.FirstImageX, 0);
  EXPECT_EQ(run_.geo.FirstImageY, -17);
}

TEST_F(RunPlanTest, StartNumberThatIsNoWholeNumberEndsTheRun) {
  // Each bad text is tried as YImageStart and then as XImageStart while the other field holds a
  // valid 1: empty, fractional, non-numeric, with a trailing blank, and beyond the 64-bit range.
  for (const char* start : {"", "1.5", "abc", "2 ", "99999999999999999999"}) {
    host_.params.XImageStart = "1";
    host_.params.YImageStart = start;
    EXPECT_THROW(Prepare(), RunError) << start;
    host_.params.XImageStart = start;
    host_.params.YImageStart = "1";
    EXPECT_THROW(Prepare(), RunError) << start;
  }
}

TEST_F(RunPlanTest, AreaBeyondAnyTileEndsTheRunInsteadOfOverflowing) {
  const struct { const char* west; const char* east; const char* south; const char* north;
                 const char* coords; const char* latitudes; } cases[] = {
      // A north edge beyond the pole has no Mercator ordinate.
      {"-88.5", "-88.25", "33.5", "95", "SOUTHWESTERN IMAGE", "(2) Mercator"},
      // More tiles than the globe has.
      {"-9000000000", "9000000000", "33.5", "33.75", "ENTIRE AREA", "(1) Linear"},
      {"-200", "200", "-89", "89", "ENTIRE AREA", "(1) Linear"},
      // One tile, but its degrees do not fit a whole number.
      {"5000000000", "5000000000", "33.5", "33.75", "ENTIRE AREA", "(1) Linear"},
  };
  // Each case must throw RunError before the DSF heading is logged, so the cleared lines stay
  // empty.
  for (const auto& c : cases) {
    JobParameters& p = host_.params;
    p.LonWest = c.west;
    p.LonEast = c.east;
    p.LatSouth = c.south;
    p.LatNorth = c.north;
    p.CoordsType = c.coords;
    p.ImageryLatitude = c.latitudes;
    host_.lines.clear();
    EXPECT_THROW(Prepare(), RunError) << c.west << " " << c.north;
    EXPECT_TRUE(host_.lines.empty());
  }
}

TEST_F(RunPlanTest, HugeImageCountEndsTheRun) {
  host_.params.CoordsType = "SOUTHWESTERN IMAGE";
  host_.params.LonImages = "100000000000";
  EXPECT_THROW(Prepare(), RunError);
  // The quarter-degree edges are the first image here, so 1000000000 columns reach 250000000
  // degrees east of -88.5.
  host_.params.LonImages = "1000000000";  // fits, but the area reaches far beyond the globe
  EXPECT_THROW(Prepare(), RunError);
}

TEST_F(RunPlanTest, ImageNumbersTheNamesCannotWriteExactlyEndTheRun) {
  // The last column is XImageStart + LonImages - 1. A start of 9007199254740991 ends at 2^53 and
  // passes, while 9007199254740992 ends one higher and fails; -2^53 passes but one lower fails.
  // 65535 * 32768 = 2147450880 images fit, while 65536 * 32768 = 2^31 do not.
  const struct { const char* lonImages; const char* latImages; const char* x; const char* y; bool fails; } cases[] = {
      {"2", "2", "9007199254740991", "1", false},  // the last column is 2^53
      {"2", "2", "9007199254740992", "1", true},
      {"2", "2", "1", "9223372036854775807", true},  // would overflow when adding the row
      {"2", "2", "-9007199254740992", "-9007199254740992", false},
      {"2", "2", "-9007199254740993", "1", true},
      {"65535", "32768", "1", "1", false},
      {"65536", "32768", "1", "1", true},  // 2^31 images do not fit the grid's int count
  };
  // Only failing cases check for an empty log; passing ones go on to log the DSF list.
  for (const auto& c : cases) {
    JobParameters& p = host_.params;
    p.LonImages = c.lonImages;
    p.LatImages = c.latImages;
    p.XImageStart = c.x;
    p.YImageStart = c.y;
    p.CoordsType = "ENTIRE AREA";
    host_.lines.clear();
    if (c.fails) {
      EXPECT_THROW(Prepare(), RunError) << c.x << " " << c.y << " " << c.lonImages << "x" << c.latImages;
      EXPECT_TRUE(host_.lines.empty());
    } else {
      EXPECT_NO_THROW(Prepare()) << c.x << " " << c.y << " " << c.lonImages << "x" << c.latImages;
    }
  }
}

}  // namespace
}  // namespace qvn
