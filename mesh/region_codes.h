#pragma once
// Where a point lies against an axis-aligned rectangle of longitude and latitude, and
// whether a triangle lies inside one. Exact comparisons, no tolerances.
#include <array>

namespace qvn {

// Strictly inside on both axes.
inline constexpr int InsideCode = 22;
// On an edge or a corner of the closed rectangle.
inline constexpr std::array<int, 8> BoundaryCodes = {50, 80, 102, 130, 160, 302, 330, 360};

// The region code of (x, y): a longitude part (100, 300, 10, 20, 30) plus a latitude
// part (30, 60, 1, 2, 3).
int RegionCode(double x, double y, double west, double east, double south, double north);

// True for the eight codes of points on an edge or corner of the rectangle.
constexpr bool IsBoundaryCode(int code) {
  for (int b : BoundaryCodes) {
    if (code == b) return true;
  }
  return false;
}

// True when all three codes are boundary codes.
constexpr bool AllBoundaryCodes(int c1, int c2, int c3) {
  return IsBoundaryCode(c1) && IsBoundaryCode(c2) && IsBoundaryCode(c3);
}

// The class of a triangle from its vertices' codes: 2, 1 (in the closed rectangle),
// 0, -1 or -2.
int ClassifyTriangle(int c1, int c2, int c3);

// Whether (px, py) lies in the closed triangle (x1, y1), (x2, y2), (x3, y3).
bool PointInTriangle(double x1, double y1, double x2, double y2, double x3, double y3,
                     double px, double py);

}  // namespace qvn
