/*
 * Tests ClipTriangleByRect, which returns either the part of a triangle inside a rectangle or the
 * part outside it, chosen by a flag. Also tested are SortPolygonPoints and TriangleHasNoArea.
 * Every clipping case uses the unit rectangle, with each vertex's RegionCode worked out first as
 * the call requires. Expected polygons give every point's longitude, latitude, height and normal
 * exactly, so changes in point order, interpolation or normals show up. Border points made for the
 * inside part carry NoValue normals, while those added to the outside part repeat the normals of a
 * triangle vertex.
 */
#include "mesh/triangle_clipping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mesh/mesh_tables.h"
#include "mesh/region_codes.h"

namespace qvn {
namespace {

// Rectangle 0..1 by 0..1 throughout.
constexpr double West = 0, East = 1, South = 0, North = 1;
constexpr double NV = NoValue;

struct Expected {
  double lon, lat, elevation, normalX, normalZ;
};

// Region codes come from the same rectangle that is passed on, so each case states only vertices
// and flags.
ClipPolygon Clip(const ClipVertex& v1, const ClipVertex& v2, const ClipVertex& v3, bool insidePart,
                 bool missingHeightRules = false) {
  return ClipTriangleByRect(RegionCode(v1.lon, v1.lat, West, East, South, North),
                            RegionCode(v2.lon, v2.lat, West, East, South, North),
                            RegionCode(v3.lon, v3.lat, West, East, South, North), v1, v2, v3, West,
                            East, South, North, insidePart, missingHeightRules);
}

void ExpectPolygon(const ClipPolygon& polygon, const std::vector<Expected>& expected,
                   const std::string& what) {
  // ASSERT on the size stops the point loop from reading past either list.
  ASSERT_EQ(polygon.size(), static_cast<int>(expected.size())) << what;
  for (int i = 0; i < polygon.size(); ++i) {
    const PolygonPoint& p = polygon[i];
    const Expected& e = expected[static_cast<std::size_t>(i)];
    EXPECT_EQ(p.lon, e.lon) << what << " point " << i;
    EXPECT_EQ(p.lat, e.lat) << what << " point " << i;
    EXPECT_EQ(p.elevation, e.elevation) << what << " point " << i;
    EXPECT_EQ(p.normalX, e.normalX) << what << " point " << i;
    EXPECT_EQ(p.normalZ, e.normalZ) << what << " point " << i;
    EXPECT_EQ(p.s, 0) << what << " point " << i;
    EXPECT_EQ(p.t, 0) << what << " point " << i;
  }
}

struct ClipCase {
  const char* what;
  ClipVertex v1, v2, v3;
  bool missingHeightRules;
  std::vector<Expected> inside;   // empty: nothing left
  std::vector<Expected> outside;  // empty: nothing left
};

TEST(ClipTriangleByRect, InsideAndOutsideParts) {
  // In "one vertex inside, two north" the edge from (0.5, 0.5) to (0.25, 1.5) meets latitude 1
  // halfway, at longitude 0.375 with height (100 + 200) / 2 = 150. The edge to (0.75, 1.5) meets
  // it at 0.625 with height 200. The inside part starts at the easternmost point and goes
  // clockwise.
  const ClipCase cases[] = {
      {"strictly inside",
       {0.2, 0.2, 10, 0.1, 0.2},
       {0.8, 0.3, 20, 0.3, 0.4},
       {0.5, 0.8, 30, 0.5, 0.6},
       false,
       {{0.8, 0.3, 20, 0.3, 0.4}, {0.2, 0.2, 10, 0.1, 0.2}, {0.5, 0.8, 30, 0.5, 0.6}},
       {}},
      {"strictly outside, away from it",
       {2, 2, 10, 0.1, 0.2},
       {3, 2, 20, 0.3, 0.4},
       {2, 3, 30, 0.5, 0.6},
       false,
       {},
       {{2, 2, 10, 0.1, 0.2}, {3, 2, 20, 0.3, 0.4}, {2, 3, 30, 0.5, 0.6}}},
      {"containing the rectangle",
       {-5, -5, 100, 0.1, 0.2},
       {10, -5, 100, 0.3, 0.4},
       {-5, 10, 100, 0.5, 0.6},
       false,
       {{1, 1, 100, NV, NV}, {1, 0, 100, NV, NV}, {0, 0, 100, NV, NV}, {0, 1, 100, NV, NV}},
       {{-5, -5, 100, 0.1, 0.2},
        {10, -5, 100, 0.3, 0.4},
        {-5, 10, 100, 0.5, 0.6},
        {0, 0, 100, 0.1, 0.2},
        {0, 1, 100, 0.1, 0.2},
        {1, 0, 100, 0.1, 0.2},
        {1, 1, 100, 0.1, 0.2}}},
      {"one vertex inside, two north",
       {0.5, 0.5, 100, 0.1, 0.2},
       {0.25, 1.5, 200, 0.3, 0.4},
       {0.75, 1.5, 300, 0.5, 0.6},
       false,
       {{0.625, 1, 200, NV, NV}, {0.5, 0.5, 100, 0.1, 0.2}, {0.375, 1, 150, NV, NV}},
       {{0.25, 1.5, 200, 0.3, 0.4},
        {0.75, 1.5, 300, 0.5, 0.6},
        {0.375, 1, 150, 0.3, 0.4},
        {0.625, 1, 200, 0.3, 0.4}}},
      {"missing height at a crossing",
       {0.5, 0.5, 100, 0.1, 0.2},
       {0.25, 1.5, 200, 0.3, 0.4},
       {0.75, 1.5, NoElevation, 0.5, 0.6},
       true,
       {{0.625, 1, NoElevation, NV, NV}, {0.5, 0.5, 100, 0.1, 0.2}, {0.375, 1, 150, NV, NV}},
       {{0.25, 1.5, 200, 0.3, 0.4},
        {0.75, 1.5, NoElevation, 0.5, 0.6},
        {0.375, 1, 150, 0.3, 0.4},
        {0.625, 1, NoElevation, 0.3, 0.4}}},
      {"corner coinciding with a vertex",
       {0, 0, 50.4, 0.1, 0.2},
       {2, 0, 150, 0.3, 0.4},
       {0, 2, 250, 0.5, 0.6},
       false,
       {{1, 1, 200, NV, NV}, {1, 0, 100, NV, NV}, {0, 0, 50.4, 0.1, 0.2}, {0, 1, 150, NV, NV}},
       {{0, 0, 50.4, 0.1, 0.2},
        {2, 0, 150, 0.3, 0.4},
        {0, 2, 250, 0.5, 0.6},
        {0, 1, 150, 0.1, 0.2},
        {1, 0, 100, 0.1, 0.2},
        {1, 1, 200, 0.1, 0.2}}},
      {"one vertex west, two inside",
       {-0.5, 0.5, 10, 0.1, 0.2},
       {0.5, 0.2, 10, 0.3, 0.4},
       {0.5, 0.8, 10, 0.5, 0.6},
       false,
       {{0.5, 0.8, 10, 0.5, 0.6},
        {0.5, 0.2, 10, 0.3, 0.4},
        {0, 0.35, 10, NV, NV},
        {0, 0.65, 10, NV, NV}},
       {{-0.5, 0.5, 10, 0.1, 0.2}, {0, 0.35, 10, 0.1, 0.2}, {0, 0.65, 10, 0.1, 0.2}}},
  };
  // In the west case both edges from (-0.5, 0.5) cross longitude 0 halfway, at latitudes 0.35 and
  // 0.65. With missing-height rules on, the crossing towards the NoElevation vertex keeps
  // NoElevation instead of a blended height.
  for (const ClipCase& c : cases) {
    // Both parts are clipped for every case, and NothingLeft must hold exactly when the expected
    // list is empty.
    for (bool insidePart : {true, false}) {
      const std::string what = std::string(c.what) + (insidePart ? " (inside)" : " (outside)");
      const ClipPolygon polygon = Clip(c.v1, c.v2, c.v3, insidePart, c.missingHeightRules);
      const std::vector<Expected>& expected = insidePart ? c.inside : c.outside;
      EXPECT_EQ(polygon.NothingLeft(), expected.empty()) << what;
      ExpectPolygon(polygon, expected, what);
    }
  }
}

TEST(ClipTriangleByRect, TriangleWithoutAreaHasNoInsidePartAndStaysWhole) {
  struct Case {
    const char* what;
    ClipVertex v1, v2, v3;
  } cases[] = {
      // The sign test alone would put every corner of every image into these.
      {"coinciding vertices", {0.5, 0.5, 7, 0.1, 0.2}, {0.5, 0.5, 7, 0.1, 0.2}, {0.5, 0.5, 7, 0.1, 0.2}},
      {"coinciding vertices away from the rectangle", {3, 3, 7, 0.1, 0.2}, {3, 3, 8, 0.1, 0.2},
       {3, 3, 9, 0.1, 0.2}},
      {"on one line across the rectangle", {-1, 0.5, 7, 0.1, 0.2}, {0.5, 0.5, 8, 0.3, 0.4},
       {2, 0.5, 9, 0.5, 0.6}},
      {"on the diagonal through two corners", {-1, -1, 7, 0.1, 0.2}, {0.5, 0.5, 8, 0.3, 0.4},
       {2, 2, 9, 0.5, 0.6}},
      // On one line as the mesh texts give them, though the rounded cross product is not 0.
      {"on one line at nine decimals", {0.1, -0.3, 7, 0.1, 0.2}, {0.4, 0.6, 8, 0.3, 0.4},
       {0.7, 1.5, 9, 0.5, 0.6}},
  };
  for (const Case& c : cases) {
    // A triangle without area has no inside part even where it crosses the rectangle. Its outside
    // part is its three vertices, unchanged and in input order.
    EXPECT_TRUE(Clip(c.v1, c.v2, c.v3, true).NothingLeft()) << c.what;
    ExpectPolygon(Clip(c.v1, c.v2, c.v3, false),
                  {{c.v1.lon, c.v1.lat, c.v1.elevation, c.v1.normalX, c.v1.normalZ},
                   {c.v2.lon, c.v2.lat, c.v2.elevation, c.v2.normalX, c.v2.normalZ},
                   {c.v3.lon, c.v3.lat, c.v3.elevation, c.v3.normalX, c.v3.normalZ}},
                  c.what);
  }
}

TEST(ClipTriangleByRect, TooFewPointsAfterDuplicatesIsNothingLeft) {
  // Only the vertex (1, 1) touches the rectangle; the corner there is the same point.
  const ClipPolygon p = Clip({1, 1, 5, 0, 0}, {2, 1, 5, 0, 0}, {1, 2, 5, 0, 0}, true);
  // Dropping the corner that repeats the vertex leaves too few points, which counts as nothing
  // left and also empties the polygon.
  EXPECT_TRUE(p.NothingLeft());
  EXPECT_EQ(p.size(), 0);
}

TEST(SortPolygonPoints, EasternmostFirstThenClockwise) {
  std::vector<PolygonPoint> square = {
      {1, 0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 6, 7}, {0, 1, 0, 0, 0, 0, 0}, {1, 1, 9, 8, 7, 6, 5}};
  // Longitude 1 ties between (1, 0) and (1, 1), and the larger latitude wins, so (1, 1) starts.
  // Going clockwise then gives (1, 0), (0, 0), (0, 1), and every point's other fields move with
  // it.
  SortPolygonPoints(square);
  ExpectPolygon(
      [&] {
        ClipPolygon p;
        for (const PolygonPoint& q : square) p.push_back(q);
        return p;
      }(),
      {{1, 1, 9, 8, 7}, {1, 0, 1, 2, 3}, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}}, "square");

