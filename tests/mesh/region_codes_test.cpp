/*
 * RegionCode and the classifiers are pinned on the unit square. The table shows codes built from
 * position: 11–33 away from the border lines (x part west/inside/east, y part south/inside/north),
 * 40–90 on the south or north line, 101–103 and 301–303 on the west or east line, and 130, 160,
 * 330, 360 at the corners. IsBoundaryCode is true only for the eight codes on the square's own
 * perimeter. ClassifyTriangle and PointInTriangle results are fixed case by case, with edges and
 * vertices counting as inside.
 */
#include "mesh/region_codes.h"

#include <gtest/gtest.h>

#include <set>

namespace qvn {
namespace {

// Rectangle 0..1 by 0..1 throughout.
constexpr double West = 0, East = 1, South = 0, North = 1;

TEST(RegionCode, GivesEachOfTheTwentyFivePositions) {
  struct Case {
    double x, y;
    int code;
    bool boundary;
  } cases[] = {
      {-1, -1, 11, false},  {-1, 0.5, 12, false},  {-1, 2, 13, false},
      {0.5, -1, 21, false}, {0.5, 0.5, 22, false}, {0.5, 2, 23, false},
      {2, -1, 31, false},   {2, 0.5, 32, false},   {2, 2, 33, false},
      {-1, 0, 40, false},   {0.5, 0, 50, true},    {2, 0, 60, false},
      {-1, 1, 70, false},   {0.5, 1, 80, true},    {2, 1, 90, false},
      {0, -1, 101, false},  {0, 0.5, 102, true},   {0, 2, 103, false},
      {0, 0, 130, true},    {0, 1, 160, true},     {1, -1, 301, false},
      {1, 0.5, 302, true},  {1, 2, 303, false},    {1, 0, 330, true},
      {1, 1, 360, true},
  };
  std::set<int> seen;
  for (const Case& c : cases) {
    const int code = RegionCode(c.x, c.y, West, East, South, North);
    EXPECT_EQ(code, c.code) << c.x << "," << c.y;
    EXPECT_EQ(IsBoundaryCode(code), c.boundary) << code;
    seen.insert(code);
  }
  // Every one of the 25 positions must give a distinct code.
  EXPECT_EQ(seen.size(), 25u);
  EXPECT_EQ(RegionCode(0.5, 0.5, West, East, South, North), InsideCode);
}

// When west equals east, a point on both lines gets the west code 102, not 302. When south equals
// north it gets the south code 50, and a point on all four gets the corner code 130.
TEST(RegionCode, EqualityWinsOnARectangleOfZeroSize) {
  EXPECT_EQ(RegionCode(3, 0.5, 3, 3, 0, 1), 102);
  EXPECT_EQ(RegionCode(0.5, 3, 0, 1, 3, 3), 50);
  EXPECT_EQ(RegionCode(3, 3, 3, 3, 3, 3), 130);
}

TEST(AllBoundaryCodes, NeedsAllThree) {
  EXPECT_TRUE(AllBoundaryCodes(50, 102, 360));
  EXPECT_FALSE(AllBoundaryCodes(50, 102, 22));
  EXPECT_FALSE(AllBoundaryCodes(40, 101, 303));
}

TEST(ClassifyTriangle, ClassifiesByInsideAndBoundaryCodes) {
  struct Case {
    int c1, c2, c3;
    int expected;
  } cases[] = {
      {22, 22, 22, 2},   {22, 22, 50, 1},    {22, 22, 12, 0},  {22, 50, 102, 1},
      {22, 50, 12, 0},   {50, 102, 130, 1},  {50, 50, 23, 0},  {50, 23, 50, 0},
      {23, 50, 50, 0},   {50, 12, 32, -1},   {11, 23, 32, -2}, {12, 22, 32, 0},
      {11, 22, 33, 0},   {50, 22, 22, 1},    {40, 101, 13, -2}, {130, 130, 130, 1},
      {102, 40, 102, 0}, {102, 302, 11, -1},
  };
  // Expected classes are pinned per triple. Vertex order within a triple is covered by the
  // 50/50/23 permutations.
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyTriangle(c.c1, c.c2, c.c3), c.expected) << c.c1 << " " << c.c2 << " " << c.c3;
  }
}

TEST(PointInTriangle, CountsEdgesAndVerticesForEitherOrientation) {
  struct Case {
    double px, py;
    bool expected;
  } cases[] = {
      {0, 0, true},      {2, 0, true},   {0, 2, true},    // vertices
      {1, 0, true},      {1, 1, true},   {0, 1, true},    // middles of edges
      {0.5, 0.5, true},  {3, 0, false},  {-1, 0, false},  // beyond an edge's end
      {1.5, 1.5, false}, {-0.1, 1, false},
  };
  for (const Case& c : cases) {
    // Each point is tested against the triangle and against the same triangle with its vertices
    // listed the other way round.
    EXPECT_EQ(PointInTriangle(0, 0, 2, 0, 0, 2, c.px, c.py), c.expected) << c.px << "," << c.py;
    EXPECT_EQ(PointInTriangle(0, 0, 0, 2, 2, 0, c.px, c.py), c.expected) << c.px << "," << c.py;
  }
}

TEST(PointInTriangle, DegenerateTrianglesByThePlainSignTest) {
  // Vertices on one line contain exactly the points of that line.
  EXPECT_TRUE(PointInTriangle(0, 0, 1, 1, 2, 2, 5, 5));
  EXPECT_TRUE(PointInTriangle(0, 0, 1, 1, 2, 2, -3, -3));
  EXPECT_FALSE(PointInTriangle(0, 0, 1, 1, 2, 2, 1, 0));
  // Three coinciding vertices contain every point.
  EXPECT_TRUE(PointInTriangle(1, 1, 1, 1, 1, 1, 7, -4));
}

}  // namespace
}  // namespace qvn
