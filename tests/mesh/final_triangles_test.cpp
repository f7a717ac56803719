/*
 * Tests CreateFinalTriangles, which rebuilds FinalGoodTris from NewGoodTris one image group at a
 * time in grid order, with one progress step per grid image. CutTile runs
 * CorrectMultiImageTriangles first, so NewGoodTris holds a real cut triangle. The tests check that
 * empty input logs nothing, that grid-ordered input is copied row for row with a matching debug
 * file, that out-of-order tables are regrouped, and that absent markers are filled in.
 */
#include "mesh/final_triangles.h"

#include <gtest/gtest.h>

#include "mesh/multi_image.h"
#include "step_test_support.h"

namespace qvn {
namespace {

using steptest::Row;
using steptest::StepRun;
using steptest::Texts;
using steptest::Vertex;

TEST(FinalTriangles, EmptyNewGoodTrisDoesNothing) {
  StepRun s(2, 2);
  s.flags.DebugOutput = true;
  TileMesh tile;
  CreateFinalTriangles(s.run, tile);
  EXPECT_TRUE(s.host.events.empty());
  EXPECT_TRUE(tile.FinalGoodTris.empty());
  // Empty input also writes no debug file.
  EXPECT_FALSE(s.HasDebugFile("dbg_finalgoodtris1.txt"));
}

// NewGoodTris of a 3 x 2 grid with a triangle across the border of images (1, 1) and (2, 1).
TileMesh CutTile(StepRun& s) {
  TileMesh tile;
  tile.BadTris = {Vertex("0.5", "0.2", "100"), Vertex("1.5", "0.4", "200"), Vertex("0.6", "0.9", "300")};
  CorrectMultiImageTriangles(s.run, tile);
  // Clearing here leaves only the events of CreateFinalTriangles to compare.
  s.host.events.clear();
  return tile;
}

TEST(FinalTriangles, EqualsNewGoodTrisRowForRow) {
  for (const char* mode : {"xplane", "ac3d"}) {
    StepRun s(3, 2);
    s.run.RunMode = mode;
    s.flags.DebugOutput = true;
    TileMesh tile = CutTile(s);
    const PointTable cut = tile.NewGoodTris;
    CreateFinalTriangles(s.run, tile);
    EXPECT_EQ(Texts(tile.FinalGoodTris), Texts(cut)) << mode;
    // The 3 x 2 grid has six images, so the range ends at 6 and six steps follow.
    EXPECT_EQ(s.host.events, (std::vector<std::string>{"log+status: Creating final triangles for DSF 1", "set 0 6 1",
                                                       "step", "step", "step", "step", "step", "step"}));
    // The debug dump of the final table is byte-for-byte the dump of NewGoodTris.
    EXPECT_EQ(s.DebugText("dbg_finalgoodtris1.txt"), s.DebugText("dbg_newgoodtris1.txt"));
    // Only the AC3D model of a debug-output run reads NewGoodTris afterwards.
    EXPECT_EQ(tile.NewGoodTris.empty(), std::string(mode) == "xplane") << mode;
  }
}

TEST(FinalTriangles, RegroupsATableOutOfGridOrder) {
  StepRun s(2, 1);
  TileMesh tile;
  const PointRow a = Vertex("1.5", "0.5"), b = Vertex("0.5", "0.5");
  // Image (2, 1) first, image (1, 1) twice (only the first counts), a marker "1.0" that is
  // no marker of the grid, and rows before any marker.
  tile.NewGoodTris = {a, ImageMarkerRow(1, 0), a, a, a, ImageMarkerRow(0, 0), b, b, b,
                      Row({"Image", "1.0", "1"}), a, ImageMarkerRow(0, 0), a, a, a};
  CreateFinalTriangles(s.run, tile);
  // A row whose seven fields are all empty, as Texts shows it.
  const std::string empty = "| | | | | | |";
  // The output keeps the input's 15 rows. Each grid image gets its marker and the rows after its
  // first marker. Rows before any marker, the later (0, 0) group and the rows after the non-grid
  // marker are dropped, and the remaining rows stay empty.
  EXPECT_EQ(Texts(tile.FinalGoodTris),
            (std::vector<std::string>{Texts(ImageMarkerRow(0, 0)), Texts(b), Texts(b), Texts(b),
                                      Texts(ImageMarkerRow(1, 0)), Texts(a), Texts(a), Texts(a), empty, empty,
                                      empty, empty, empty, empty, empty}));
}

TEST(FinalTriangles, MissingMarkersDoNotWritePastTheTable) {
  StepRun s(3, 2);
  TileMesh tile;
  // Only the last marker is given. The others are still written, column first and then row, with
  // no rows beyond the six markers.
  tile.NewGoodTris = {ImageMarkerRow(2, 1)};
  CreateFinalTriangles(s.run, tile);
  EXPECT_EQ(Texts(tile.FinalGoodTris), Texts(PointTable{ImageMarkerRow(0, 0), ImageMarkerRow(1, 0), ImageMarkerRow(2, 0),
                                                        ImageMarkerRow(0, 1), ImageMarkerRow(1, 1),
                                                        ImageMarkerRow(2, 1)}));
  EXPECT_EQ(s.host.Steps(), 6);
}

}  // namespace
}  // namespace qvn
