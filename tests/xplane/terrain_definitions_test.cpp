/*
 * Checks terrain definitions. TerrainDefinitionText renders one image's TER text: texture lines
 * chosen by the night options, then a LOAD_CENTER line with centre, size and texture size.
 * WriteTERFiles writes one file per image under the package's terrain folder and appends a
 * TERRAIN_DEF line for each to run.DefinitionLines. The tests trace the centre and size for plain
 * and Mercator rows, and check rewriting, grid order and the log when the package folder cannot be
 * made.
 */
#include "xplane/terrain_definitions.h"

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

// Columns x rows images of 0.125 degrees from 88.5 W and 33.5 N.
void KSTFGrid(Run& run, const fs::path& xplane, int columns, int rows) {
  run.paths.XPlanePath = xplane.string();
  run.params.Scenery = "KSTF";
  run.params.ImageType = "PNG";
  run.params.ImageSize = "1024";
  run.geo.NumLonImages = columns;
  run.geo.NumLatImages = rows;
  run.geo.FirstImageX = 1;
  run.geo.FirstImageY = 1;
  run.geo.ImgWest = -88.5;
  run.geo.ImgLonSize = 0.125;
  run.geo.ImgSouth = 33.5;
  run.geo.ImgLatSize = 0.125;
}

TEST(TerrainDefinitions, WritesOneFilePerImageInGridOrder) {
  TempFolder tmp;
  fs::create_directory(tmp.path() / "Custom Scenery");
  RecordedRun r;
  KSTFGrid(r.run, tmp.path(), 3, 2);

  WriteTERFiles(r.run);

  const fs::path terrain = tmp.path() / "Custom Scenery" / "KSTF" / "terrain";
  // Column 1, row 1 is centred at 33.6875 and -88.3125. The size is 13865 rather than the first
  // row's 13864 because a degree of latitude grows longer farther north.
  EXPECT_EQ(ReadWholeFile(terrain / "KSTF_2_2.ter"),
            "A\n800\nTERRAIN\n\n"
            "BASE_TEX_NOWRAP ../textures/KSTF_2_2.png\n"
            "LOAD_CENTER 33.687500 -88.312500 13865 1024\n");
  const std::vector<std::string> definitions = {
      "TERRAIN_DEF terrain/KSTF_1_1.ter", "TERRAIN_DEF terrain/KSTF_2_1.ter",
      "TERRAIN_DEF terrain/KSTF_3_1.ter", "TERRAIN_DEF terrain/KSTF_1_2.ter",
      "TERRAIN_DEF terrain/KSTF_2_2.ter", "TERRAIN_DEF terrain/KSTF_3_2.ter"};
  EXPECT_EQ(r.run.DefinitionLines, definitions);
  // Cutting the 20 characters of "TERRAIN_DEF terrain/" leaves the file name.
  for (const std::string& line : definitions) EXPECT_TRUE(fs::exists(terrain / line.substr(20))) << line;
  const std::vector<LoggedLine> log = {{"Writing TER files", true}};
  EXPECT_EQ(r.host.lines, log);

  // A second run replaces every file.
  r.run.params.ImageSize = "512";
  // Writing again replaces each file, and the last word of LOAD_CENTER now reads 512.
  WriteTERFiles(r.run);
  EXPECT_EQ(ReadWholeFile(terrain / "KSTF_1_1.ter"),
            "A\n800\nTERRAIN\n\n"
            "BASE_TEX_NOWRAP ../textures/KSTF_1_1.png\n"
            "LOAD_CENTER 33.562500 -88.437500 13864 512\n");
}

TEST(TerrainDefinitions, TextureLinesFollowNightOptions) {
  struct Case {
    bool litTextures, litOnly;
    const char* textureLines;
  } const cases[] = {
      {false, false, "BASE_TEX_NOWRAP ../textures/KSTF_1_1.png\n"},
      {true, false,
       "BASE_TEX_NOWRAP ../textures/KSTF_1_1.png\nLIT_TEX_NOWRAP ../textures/LIT_KSTF_1_1.png\n"},
      {true, true, "LIT_TEX_NOWRAP ../textures/LIT_KSTF_1_1.png\n"},
      {false, true, ""},  // possible after reading an input file: no texture at all
  };
  for (const Case& c : cases) {
    RecordedRun r;
    KSTFGrid(r.run, "/nowhere", 1, 1);
    r.run.params.LITtextures = c.litTextures;
    r.run.params.LITonly = c.litOnly;
    // The texture lines sit between the fixed header and LOAD_CENTER, and the streamed flags
    // identify a failing case.
    EXPECT_EQ(TerrainDefinitionText(r.run, 0, 0), std::string("A\n800\nTERRAIN\n\n") + c.textureLines +
                                                      "LOAD_CENTER 33.562500 -88.437500 13864 1024\n")
        << c.litTextures << c.litOnly;
  }
}

