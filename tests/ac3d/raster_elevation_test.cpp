/*
 * Tests the reading of raw elevation rasters: SRTMFile's sizing, grid setup and interpolation, and
 * ReadSRTMElevations, which fills missing heights in a tile's PlanePoints and BadEdgeTris from the
 * raster next to the tile's source DSF. Raster builds a linear sample field, so expected heights
 * can be worked out by hand. RasterTest sets up two tiles whose rasters are found by DSFIndex, and
 * the tests cover logging, progress steps, wrong sizes, missing files and a file that shrinks.
 */
#include "ac3d/raster_elevation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "mesh/mesh_tables.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "xplane/run_recorder.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using testing::LoggedLine;
using testing::RecordedRun;
using testing::TempFolder;
using test::ProgressCall;

// A raster of 256 x 256 samples, sample (row, column) = 100 row - column + first,
// little-endian signed 16-bit, row 0 on the south edge.
std::string Raster(int first) {
  // Example: with first 7, sample (0, 0) is 7, (20, 10) is 2000 - 10 + 7 = 1997, and (255, 255) is
  // 25252. The largest value stays below the int16 limit of 32767.
  std::string bytes;
  for (int row = 0; row < 256; ++row) {
    for (int column = 0; column < 256; ++column) {
      // The cast through int16 makes negative values (used by Raster(-40)) wrap into
      // two's-complement bytes, written low byte first.
      const auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>(100 * row - column + first));
      bytes += static_cast<char>(sample & 0xff);
      bytes += static_cast<char>(sample >> 8);
    }
  }
  return bytes;
}

PointRow Row(const char* lon, const char* lat, const char* height) {
  PointRow row{};
  row[Lon] = MeshText::Word(lon);
  row[Lat] = MeshText::Word(lat);
  row[Elevation] = MeshText::Word(height);
  return row;
}

// Two tiles, (-89, 33) and (-88, 33), each with its raster beside its source DSF.
class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      // Tile i = 0 is "+33-089.dsf" and i = 1 is "+33-088.dsf", matching DSFWest -89 and -88.
      run().tiles.DSFPaths.push_back((tmp_.path() / ("+33-08" + std::to_string(9 - i) + ".dsf")).string());
      run().tiles.DSFWest.push_back(-89 + i);
      run().tiles.DSFSouth.push_back(33);
    }
  }
  qvn::Run& run() { return r_.run; }
  fs::path RasterPath(int tile) const { return r_.run.tiles.DSFPaths[tile] + ".txt.elevation.raw"; }

  TempFolder tmp_;
  RecordedRun r_;
  TileMesh tile_;
};

TEST_F(RasterTest, HeightsAreInterpolatedFromTheFourSamplesAround) {
  WriteFile(RasterPath(0), Raster(7));
  SRTMFile file(RasterPath(0));
  // 256 x 256 samples x 2 bytes = 131072 bytes, which maps to a grid of side 256.
  ASSERT_EQ(SRTMGridSizeFor(file.Size()), 256);
  file.SetGrid(256, -89, 33, false);
  struct Case {
    double lon, lat, height;
  };
  // Position is (degrees past the corner) x 256 samples. The field is linear, so interpolation
  // between four samples is exact: at X 10.25, Y 20.5 it gives 2050 - 10.25 + 7 = 2046.75. Points
  // past an edge use the edge sample: X 256.5 takes column 255, giving 50 - 255 + 7 at Y 0.5, and
  // X -0.25 takes column 0, giving 200 + 7 at Y 2.
  const Case cases[] = {
      {-89, 33, 7},                                         // south-west corner: the first sample
      {-89 + 10.0 / 256, 33 + 20.0 / 256, 1997},            // whole X and Y: the sample (20, 10)
      {-89 + 10.25 / 256, 33 + 20.5 / 256, 2046.75},        // between four samples
      {-88, 34, 25252},                                     // north-east corner: the last sample
      {-88 + 0.5 / 256, 33 + 0.5 / 256, 50 - 255 + 7},      // just east of the tile
      {-87.5, 34.5, 25252},                                 // beyond the tile: the nearest samples
      {-89.5, 32.5, 7},                                     // west and south of the tile
      {-89 - 0.25 / 256, 33 + 2.0 / 256, 207},              // just west of the tile: column 0
  };
  for (const Case& c : cases) EXPECT_EQ(file.SRTMHeightAt(c.lon, c.lat), c.height) << c.lon << " " << c.lat;
}