  // Two points due west of P0: the nearer comes first.
  std::vector<PolygonPoint> sameDirection = {{0, 1}, {0.5, 1}, {1, 1}, {1, 0}};
  SortPolygonPoints(sameDirection);
  // (1, 1) leads and (1, 0) follows clockwise. The two points due west of it come last, nearer
  // first.
  const double expected[4][2] = {{1, 1}, {1, 0}, {0.5, 1}, {0, 1}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sameDirection[i].lon, expected[i][0]) << i;
    EXPECT_EQ(sameDirection[i].lat, expected[i][1]) << i;
  }
}

TEST(SortPolygonPoints, TiesAndPointsOnTheFirstPoint) {
  // Equal longitudes: the larger latitude leads; a full tie keeps the earliest.
  std::vector<PolygonPoint> points = {{1, 0, 1}, {1, 2, 2}, {1, 2, 3}, {0, 1, 4}, {1, 2, 5}};
  // Three points share the top place at (1, 2). The earliest, height 2, becomes P0, then (1, 0)
  // and (0, 1) follow clockwise, and the later copies of (1, 2) close the list.
  SortPolygonPoints(points);
  EXPECT_EQ(points[0].elevation, 2);
  EXPECT_EQ(points[1].elevation, 1);
  EXPECT_EQ(points[2].elevation, 4);
  // Points on P0 itself come last, in their input order.
  EXPECT_EQ(points[3].elevation, 3);
  EXPECT_EQ(points[4].elevation, 5);
}

}  // namespace
}  // namespace qvn

namespace qvn {
namespace {

// Arguments are the three points' longitude and latitude pairs.
TEST(TriangleHasNoArea, ExactOnTheNineDecimalGrid) {
  EXPECT_TRUE(TriangleHasNoArea(0.1, -0.3, 0.4, 0.6, 0.7, 1.5));
  EXPECT_TRUE(TriangleHasNoArea(2, 3, 2, 3, 2, 3));
  EXPECT_TRUE(TriangleHasNoArea(-88.123456789, 40, -88.123456789, 41, -88.123456789, 40.5));
  // One grid step off the line is a real, if thin, triangle.
  EXPECT_FALSE(TriangleHasNoArea(0.1, -0.3, 0.4, 0.600000001, 0.7, 1.5));
  EXPECT_FALSE(TriangleHasNoArea(0, 0, 1, 0, 0.5, 0.000000001));
  // Off the grid the plain cross product decides.
  EXPECT_TRUE(TriangleHasNoArea(0, 0, 0.25e-10, 0.25e-10, 0.5e-10, 0.5e-10));
  EXPECT_FALSE(TriangleHasNoArea(0, 0, 0.25e-10, 0, 0, 0.25e-10));
}

}  // namespace
}  // namespace qvn
