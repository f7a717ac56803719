/*
 * Checks how draped-polygon definitions are built and written. PolygonDefinitionText renders one
 * image's POL text from the run's parameters and grid geometry. WritePOLFiles writes one such file
 * per image under the package's polygons folder and appends a POLYGON_DEF line for each to
 * run.DefinitionLines. The tests set up a small grid near KSTF with KSTFGrid, then compare whole
 * file texts, the definition lines and their order, and the host log. They also cover the RunError
 * raised when the scenery folder cannot be made.
 */
#include "xplane/polygon_definitions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "params/num_text.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "run_recorder.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using testing::LoggedLine;
using testing::RecordedRun;
using testing::TempFolder;
// Some assignments take a std::string literal (""s): assigning a plain literal there makes
// GCC 12 at -O3 report a false -Wrestrict overlap inside std::string.
using namespace std::string_literals;

// Two columns, one row, 0.125 degrees each, from 88.5 W and 33.5 N.
void KSTFGrid(Run& run, const fs::path& xplane) {
  run.paths.XPlanePath = xplane.string();
  run.params.Scenery = "KSTF";
  run.params.ImageType = "PNG";
  run.params.ImageSize = "1024";
  run.geo.NumLonImages = 2;
  run.geo.NumLatImages = 1;
  // Image names count from these first numbers, so column 0 and row 0 give KSTF_1_1.
  run.geo.FirstImageX = 1;
  run.geo.FirstImageY = 1;
  run.geo.ImgWest = -88.5;
  run.geo.ImgLonSize = 0.125;
  run.geo.ImgSouth = 33.5;
  run.geo.ImgLatSize = 0.125;
}

TEST(PolygonDefinitions, WritesOneFilePerImageAndTheirDefinitionLines) {
  TempFolder tmp;
  fs::create_directory(tmp.path() / "Custom Scenery");
  RecordedRun r;
  KSTFGrid(r.run, tmp.path());
  // Adds a TEXTURE_LIT_NOWRAP line that names the LIT_ copy of each day texture.
  r.run.params.LITtextures = true;

  WritePOLFiles(r.run);

  const fs::path polygons = tmp.path() / "Custom Scenery" / "KSTF" / "polygons";
  // Column 0 is centred at 33.5 + 0.0625 = 33.5625 and -88.5 + 0.0625 = -88.4375. With LayerGroup
  // left unset the line reads taxiways -1. The size 13864 is the north-south extent in metres
  // (0.125 degrees of latitude), the larger of the two here.
  EXPECT_EQ(ReadWholeFile(polygons / "KSTF_1_1.pol"),
            "A\n850\nDRAPED_POLYGON\n\n"
            "TEXTURE_NOWRAP ../textures/KSTF_1_1.png\n"
            "TEXTURE_LIT_NOWRAP ../textures/LIT_KSTF_1_1.png\n"
            "SCALE 1450.869977223 1733.038873511\n"
            "LAYER_GROUP taxiways -1\n"
            "LOAD_CENTER 33.562500 -88.437500 13864 1024\n");
  // The second column moves the centre one image east, to -88.3125, and the scales stay equal
  // because both images share one latitude band.
  EXPECT_EQ(ReadWholeFile(polygons / "KSTF_2_1.pol"),
            "A\n850\nDRAPED_POLYGON\n\n"
            "TEXTURE_NOWRAP ../textures/KSTF_2_1.png\n"
            "TEXTURE_LIT_NOWRAP ../textures/LIT_KSTF_2_1.png\n"
            "SCALE 1450.869977223 1733.038873511\n"
            "LAYER_GROUP taxiways -1\n"
            "LOAD_CENTER 33.562500 -88.312500 13864 1024\n");
  const std::vector<std::string> definitions = {"POLYGON_DEF polygons/KSTF_1_1.pol",
                                                "POLYGON_DEF polygons/KSTF_2_1.pol"};
  EXPECT_EQ(r.run.DefinitionLines, definitions);
  const std::vector<LoggedLine> log = {{"Writing POL files", true}};
  EXPECT_EQ(r.host.lines, log);
}