TEST_F(RasterTest, MercatorRowsRunFromTheTilesSouthToItsNorthOrdinate) {
  WriteFile(RasterPath(0), Raster(7));
  SRTMFile file(RasterPath(0));
  file.SetGrid(256, -89, 33, true);
  EXPECT_EQ(file.SRTMHeightAt(-89, 33), 7);
  // In this grid, latitude 34 maps to row 255 as well, so column 3 there is 25500 - 3 + 7.
  EXPECT_EQ(file.SRTMHeightAt(-89 + 3.0 / 256, 34), 25500 - 3 + 7);
  // Mercator rows are taller in the north, so mid-latitude lies below row 128.
  const double middle = file.SRTMHeightAt(-89, 33.5);
  // Rows 127 and 128 at column 0 hold 12707 and 12807, so the middle height lies between them.
  EXPECT_LT(middle, 12807);
  EXPECT_GT(middle, 12707);
}

TEST_F(RasterTest, MissingHeightsOfBothTablesAreFilledAndKnownOnesKept) {
  WriteFile(RasterPath(0), Raster(7));
  // -88.9609375 and 33.078125 are 10/256 and 20/256 past the corner, so a filled height there is
  // sample (20, 10), 1997. Filled heights are written with nine decimals, and known heights keep
  // their original text.
  tile_.PlanePoints = {
      Row("-89", "33", "-32768"),
      Row("-88.9609375", "33.078125", "-32769"),          // below the no-height value: missing
      Row("-88.9609375", "33.078125", "-32767.9999995"),  // within the tolerance: missing
      Row("-88.9609375", "33.078125", "-32767.999998"),   // beyond the tolerance: known
      Row("-88", "34", "-32768"),
      Row("-88.9609375", "33.078125", "250"),
  };
  // Only vertices with missing heights are filled; the known 12.5 is left as it is.
  tile_.BadEdgeTris = {{Row("-89", "33", "-32768"), Row("-88", "34", "12.5"), Row("-88.9609375", "33.078125", "-32768")}};

  ReadSRTMElevations(run(), tile_);

  std::vector<std::string> heights;
  for (const PointRow& row : tile_.PlanePoints) heights.push_back(row[Elevation].Text());
  const std::vector<std::string> expected = {"7.000000000",   "1997.000000000", "1997.000000000",
                                             "-32767.999998", "25252.000000000", "250"};
  EXPECT_EQ(heights, expected);
  EXPECT_EQ(tile_.BadEdgeTris[0][0][Elevation].Text(), "7.000000000");
  EXPECT_EQ(tile_.BadEdgeTris[0][1][Elevation].Text(), "12.5");
  EXPECT_EQ(tile_.BadEdgeTris[0][2][Elevation].Text(), "1997.000000000");
  const std::vector<LoggedLine> log = {
      {"Reading the raw (SRTM) elevation data", true},
      {"The SRTM file is type 1 (1 arc second)", true},
      {"There are 65536 points in the SRTM file", true},
      {"Setting PlanePoints Elevation", true},
      {"Setting BadEdgeTris Elevation", true},
  };
  EXPECT_EQ(r_.host.lines, log);
}

TEST_F(RasterTest, SecondTileReadsItsOwnRasterFromItsOwnCorner) {
  WriteFile(RasterPath(0), Raster(7));
  WriteFile(RasterPath(1), Raster(-40));
  // DSFIndex 1 chooses the second path and the corner (-88, 33), so its own raster with first -40
  // is read: the corner gives -40, and 10/256 east, 20/256 north gives 2000 - 10 - 40 = 1950.
  run().DSFIndex = 1;
  tile_.PlanePoints = {Row("-88", "33", "-32768"), Row("-87.9609375", "33.078125", "-32768")};

  ReadSRTMElevations(run(), tile_);

  EXPECT_EQ(tile_.PlanePoints[0][Elevation].Text(), "-40.000000000");
  EXPECT_EQ(tile_.PlanePoints[1][Elevation].Text(), "1950.000000000");
}

