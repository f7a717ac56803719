/*
 * Tests for SortTrianglesInDSF, which reads the three-row triangles in a TileMesh's PlanePoints
 * and fills BadTris and WaterEdgeTris. Each test builds points with Row and AddTriangle, runs the
 * sort, and then checks the copied rows, the water-edge debug file, and the log and progress calls
 * captured by RecordingHost. The fixture gives each test its own temporary folder as the run's
 * debug folder and sets version 11. The debug flag and the version then decide whether water edges
 * are written.
 */
#include "mesh/triangle_sorting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mesh/mesh_tables.h"
#include "params/run.h"
#include "params/text_file.h"
#include "support/recording_host.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using test::ProgressCall;

// Only Lon, Lat, Elevation and the two normals are set. Fields left at their default, such as S
// and T, are expected to come out empty in BadTris.
PointRow Row(const char* lon, const char* lat, const char* elevation) {
  PointRow row;
  row[Lon] = MeshText::Word(lon);
  row[Lat] = MeshText::Word(lat);
  row[Elevation] = MeshText::Word(elevation);
  row[NormalX] = MeshText::Word("0.25");
  row[NormalZ] = MeshText::Word("-0.5");
  return row;
}

// Each call adds three rows, which is one triangle. Every triangle uses the same three positions
// and differs only in elevation.
void AddTriangle(PointTable& table, const char* z1, const char* z2, const char* z3) {
  table.push_back(Row("0.100000000", "0.100000000", z1));
  table.push_back(Row("0.200000000", "0.100000000", z2));
  table.push_back(Row("0.100000000", "0.200000000", z3));
}

class TriangleSorting : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the folder after the test keeps tests apart. The remove_all call clears anything a
    // previous run left behind.
    dir_ = fs::temp_directory_path() /
           ("qvn_sort_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    run_.debugDir = dir_;
    run_.params.Version = "11";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path WaterEdgeFile() const { return dir_ / "dbg_wateredgetris1.txt"; }

  fs::path dir_;
  test::RecordingHost host_;
  RunFlags flags_;
  // Members are built in declaration order, so host_ and flags_ must be declared before run_,
  // which is constructed from them.
  qvn::Run run_{host_, flags_};
  TileMesh tile_;
};

TEST_F(TriangleSorting, CopiesEveryTriangleTextForTextAndCollectsWaterEdges) {
  flags_.DebugOutput = true;
  // Only this triangle is expected among the water edges. The second triangle, whose vertices are
  // all -32768 in two spellings, and the third, with no -32768 at all, are not.
  AddTriangle(tile_.PlanePoints, "-32768", "-32768", "120");  // water edge
  AddTriangle(tile_.PlanePoints, "-32768", "-32768.0", "-32768");
  AddTriangle(tile_.PlanePoints, "0", "5", "6");
  SortTrianglesInDSF(run_, tile_);

  // All 9 rows are copied to BadTris whatever their elevation. Fields Lon through NormalZ match
  // the source, and S and T stay empty.
  ASSERT_EQ(tile_.BadTris.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    for (int f = Lon; f <= NormalZ; ++f) EXPECT_TRUE(tile_.BadTris[i][f] == tile_.PlanePoints[i][f]);
    EXPECT_TRUE(tile_.BadTris[i][S].IsEmpty());
    EXPECT_TRUE(tile_.BadTris[i][T].IsEmpty());
  }
  EXPECT_EQ(tile_.BadTris[6][Elevation].Text(), "0");

  ASSERT_EQ(tile_.WaterEdgeTris.size(), 3u);
  // Water-edge rows keep no normals. The debug file holds lon, lat and elevation for each vertex,
  // each followed by a blank.
  EXPECT_TRUE(tile_.WaterEdgeTris[0][NormalX].IsEmpty());
  EXPECT_EQ(ReadWholeFile(WaterEdgeFile()),
            "0.100000000 0.100000000 -32768 \n"
            "0.200000000 0.100000000 -32768 \n"
            "0.100000000 0.200000000 120 \n");
  EXPECT_EQ(host_.lines, (std::vector<test::LoggedLine>{{"Sorting triangles within DSF 1", true}}));
}

TEST_F(TriangleSorting, WaterEdgesOnlyInDebugOutputWithXPlane10And11) {
  struct Case {
    const char* version;
    bool debug;
    std::size_t rows;
  } cases[] = {{"8", true, 0}, {"9", true, 0}, {"10", true, 3}, {"11", false, 0}};
  for (const Case& c : cases) {
    TileMesh tile;
    run_.params.Version = c.version;
    flags_.DebugOutput = c.debug;
    AddTriangle(tile.PlanePoints, "-32768", "12", "30");
    SortTrianglesInDSF(run_, tile);
    EXPECT_EQ(tile.WaterEdgeTris.size(), c.rows) << c.version;
    EXPECT_EQ(fs::exists(WaterEdgeFile()), c.rows > 0) << c.version;
    // Removing the file makes each case's existence check depend only on that case.
    fs::remove(WaterEdgeFile());
  }
}

TEST_F(TriangleSorting, EmptyTileDoesNothingAndForgetsEarlierWaterEdges) {
  flags_.DebugOutput = true;
  // WaterEdgeTris is preloaded while PlanePoints stays empty. The sort clears the old water edges
  // and produces no log, no progress and no file.
  AddTriangle(tile_.WaterEdgeTris, "-32768", "-32768", "120");
  SortTrianglesInDSF(run_, tile_);
  EXPECT_TRUE(tile_.WaterEdgeTris.empty());
  EXPECT_TRUE(tile_.BadTris.empty());
  EXPECT_TRUE(host_.lines.empty());
  EXPECT_TRUE(host_.progress.empty());
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(TriangleSorting, ProgressStepsByTheRoundedRowsPer300) {
  struct Case {
    int triangles;
    int expectedSteps;
  } cases[] = {
      {1, 1},        // 3 / 300 rounds to 0, raised to 1
      {150, 75},     // 450 / 300 = 1.5 rounds to 2: every second triangle
      {250, 125},    // 750 / 300 = 2.5 rounds to 2
      {300, 300},    // step 3: every triangle
      {10000, 100},  // step 100: i a multiple of 300
  };
  for (const Case& c : cases) {
    TileMesh tile;
    host_.progress.clear();
    for (int t = 0; t < c.triangles; ++t) AddTriangle(tile.PlanePoints, "1", "2", "3");
    SortTrianglesInDSF(run_, tile);
    ASSERT_FALSE(host_.progress.empty());
    // The first progress call sets the range 0 to 99 at 1. Every later call counts as a step.
    EXPECT_EQ(host_.progress.front(), (ProgressCall{ProgressCall::Set, 0, 99, 1}));
    EXPECT_EQ(host_.progress.size() - 1, static_cast<std::size_t>(c.expectedSteps)) << c.triangles;
    EXPECT_EQ(tile.BadTris.size(), static_cast<std::size_t>(3 * c.triangles));
  }
}

}  // namespace
}  // namespace qvn
