/*
 * Tests ResolveElevations. The first FinalGoodTris row at a position, compared by parsed value,
 * gives its elevation text to later rows and used GoodEdgeTris slots at that position. Rows whose
 * height already equals it by value keep their own text. StepRun supplies the run and a host that
 * records log, status and progress events. The tests cover the title on an empty table, the debug
 * lines under DebugOutput, and how often progress steps.
 */
#include "mesh/elevation_resolution.h"

#include <gtest/gtest.h>

#include "step_test_support.h"

namespace qvn {
namespace {

using steptest::Row;
using steptest::StepRun;
using steptest::Vertex;

TEST(ElevationResolution, EmptyTableStillLogsTheTitle) {
  StepRun s(1, 1);
  TileMesh tile;
  // No rows means no progress range is set and no steps are taken, but the title is still logged.
  ResolveElevations(s.run, tile);
  EXPECT_EQ(s.host.events, std::vector<std::string>{"log+status: Resolving Elevations"});
}

TEST(ElevationResolution, LaterRowsAndEdgeSlotsTakeTheFirstRowsText) {
  StepRun s(1, 1);
  s.flags.DebugOutput = true;
  TileMesh tile;
  tile.FinalGoodTris = {
      ImageMarkerRow(0, 0),
      Vertex("1.000000000", "2.000000000", "100"),
      Vertex("5.0", "5.0", "7"),
      Vertex("1.0000000001", "2.0", "101"),  // the same position by its parsed value
      Vertex("1", "2", "100.000000000"),     // the same height by value: kept as it stands
      ImageMarkerRow(0, 0),
      Vertex("5", "5", "8"),
  };
  GoodEdgeEntry entry;
  entry.fill(UnusedEdgeSlot());
  entry[0] = Vertex("1", "2", "99");
  entry[1] = Vertex("3", "3", "50");  // a position not in the final list
  entry[2] = Vertex("5", "5", "7");
  tile.GoodEdgeTris = {entry};
  ResolveElevations(s.run, tile);

  // Row 3 takes "100" from row 1, whose lon "1.000000000" parses to the same value as
  // "1.0000000001" does.
  EXPECT_EQ(tile.FinalGoodTris[3][Elevation].Text(), "100");
  EXPECT_EQ(tile.FinalGoodTris[4][Elevation].Text(), "100.000000000");
  // Row 6 matches row 2's position (5, 5), so its 8 becomes 7.
  EXPECT_EQ(tile.FinalGoodTris[6][Elevation].Text(), "7");
  EXPECT_EQ(tile.GoodEdgeTris[0][0][Elevation].Text(), "100");
  // Slot 1's position (3, 3) is in no final row, so its 50 stays.
  EXPECT_EQ(tile.GoodEdgeTris[0][1][Elevation].Text(), "50");
  EXPECT_EQ(tile.GoodEdgeTris[0][2][Elevation].Text(), "7");
  // Slots after the triangle keep the unused fill untouched.
  for (int slot = 3; slot < EdgeSlotCount; ++slot) EXPECT_EQ(tile.GoodEdgeTris[0][slot], UnusedEdgeSlot());
  // One step follows each of the seven rows. Processing row 1 rewrites row 3 and edge slot 0
  // before its step. Each debug line gives the kept text after "==>" and the replaced text after
  // "<==".
  EXPECT_EQ(s.host.events,
            (std::vector<std::string>{
                "log+status: Resolving Elevations", "set 0 99 1", "step",
                "log+status: DEBUG:   Resolved FinalGoodTri ==> 1.000000000 2.000000000 ==> 100 <== 101",
                "log+status: DEBUG:   Resolved GoodEdgeTri ==> 1.000000000 2.000000000 ==> 100 <== 99", "step",
                "log+status: DEBUG:   Resolved FinalGoodTri ==> 5.0 5.0 ==> 7 <== 8", "step", "step", "step", "step",
                "step"}));
}

TEST(ElevationResolution, NoDebugLinesOutsideDebugOutput) {
  StepRun s(1, 1);
  TileMesh tile;
  // The second row is still rewritten to 100 here, but only the title reaches host.lines.
  tile.FinalGoodTris = {ImageMarkerRow(0, 0), Vertex("1", "2", "100"), Vertex("1", "2", "101")};
  ResolveElevations(s.run, tile);
  EXPECT_EQ(tile.FinalGoodTris[2][Elevation].Text(), "100");
  EXPECT_EQ(s.host.lines.size(), 1u);
}

TEST(ElevationResolution, ProgressStepsEveryHundredthOfTheRows) {
  struct Case {
    int rows;
    int every;
  };
  // The intervals fit rows/100 rounded to nearest with ties to even, and at least 1: 150 gives 2,
  // 250 gives 2, 350 gives 4.
  for (const Case c : {Case{1, 1}, Case{149, 1}, Case{150, 2}, Case{250, 2}, Case{350, 4}}) {
    StepRun s(1, 1);
    TileMesh tile;
    tile.FinalGoodTris.push_back(ImageMarkerRow(0, 0));
    // Each row gets a distinct lon, so no elevation is rewritten and only the steps vary.
    for (int k = 1; k < c.rows; ++k) tile.FinalGoodTris.push_back(Vertex(std::to_string(k).c_str(), "0"));
    ResolveElevations(s.run, tile);
    // The expected count is rows divided by the interval, rounded up. For example, 350 rows at
    // every 4 give 88 steps.
    EXPECT_EQ(s.host.Steps(), (c.rows + c.every - 1) / c.every) << c.rows << " rows";
  }
}

}  // namespace
}  // namespace qvn
