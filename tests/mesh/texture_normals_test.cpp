/*
 * Tests SetSTCoordinatesAndNormals on small image grids built by StepRun, where each image's rows
 * follow its ImageMarkerRow and vertex texts go in exactly as written. The checks cover the S and
 * T columns as offsets within the row's image, the host's log and progress calls, and the debug
 * table file. They also cover the normal found for a vertex whose NormalX and NormalZ hold the
 * NoNormal text. NormalsDebugText traces that search: the vertex, the count and rows of the
 * triangles gathered, then the normal. Some tests read from it which images were searched.
 */
#include "mesh/texture_normals.h"

#include <gtest/gtest.h>

#include <cmath>

#include "step_test_support.h"

namespace qvn {
namespace {

using steptest::Row;
using steptest::StepRun;
using steptest::Texts;
using steptest::Vertex;

// Marks a vertex whose normal still has to be worked out; each test gives it to one vertex, so one
// search is traced.
const char* const NoNormal = "-9999.000000000";

TEST(TextureNormals, EmptyTableDoesNothing) {
  StepRun s(2, 2);
  s.flags.DebugOutput = true;
  TileMesh tile;
  SetSTCoordinatesAndNormals(s.run, tile);
  // With no rows there is no log line, no progress call and no debug file, even with debug output
  // on.
  EXPECT_TRUE(s.host.events.empty());
  EXPECT_FALSE(s.HasDebugFile("dbg_finalgoodtriswithSTnorms1.txt"));
}

TEST(TextureNormals, TextureCoordinatesStayWithinTheImage) {
  StepRun s(2, 1);
  s.run.RunMode = "ac3d";
  s.flags.DebugOutput = true;
  TileMesh tile;
  // Image (1, 0) spans longitudes 1..2 and latitudes 0..1, and all three vertices follow its
  // marker. S is therefore lon - 1 and T is lat, held within 0..1: 2.000000001 gives S 1,
  // -0.000000001 gives T 0, and 1.75 gives S 0.75.
  tile.FinalGoodTris = {ImageMarkerRow(0, 0),
                        ImageMarkerRow(1, 0),
                        Vertex("2.000000001", "0.25", "10", NoNormal, NoNormal),  // just east of the east edge
                        Vertex("1.75", "-0.000000001"),                         // just south of the south edge
                        Vertex("1.5", "1")};
  SetSTCoordinatesAndNormals(s.run, tile);
  const std::vector<std::string> expected = {
      "Image 1 1 | | | |",
      "Image 2 1 | | | |",
      "2.000000001 0.25 10 -9999.000000000 -9999.000000000 1.000000000 0.250000000",  // AC3D: no normal
      "1.75 -0.000000001 100 0.5 -0.25 0.750000000 0.000000000",
      "1.5 1 100 0.5 -0.25 0.500000000 1.000000000",
  };
  EXPECT_EQ(Texts(tile.FinalGoodTris), expected);
  // One set call, then two steps for the two image markers.
  EXPECT_EQ(s.host.events,
            (std::vector<std::string>{"log+status: Setting ST coordinates and vertex normals for DSF 1", "set 1 1 1",
                                      "step", "step"}));
  // Every field is followed by one blank, empty ones included, so a marker row ends in five blanks
  // and a vertex row in one.
  EXPECT_EQ(s.DebugText("dbg_finalgoodtriswithSTnorms1.txt"),
            "Image 1 1     \nImage 2 1     \n"
            "2.000000001 0.25 10 -9999.000000000 -9999.000000000 1.000000000 0.250000000 \n"
            "1.75 -0.000000001 100 0.5 -0.25 0.750000000 0.000000000 \n"
            "1.5 1 100 0.5 -0.25 0.500000000 1.000000000 \n");
  // In the ac3d run mode the NoNormal vertex keeps its -9999 texts and no search is traced.
  EXPECT_TRUE(s.run.NormalsDebugText.empty());
}

TEST(TextureNormals, FlatTerrainNormalGoesToEveryRowWithTheSameTexts) {
  StepRun s(1, 1);
  s.flags.DebugOutput = true;
  TileMesh tile;
  // Rows 1 and 4 share Lon, Lat and Elevation texts, so both are the searched vertex. The two
  // triangles gathered, rows 1-3 and 4-6, are all at height 100 and give a zero normal. That
  // normal replaces 0.3 0.4 in row 4 as well.
  tile.FinalGoodTris = {ImageMarkerRow(0, 0),
                        Vertex("0.200000000", "0.200000000", "100.000000000", NoNormal, NoNormal),
                        Vertex("0.800000000", "0.200000000", "100.000000000", "0.1", "0.2"),
                        Vertex("0.500000000", "0.800000000", "100.000000000", "0.1", "0.2"),
                        Vertex("0.200000000", "0.200000000", "100.000000000", "0.3", "0.4"),
                        Vertex("0.500000000", "0.800000000", "100.000000000", "0.1", "0.2"),
                        Vertex("0.100000000", "0.900000000", "100.000000000", "0.1", "0.2")};
  SetSTCoordinatesAndNormals(s.run, tile);
  for (std::size_t row : {1u, 4u}) {
    EXPECT_EQ(tile.FinalGoodTris[row][NormalX].Text(), "0.000000000");
    EXPECT_EQ(tile.FinalGoodTris[row][NormalZ].Text(), "0.000000000");
  }
  EXPECT_EQ(tile.FinalGoodTris[2][NormalX].Text(), "0.1");  // a normal of its own stays
  // On a one-image grid the set call expected is "set 1 0 1".
  EXPECT_EQ(s.host.events[1], "set 1 0 1");
  EXPECT_EQ(s.run.NormalsDebugText,
            "Vertex = 0.200000000   0.200000000   100.000000000   -9999.000000000   -9999.000000000\n"
            "NumTris = 2\n"
            "0.200000000 0.200000000 100.000000000 -9999.000000000 -9999.000000000\n"
            "0.800000000 0.200000000 100.000000000 0.1 0.2\n"
            "0.500000000 0.800000000 100.000000000 0.1 0.2\n"
            "0.200000000 0.200000000 100.000000000 0.3 0.4\n"
            "0.500000000 0.800000000 100.000000000 0.1 0.2\n"
            "0.100000000 0.900000000 100.000000000 0.1 0.2\n"
            "Norms =    X: 0.000000000    Z:0.000000000\n");
}

TEST(TextureNormals, NorthSouthSlopeFarFromLongitudeZeroHasNoEastComponent) {
  // Heights rise to the north only. Measuring east offsets from the vertex in its own
  // latitude's scale keeps the normal in the north-south plane.
  StepRun s(1, 1, -90, 33, 1);
  TileMesh tile;
  tile.FinalGoodTris = {ImageMarkerRow(0, 0),
                        Vertex("-89.600000000", "33.400000000", "100.000000000", NoNormal, NoNormal),
                        Vertex("-89.400000000", "33.400000000", "100.000000000", "0", "0"),
                        Vertex("-89.600000000", "33.600000000", "300.000000000", "0", "0")};
  SetSTCoordinatesAndNormals(s.run, tile);
  EXPECT_EQ(tile.FinalGoodTris[1][NormalX].Text(), "0.000000000");
  EXPECT_GT(std::fabs(tile.FinalGoodTris[1][NormalZ].Value()), 0.001);
}

// A 4 x 3 grid with one triangle touching the point (3, 2) in each of the four images
// around it; the heights name the image (column, row from 0).
TileMesh AroundCorner(const char* cornerLon, const char* cornerLat) {
  TileMesh tile;
  const struct {
    int c, r;
    const char *x1, *y1, *x2, *y2, *height;
  } tris[] = {{2, 1, "2.5", "1.5", "2.9", "1.1", "21"},
              {2, 2, "2.5", "2.5", "2.9", "2.9", "22"},
              {3, 1, "3.5", "1.5", "3.1", "1.1", "31"},
              {3, 2, "3.5", "2.5", "3.1", "2.9", "32"}};
  // Markers go in row by row, and each is followed by the triangle whose entry names that image,
  // if there is one.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      tile.FinalGoodTris.push_back(ImageMarkerRow(c, r));
      for (const auto& t : tris) {
        if (t.c != c || t.r != r) continue;
        // Only the copy in image (3, 2) has NoNormal, so it is the vertex searched. The copies in
        // the other images carry 0.1 and are found as neighbours, not searched themselves.
        const bool mine = c == 3 && r == 2;
        tile.FinalGoodTris.push_back(
            Vertex(cornerLon, cornerLat, "7", mine ? NoNormal : "0.1", mine ? NoNormal : "0.1"));
        tile.FinalGoodTris.push_back(Vertex(t.x1, t.y1, t.height, "0", "0"));
        tile.FinalGoodTris.push_back(Vertex(t.x2, t.y2, t.height, "0", "0"));
      }
    }
  }
  return tile;
}

