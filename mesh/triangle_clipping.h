#pragma once
// Cutting a source triangle against an axis-aligned rectangle, and the fan order of a
// convex polygon.
#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>

namespace qvn {

// One polygon point with the seven values of a mesh row.
struct PolygonPoint {
  double lon = 0;
  double lat = 0;
  double elevation = 0;
  double normalX = 0;
  double normalZ = 0;
  double s = 0;
  double t = 0;
};

// A triangle vertex as the clipping takes it.
struct ClipVertex {
  double lon;
  double lat;
  double elevation;
  double normalX;
  double normalZ;
};

// A polygon of fixed capacity: room for 3 vertices, 12 crossings and 4 corners.
class ClipPolygon {
 public:
  static constexpr int Capacity = 19;

  // True when nothing is left (fewer than three points): the polygon is then empty.
  bool NothingLeft() const { return size_ == 0; }
  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  PolygonPoint& operator[](int i) { return points_[static_cast<std::size_t>(i)]; }
  const PolygonPoint& operator[](int i) const { return points_[static_cast<std::size_t>(i)]; }
  PolygonPoint* begin() { return points_.data(); }
  PolygonPoint* end() { return points_.data() + size_; }
  const PolygonPoint* begin() const { return points_.data(); }
  const PolygonPoint* end() const { return points_.data() + size_; }
  std::span<PolygonPoint> points() { return {points_.data(), static_cast<std::size_t>(size_)}; }
  void push_back(const PolygonPoint& p) {
    if (size_ == Capacity) throw std::length_error("ClipPolygon is full");
    points_[static_cast<std::size_t>(size_++)] = p;
  }
  void clear() { size_ = 0; }
  // Keeps the first n points (n no more than size()).
  void truncate(int n) {
    if (n < size_) size_ = n < 0 ? 0 : n;
  }

 private:
  std::array<PolygonPoint, Capacity> points_{};
  int size_ = 0;
};

// Whether the triangle (x1, y1), (x2, y2), (x3, y3) has no area: its vertices coincide or
// lie on one line, decided exactly for coordinates read from mesh texts.
bool TriangleHasNoArea(double x1, double y1, double x2, double y2, double x3, double y3);

// The part of the triangle inside the closed rectangle, sorted for fanning (insidePart),
// or its outside vertices, crossings and covered corners in that order; NothingLeft()
// when fewer than three points remain. A triangle without area has no inside part and
// is its own outside part. c1..c3 are the vertices' RegionCodes against the
// rectangle; missingHeightRules as for PointElevation.
ClipPolygon ClipTriangleByRect(int c1, int c2, int c3, const ClipVertex& v1, const ClipVertex& v2,
                               const ClipVertex& v3, double west, double east, double south,
                               double north, bool insidePart, bool missingHeightRules);

// Reorders the points in place: the easternmost first, the others clockwise around it;
// s and t come back 0.
void SortPolygonPoints(std::span<PolygonPoint> points);

}  // namespace qvn