TEST(TerrainDefinitions, SingleImageDebugNamesSidTextureAndSize2048) {
  RecordedRun r;
  KSTFGrid(r.run, "/nowhere", 2, 1);
  r.run.params.ImageType = "DDS";
  r.run.params.LITtextures = true;
  r.run.flags.SingleImageDebug = true;
  // Unlike the POL text, debug mode here also names LIT_sid.png for night and gives a texture size
  // of 2048 instead of ImageSize.
  EXPECT_EQ(TerrainDefinitionText(r.run, 1, 0),
            "A\n800\nTERRAIN\n\n"
            "BASE_TEX_NOWRAP ../textures/sid.png\n"
            "LIT_TEX_NOWRAP ../textures/LIT_sid.png\n"
            "LOAD_CENTER 33.562500 -88.312500 13864 2048\n");
}

// The last line's words: centre latitude, centre longitude, size, texture size.
std::string LoadCentre(const Run& run) {
  const std::string text = TerrainDefinitionText(run, 0, 0);
  const std::size_t at = text.find("LOAD_CENTER ");
  // Skips the 12 characters of "LOAD_CENTER " and drops the final newline, hence at + 13
  // characters fewer than the whole text.
  return text.substr(at + 12, text.size() - at - 13);
}

TEST(TerrainDefinitions, SizeIsTheLargerExtent) {
  RecordedRun r;
  KSTFGrid(r.run, "/nowhere", 1, 1);
  r.run.geo.ImgWest = 10;
  r.run.geo.ImgLonSize = 0.01;
  r.run.geo.ImgLatSize = 0.01;
  r.run.geo.ImgSouth = -0.005;  // centred on the equator: the east-west extent is larger
  // At the equator, 0.01 degrees of longitude is about 1113 m, just over the roughly 1106 m
  // north-south, so the size is 1113.
  EXPECT_EQ(LoadCentre(r.run), "0.000000 10.005000 1113 1024");
  r.run.geo.ImgSouth = 60;  // at 60 N a degree of latitude is twice one of longitude
  const auto [lonMetres, latMetres] = MetersPerDegree(60.005);
  EXPECT_LT(lonMetres * 0.01, latMetres * 0.01);
  // The expected size is the north-south extent in metres, formatted with no decimals.
  EXPECT_EQ(LoadCentre(r.run), "60.005000 10.005000 " + FmtNum(1, 0, latMetres * (60.01 - 60.0)) + " 1024");
}

TEST(TerrainDefinitions, MercatorCentreIsTheMeanOfTheOrdinates) {
  RecordedRun r;
  KSTFGrid(r.run, "/nowhere", 1, 1);
  r.run.geo.Mercator = true;
  r.run.geo.ImgSouth = 60;
  r.run.geo.ImgLatSize = 0.1;  // one step of the Mercator ordinate
  const double pi = 3.14159265358979323846;
  // The north edge is one ordinate step above the south edge, turned back into degrees.
  const double south = 60, north = InverseMercatorY(MercatorY(60 * pi / 180) + 0.1) * 180 / pi;
  const double centre =
      InverseMercatorY((MercatorY(north * pi / 180) + MercatorY(south * pi / 180)) / 2) * 180 / pi;
  const std::string words = LoadCentre(r.run);
  EXPECT_EQ(words.substr(0, words.find(' ')), FmtNum(1, 6, centre));
  // The text keeps six decimals, so the parsed value must lie within half the last digit of the
  // exact centre.
  EXPECT_NEAR(ParseNum(words.substr(0, words.find(' '))), centre, 0.0000005);
  EXPECT_GT(centre, (south + north) / 2);  // the ordinate grows faster toward the pole
}

TEST(TerrainDefinitions, MissingCustomSceneryLogsBothFoldersThenFailsOnTheFirstFile) {
  TempFolder tmp;
  RecordedRun r;
  KSTFGrid(r.run, tmp.path(), 2, 1);
  EXPECT_THROW(WriteTERFiles(r.run), RunError);
  const std::vector<LoggedLine> log = {{"Failed to create scenery directory", true},
                                       {"Failed to create TER file directory", true},
                                       {"Writing TER files", true}};
  EXPECT_EQ(r.host.lines, log);
  // Nothing is made in the temporary folder: the missing Custom Scenery folder is not created
  // along the way.
  EXPECT_FALSE(fs::exists(tmp.path() / "Custom Scenery"));
}

}  // namespace
}  // namespace qvn
