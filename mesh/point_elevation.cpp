/*
 * Gives the height at a point cut from a source triangle, from the plane through the triangle's
 * three vertices, rounded to whole metres. Coordinates within Epsilon of zero are snapped first. A
 * degenerate triangle gives height 0. Under the missing-height rules, the plane height stands only
 * when all three vertex heights are known. With exactly two known, a point on the edge between
 * them is interpolated along that edge. Any other case gives NoElevation.
 */
#include "mesh/point_elevation.h"

#include <cmath>

#include "mesh/mesh_tables.h"

namespace qvn {
namespace {

// Halves go to the even neighbour. A height just below zero rounds to -0 and is
// written "-0.000000000", as the rounding gives it.
double RoundToWhole(double v) { return std::nearbyint(v); }

bool PointOnSegment(double px, double py, double ax, double ay, double bx, double by) {
  // The cross product in degrees squared, not a distance.
  if (!(std::fabs((py - ay) * (bx - ax) - (px - ax) * (by - ay)) <= MatchTolerance)) return false;
  const double dot = (px - ax) * (bx - ax) + (py - ay) * (by - ay);
  return dot >= 0 && dot <= (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
}

double InterpolateAlongEdge(double px, double py, double ax, double ay, double az, double bx,
                            double by, double bz) {
  const double length = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
  // An edge of zero length has no direction to interpolate along: its first end's height.
  if (length == 0) return RoundToWhole(az);
  // r is the point's distance from a over the edge length, so the midpoint gives r = 0.5 and the
  // mean of az and bz.
  const double r = std::sqrt((px - ax) * (px - ax) + (py - ay) * (py - ay)) / length;
  return RoundToWhole((1 - r) * az + r * bz);
}

}  // namespace

std::array<double, 3> PointElevation(double x1, double y1, double z1, double x2, double y2,
                                     double z2, double x3, double y3, double z3, double px,
                                     double py, bool missingHeightRules) {
  x1 = SnapToZero(x1);
  y1 = SnapToZero(y1);
  z1 = SnapToZero(z1);
  x2 = SnapToZero(x2);
  y2 = SnapToZero(y2);
  z2 = SnapToZero(z2);
  x3 = SnapToZero(x3);
  y3 = SnapToZero(y3);
  z3 = SnapToZero(z3);

  // d is twice the triangle's signed area in x and y. If it is NaN or within Epsilon of zero, the
  // vertices are collinear and z stays 0.
  const double d = x2 * y3 - x2 * y1 + x3 * y1 + x1 * y2 - x3 * y2 - x1 * y3;
  double z = 0;
  if (!(std::isnan(d) || std::fabs(d) <= Epsilon)) {
    const double n = px * (y1 * (z2 - z3) + y2 * (z3 - z1) + y3 * (z1 - z2)) +
                     py * (x1 * (z3 - z2) + x2 * (z1 - z3) + x3 * (z2 - z1)) +
                     (x2 * y1 * z3 - x3 * y1 * z2 + x3 * y2 * z1 - x1 * y2 * z3 + x1 * y3 * z2 -
                      x2 * y3 * z1);
    // For example, vertices (0,0,0), (1,0,10) and (0,1,20) give d = 1. At (0.5, 0.5) they give n =
    // -5 - 10 + 0 = -15, so z = 15, which is the plane z = 10x + 20y.
    z = RoundToWhole(-n / d);
  }
  if (!missingHeightRules) return {px, py, z};

  const bool known1 = z1 != NoElevation;
  const bool known2 = z2 != NoElevation;
  const bool known3 = z3 != NoElevation;
  // The plane height is kept only when all three heights are known. With one known height, or with
  // two known and the point off their edge, the result is NoElevation.
  const int knownCount = known1 + known2 + known3;
  if (knownCount == 3) return {px, py, z};
  if (knownCount == 2) {
    if (known1 && known2 && PointOnSegment(px, py, x1, y1, x2, y2)) {
      return {px, py, InterpolateAlongEdge(px, py, x1, y1, z1, x2, y2, z2)};
    }
    if (known1 && known3 && PointOnSegment(px, py, x1, y1, x3, y3)) {
      return {px, py, InterpolateAlongEdge(px, py, x1, y1, z1, x3, y3, z3)};
    }
    if (known3 && known2 && PointOnSegment(px, py, x3, y3, x2, y2)) {
      return {px, py, InterpolateAlongEdge(px, py, x3, y3, z3, x2, y2, z2)};
    }
  }
  return {px, py, NoElevation};
}

}  // namespace qvn
