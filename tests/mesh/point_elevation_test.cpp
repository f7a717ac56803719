/*
 * PointElevation is checked on tables of triangles and points, each run with the version flag off
 * and on. The result echoes the point in entries 0 and 1 and gives the height in entry 2. The
 * cases pin plane interpolation with round-half-to-even: 100 + 100·0.25 + 200·0.25 = 175, 12.5 →
 * 12 and 13.5 → 14. A collinear triangle gives 0. With missing heights the point is interpolated
 * along an edge whose ends both have heights, e.g. 300 − 0.25·100 = 275 from vertex 3. Off such an
 * edge, older versions return a computed value while newer ones give NoElevation.
 */
#include "mesh/point_elevation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mesh/mesh_tables.h"

namespace qvn {
namespace {

struct Vertex {
  double x, y, z;
};

// Expected heights per version group, as the field comments name them.
struct ElevationCase {
  const char* what;
  Vertex v1, v2, v3;
  double px, py;
  double olderVersions;  // X-Plane 8 and 9
  double newerVersions;  // X-Plane 10 and 11
};

TEST(PointElevation, PlaneHeightAndMissingHeightRules) {
  const double ne = NoElevation;
  const ElevationCase cases[] = {
      {"inside a sloping plane", {0, 0, 100}, {1, 0, 200}, {0, 1, 300}, 0.25, 0.25, 175, 175},
      {"half rounds down to even", {0, 0, 0}, {1, 0, 25}, {0, 1, 0}, 0.5, 0.2, 12, 12},
      {"half rounds up to even", {0, 0, 0}, {1, 0, 27}, {0, 1, 0}, 0.5, 0.2, 14, 14},
      {"vertex point, rounded", {0, 0, 100.4}, {1, 0, 200}, {0, 1, 300}, 0, 0, 100, 100},
      {"vertices on one line", {0, 0, 10}, {1, 1, 20}, {2, 2, 30}, 0.5, 0.5, 0, 0},
      {"edge 1-2, a quarter way", {0, 0, 100}, {1, 0, 200}, {0, 1, ne}, 0.25, 0, 125, 125},
      {"inside, one height missing", {0, 0, 100}, {1, 0, 200}, {0, 1, ne}, 0.2, 0.2, -6454, ne},
      {"edge 1-3", {0, 0, 100}, {1, 0, ne}, {0, 1, 300}, 0, 0.5, 200, 200},
      {"edge 3-2 measured from vertex 3", {0, 0, ne}, {1, 0, 200}, {0, 1, 300}, 0.25, 0.75,
       275, 275},
      {"two heights missing", {0, 0, 100}, {1, 0, ne}, {0, 1, ne}, 0, 0, 100, ne},
      {"three heights missing", {0, 0, ne}, {1, 0, ne}, {0, 1, ne}, 0.5, 0, ne, ne},
      {"point beyond the edge's end", {0, 0, 100}, {1, 0, 200}, {0, 1, ne}, 1.5, 0, 250, ne},
  };
  for (const ElevationCase& c : cases) {
    for (bool newer : {false, true}) {
      const auto r = PointElevation(c.v1.x, c.v1.y, c.v1.z, c.v2.x, c.v2.y, c.v2.z, c.v3.x, c.v3.y,
                                    c.v3.z, c.px, c.py, newer);
      EXPECT_EQ(r[0], c.px) << c.what;
      EXPECT_EQ(r[1], c.py) << c.what;
      EXPECT_EQ(r[2], newer ? c.newerVersions : c.olderVersions) << c.what << (newer ? " (10/11)" : " (8/9)");
    }
  }
}

// The point sits on both coinciding vertices; the result is the first end's height, not the NaN a
// division by the zero length could give.
TEST(PointElevation, ZeroLengthEdgeGivesItsFirstEndsHeight) {
  // Vertices 1 and 2 coincide: the edge between them has no length.
  const auto r = PointElevation(0, 0, 100, 0, 0, 200, 0, 1, NoElevation, 0, 0, true);
  EXPECT_EQ(r[2], 100);
  EXPECT_FALSE(std::isnan(r[2]));
}

// All three heights -0.3 round to zero with the minus sign kept: it equals 0 but signbit is set.
TEST(PointElevation, HeightJustBelowZeroKeepsItsSign) {
  const auto r = PointElevation(0, 0, -0.3, 1, 0, -0.3, 0, 1, -0.3, 0.5, 0.25, false);
  EXPECT_EQ(r[2], 0);
  EXPECT_TRUE(std::signbit(r[2]));
}

}  // namespace
}  // namespace qvn
