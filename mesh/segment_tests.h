#pragma once
// Proper crossings of segments, and whether a triangle crosses a rectangle's sides.

namespace qvn {

// A crossing point; NoValue in both coordinates when there is none.
struct IntersectArray {
  double x;
  double y;
};

// The proper crossing of the segment (x1, y1)-(x2, y2) with (x3, y3)-(x4, y4), or
// (NoValue, NoValue). Inputs within Epsilon of 0 are used as 0, also in the result.
IntersectArray SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                                   double x4, double y4);

// Whether an edge of the triangle crosses a side of the rectangle at a point other than a
// corner of the rectangle.
bool TriangleCrossesRect(double x1, double y1, double x2, double y2, double x3, double y3,
                         double west, double east, double south, double north);

// Whether one or two of the three heights are NoElevation.
bool MixedNoElevation(double z1, double z2, double z3);

}  // namespace qvn
