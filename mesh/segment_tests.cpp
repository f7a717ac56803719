#include "mesh/segment_tests.h"

#include <cmath>

#include "mesh/mesh_tables.h"

namespace qvn {

namespace {

// SegmentIntersection for inputs already snapped to zero (snapping them again would
// change nothing).
IntersectArray SnappedIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                   double y4) {
  double d = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
  if (std::isnan(d) || std::fabs(d) < Epsilon) d = 0;
  if (d == 0) return {NoValue, NoValue};
  // Only a proper crossing counts: touching at an end of either segment gives none.
  const double ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / d;
  if (!(0 < ua && ua < 1)) return {NoValue, NoValue};
  const double ub = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / d;
  if (!(0 < ub && ub < 1)) return {NoValue, NoValue};
  return {x1 + ua * (x2 - x1), y1 + ua * (y2 - y1)};
}

}  // namespace

IntersectArray SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                                   double x4, double y4) {
  return SnappedIntersection(SnapToZero(x1), SnapToZero(y1), SnapToZero(x2), SnapToZero(y2), SnapToZero(x3),
                             SnapToZero(y3), SnapToZero(x4), SnapToZero(y4));
}

bool TriangleCrossesRect(double x1, double y1, double x2, double y2, double x3, double y3,
                         double west, double east, double south, double north) {
  // Every coordinate is snapped once here rather than in each of the twelve tests; the
  // corner test below compares with the sides as given.
  const double sx1 = SnapToZero(x1), sy1 = SnapToZero(y1), sx2 = SnapToZero(x2), sy2 = SnapToZero(y2);
  const double sx3 = SnapToZero(x3), sy3 = SnapToZero(y3);
  const double w = SnapToZero(west), e = SnapToZero(east), s = SnapToZero(south), n = SnapToZero(north);
  const double edges[3][4] = {{sx1, sy1, sx2, sy2}, {sx1, sy1, sx3, sy3}, {sx2, sy2, sx3, sy3}};
  const double sides[4][4] = {{w, s, w, n}, {e, s, e, n}, {w, s, e, s}, {w, n, e, n}};
  for (const auto& edge : edges) {
    for (const auto& side : sides) {
      const IntersectArray p =
          SnappedIntersection(edge[0], edge[1], edge[2], edge[3], side[0], side[1], side[2], side[3]);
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
