#pragma once
// The height of a point cut from a source triangle.
#include <array>

namespace qvn {

// [px, py, height]: the height of the triangle's plane at (px, py), rounded to whole
// metres. With missingHeightRules (X-Plane 10 and 11) the plane is used only when all
// three heights are known; with two, a point on an edge between known heights gets the
// height along that edge, any other point NoElevation.
std::array<double, 3> PointElevation(double x1, double y1, double z1, double x2, double y2,
                                     double z2, double x3, double y3, double z3, double px,
                                     double py, bool missingHeightRules);

}  // namespace qvn
