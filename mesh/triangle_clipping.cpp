#include "mesh/triangle_clipping.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "mesh/mesh_tables.h"
#include "mesh/point_elevation.h"
#include "mesh/region_codes.h"
#include "mesh/segment_tests.h"

namespace qvn {
namespace {

// Whether v is a value of the 9-decimal grid that mesh texts hold; if so, k is v * 10^9.
bool OnDecimalGrid(double v, std::int64_t& k) {
  if (!(std::fabs(v) <= 1e5)) return false;
  const double scaled = std::nearbyint(v * 1e9);
  if (scaled / 1e9 != v) return false;
  k = static_cast<std::int64_t>(scaled);
  return true;
}

PolygonPoint PointOf(const ClipVertex& v) {
  return PolygonPoint{v.lon, v.lat, v.elevation, v.normalX, v.normalZ, 0, 0};
}

PolygonPoint NewPoint(double lon, double lat) {
  return PolygonPoint{lon, lat, NoValue, NoValue, NoValue, 0, 0};
}

bool InRectangle(int code) { return code == InsideCode || IsBoundaryCode(code); }

// Appends the proper crossings of the edge a-b with the rectangle's west, east, south
// and north sides, in that order.
void AddCrossings(const ClipVertex& a, const ClipVertex& b, double west, double east, double south,
                  double north, ClipPolygon& list) {
  const double sides[4][4] = {{west, south, west, north},
                              {east, south, east, north},
                              {west, south, east, south},
                              {west, north, east, north}};
  for (const auto& s : sides) {
    const IntersectArray p = SegmentIntersection(a.lon, a.lat, b.lon, b.lat, s[0], s[1], s[2], s[3]);
    if (p.x != NoValue) list.push_back(NewPoint(p.x, p.y));
  }
}

// Gives every point still without a height the height of the triangle at it; for the
// outside part, points without normals take the first point's.
void CompletePoints(ClipPolygon& list, const ClipVertex& v1, const ClipVertex& v2,
                    const ClipVertex& v3, bool insidePart, bool missingHeightRules) {
  for (PolygonPoint& p : list) {
    if (p.elevation == NoValue) {
      p.elevation = PointElevation(v1.lon, v1.lat, v1.elevation, v2.lon, v2.lat, v2.elevation,
                                   v3.lon, v3.lat, v3.elevation, p.lon, p.lat,
                                   missingHeightRules)[2];
    }
    if (!insidePart && (p.normalX == NoValue || p.normalZ == NoValue)) {
      p.normalX = list[0].normalX;
      p.normalZ = list[0].normalZ;
    }
  }
}

}  // namespace

bool TriangleHasNoArea(double x1, double y1, double x2, double y2, double x3, double y3) {
  // Mesh coordinates are 9-decimal texts: on that grid the cross product is exact in
  // integers, where the rounded one may miss three points on one line.
  std::int64_t k[6];
  if (OnDecimalGrid(x1, k[0]) && OnDecimalGrid(y1, k[1]) && OnDecimalGrid(x2, k[2]) &&
      OnDecimalGrid(y2, k[3]) && OnDecimalGrid(x3, k[4]) && OnDecimalGrid(y3, k[5])) {
    const __int128 cross = static_cast<__int128>(k[2] - k[0]) * (k[5] - k[1]) -
                           static_cast<__int128>(k[3] - k[1]) * (k[4] - k[0]);
    return cross == 0;
  }
  return (x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1) == 0;
}

ClipPolygon ClipTriangleByRect(int c1, int c2, int c3, const ClipVertex& v1, const ClipVertex& v2,
                               const ClipVertex& v3, double west, double east, double south,
                               double north, bool insidePart, bool missingHeightRules) {
  ClipPolygon list;
  // A triangle without area would, by the sign test, contain every corner on its line
  // (or, with coinciding vertices, every corner): it has no inside part and stays whole.
  if (TriangleHasNoArea(v1.lon, v1.lat, v2.lon, v2.lat, v3.lon, v3.lat)) {
    if (insidePart) return list;
    list.push_back(PointOf(v1));
    list.push_back(PointOf(v2));
    list.push_back(PointOf(v3));
    CompletePoints(list, v1, v2, v3, insidePart, missingHeightRules);
    return list;
  }

  const double corners[4][2] = {{west, south}, {west, north}, {east, south}, {east, north}};
  bool cornerIn[4];
  for (int i = 0; i < 4; ++i) {
    cornerIn[i] = PointInTriangle(v1.lon, v1.lat, v2.lon, v2.lat, v3.lon, v3.lat, corners[i][0],
                                  corners[i][1]);
  }

  const bool in1 = InRectangle(c1), in2 = InRectangle(c2), in3 = InRectangle(c3);
  const int mask = 1 * in1 + 4 * in2 + 8 * in3;

  if (insidePart) {
    if (in1) list.push_back(PointOf(v1));
    if (in2) list.push_back(PointOf(v2));
    if (in3) list.push_back(PointOf(v3));
  } else {
    if (c1 != InsideCode) list.push_back(PointOf(v1));
    if (c2 != InsideCode) list.push_back(PointOf(v2));
    if (c3 != InsideCode) list.push_back(PointOf(v3));
  }

  // The vertices in the rectangle come first, so the edges are walked from them.
  const ClipVertex* a = &v1;
  const ClipVertex* b = &v2;
  const ClipVertex* c = &v3;
  switch (mask) {
    case 4: a = &v2, b = &v1, c = &v3; break;
    case 8: a = &v3, b = &v1, c = &v2; break;
    case 9: a = &v1, b = &v3, c = &v2; break;
    case 12: a = &v2, b = &v3, c = &v1; break;
    default: break;  // 0, 1, 5, 13
  }
  AddCrossings(*a, *b, west, east, south, north, list);
  AddCrossings(*a, *c, west, east, south, north, list);
  AddCrossings(*b, *c, west, east, south, north, list);
  for (int i = 0; i < 4; ++i) {
    if (cornerIn[i]) list.push_back(NewPoint(corners[i][0], corners[i][1]));
  }

  // Drop later duplicates of an exactly equal position.
  int kept = 0;
  for (int i = 0; i < list.size(); ++i) {
    bool duplicate = false;
    for (int j = 0; j < kept; ++j) {
      if (list[j].lon == list[i].lon && list[j].lat == list[i].lat) {
        duplicate = true;
        break;
      }
    }
    if (!duplicate) list[kept++] = list[i];
  }
  if (kept < 3) return ClipPolygon();
  list.truncate(kept);

  if (insidePart) SortPolygonPoints(list.points());
  CompletePoints(list, v1, v2, v3, insidePart, missingHeightRules);
  return list;
}

void SortPolygonPoints(std::span<PolygonPoint> points) {
  const std::size_t n = points.size();
  if (n == 0) return;
  constexpr std::size_t Small = ClipPolygon::Capacity;
  std::array<PolygonPoint, Small> smallOut;
  std::array<bool, Small> smallPlaced{};
  std::vector<PolygonPoint> bigOut;
  std::vector<char> bigPlaced;
  if (n > Small) {
    bigOut.resize(n);
    bigPlaced.assign(n, 0);
  }
  PolygonPoint* out = n > Small ? bigOut.data() : smallOut.data();
  auto placed = [&](std::size_t k) -> bool { return n > Small ? bigPlaced[k] != 0 : smallPlaced[k]; };
  auto place = [&](std::size_t k) {
    if (n > Small) {
      bigPlaced[k] = 1;
    } else {
      smallPlaced[k] = true;
    }
  };
  auto firstFive = [&](std::size_t k) {
    const PolygonPoint& p = points[k];
    return PolygonPoint{p.lon, p.lat, p.elevation, p.normalX, p.normalZ, 0, 0};
  };

  std::size_t first = 0;
  for (std::size_t k = 1; k < n; ++k) {
    if (points[k].lon > points[first].lon ||
        (points[k].lon == points[first].lon && points[k].lat > points[first].lat)) {
      first = k;
    }
  }
  const double x0 = points[first].lon;
  const double y0 = points[first].lat;
  out[0] = firstFive(first);
  place(first);

  for (std::size_t pos = 1; pos < n; ++pos) {
    std::size_t best = n;
    double bestAngle = 0;
    double bestDistance = 0;
    for (std::size_t k = 0; k < n; ++k) {
      if (placed(k)) continue;
      const double xk = points[k].lon;
      const double yk = points[k].lat;
      const double d = std::sqrt((xk - x0) * (xk - x0) + (yk - y0) * (yk - y0));
      if (d == 0) continue;
      // The angle at P0 between east and Pk, by the law of cosines with a unit step east.
      const double ex = xk - (x0 + 1);
      const double ey = yk - y0;
      const double e = std::sqrt(ex * ex + ey * ey);
      double c = (1 + d * d - e * e) / (2 * 1 * d);
      if (c > 1) c = 1;
      if (c < -1) c = -1;
      double theta = std::acos(c) * 180 / std::numbers::pi;
      if (yk < y0) theta = 360 - theta;
      const bool better = best == n ? theta >= bestAngle
                                    : (theta > bestAngle || (theta == bestAngle && d < bestDistance));
      if (better) {
        best = k;
        bestAngle = theta;
        bestDistance = d;
      }
    }
    // Only points on P0 itself are left: place them in their input order.
    if (best == n) {
      for (std::size_t k = 0; k < n; ++k) {
        if (!placed(k)) {
          best = k;
          break;
        }
      }
    }
    out[pos] = firstFive(best);
    place(best);
  }
  for (std::size_t k = 0; k < n; ++k) points[k] = out[k];
}

}  // namespace qvn
