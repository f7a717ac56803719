/*
 * Replaces each triangle that crosses the image area's border with triangles covering only its
 * part outside the closed area. AreaEdgePieces gathers the triangle's region codes, which area
 * sides its edges cross, the outline ClipTriangleByRect returns with insidePart false, and how
 * many area corners lie in the triangle. TablePieces then picks a fixed split keyed on the corner
 * count and outline size. CoverOutsidePart checks that split against the outside area found by
 * half-plane clipping. When there is no case or the check fails, WholeOutsidePart clips and fans
 * the outside directly. CorrectAreaEdgeTriangles runs this for every BadEdgeTris entry into
 * GoodEdgeTris.
 */
#include "mesh/area_edge.h"

#include <array>
#include <cmath>
#include <span>

#include "mesh/debug_files.h"
#include "mesh/point_elevation.h"
#include "mesh/region_codes.h"
#include "mesh/segment_tests.h"
#include "params/run.h"

namespace qvn {
namespace {

using Piece = std::array<PolygonPoint, 3>;

struct Area {
  double west, east, south, north;
};

// Records which area sides any edge meets and which edges meet any side; an east crossing sets
// only its edge flag.
struct Crossings {
  bool west = false, south = false, north = false;
  bool edge12 = false, edge13 = false, edge23 = false;
};

PolygonPoint PointOf(const ClipVertex& v) {
  return PolygonPoint{v.lon, v.lat, v.elevation, v.normalX, v.normalZ, 0, 0};
}

ClipVertex VertexOf(const PointRow& row) {
  return ClipVertex{row[Lon].Value(), row[Lat].Value(), row[Elevation].Value(), row[NormalX].Value(),
                    row[NormalZ].Value()};
}

// Exact equality of position only; heights and normals are ignored.
bool SamePlace(const PolygonPoint& a, const PolygonPoint& b) { return a.lon == b.lon && a.lat == b.lat; }

// Twice the signed area; positive when counter-clockwise.
double Cross(const PolygonPoint& a, const PolygonPoint& b, const PolygonPoint& c) {
  return (b.lon - a.lon) * (c.lat - a.lat) - (b.lat - a.lat) * (c.lon - a.lon);
}

// Tests each of the three edges against each of the four sides; a NoValue x from
// SegmentIntersection means the two segments do not meet.
Crossings FindCrossings(const ClipVertex (&v)[3], const Area& area) {
  Crossings c;
  const int edges[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  bool* edgeFlags[3] = {&c.edge12, &c.edge13, &c.edge23};
  // West, east, south, north sides.
  const double sides[4][4] = {{area.west, area.south, area.west, area.north},
                              {area.east, area.south, area.east, area.north},
                              {area.west, area.south, area.east, area.south},
                              {area.west, area.north, area.east, area.north}};
  for (int e = 0; e < 3; ++e) {
    const ClipVertex& a = v[edges[e][0]];
    const ClipVertex& b = v[edges[e][1]];
    for (int s = 0; s < 4; ++s) {
      const IntersectArray p =
          SegmentIntersection(a.lon, a.lat, b.lon, b.lat, sides[s][0], sides[s][1], sides[s][2], sides[s][3]);
      if (p.x == NoValue) continue;
      *edgeFlags[e] = true;
      if (s == 0) c.west = true;
      if (s == 2) c.south = true;
      if (s == 3) c.north = true;
    }
  }
  return c;
}

// Sorts points [first, first + count) of the polygon in place.
void SortRange(ClipPolygon& p, int first, int count) {
  SortPolygonPoints(std::span<PolygonPoint>(p.begin() + first, static_cast<std::size_t>(count)));
}

void SortList(std::span<PolygonPoint> points) { SortPolygonPoints(points); }

// Treats p[0..2] as the triangle's corners and p[3..6] as crossing points sorted by SortList. The
// corner opposite the uncrossed edge stands alone; for example, with edge12 uncrossed, p[2] is
// lone. It takes two crossing points to form triangle c, and the other two corners with the
// remaining two points form quad d, split along d[0]-d[2]. Which crossing points go with the lone
// corner depends on the sides crossed and on whether that corner lies north or south of the area.
std::vector<Piece> SevenPointsNoCorner(ClipPolygon p, const Crossings& x, const Area& area) {
  std::array<PolygonPoint, 4> b = {p[3], p[4], p[5], p[6]};
  SortList(b);
  PolygonPoint lone, pair0, pair1;
  if (!x.edge12) {
    lone = p[2], pair0 = p[0], pair1 = p[1];
  } else if (!x.edge13) {
    lone = p[1], pair0 = p[0], pair1 = p[2];
  } else {
    lone = p[0], pair0 = p[1], pair1 = p[2];
  }
  std::array<PolygonPoint, 3> c;
  std::array<PolygonPoint, 4> d;
  if (x.north && x.west) {
    if (lone.lat > area.north) {
      c = {lone, b[0], b[3]}, d = {pair0, pair1, b[1], b[2]};
    } else {
      c = {lone, b[1], b[2]}, d = {pair0, pair1, b[0], b[3]};
    }
  } else if (lone.lat > area.north || lone.lat < area.south) {
    c = {lone, b[2], b[3]}, d = {pair0, pair1, b[0], b[1]};
  } else {
    c = {lone, b[0], b[1]}, d = {pair0, pair1, b[2], b[3]};
  }
  SortList(c);
  SortList(d);
  return {{c[0], c[1], c[2]}, {d[0], d[1], d[2]}, {d[0], d[2], d[3]}};
}

// Pieces of the five-point one-corner fan; `complete` is false when the fourth piece
// would be overwritten, which would lose part of the outside.
std::vector<Piece> FivePointsOneCorner(ClipPolygon p, bool& complete) {
  // The pair is saved before sorting because SortRange reorders p, and the skip test must find
  // these two points wherever they end up.
  const PolygonPoint b0 = p[2], b1 = p[3];
  SortRange(p, 0, 4);
  std::vector<Piece> pieces;
  const int pairs[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  for (const auto& pr : pairs) {
    const PolygonPoint& first = p[pr[0]];
    const PolygonPoint& second = p[pr[1]];
    if ((SamePlace(first, b0) && SamePlace(second, b1)) || (SamePlace(first, b1) && SamePlace(second, b0))) {
      continue;
    }
    pieces.push_back({p[4], first, second});
  }
  // With no pair skipped, four pieces exist; the list is cut to three and false sends
  // AreaEdgePieces to WholeOutsidePart.
  complete = pieces.size() < 4;
  if (!complete) pieces.resize(3);
  return pieces;
}

std::vector<Piece> SixPointsOneCorner(ClipPolygon p, const ClipVertex (&v)[3], const Crossings& x) {
  const int edges[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};  // edge's two vertices, then the third
  const bool flags[3] = {x.edge12, x.edge13, x.edge23};
  // Only the first crossed edge, in the order 12, 13, 23, sets p[0..2]: the opposite vertex, then
  // the edge's eastern and western ends. With no flag set, p keeps its outline order.
  for (int e = 0; e < 3; ++e) {
    if (!flags[e]) continue;
    const ClipVertex& first = v[edges[e][0]];
    const ClipVertex& second = v[edges[e][1]];
    p[0] = PointOf(v[edges[e][2]]);
    // On equal longitudes the edge's second vertex comes first.
    const bool firstEastOfSecond = first.lon > second.lon;
    p[1] = PointOf(firstEastOfSecond ? first : second);
    p[2] = PointOf(firstEastOfSecond ? second : first);
    break;
  }
  // Puts the eastern of p[3] and p[4] first; equal longitudes also swap.
  if (!(p[3].lon > p[4].lon)) std::swap(p[3], p[4]);
  // Both lists fan from p[5]; the south case lists each piece's last two points in the reverse
  // order of the other case.
  if (x.south) return {{p[5], p[3], p[1]}, {p[5], p[1], p[0]}, {p[5], p[0], p[2]}, {p[5], p[2], p[4]}};
  return {{p[5], p[1], p[3]}, {p[5], p[0], p[1]}, {p[5], p[2], p[0]}, {p[5], p[4], p[2]}};
}

// The pieces the area-edge case table gives, or false when the table has no case.
bool TablePieces(ClipPolygon p, int cornerCount, const ClipVertex (&v)[3], const Crossings& x,
                 const Area& area, std::vector<Piece>& pieces) {
  // n is the outline's point count; together with cornerCount it selects one case.
  const int n = p.size();
  if (cornerCount == 0 && n == 3) {
    SortRange(p, 0, 3);
    pieces = {{p[0], p[1], p[2]}};
  } else if (cornerCount == 0 && n == 4) {
    SortRange(p, 0, 4);
    pieces = {{p[0], p[1], p[2]}, {p[0], p[2], p[3]}};
  } else if (cornerCount == 0 && n == 6) {
    // The first two points and the next four are sorted as separate groups, then paired into two
    // triangles.
    SortRange(p, 0, 2);
    SortRange(p, 2, 4);
    if (x.west && x.north) {
      pieces = {{p[5], p[0], p[2]}, {p[3], p[1], p[4]}};
    } else {
      pieces = {{p[2], p[0], p[3]}, {p[4], p[1], p[5]}};
    }
  } else if (cornerCount == 0 && n == 7) {
    pieces = SevenPointsNoCorner(p, x, area);
  } else if (cornerCount == 1 && n == 3) {
    SortRange(p, 0, 3);
    pieces = {{p[0], p[1], p[2]}};
  } else if (cornerCount == 1 && n == 4) {
    // The later point of the pair comes first on equal longitudes.
    if (!(p[1].lon > p[2].lon)) std::swap(p[1], p[2]);
    if (x.south) {
      pieces = {{p[3], p[1], p[0]}, {p[3], p[0], p[2]}};
    } else {
      pieces = {{p[3], p[0], p[1]}, {p[3], p[2], p[0]}};
    }
  } else if (cornerCount == 1 && n == 5) {
    bool complete = true;
    pieces = FivePointsOneCorner(p, complete);
    return complete;
  } else if (cornerCount == 1 && n == 6) {
    pieces = SixPointsOneCorner(p, v, x);
  } else {
    return false;
  }
  return true;
}

// Sutherland-Hodgman against one axis-aligned closed half-plane: keeps the points whose
// coordinate (longitude when onLon) is at most (keepBelow) or at least the limit.
std::vector<PolygonPoint> ClipHalfPlane(const std::vector<PolygonPoint>& in, bool onLon, double limit,
                                        bool keepBelow) {
  std::vector<PolygonPoint> out;
  const std::size_t n = in.size();
  const auto coord = [onLon](const PolygonPoint& p) { return onLon ? p.lon : p.lat; };
  const auto inside = [&](const PolygonPoint& p) { return keepBelow ? coord(p) <= limit : coord(p) >= limit; };
  for (std::size_t i = 0; i < n; ++i) {
    const PolygonPoint& a = in[i];
    const PolygonPoint& b = in[(i + 1) % n];
    const bool aIn = inside(a);
    if (aIn) out.push_back(a);
    // A point is added only where the edge strictly crosses the limit; an endpoint lying on the
    // limit is kept by the inside test alone, so the line gets no duplicate. Example: with a limit
    // of 0.25 keeping lon at most that, a at 0.2 and b at 0.4 give t = 0.05 / 0.2 = 0.25, placing
    // the point a quarter of the way from a to b.
    if (aIn != inside(b) && coord(a) != limit && coord(b) != limit) {
      const double t = (limit - coord(a)) / (coord(b) - coord(a));
      PolygonPoint p{};
      if (onLon) {
        p.lon = limit;
        p.lat = a.lat + t * (b.lat - a.lat);
      } else {
        p.lat = limit;
        p.lon = a.lon + t * (b.lon - a.lon);
      }
      // NoValue marks the height and normals as unknown; WholeOutsidePart fills them in later.
      p.elevation = p.normalX = p.normalZ = NoValue;
      out.push_back(p);
    }
  }
  return out;
}

double PolygonArea(const std::vector<PolygonPoint>& p) {
  double twice = 0;
  // Fans from p[0], which is exact for the convex rings that clipping a triangle gives; fewer than
  // three points give 0.
  for (std::size_t i = 2; i < p.size(); ++i) twice += Cross(p[0], p[i - 1], p[i]);
  return std::fabs(twice) / 2;
}

std::vector<PolygonPoint> InsideArea(std::vector<PolygonPoint> polygon, const Area& area) {
  polygon = ClipHalfPlane(polygon, true, area.west, false);
  polygon = ClipHalfPlane(polygon, true, area.east, true);
  polygon = ClipHalfPlane(polygon, false, area.south, false);
  return ClipHalfPlane(polygon, false, area.north, true);
}

// Whether the pieces cover exactly the outside part: as large as it, none reaching into the area.
bool CoverOutsidePart(const std::vector<Piece>& pieces, double outsideArea, double tolerance,
                      const Area& area) {
  double total = 0;
  for (const Piece& q : pieces) {
    total += std::fabs(Cross(q[0], q[1], q[2])) / 2;
    // A piece is rejected when its part inside the closed area exceeds the tolerance; a piece that
    // only touches the border adds no area.
    if (PolygonArea(InsideArea({q[0], q[1], q[2]}, area)) > tolerance) return false;
  }
  return std::fabs(total - outsideArea) <= tolerance;
}

// The whole outside part as convex pieces (west of the area, east of it, and south and
// north of it between the two), each fanned into clockwise triangles. New points take a
// point of the clipped outline where they meet one, else the triangle's height there and
// the outline's first normal.
std::vector<Piece> WholeOutsidePart(const ClipVertex (&v)[3], const Area& area, const ClipPolygon& outline,
                                    bool missingHeightRules) {
  const std::vector<PolygonPoint> triangle = {PointOf(v[0]), PointOf(v[1]), PointOf(v[2])};
  // The triangle's strip between the west and east limits; the south and north parts are cut from
  // this strip so the corner regions are not counted twice.
  const std::vector<PolygonPoint> between =
      ClipHalfPlane(ClipHalfPlane(triangle, true, area.west, false), true, area.east, true);
  const std::vector<PolygonPoint> parts[4] = {
      ClipHalfPlane(triangle, true, area.west, true), ClipHalfPlane(triangle, true, area.east, false),
      ClipHalfPlane(between, false, area.south, true), ClipHalfPlane(between, false, area.north, false)};
  // The outline's first point lends its normals to every new point; the triangle's first vertex is
  // used instead when the outline is empty.
  const PolygonPoint firstNormal = outline.empty() ? triangle[0] : outline[0];

  const auto complete = [&](PolygonPoint p) {
    if (p.elevation != NoValue) return p;
    for (const PolygonPoint& q : outline) {
      // A new point matching an outline point within 1e-12 takes that point whole, carrying the
      // outline's height and normals.
      if (std::fabs(q.lon - p.lon) <= 1e-12 && std::fabs(q.lat - p.lat) <= 1e-12) return q;
    }
    // Element 2 of PointElevation's result becomes the height.
    p.elevation = PointElevation(v[0].lon, v[0].lat, v[0].elevation, v[1].lon, v[1].lat, v[1].elevation,
                                 v[2].lon, v[2].lat, v[2].elevation, p.lon, p.lat, missingHeightRules)[2];
    p.normalX = firstNormal.normalX;
    p.normalZ = firstNormal.normalZ;
    return p;
  };

  std::vector<Piece> pieces;
  for (const std::vector<PolygonPoint>& part : parts) {
    std::vector<PolygonPoint> ring;
    for (const PolygonPoint& p : part) {
      // Consecutive points at one place, left where a vertex lies on a limit, are merged into one.
      if (ring.empty() || !SamePlace(ring.back(), p)) ring.push_back(p);
    }
    while (ring.size() > 1 && SamePlace(ring.front(), ring.back())) ring.pop_back();
    for (std::size_t i = 2; i < ring.size(); ++i) {
      const double cross = Cross(ring[0], ring[i - 1], ring[i]);
      // Zero-area fan triangles, formed by three points on a line, are skipped.
      if (cross == 0) continue;
      Piece q = {complete(ring[0]), complete(ring[i - 1]), complete(ring[i])};
      // A positive cross product means counter-clockwise, so swapping two points makes each piece
      // clockwise.
      if (cross > 0) std::swap(q[1], q[2]);
      pieces.push_back(q);
    }
  }
  return pieces;
}

PointRow SlotOf(const PolygonPoint& p) {
  PointRow row;
  row[Lon] = MeshText::Computed(p.lon);
  row[Lat] = MeshText::Computed(p.lat);
  row[Elevation] = MeshText::Computed(p.elevation);
  row[NormalX] = MeshText::Computed(p.normalX);
  row[NormalZ] = MeshText::Computed(p.normalZ);
  row[S] = MeshText::Computed(p.s);
  row[T] = MeshText::Computed(p.t);
  return row;
}

GoodEdgeEntry EntryOf(const std::vector<PolygonPoint>& points) {
  GoodEdgeEntry entry;
  entry.resize(points.size());
  entry.fill(UnusedEdgeSlot());
  for (std::size_t slot = 0; slot < points.size(); ++slot) entry[slot] = SlotOf(points[slot]);
  return entry;
}

}  // namespace

std::vector<PolygonPoint> AreaEdgePieces(const BadEdgeTriangle& triangle, double west, double east,
                                         double south, double north, bool missingHeightRules) {
  const Area area{west, east, south, north};
  const ClipVertex v[3] = {VertexOf(triangle[0]), VertexOf(triangle[1]), VertexOf(triangle[2])};
  int code[3];
  for (int k = 0; k < 3; ++k) code[k] = RegionCode(v[k].lon, v[k].lat, west, east, south, north);
  const Crossings crossings = FindCrossings(v, area);
  const ClipPolygon outline =
      ClipTriangleByRect(code[0], code[1], code[2], v[0], v[1], v[2], west, east, south, north, false,
                         missingHeightRules);
  int cornerCount = 0;
  const double corners[4][2] = {{west, south}, {west, north}, {east, south}, {east, north}};
  for (const auto& c : corners) {
    // Counts the area's four corners that PointInTriangle reports inside the triangle; this count
    // keys TablePieces.
    cornerCount += PointInTriangle(v[0].lon, v[0].lat, v[1].lon, v[1].lat, v[2].lon, v[2].lat, c[0], c[1]);
  }

  // The outside part's size: the triangle less its part inside the closed area.
  const std::vector<PolygonPoint> triangleRing = {PointOf(v[0]), PointOf(v[1]), PointOf(v[2])};
  const double triangleArea = PolygonArea(triangleRing);
  // Example: a triangle of area 0.0004 with 0.0001 of it inside the area leaves 0.0003 outside,
  // and the tolerance below becomes 4e-13.
  const double outsideArea = triangleArea - PolygonArea(InsideArea(triangleRing, area));
  const double tolerance = 1e-9 * triangleArea;

  std::vector<Piece> pieces;
  // An empty outline skips the table and goes straight to WholeOutsidePart.
  const bool tableCase = !outline.empty() && TablePieces(outline, cornerCount, v, crossings, area, pieces);
  if (!tableCase || !CoverOutsidePart(pieces, outsideArea, tolerance, area)) {
    pieces = WholeOutsidePart(v, area, outline, missingHeightRules);
  }
  std::vector<PolygonPoint> points;
  points.reserve(pieces.size() * 3);
  // The pieces are flattened in order, three points each.
  for (const Piece& q : pieces) points.insert(points.end(), q.begin(), q.end());
  return points;
}

void CorrectAreaEdgeTriangles(Run& run, TileMesh& tile) {
  if (tile.BadEdgeTris.empty()) return;
  run.Log("Correcting area-edge triangles within DSF " + run.DSFNumber(), true);
  run.host.SetProgress(0, 99, 1);

  const RunGeometry& geo = run.geo;
  // Versions "10" and "11" turn on missingHeightRules for every triangle of the run.
  const bool missingHeightRules = run.params.Version == "10" || run.params.Version == "11";
  const std::size_t count = tile.BadEdgeTris.size();
  // One progress step per hundredth of the triangles, rounded. For example, 1000 triangles give
  // 999 / 100 = 9.99, so a step every 10 triangles; fewer than 51 triangles give 0, which is
  // raised to 1. count is at least 1 here because an empty list returned above.
  long long step = static_cast<long long>(std::nearbyint(static_cast<double>(count - 1) / 100));
  if (step < 1) step = 1;

  tile.GoodEdgeTris.reserve(count);
  long long handled = 0;
  // One entry per bad triangle, in order, so GoodEdgeTris lines up with BadEdgeTris by index.
  for (const BadEdgeTriangle& triangle : tile.BadEdgeTris) {
    tile.GoodEdgeTris.push_back(EntryOf(AreaEdgePieces(triangle, geo.AreaWest, geo.AreaEast, geo.AreaSouth,
                                                       geo.AreaNorth, missingHeightRules)));
    ++handled;
    if (handled % step == 0) run.host.StepProgress();
  }

  if (run.flags.DebugOutput) {
    DebugFile file(run, "dbg_goodedgetris");
    for (const GoodEdgeEntry& entry : tile.GoodEdgeTris) {
      for (std::size_t slot = 0; slot < entry.size(); ++slot) {
        // Slots whose Lon text is the unused word are skipped; every other slot writes five fields
        // starting at Lon on one line.
        if (!entry[slot][Lon].SameText(MeshText::UnusedWord())) file.JoinedLine(entry[slot], Lon, 5);
      }
    }
    file.Close();
  }
}

}  // namespace qvn
