/*
 * Tests FindTrianglesInLines, which walks a tile's DSF text lines and keeps each triangle inside
 * the area or crossing its border. A kept triangle becomes three PlanePoints rows with a
 * PointIndex entry, and a crossing one is also listed in BadEdgeTris and BadEdgeIndex. The fixture
 * gives each test its own temporary debug folder, named after the test and removed afterwards,
 * plus DSF index 2 and the unit square as the area. Checks cover the tables, the terrain
 * definition counts, debug files, the log line and progress calls. They also cover a second tile
 * after ReleaseTileTables and a debug folder that cannot be written.
 */
#include "mesh/triangle_finding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mesh/mesh_tables.h"
#include "params/run.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "support/recording_host.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using test::ProgressCall;

class TriangleFinding : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name keeps folders apart between tests, and remove_all clears anything left by an
    // earlier run.
    dir_ = fs::temp_directory_path() /
           ("qvn_find_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    run_.debugDir = dir_;
    run_.DSFIndex = 2;
    run_.geo.AreaWest = 0;
    run_.geo.AreaEast = 1;
    run_.geo.AreaSouth = 0;
    run_.geo.AreaNorth = 1;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // DSF index 2 gives debug files numbered 3, the same number as in the log line "DSF 3".
  std::string Debug(const std::string& stem) { return ReadWholeFile(dir_ / (stem + "3.txt")); }

  static std::string Fixture(const std::string& name) {
    return ReadWholeFile(fs::path(QVN_FIXTURES_DIR) / "mesh" / name);
  }

  static std::string Rows(const PointTable& rows) {
    std::string out;
    for (const PointRow& row : rows) {
      // Fields are joined with "|" so that empty ones stay visible.
      for (int f = 0; f < PointFieldCount; ++f) out += row[f].Text() + (f + 1 < PointFieldCount ? "|" : "\n");
    }
    return out;
  }

  fs::path dir_;
  test::RecordingHost host_;
  RunFlags flags_;
  qvn::Run run_{host_, flags_};
  TileMesh tile_;
};

TEST_F(TriangleFinding, KeepsInsideAndCrossingTrianglesWithTheirLinesAndWritesDebugFiles) {
  flags_.DebugOutput = true;
  tile_.Lines = DSFLines(Fixture("find_area_cases.txt"));
  FindTrianglesInLines(run_, tile_);

  // Seven triangles are kept, matching the 21 rows in dbg_planepoints. The strip's two triangles
  // share index 40 and the fan's two share 46, so one value can stand for several triangles.
  EXPECT_EQ(tile_.PointIndex, (std::vector<std::int64_t>{23, 26, 35, 40, 40, 46, 46}));
  EXPECT_EQ(tile_.BadEdgeIndex, (std::vector<std::int64_t>{26, 40, 40, 46}));
  EXPECT_EQ(tile_.TerrainDefCount, 4);
  EXPECT_EQ(tile_.TerrainDefEndLine, 7);
  // S and T stay empty; missing words give empty fields; Lon and Lat are rounded to 9 decimals.
  EXPECT_EQ(Rows(PointTable(tile_.PlanePoints.begin(), tile_.PlanePoints.begin() + 3)),
            "0.500000000|0.500000000|100|0.1|0.2||\n"
            "0.600000000|0.500000000|101|0.1|0.2||\n"
            "0.500000000|0.612345679|102|0.1|0.2||\n");

  EXPECT_EQ(Debug("dbg_pointindex"), "23\n26\n35\n40\n40\n46\n46\n");
  EXPECT_EQ(Debug("dbg_bepindex"), "26\n40\n40\n46\n");
  const std::string crossing =
      "-0.500000000 0.500000000 200 -0.1 0.3\n"
      "0.500000000 0.200000000 201 -0.1 0.3\n"
      "0.500000000 0.800000000 202 -0.1 0.3\n";
  // The strip's second triangle comes out as (1.2, 0.1), (1.2, 0.3), (0.9, 0.3), reusing two
  // vertices of the first.
  const std::string strip =
      "0.900000000 0.100000000 10 0 0\n"
      "1.200000000 0.100000000 11 0 0\n"
      "0.900000000 0.300000000 12 0 0\n"
      "1.200000000 0.100000000 11 0 0\n"
      "1.200000000 0.300000000 13 0 0\n"
      "0.900000000 0.300000000 12 0 0\n";
  const std::string fanCrossing =
      "0.500000000 0.900000000 20 0 0\n"
      "0.600000000 0.800000000 22 0 0\n"
      "0.600000000 1.200000000 23 0 0\n";
  // The triangle through (0, 0.5) and (0.5, 0) only touches the border and is absent from the
  // crossing list. Its missing normal words leave empty fields after the height.
  EXPECT_EQ(Debug("dbg_planepoints"),
            "0.500000000 0.500000000 100 0.1 0.2\n"
            "0.600000000 0.500000000 101 0.1 0.2\n"
            "0.500000000 0.612345679 102 0.1 0.2\n" +
                crossing +
                "0.000000000 0.500000000 7  \n"
                "0.500000000 0.000000000 7 0 0\n"
                "0.500000000 0.500000000 7 0 0\n" +
                strip +
                "0.500000000 0.900000000 20 0 0\n"
                "0.400000000 0.800000000 21 0 0\n"
                "0.600000000 0.800000000 22 0 0\n" +
                fanCrossing);
  EXPECT_EQ(Debug("dbg_badedgepoints"), crossing + strip + fanCrossing);

  EXPECT_EQ(host_.lines, (std::vector<test::LoggedLine>{{"Finding triangles within DSF 3", true}}));
  ASSERT_FALSE(host_.progress.empty());
  EXPECT_EQ(host_.progress.front(), (ProgressCall{ProgressCall::Set, 0, 99, 1}));
}