TEST_F(RasterTest, ProgressStepsEveryHundredthRowRoundedHalfToEven) {
  WriteFile(RasterPath(0), Raster(7));
  struct Case {
    std::size_t rows, triangles;
    int rowSteps, triangleSteps;
  };
  // 250 rows: k = 2.5 -> 2; 350 rows: k = 3.5 -> 4; 251 triangles: k = 250 / 100 -> 2.
  for (const Case& c : {Case{250, 251, 125, 125}, Case{350, 0, 87, 0}, Case{3, 1, 3, 1}}) {
    RecordedRun r;
    r.run.tiles = run().tiles;
    TileMesh tile;
    // Heights of 1 are known, so nothing is filled, but the rows are still walked and counted for
    // progress.
    tile.PlanePoints.assign(c.rows, Row("-89", "33", "1"));
    tile.BadEdgeTris.assign(c.triangles, {Row("-89", "33", "1"), Row("-89", "33", "1"), Row("-89", "33", "1")});

    ReadSRTMElevations(r.run, tile);

    std::vector<ProgressCall> expected = {{ProgressCall::Set, 0, 99, 1}};
    expected.insert(expected.end(), c.rowSteps, {ProgressCall::Step});
    expected.push_back({ProgressCall::Set, 0, 99, 1});
    expected.insert(expected.end(), c.triangleSteps, {ProgressCall::Step});
    EXPECT_EQ(r.host.progress, expected) << c.rows;
  }
}

TEST_F(RasterTest, FileSizeGivesTheGridOrTheWrongSizeMessage) {
  struct Case {
    std::uintmax_t size;
    std::vector<std::string> log;
  };
  const std::string name = RasterPath(0).string();
  // 1201 x 1201 and 3601 x 3601 samples at 2 bytes give the first two sizes. 131073 is one byte
  // more than a 256 grid, and 0 is empty; both are rejected.
  const Case cases[] = {
      {2884802, {"The SRTM file is type 3 (3 arc second)", "There are 1442401 points in the SRTM file"}},
      {25934402, {"The SRTM file is type 1 (1 arc second)", "There are 12967201 points in the SRTM file"}},
      {131073, {"The file " + name + " does not appear to be a valid SRTM file: wrong file size."}},
      {0, {"The file " + name + " does not appear to be a valid SRTM file: wrong file size."}},
  };
  for (const Case& c : cases) {
    // The file is emptied and then grown to the test size, so its contents are zeros; only the
    // size matters here.
    WriteFile(RasterPath(0), "");
    fs::resize_file(RasterPath(0), c.size);
    RecordedRun r;
    r.run.tiles = run().tiles;
    TileMesh tile;
    tile.PlanePoints = {Row("-89", "33", "-32768")};

    ReadSRTMElevations(r.run, tile);

    const std::vector<std::string> texts = r.host.Texts();
    ASSERT_GE(texts.size(), 1 + c.log.size()) << c.size;
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.begin() + 1 + c.log.size()), c.log) << c.size;
    // A wrong size is logged and returns without throwing: no further lines, the height keeps
    // "-32768", and no progress calls are made.
    if (c.log.size() == 1) {
      EXPECT_EQ(texts.size(), 2u);
      EXPECT_EQ(tile.PlanePoints[0][Elevation].Text(), "-32768");
      EXPECT_TRUE(r.host.progress.empty());
    }
  }
}

TEST_F(RasterTest, MissingRasterEndsTheRunButATileWithoutTrianglesNeverOpensIt) {
  // With PlanePoints empty, only the opening line is logged and no error is raised, though no
  // raster file exists.
  tile_.BadEdgeTris = {{Row("-89", "33", "-32768"), Row("-89", "33", "-32768"), Row("-89", "33", "-32768")}};
  ReadSRTMElevations(run(), tile_);
  EXPECT_EQ(r_.host.Texts(), std::vector<std::string>{"Reading the raw (SRTM) elevation data"});

  tile_.PlanePoints = {Row("-89", "33", "-32768")};
  // Once PlanePoints has a row, the missing raster ends the call with RunError.
  EXPECT_THROW(ReadSRTMElevations(run(), tile_), RunError);
}

TEST_F(RasterTest, RasterShorterThanItsSizeSaysIsAReadFailure) {
  // A file that shrinks after its size was taken must not give heights from nowhere.
  WriteFile(RasterPath(0), Raster(7));
  SRTMFile file(RasterPath(0));
  file.SetGrid(256, -89, 33, false);
  fs::resize_file(RasterPath(0), 1000);
  // The size is taken when the file is opened. After shrinking to 1000 bytes, sample (0, 0) can
  // still be read, but the last sample lies past the end and has to throw.
  EXPECT_EQ(file.SRTMHeightAt(-89, 33), 7);
  EXPECT_THROW(file.SRTMHeightAt(-88, 34), RunError);
}

}  // namespace
}  // namespace qvn
