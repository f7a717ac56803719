#include "mesh/region_codes.h"

namespace qvn {

int RegionCode(double x, double y, double west, double east, double south, double north) {
  // Equality first: a rectangle of zero width puts a point on its line at 100, not 300.
  int lonPart = 0;
  if (x == west) {
    lonPart = 100;
  } else if (x == east) {
    lonPart = 300;
  } else if (x < west) {
    lonPart = 10;
  } else if (west < x && x < east) {
    lonPart = 20;
  } else if (x > east) {
    lonPart = 30;
  }
  int latPart = 0;
  if (y == south) {
    latPart = 30;
  } else if (y == north) {
    latPart = 60;
  } else if (y < south) {
    latPart = 1;
  } else if (south < y && y < north) {
    latPart = 2;
  } else if (y > north) {
    latPart = 3;
  }
  return lonPart + latPart;
}

int ClassifyTriangle(int c1, int c2, int c3) {
  const int insideCount = (c1 == InsideCode) + (c2 == InsideCode) + (c3 == InsideCode);
  if (insideCount == 3) return 2;
  if (insideCount == 2) {
    const int third = c1 != InsideCode ? c1 : (c2 != InsideCode ? c2 : c3);
    return IsBoundaryCode(third) ? 1 : 0;
  }
  if (insideCount == 1) {
    bool othersOnBoundary = true;
    for (int c : {c1, c2, c3}) {
      if (c != InsideCode && !IsBoundaryCode(c)) othersOnBoundary = false;
    }
    return othersOnBoundary ? 1 : 0;
  }
  if (AllBoundaryCodes(c1, c2, c3)) return 1;
  // Two vertices on the same edge or corner with the third off the rectangle may still cross it.
  if ((IsBoundaryCode(c1) && c1 == c2) || (IsBoundaryCode(c1) && c1 == c3) ||
      (IsBoundaryCode(c2) && c2 == c3)) {
    return 0;
  }
  if (IsBoundaryCode(c1) || IsBoundaryCode(c2) || IsBoundaryCode(c3)) return -1;
  return -2;
}

bool PointInTriangle(double x1, double y1, double x2, double y2, double x3, double y3,
                     double px, double py) {
  const double d1 = (x2 - x1) * (py - y1) - (y2 - y1) * (px - x1);
  const double d2 = (x1 - x3) * (py - y3) - (y1 - y3) * (px - x3);
  const double d3 = (x3 - x2) * (py - y2) - (y3 - y2) * (px - x2);
  // A zero cross product agrees with either sign: edges and vertices count as inside.
  if (d1 * d2 < 0) return false;
  if (d2 * d3 < 0) return false;
  if (d3 * d1 < 0) return false;
  return true;
}

}  // namespace qvn
