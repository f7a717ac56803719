/*
 * Tests CorrectMultiImageTriangles. It cuts each BadTris triangle along the image borders of the
 * grid and writes NewGoodTris as one marker row per grid image, each followed by the triangles of
 * that image's piece. Piece points start at the easternmost point and run clockwise. Copied
 * vertices are rewritten with nine decimals. Cut points get an interpolated height, NoValue
 * normals and zero S, T. Pieces of more than three points are fanned from their first point by
 * AppendFan. The tests also cover progress steps, the debug file and Mercator row borders.
 */
#include "mesh/multi_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "params/num_text.h"
#include "step_test_support.h"

namespace qvn {
namespace {

using steptest::Row;
using steptest::StepRun;
using steptest::Texts;
using steptest::Vertex;

const std::string Zero = "0.000000000";
// The expected tail of a point created on a border.
const std::string Cut = "-9999.000000000 -9999.000000000 " + Zero + " " + Zero;  // normals, S, T of a cut point
// The expected tail of an original vertex copied through.
const std::string Kept = "0.500000000 -0.250000000 " + Zero + " " + Zero;

TEST(MultiImageCorrection, EmptyBadTrisDoesNothing) {
  StepRun s(2, 2);
  s.flags.DebugOutput = true;
  TileMesh tile;
  CorrectMultiImageTriangles(s.run, tile);
  // With no triangles, nothing is logged and no markers or debug file are written.
  EXPECT_TRUE(s.host.events.empty());
  EXPECT_TRUE(tile.NewGoodTris.empty());
  EXPECT_FALSE(s.HasDebugFile("dbg_newgoodtris1.txt"));
}

TEST(MultiImageCorrection, TriangleInsideOneImageGoesToItsGroupOnly) {
  StepRun s(2, 2);
  s.flags.DebugOutput = true;
  // DSFIndex 2 shows as 3 in the title and file name, which count from one.
  s.run.DSFIndex = 2;
  TileMesh tile;
  // All three points lie in image (2, 1), so no cut happens.
  tile.BadTris = {Vertex("1.2", "0.2", "100"), Vertex("1.8", "0.3", "200"), Vertex("1.5", "0.7", "300")};
  CorrectMultiImageTriangles(s.run, tile);

  // Easternmost point first, then clockwise; copied texts rewritten with 9 decimals.
  const std::vector<std::string> expected = {
      "Image 1 1 | | | |",
      "Image 2 1 | | | |",
      "1.800000000 0.300000000 200.000000000 " + Kept,
      "1.200000000 0.200000000 100.000000000 " + Kept,
      "1.500000000 0.700000000 300.000000000 " + Kept,
      "Image 1 2 | | | |",
      "Image 2 2 | | | |",
  };
  EXPECT_EQ(Texts(tile.NewGoodTris), expected);
  // The range ends at 4, and one step follows each of the four grid images.
  EXPECT_EQ(s.host.events, (std::vector<std::string>{"log+status: Correcting multi-image triangles within DSF 3",
                                                     "set 0 4 1", "step", "step", "step", "step"}));
  const std::string row = "0.500000000 -0.250000000 0.000000000 0.000000000 \n";
  // The debug file writes each field followed by a space, so a marker's empty fields leave
  // trailing spaces.
  EXPECT_EQ(s.DebugText("dbg_newgoodtris3.txt"),
            "Image 1 1     \n"
            "Image 2 1     \n"
            "1.800000000 0.300000000 200.000000000 " + row +
                "1.200000000 0.200000000 100.000000000 " + row + "1.500000000 0.700000000 300.000000000 " + row +
                "Image 1 2     \n"
                "Image 2 2     \n");
}

TEST(MultiImageCorrection, TriangleAcrossABorderIsCutIntoBothImages) {
  StepRun s(2, 1);
  TileMesh tile;
  // The first two points lie on opposite sides of lon 1, the border between the two images.
  tile.BadTris = {Vertex("0.5", "0.2", "100"), Vertex("1.5", "0.4", "200"), Vertex("0.6", "0.9", "300")};
  CorrectMultiImageTriangles(s.run, tile);

  const std::string p0 = "1.000000000 0.677777778 256.000000000 " + Cut;  // on the border, plane height
  // The edge from (0.5, 0.2, 100) to (1.5, 0.4, 200) reaches lon 1 halfway, giving lat 0.3 and
  // height 150.
  const std::string p1 = "1.000000000 0.300000000 150.000000000 " + Cut;
  const std::string v1 = "0.500000000 0.200000000 100.000000000 " + Kept;
  const std::string v2 = "1.500000000 0.400000000 200.000000000 " + Kept;
  const std::string v3 = "0.600000000 0.900000000 300.000000000 " + Kept;
  // The west piece is a quadrilateral: two triangles fanned from its first point.
  EXPECT_EQ(Texts(tile.NewGoodTris), (std::vector<std::string>{"Image 1 1 | | | |", p0, p1, v1, p0, v1, v3,
                                                               "Image 2 1 | | | |", v2, p1, p0}));
  // DebugOutput is off, so no file is written.
  EXPECT_FALSE(s.HasDebugFile("dbg_newgoodtris1.txt"));
}

// Clipping this triangle to the single image gives a seven-point piece, which fans into five
// triangles.
TEST(MultiImageCorrection, HeptagonPieceGivesFiveTriangles) {
  StepRun s(1, 1);
  TileMesh tile;
  tile.BadTris = {Vertex("-0.2", "0.7"), Vertex("1.6", "-0.7"), Vertex("0.4", "1.4")};
  CorrectMultiImageTriangles(s.run, tile);
  // The output is one marker plus five triangles of three rows.
  ASSERT_EQ(tile.NewGoodTris.size(), 1u + 15u);
  // Each triangle starts with the piece's first point.
  for (std::size_t k = 1; k < 16; k += 3) EXPECT_EQ(tile.NewGoodTris[k], tile.NewGoodTris[1]);
  // That point is where the edge from (1.6, -0.7) to (0.4, 1.4) crosses lon 1, halfway along, at
  // lat 0.35.
  EXPECT_EQ(tile.NewGoodTris[1][Lon].Text(), "1.000000000");
  EXPECT_EQ(tile.NewGoodTris[1][Lat].Text(), "0.350000000");
}

TEST(MultiImageCorrection, PieceOfMoreThanSevenPointsIsFannedToo) {
  std::vector<PointRow> points;
  for (int k = 0; k < 9; ++k) points.push_back(Row({std::to_string(k).c_str(), "1"}));
  PointTable out;
  // Nine points fan into seven triangles (0, k + 1, k + 2).
  AppendFan(points, out);
  ASSERT_EQ(out.size(), 21u);
  for (std::size_t t = 0; t < 7; ++t) {
    EXPECT_EQ(out[3 * t][Lon].Text(), "0");
    EXPECT_EQ(out[3 * t + 1][Lon].Text(), std::to_string(t + 1));
    EXPECT_EQ(out[3 * t + 2][Lon].Text(), std::to_string(t + 2));
  }
}

TEST(MultiImageCorrection, MercatorRowsMeetAtTheMercatorMidOrdinate) {
  StepRun s(1, 2, 0, 30, 1);
  s.run.geo.Mercator = true;
  // ImgLatSize is set to half the Mercator span from 30 to 32 degrees, so the two rows are equal
  // in Mercator y.
  const double base = MercatorY(30 * std::numbers::pi / 180);
  s.run.geo.ImgLatSize = (MercatorY(32 * std::numbers::pi / 180) - base) / 2;
  const double border = InverseMercatorY(base + s.run.geo.ImgLatSize) * 180 / std::numbers::pi;
  // The check confirms the border differs from 31 degrees, so a border computed in plain degrees
  // would fail.
  ASSERT_GT(std::fabs(border - 31), 1e-3);  // not the middle in degrees
  TileMesh tile;
  tile.BadTris = {Vertex("0.2", "30.5"), Vertex("0.8", "30.5"), Vertex("0.5", "31.8")};
  CorrectMultiImageTriangles(s.run, tile);
  int onBorder = 0;
  for (const PointRow& row : tile.NewGoodTris) {
    // Cut points are the rows whose normal holds NoValue.
    if (!IsImageMarker(row) && row[NormalX].Value() == NoValue) {
      EXPECT_EQ(row[Lat].Text(), FmtNum(10, 9, border));
      ++onBorder;
    }
  }
  EXPECT_EQ(onBorder, 5);  // three rows of the south pair, two of the north triangle
}

TEST(MultiImageCorrection, MarkersHoldPlainWholeNumbers) {
  StepRun s(10, 3);
  TileMesh tile;
  // The triangle lies outside the 10 x 3 grid, so only the 30 markers are written.
  tile.BadTris = {Vertex("50", "50"), Vertex("51", "50"), Vertex("50", "51")};  // off the grid
  CorrectMultiImageTriangles(s.run, tile);
  ASSERT_EQ(tile.NewGoodTris.size(), 30u);
  // Column and row are plain whole numbers, "10" and "3", not nine-decimal texts.
  EXPECT_EQ(Texts(tile.NewGoodTris[29]), "Image 10 3 | | | |");
  EXPECT_EQ(s.host.Steps(), 30);
}

}  // namespace
}  // namespace qvn