TEST_F(TriangleFinding, CoverWaterReadsWaterPatchesButNeverOverlays) {
  run_.params.CoverWater = true;
  tile_.Lines = DSFLines(Fixture("find_area_cases.txt"));
  FindTrianglesInLines(run_, tile_);
  // With CoverWater the triangle at index 9 is kept first, and its row holds the texts -32768 and
  // 0.0.
  EXPECT_EQ(tile_.PointIndex, (std::vector<std::int64_t>{9, 23, 26, 35, 40, 40, 46, 46}));
  EXPECT_EQ(tile_.PlanePoints[0][Elevation].Text(), "-32768");
  EXPECT_EQ(tile_.PlanePoints[0][NormalX].Text(), "0.0");
  // Without debug output nothing is written.
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(TriangleFinding, ProgressGrowsWithTheLineCursorOnly) {
  struct Case {
    int lines;
    int lastPosition;  // lines div ((lines - 1) div 100, at least 1)
  } cases[] = {{150, 150}, {501, 100}, {1, 1}};
  for (const Case& c : cases) {
    // Only the progress record is reset; the same run and tile serve every case.
    host_.progress.clear();
    std::string text;
    for (int i = 0; i < c.lines; ++i) text += "PROPERTY sim/planet earth\n";
    tile_.Lines = DSFLines(text);
    FindTrianglesInLines(run_, tile_);
    std::vector<ProgressCall> expected{{ProgressCall::Set, 0, 99, 1}};
    for (int p = 1; p <= c.lastPosition; ++p) expected.push_back({ProgressCall::Set, p, 99, 1});
    EXPECT_EQ(host_.progress, expected) << c.lines << " lines";
  }
}

TEST_F(TriangleFinding, EmptyTileAfterAFullOneLeavesEmptyTablesAndEmptyDebugFiles) {
  flags_.DebugOutput = true;
  tile_.Lines = DSFLines(Fixture("find_area_cases.txt"));
  FindTrianglesInLines(run_, tile_);
  ASSERT_FALSE(tile_.BadEdgeIndex.empty());
  // The non-empty BadEdgeIndex above shows the first call left content to be released here.
  tile_.ReleaseTileTables();

  tile_.Lines = DSFLines("");
  FindTrianglesInLines(run_, tile_);
  EXPECT_TRUE(tile_.PlanePoints.empty());
  EXPECT_TRUE(tile_.PointIndex.empty());
  EXPECT_TRUE(tile_.BadEdgeTris.empty());
  EXPECT_TRUE(tile_.BadEdgeIndex.empty());
  // With no lines both terrain counts are 1, not 0.
  EXPECT_EQ(tile_.TerrainDefCount, 1);
  EXPECT_EQ(tile_.TerrainDefEndLine, 1);
  // Each debug file is rewritten empty rather than keeping the first tile's text.
  for (const char* stem : {"dbg_pointindex", "dbg_planepoints", "dbg_bepindex", "dbg_badedgepoints"}) {
    EXPECT_EQ(Debug(stem), "") << stem;
  }
}

TEST_F(TriangleFinding, InsideTrianglesOnlyLeaveTheCrossingTablesEmpty) {
  flags_.DebugOutput = true;
  tile_.Lines = DSFLines(
      "BEGIN_PATCH 1 0.0 -1.0 1 5\nBEGIN_PRIMITIVE 0\n"
      "PATCH_VERTEX -88.5 0.5 1 0 0\nPATCH_VERTEX 0.5 0.5 1 0 0\nPATCH_VERTEX 0.5 0.7 1 0 0\n"
      "PATCH_VERTEX 0.1 0.1 1 0 0\nPATCH_VERTEX 0.2 0.1 1 0 0\nPATCH_VERTEX 0.1 0.2 1 0 0\n"
      "END_PRIMITIVE\nEND_PATCH\n");
  // Moving the west edge to -89 puts the vertex at longitude -88.5 inside the area.
  run_.geo.AreaWest = -89;
  FindTrianglesInLines(run_, tile_);
  EXPECT_EQ(tile_.PointIndex, (std::vector<std::int64_t>{2, 5}));
  EXPECT_EQ(tile_.PlanePoints[0][Lon].Text(), "-88.500000000");
  EXPECT_TRUE(tile_.BadEdgeTris.empty());
  EXPECT_EQ(Debug("dbg_bepindex"), "");
  EXPECT_EQ(Debug("dbg_badedgepoints"), "");
}

// Every triangle of a fan takes the centre line, however many vertex lines lie between.
TEST_F(TriangleFinding, LongFanKeepsItsCentreInEveryTriangle) {
  // The fan's centre has height 100 and the nine rim vertices 101 to 109. That gives eight
  // triangles, each made of the centre, rim vertex t and rim vertex t + 1.
  std::string text = "BEGIN_PATCH 1 0.0 -1.0 1 5\nBEGIN_PRIMITIVE 2\nPATCH_VERTEX 0.5 0.5 100 0 0\n";
  for (int k = 1; k <= 9; ++k)
    text += "PATCH_VERTEX 0." + std::to_string(k) + " 0.25 " + std::to_string(100 + k) + " 0 0\n";
  tile_.Lines = DSFLines(text + "END_PRIMITIVE\nEND_PATCH\n");
  FindTrianglesInLines(run_, tile_);

  ASSERT_EQ(tile_.PlanePoints.size(), 3u * 8);
  for (int t = 0; t < 8; ++t) {
    const std::size_t row = 3 * static_cast<std::size_t>(t);
    EXPECT_EQ(tile_.PlanePoints[row][Elevation].Text(), "100") << t;
    EXPECT_EQ(tile_.PlanePoints[row + 1][Elevation].Text(), std::to_string(101 + t)) << t;
    EXPECT_EQ(tile_.PlanePoints[row + 2][Elevation].Text(), std::to_string(102 + t)) << t;
    EXPECT_EQ(tile_.PlanePoints[row][Lon].Text(), "0.500000000") << t;
  }
}

TEST_F(TriangleFinding, DebugFileThatCannotBeWrittenEndsTheRunWithCompleteTables) {
  flags_.DebugOutput = true;
  // The folder "missing" is never created, so writing a debug file fails.
  run_.debugDir = dir_ / "missing";
  tile_.Lines = DSFLines(Fixture("find_area_cases.txt"));
  EXPECT_THROW(FindTrianglesInLines(run_, tile_), RunError);
  // PointIndex already holds all seven entries when RunError is thrown, so the tables are complete
  // before any debug file is written.
  EXPECT_EQ(tile_.PointIndex.size(), 7u);
}

}  // namespace
}  // namespace qvn
