/*
 * Tests DrapedPolygonDSFText, which writes one tile's DSF text with one draped polygon per image
 * cut to that tile, and WriteDrapedPolygonDSF, which converts that text through the run's tool
 * process. AddTile and Grid fill the Run fields the text is built from, and Header is the opening
 * every tile's text shares. The fixture swaps in FakeToolProcess, whose log shows the command line
 * and the text as it stood when the tool ran. That lets the tests check work folders, logging and
 * failure without DSFTool.
 */
#include "xplane/draped_polygon_dsf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fake_tool_process.h"
#include "support/work_names.h"
#include "params/num_text.h"
#include "params/run_error.h"
#include "run_recorder.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using testing::FakeToolLog;
using testing::FakeToolProcess;
using testing::LoggedLine;
using testing::RecordedRun;
using testing::TempFolder;

// The tile vectors are parallel, one entry per tile, so all must grow together; the folder and
// file names are fixed, so every run writes +30-090/+33-089.
void AddTile(Run& run, int west, int south) {
  run.tiles.DSFWest.push_back(west);
  run.tiles.DSFEast.push_back(west + 1);
  run.tiles.DSFSouth.push_back(south);
  run.tiles.DSFNorth.push_back(south + 1);
  run.tiles.DSFPaths.push_back("unused.dsf");
  run.tiles.DSFFolders.push_back("+30-090");
  run.tiles.DSFFiles.push_back("+33-089");
}

// Lays out equal images from the given south-west corner and gives each its own POLYGON_DEF line;
// clearing first makes a second call replace the definitions rather than add to them.
void Grid(Run& run, int columns, int rows, double west, double lonSize, double south, double latSize) {
  run.geo.NumLonImages = columns;
  run.geo.NumLatImages = rows;
  run.geo.ImgWest = west;
  run.geo.ImgLonSize = lonSize;
  run.geo.ImgSouth = south;
  run.geo.ImgLatSize = latSize;
  run.DefinitionLines.clear();
  for (int i = 0; i < columns * rows; ++i)
    run.DefinitionLines.push_back("POLYGON_DEF polygons/K_" + std::to_string(i) + ".pol");
}

// The bounds come from AddTile(-89, 33), and the second argument of DrapedPolygonDSFText appears
// after "#", here "T".
const char* const Header =
    "A\n800\nDSF2TEXT\n\n#T\n\nPROPERTY sim/overlay 1\n"
    "PROPERTY sim/west -89\nPROPERTY sim/east -88\nPROPERTY sim/north 34\nPROPERTY sim/south 33\n"
    "PROPERTY sim/planet earth\nPROPERTY sim/creation_agent Quorvane\nPROPERTY laminar/internal_revision 0\n";

// Two images of 0.125 degrees side, at -88.5 and -88.375, lie wholly inside the tile, so each
// keeps its corners and texture coordinates running 0 to 1 from south-west round to north-west.
TEST(DrapedPolygonDSF, ImagesInsideTheTileKeepTheirCornersAndWholeTexture) {
  RecordedRun r;
  AddTile(r.run, -89, 33);
  Grid(r.run, 2, 1, -88.5, 0.125, 33.5, 0.125);

  EXPECT_EQ(DrapedPolygonDSFText(r.run, "T"),
            std::string(Header) +
                "POLYGON_DEF polygons/K_0.pol\nPOLYGON_DEF polygons/K_1.pol\n\n"
                "BEGIN_POLYGON 0 65535 4\nBEGIN_WINDING\n"
                "POLYGON_POINT -88.500000000 33.500000000 0.000000000 0.000000000\n"
                "POLYGON_POINT -88.375000000 33.500000000 1.000000000 0.000000000\n"
                "POLYGON_POINT -88.375000000 33.625000000 1.000000000 1.000000000\n"
                "POLYGON_POINT -88.500000000 33.625000000 0.000000000 1.000000000\n"
                "END_WINDING\nEND_POLYGON\n\n"
                "BEGIN_POLYGON 1 65535 4\nBEGIN_WINDING\n"
                "POLYGON_POINT -88.375000000 33.500000000 0.000000000 0.000000000\n"
                "POLYGON_POINT -88.250000000 33.500000000 1.000000000 0.000000000\n"
                "POLYGON_POINT -88.250000000 33.625000000 1.000000000 1.000000000\n"
                "POLYGON_POINT -88.375000000 33.625000000 0.000000000 1.000000000\n"
                "END_WINDING\nEND_POLYGON\n\n"
                "# Result code: 0\n");
}

