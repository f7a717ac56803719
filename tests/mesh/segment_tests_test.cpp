/*
 * The segment helpers are pinned here. SegmentIntersection gives the crossing point only when the
 * segments' interiors properly cross and otherwise returns NoValue in both coordinates. Touching
 * ends, an end on the other segment, parallel and collinear segments all count as no crossing.
 * Inputs within Epsilon of zero, or NaN, are treated as 0. TriangleCrossesRect is true only when a
 * triangle edge crosses a side of the rectangle away from its corners. MixedNoElevation is true
 * when one or two of three heights equal -32768 exactly.
 */
#include "mesh/segment_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mesh/mesh_tables.h"

namespace qvn {
namespace {

struct SegmentCase {
  const char* what;
  double x1, y1, x2, y2, x3, y3, x4, y4;
  double x, y;
};

TEST(SegmentIntersection, GivesOnlyProperCrossings) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const SegmentCase cases[] = {
      {"crossing interiors", 0, 0, 2, 2, 0, 2, 2, 0, 1, 1},
      {"touching at end points", 0, 0, 1, 1, 1, 1, 2, 0, NoValue, NoValue},
      {"one ends on the other", 0, 0, 1, 1, 0, 2, 2, 0, NoValue, NoValue},
      {"would cross beyond an end", 0, 0, 0.9, 0.9, 0, 2, 2, 0, NoValue, NoValue},
      {"parallel", 0, 0, 1, 1, 0, 1, 1, 2, NoValue, NoValue},
      {"collinear overlapping", 0, 0, 2, 2, 1, 1, 3, 3, NoValue, NoValue},
      {"side crossing", -1, 0.5, 1, 0.5, 0, 0, 0, 1, 0, 0.5},
      {"input within Epsilon is 0", 0.0000000005, -1, 0.0000000005, 1, -1, 0.5, 1, 0.5, 0, 0.5},
      {"input above Epsilon kept", 0.000000002, -1, 0.000000002, 1, -1, 0.5, 1, 0.5, 0.000000002,
       0.5},
      {"not a number is 0", nan, -1, nan, 1, -1, 0.5, 1, 0.5, 0, 0.5},
  };
  for (const SegmentCase& c : cases) {
    const IntersectArray p = SegmentIntersection(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4);
    EXPECT_EQ(p.x, c.x) << c.what;
    EXPECT_EQ(p.y, c.y) << c.what;
  }
  // The snapped zero is a plain +0.
  EXPECT_FALSE(std::signbit(SegmentIntersection(-0.0000000005, -1, -0.0000000005, 1, -1, 0.5, 1, 0.5).x));
}

TEST(SegmentIntersection, DeterminantBelowEpsilonMeansParallel) {
  // Both cross at (0.5, 1); the first pair's determinant is 8e-10, the second's 2e-9.
  const IntersectArray flat = SegmentIntersection(0, 1, 1, 1, 0.5, 0.9999999996, 0.5, 1.0000000004);
  EXPECT_EQ(flat.x, NoValue);
  EXPECT_EQ(flat.y, NoValue);
  const IntersectArray steep = SegmentIntersection(0, 1, 1, 1, 0.5, 0.999999999, 0.5, 1.000000001);
  EXPECT_EQ(steep.x, 0.5);
  EXPECT_EQ(steep.y, 1);
}

TEST(TriangleCrossesRect, CountsEveryCrossingButAtACorner) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2, x3, y3;
    bool expected;
  } cases[] = {
      {"strictly inside", 0.2, 0.2, 0.8, 0.2, 0.5, 0.8, false},
      {"contains the rectangle", -5, -5, 10, -5, -5, 10, false},
      {"edge along a side, third vertex outside", 0, 0.2, 0, 0.8, -1, 0.5, false},
      {"vertex on a side, nothing else crossing", 0, 0.5, -1, 0.2, -1, 0.8, false},
      {"edge crosses the west side", -1, 0.5, 0.5, 0.5, -1, 0.8, true},
      {"far away", 5, 5, 6, 5, 5, 6, false},
      {"diagonal through two corners", -1, -1, 2, 2, -1, 2, false},
      {"only through a corner", -1, 1, 1, -1, -1, -1, false},
      {"crossing the north side", 0.5, 0.5, 0.6, 1.5, 0.4, 1.5, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TriangleCrossesRect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, 0, 1, 0, 1), c.expected)
        << c.what;
  }
}

TEST(MixedNoElevation, TrueForOneOrTwoMissingHeights) {
  EXPECT_TRUE(MixedNoElevation(-32768, 12, 30));
  EXPECT_TRUE(MixedNoElevation(-32768, 12, -32768));
  EXPECT_FALSE(MixedNoElevation(-32768, -32768, -32768));
  EXPECT_FALSE(MixedNoElevation(5, 6, 7));
  // The comparison is exact: a height a hair below -32768 is an ordinary height.
  EXPECT_FALSE(MixedNoElevation(-32768.000000001, 6, 7));
}

}  // namespace
}  // namespace qvn