// The heights of the collected triangles' second rows, in trace order.
std::string TraceImages(const std::string& trace) {
  std::string out;
  std::size_t at = 0;
  int line = 0;
  while (at < trace.size()) {
    const std::size_t end = trace.find('\n', at);
    const std::string text = trace.substr(at, end - at);
    if (line >= 2 && (line - 2) % 3 == 1) out += text.substr(text.find(' ', text.find(' ') + 1) + 1, 2) + " ";
    at = end + 1;
    ++line;
  }
  return out;
}

TEST(TextureNormals, SearchesTheNeighbouringImagesOfABorderPoint) {
  struct Case {
    const char *lon, *lat;
    std::string images;
  } cases[] = {
      {"3", "2", "21 22 31 32 "},         // south-west corner of image (3, 2): four images
      {"3", "2.5", "22 32 "},             // on the west edge only
      {"3.0000011", "2.0000011", "32 "},  // beyond the tolerance: its own image alone
  };
  for (const Case& c : cases) {
    StepRun s(4, 3);
    s.flags.DebugOutput = true;
    TileMesh tile = AroundCorner(c.lon, c.lat);
    SetSTCoordinatesAndNormals(s.run, tile);
    // The expected lists run column by column: (2, 1), (2, 2), (3, 1), (3, 2).
    EXPECT_EQ(TraceImages(s.run.NormalsDebugText), c.images) << c.lon << " " << c.lat;
  }
}

TEST(TextureNormals, WestEdgeOfTheFirstColumnSearchesItsOwnImage) {
  StepRun s(2, 1);
  s.flags.DebugOutput = true;
  TileMesh tile;
  // Longitude 0 is the west edge of column 0, with no image to its west; the own image's single
  // triangle is still found, and the empty image (1, 0) adds nothing.
  tile.FinalGoodTris = {ImageMarkerRow(0, 0), Vertex("0", "0.5", "1", NoNormal, NoNormal), Vertex("0.5", "0.5", "1"),
                        Vertex("0.5", "0.6", "1"), ImageMarkerRow(1, 0)};
  SetSTCoordinatesAndNormals(s.run, tile);
  EXPECT_NE(s.run.NormalsDebugText.find("NumTris = 1\n"), std::string::npos);
}

}  // namespace
}  // namespace qvn