TEST(DrapedPolygonDSF, TileThatNoImageReachesStillListsEveryDefinition) {
  RecordedRun r;
  AddTile(r.run, -89, 33);
  // The image starts at -87.5, in the next tile east, so no polygon is written, yet the definition
  // list and result line still appear.
  Grid(r.run, 1, 1, -87.5, 0.125, 33.5, 0.125);
  EXPECT_EQ(DrapedPolygonDSFText(r.run, "T"),
            std::string(Header) + "POLYGON_DEF polygons/K_0.pol\n\n# Result code: 0\n");
}

// The polygon blocks of one tile, without header and definitions.
std::string Blocks(const Run& run) {
  // With no polygon it returns an empty string, which the cases that only touch the tile compare
  // against.
  const std::string text = DrapedPolygonDSFText(run, "T");
  const std::size_t from = text.find("BEGIN_POLYGON");
  if (from == std::string::npos) return {};
  // Stops just before the result line, keeping the blank line after the last block.
  return text.substr(from, text.rfind("# Result") - from);
}

// Points come in the order south-west, south-east, north-east, north-west, each as its longitude,
// latitude and two texture values already formatted.
std::string Block(int index, const char* sw, const char* se, const char* ne, const char* nw) {
  return "BEGIN_POLYGON " + std::to_string(index) + " 65535 4\nBEGIN_WINDING\nPOLYGON_POINT " + sw +
         "\nPOLYGON_POINT " + se + "\nPOLYGON_POINT " + ne + "\nPOLYGON_POINT " + nw +
         "\nEND_WINDING\nEND_POLYGON\n\n";
}

// An image's south-west corner and size in degrees, the tile's south-west corner, and the blocks
// expected for that tile.
struct CutCase {
  const char* name;
  double west, lonSize, south, latSize;
  int tileWest, tileSouth;
  std::string blocks;
};

TEST(DrapedPolygonDSF, ImagesAreCutToEveryTileTheyOverlap) {
  // The first image spans -88.25 to -87.5, 0.75 wide; the west tile keeps -88.25 to -88, so its
  // texture runs from 0 to 0.25/0.75 = 0.333333333, and the east tile takes 0.333333333 to 1. The
  // corner image spans a degree each way from -88.5, 33.5, so each quarter covers half the texture
  // each way.
  const CutCase cases[] = {
      {"east third in the west tile", -88.25, 0.75, 33.5, 0.25, -89, 33,
       Block(0, "-88.250000000 33.500000000 0.000000000 0.000000000",
             "-88.000000000 33.500000000 0.333333333 0.000000000",
             "-88.000000000 33.750000000 0.333333333 1.000000000",
             "-88.250000000 33.750000000 0.000000000 1.000000000")},
      {"the rest in the east tile", -88.25, 0.75, 33.5, 0.25, -88, 33,
       Block(0, "-88.000000000 33.500000000 0.333333333 0.000000000",
             "-87.500000000 33.500000000 1.000000000 0.000000000",
             "-87.500000000 33.750000000 1.000000000 1.000000000",
             "-88.000000000 33.750000000 0.333333333 1.000000000")},
      {"across a corner, north-east part", -88.5, 1, 33.5, 1, -88, 34,
       Block(0, "-88.000000000 34.000000000 0.500000000 0.500000000",
             "-87.500000000 34.000000000 1.000000000 0.500000000",
             "-87.500000000 34.500000000 1.000000000 1.000000000",
             "-88.000000000 34.500000000 0.500000000 1.000000000")},
      {"across a corner, south-west part", -88.5, 1, 33.5, 1, -89, 33,
       Block(0, "-88.500000000 33.500000000 0.000000000 0.000000000",
             "-88.000000000 33.500000000 0.500000000 0.000000000",
             "-88.000000000 34.000000000 0.500000000 0.500000000",
             "-88.500000000 34.000000000 0.000000000 0.500000000")},
      {"touching the tile only along its west edge", -89.5, 0.5, 33.5, 0.25, -89, 33, ""},
      {"touching the tile only at its north-east corner", -88, 0.5, 34, 0.5, -89, 33, ""},
  };
  // Each case builds its own run, so tiles and definitions from one case never reach the next.
  for (const CutCase& c : cases) {
    RecordedRun r;
    AddTile(r.run, c.tileWest, c.tileSouth);
    Grid(r.run, 1, 1, c.west, c.lonSize, c.south, c.latSize);
    EXPECT_EQ(Blocks(r.run), c.blocks) << c.name;
  }
}