// Debug mode swaps only the day texture for sid.png, even with DDS images. The night texture, the
// LOAD_CENTER size of 512 and the layer group and offset from the parameters all stay as for a
// normal image.
TEST(PolygonDefinitions, SingleImageDebugNamesSidTextureButKeepsOwnNightTextureAndImageSize) {
  RecordedRun r;
  KSTFGrid(r.run, "/nowhere");
  r.run.params.ImageType = "DDS"s;
  r.run.params.ImageSize = "512"s;
  r.run.params.LITtextures = true;
  r.run.params.LITonly = true;  // plays no part here: the day texture stays
  r.run.params.LayerGroup = "terrain"s;
  r.run.params.LayerOffset = "2"s;
  r.run.flags.SingleImageDebug = true;

  EXPECT_EQ(PolygonDefinitionText(r.run, 1, 0),
            "A\n850\nDRAPED_POLYGON\n\n"
            "TEXTURE_NOWRAP ../textures/sid.png\n"
            "TEXTURE_LIT_NOWRAP ../textures/LIT_KSTF_2_1.dds\n"
            "SCALE 1450.869977223 1733.038873511\n"
            "LAYER_GROUP terrain 2\n"
            "LOAD_CENTER 33.562500 -88.312500 13864 512\n");
}

// The scales are the extent in metres times the extent in degrees.
TEST(PolygonDefinitions, ScalesOfASmallImageAtTheEquator) {
  RecordedRun r;
  KSTFGrid(r.run, "/nowhere");
  r.run.geo.NumLonImages = 1;
  r.run.geo.ImgWest = 0;
  r.run.geo.ImgLonSize = 0.01;
  r.run.geo.ImgSouth = -0.005;
  r.run.geo.ImgLatSize = 0.01;
  const std::string linear = PolygonDefinitionText(r.run, 0, 0);
  // At the equator, 0.01 degrees of longitude is about 1113.19 m, and 1113.19 times 0.01 gives
  // 11.1319. North-south it is about 1105.74 m, giving 11.0574.
  EXPECT_NE(linear.find("SCALE 11.131945800 11.057427270\n"), std::string::npos) << linear;

  // Mercator rows: the row step is an ordinate, yet scale y still uses degrees.
  r.run.geo.Mercator = true;
  // The ordinate step is twice the ordinate of 0.005 degrees, so from a south edge at -0.005 the
  // row spans -0.005 to 0.005, as the next two checks confirm.
  r.run.geo.ImgLatSize = MercatorY(0.005 * 3.141592653589793 / 180) * 2;
  const ImageMeasure m = MeasureImage(r.run.geo, 0, 0);
  EXPECT_NEAR(m.edges.north, 0.005, 1e-12);
  EXPECT_NEAR(m.centreLat, 0, 1e-12);
  const std::string mercator = PolygonDefinitionText(r.run, 0, 0);
  const std::size_t at = mercator.find("SCALE ");
  ASSERT_NE(at, std::string::npos);
  // After the six characters of "SCALE ", the x scale takes 12 characters plus a space, so the y
  // scale starts 19 characters in and is 12 long.
  const double scaleY = ParseNum(mercator.substr(at + 19, 12));
  // The y scale equals the linear case because it uses the 0.01-degree extent, not the ordinate
  // step.
  EXPECT_NEAR(scaleY, 11.057427, 1e-5) << mercator;
}

TEST(PolygonDefinitions, GridOrderOfDefinitionLines) {
  TempFolder tmp;
  fs::create_directory(tmp.path() / "Custom Scenery");
  RecordedRun r;
  KSTFGrid(r.run, tmp.path());
  r.run.geo.NumLonImages = 3;
  r.run.geo.NumLatImages = 2;

  WritePOLFiles(r.run);

  ASSERT_EQ(r.run.DefinitionLines.size(), 6u);
  // Lines run row by row, west to east, with index = row * 3 + column. So index 2 is column 2 of
  // row 0, and index 4 is column 1 of row 1.
  EXPECT_EQ(r.run.DefinitionLines[2], "POLYGON_DEF polygons/KSTF_3_1.pol");
  EXPECT_EQ(r.run.DefinitionLines[4], "POLYGON_DEF polygons/KSTF_2_2.pol");
}

TEST(PolygonDefinitions, MissingCustomSceneryLogsBothFoldersThenFailsOnTheFirstFile) {
  TempFolder tmp;
  RecordedRun r;
  KSTFGrid(r.run, tmp.path());

  EXPECT_THROW(WritePOLFiles(r.run), RunError);

  // Both folder failures are logged before the writing line, and RunError ends the call when the
  // first POL file cannot be written.
  const std::vector<LoggedLine> log = {{"Failed to create scenery directory", true},
                                       {"Failed to create POL file directory", true},
                                       {"Writing POL files", true}};
  EXPECT_EQ(r.host.lines, log);
}

}  // namespace
}  // namespace qvn
