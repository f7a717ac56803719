#include "mesh/segment_tests.h"

#include <cmath>

#include "mesh/mesh_tables.h"

namespace qvn {

IntersectArray SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                                   double x4, double y4) {
  x1 = SnapToZero(x1);
  y1 = SnapToZero(y1);
  x2 = SnapToZero(x2);
  y2 = SnapToZero(y2);
  x3 = SnapToZero(x3);
  y3 = SnapToZero(y3);
  x4 = SnapToZero(x4);
  y4 = SnapToZero(y4);
  double d = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
  if (std::isnan(d) || std::fabs(d) < Epsilon) d = 0;
  if (d != 0) {
    const double ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / d;
    const double ub = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / d;
    // Only a proper crossing counts: touching at an end of either segment gives none.
    if (0 < ua && ua < 1 && 0 < ub && ub < 1) {
      return {x1 + ua * (x2 - x1), y1 + ua * (y2 - y1)};
    }
  }
  return {NoValue, NoValue};
}

bool TriangleCrossesRect(double x1, double y1, double x2, double y2, double x3, double y3,
                         double west, double east, double south, double north) {
  const double edges[3][4] = {{x1, y1, x2, y2}, {x1, y1, x3, y3}, {x2, y2, x3, y3}};
  const double sides[4][4] = {{west, south, west, north},
                              {east, south, east, north},
                              {west, south, east, south},
                              {west, north, east, north}};
  for (const auto& e : edges) {
    for (const auto& s : sides) {
      const IntersectArray p = SegmentIntersection(e[0], e[1], e[2], e[3], s[0], s[1], s[2], s[3]);
      // A crossing exactly on a corner of the rectangle does not count.
      if ((p.x != west && p.x != east && p.x != NoValue) ||
          (p.y != south && p.y != north && p.y != NoValue)) {
        return true;
      }
    }
  }
  return false;
}

bool MixedNoElevation(double z1, double z2, double z3) {
  const int known = (z1 != NoElevation) + (z2 != NoElevation) + (z3 != NoElevation);
  return known == 1 || known == 2;
}

}  // namespace qvn