// An image exactly on the tile's edges must yield a full polygon, unlike the cases above that meet
// the tile only along a line or at a point.
TEST(DrapedPolygonDSF, ImageAlignedToWholeDegreesIsDrapedNotDropped) {
  RecordedRun r;
  AddTile(r.run, -89, 33);
  Grid(r.run, 1, 1, -89, 1, 33, 1);
  EXPECT_EQ(Blocks(r.run), Block(0, "-89.000000000 33.000000000 0.000000000 0.000000000",
                                 "-88.000000000 33.000000000 1.000000000 0.000000000",
                                 "-88.000000000 34.000000000 1.000000000 1.000000000",
                                 "-89.000000000 34.000000000 0.000000000 1.000000000"));
}

// The image spans -89.5 to -87.5 and 32.5 to 36.5; the tile keeps longitudes -89 to -88, giving u
// from 0.5/2 = 0.25 to 1.5/2 = 0.75, and latitudes 33 to 34, giving v from 0.5/4 = 0.125 to 1.5/4
// = 0.375.
TEST(DrapedPolygonDSF, ImageLargerThanTheTileIsDrapedCutOnAllSides) {
  RecordedRun r;
  AddTile(r.run, -89, 33);
  Grid(r.run, 1, 1, -89.5, 2, 32.5, 4);
  EXPECT_EQ(Blocks(r.run), Block(0, "-89.000000000 33.000000000 0.250000000 0.125000000",
                                 "-88.000000000 33.000000000 0.750000000 0.125000000",
                                 "-88.000000000 34.000000000 0.750000000 0.375000000",
                                 "-89.000000000 34.000000000 0.250000000 0.375000000"));
}

// With Mercator set, ImgSouth stays in degrees while ImgLatSize is a span of MercatorY values, so
// the tile's south edge at 33 degrees must sit at its share of that span, not at half.
TEST(DrapedPolygonDSF, MercatorCutTakesTheShareOfTheMercatorExtent) {
  RecordedRun r;
  AddTile(r.run, -89, 33);
  // MercatorY is called with radians here, so each latitude is converted first.
  const double toRadians = 3.141592653589793 / 180;
  const double south = MercatorY(32.5 * toRadians), north = MercatorY(33.5 * toRadians);
  Grid(r.run, 1, 1, -88.5, 0.25, 32.5, north - south);
  r.run.geo.Mercator = true;
  const std::string blocks = Blocks(r.run);
  // Formatted with nine decimals, as the text writes its numbers, so the point can be found by
  // plain text search.
  const std::string expectedT = FmtNum(10, 9, (MercatorY(33 * toRadians) - south) / (north - south));
  ASSERT_NE(expectedT, "0.500000000");  // degrees would give one half
  EXPECT_NE(blocks.find("POLYGON_POINT -88.500000000 33.000000000 0.000000000 " + expectedT + "\n"),
            std::string::npos)
      << blocks;
}

// One tile and one image inside it, an X-Plane folder holding only Custom Scenery, package KSTF,
// and the fake in place of DSFTool; tile_ is the folder the package's DSF must land in.
class DrapedPolygonConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(tmp_.path() / "Custom Scenery");
    r_.run.paths.XPlanePath = tmp_.path().string();
    r_.run.paths.DSFToolPath = "/opt/x/DSFTool";
    r_.run.params.Scenery = "KSTF";
    AddTile(r_.run, -89, 33);
    Grid(r_.run, 1, 1, -88.5, 0.125, 33.5, 0.125);
    r_.run.toolProcess = &tool_;
    tile_ = tmp_.path() / "Custom Scenery" / "KSTF" / "Earth nav data" / "+30-090";
  }

  TempFolder tmp_;
  RecordedRun r_;
  FakeToolLog log_;
  // The fake holds log_ by reference and bumps it when destroyed, so log_ is declared before it
  // and outlives it.
  FakeToolProcess tool_{log_};
  fs::path tile_;
};

// DebugOutput is on, yet the tile folder must end with the DSF alone, so the text is removed in
// this mode too.
TEST_F(DrapedPolygonConversion, ConvertsTheTextWithDSFToolAndDeletesItInEveryMode) {
  r_.run.flags.DebugOutput = true;

  WriteDrapedPolygonDSF(r_.run);

  const std::string base = (tile_ / "+33-089").string();
  // The work folder's six random characters are written as XXXXXX, matching what WorkNamesFixed
  // puts in the recorded command.
  const std::string work = base + ".work-XXXXXX/+33-089";
  ASSERT_EQ(log_.commands.size(), 1u);
  EXPECT_EQ(test::WorkNamesFixed(log_.commands[0]),
            (std::vector<std::string>{"/opt/x/DSFTool", "-text2dsf", work + ".newdsf.txt", work + ".dsf"}));
  ASSERT_EQ(log_.texts.size(), 1u);
  // The text names the tile's .newdsf.txt path, not the work folder path the tool was given.
  EXPECT_EQ(log_.texts[0], DrapedPolygonDSFText(r_.run, base + ".newdsf.txt"));
  // Only the finished DSF is left in the tile folder.
  EXPECT_EQ(fs::directory_iterator(tile_)->path(), base + ".dsf");
  // One entry means the work folder and its text are gone as well.
  EXPECT_EQ(std::distance(fs::directory_iterator(tile_), fs::directory_iterator()), 1);
  const std::vector<LoggedLine> expected = {{"Writing new overlay DSF 1", true},
                                            {"Converting new overlay DSF 1", true},
                                            {"New overlay DSF 1 = " + base + ".dsf", true}};
  EXPECT_EQ(r_.host.lines, expected);
}

TEST_F(DrapedPolygonConversion, WorkFolderOfAKilledRunIsRemoved) {
  // The six characters fit the work-name pattern, as a folder a killed run left would.
  fs::create_directories(tile_ / "+33-089.work-Ab12Cd");
  WriteFile(tile_ / "+33-089.work-Ab12Cd" / "+33-089.newdsf.txt", "half a text");

  WriteDrapedPolygonDSF(r_.run);

  EXPECT_EQ(std::distance(fs::directory_iterator(tile_), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::exists(tile_ / "+33-089.dsf"));
}

// Exit status 1 makes the fake write no DSF, so the run must raise RunError, log the failure last
// and leave the earlier DSF's bytes alone.
TEST_F(DrapedPolygonConversion, FailedConversionIsReportedAndLeavesTheEarlierDSF) {
  fs::create_directories(tile_);
  WriteFile(tile_ / "+33-089.dsf", "an earlier run's DSF");
  log_.exitStatus = 1;

  EXPECT_THROW(WriteDrapedPolygonDSF(r_.run), RunError);

  ASSERT_FALSE(r_.host.lines.empty());
  EXPECT_EQ(r_.host.lines.back(),
            (LoggedLine{"  An error occurred while converting new overlay DSF 1", true}));
  EXPECT_EQ(ReadWholeFile(tile_ / "+33-089.dsf"), "an earlier run's DSF");
  // One entry means the failed run's work folder was removed too.
  EXPECT_EQ(std::distance(fs::directory_iterator(tile_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace qvn
