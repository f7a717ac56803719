// The fast steps against plain versions that do literally what the steps describe: every
// triangle clipped against every image, every row compared with every later row, every
// marker and normal search scanning the whole table.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "mesh/elevation_resolution.h"
#include "mesh/final_triangles.h"
#include "mesh/multi_image.h"
#include "mesh/region_codes.h"
#include "mesh/texture_normals.h"
#include "mesh/triangle_clipping.h"
#include "params/num_text.h"
#include "step_test_support.h"

namespace qvn {
namespace {

using steptest::StepRun;
using steptest::Texts;

// Writes one text line per row, each field's text followed by a single space, in binary mode to
// debugDir/stem + DSF number + ".txt". The test compares these files byte for byte with the fast
// steps' files, so the separators and line ends matter.
void PlainDebugTable(const Run& run, const std::string& stem, const PointTable& table) {
  std::string text;
  for (const PointRow& row : table) {
    for (const MeshText& t : row) text += t.Text() + " ";
    text += "\n";
  }
  std::ofstream(run.debugDir / (stem + run.DSFNumber() + ".txt"), std::ios::binary) << text;
}

// Works image by image, latitude rows outer and longitude columns inner. Each image gets a marker
// row, then every bad triangle clipped to that image's rectangle. A triangle that spans several
// images therefore yields pieces under each of their markers.
void PlainMultiImage(Run& run, TileMesh& tile) {
  // With no bad triangles nothing is logged and no progress is set, so the fast step must return
  // just as silently for the host events to match.
  if (tile.BadTris.empty()) return;
  const RunGeometry& geo = run.geo;
  run.Log("Correcting multi-image triangles within DSF " + run.DSFNumber(), true);
  // One progress step per image, since StepProgress runs once after each image.
  run.host.SetProgress(0, geo.NumLonImages * geo.NumLatImages, 1);
  for (int r = 0; r < geo.NumLatImages; ++r) {
    for (int c = 0; c < geo.NumLonImages; ++c) {
      tile.NewGoodTris.push_back(ImageMarkerRow(c, r));
      const ImageRect rect = ImageRectangle(geo, c, r);
      // BadTris is read in triples; trailing rows that do not make a full triangle are skipped by
      // the k + 2 < size bound.
      for (std::size_t k = 0; k + 2 < tile.BadTris.size(); k += 3) {
        ClipVertex v[3];
        int code[3];
        for (int i = 0; i < 3; ++i) {
          const PointRow& p = tile.BadTris[k + static_cast<std::size_t>(i)];
          v[i] = {ParseNum(p[Lon].Text()), ParseNum(p[Lat].Text()), ParseNum(p[Elevation].Text()),
                  ParseNum(p[NormalX].Text()), ParseNum(p[NormalZ].Text())};
          // Region codes are taken afresh per image because they are relative to this rectangle.
          code[i] = RegionCode(v[i].lon, v[i].lat, rect.west, rect.east, rect.south, rect.north);
        }
        const ClipPolygon piece = ClipTriangleByRect(code[0], code[1], code[2], v[0], v[1], v[2], rect.west,
                                                     rect.east, rect.south, rect.north, true, run.Version() >= 10);
        // The triangle has no part inside this rectangle, so it adds nothing.
        if (piece.NothingLeft()) continue;
        // All seven fields are rewritten through FmtNum(10, 9, ...). A piece's vertex text is
        // therefore reformatted even when the input text was not in that form. This relies on
        // fields 0 to PointFieldCount - 1 being lon, lat, elevation, normals, s and t in that
        // order.
        auto row = [](const PolygonPoint& p) {
          PointRow out;
          const double values[] = {p.lon, p.lat, p.elevation, p.normalX, p.normalZ, p.s, p.t};
          for (int f = 0; f < PointFieldCount; ++f) out[f] = MeshText::Word(FmtNum(10, 9, values[f]));
          return out;
        };
        // Fans the clipped polygon from its first point: an m-point piece gives m - 2 triangles,
        // e.g. five points give (0,1,2), (0,2,3), (0,3,4).
        for (int n = 2; n < piece.size(); ++n) {
          tile.NewGoodTris.push_back(row(piece[0]));
          tile.NewGoodTris.push_back(row(piece[n - 1]));
          tile.NewGoodTris.push_back(row(piece[n]));
        }
      }
      run.host.StepProgress();
    }
  }
  if (run.flags.DebugOutput) PlainDebugTable(run, "dbg_newgoodtris", tile.NewGoodTris);
}

// The first marker row of the image, searching from row 0; the table's size when none.
std::size_t PlainMarker(const PointTable& table, int c, int r) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Marker numbers are 1-based texts from FmtNum(1, 0, ...), so image c = 0, r = 2 matches Lat
    // "1" and Elevation "3". The comparison is on exact text.
    if (table[i][Lon].Text() == "Image" && table[i][Lat].Text() == FmtNum(1, 0, c + 1) &&
        table[i][Elevation].Text() == FmtNum(1, 0, r + 1))
      return i;
  }
  return table.size();
}

// Gives the index of the next marker row after marker, or the table size; the image's rows lie
// strictly between.
std::size_t PlainGroupEnd(const PointTable& table, std::size_t marker) {
  std::size_t i = marker + 1;
  while (i < table.size() && table[i][Lon].Text() != "Image") ++i;
  return i;
}

// Copies each image's group into FinalGoodTris in image order, always writing the marker even when
// NewGoodTris has no marker for that image. When NewGoodTris holds exactly one marker per image,
// as PlainMultiImage leaves it, every preallocated slot is filled.
void PlainFinal(Run& run, TileMesh& tile) {
  if (tile.NewGoodTris.empty()) return;
  const RunGeometry& geo = run.geo;
  run.Log("Creating final triangles for DSF " + run.DSFNumber(), true);
  run.host.SetProgress(0, geo.NumLonImages * geo.NumLatImages, 1);
  tile.FinalGoodTris.assign(tile.NewGoodTris.size(), PointRow{});
  std::size_t at = 0;
  for (int r = 0; r < geo.NumLatImages; ++r) {
    for (int c = 0; c < geo.NumLonImages; ++c) {
      tile.FinalGoodTris[at++] = ImageMarkerRow(c, r);
      const std::size_t m = PlainMarker(tile.NewGoodTris, c, r);
      if (m < tile.NewGoodTris.size()) {
        // The bound is recomputed on each pass; it cannot change because the loop only reads
        // NewGoodTris.
        for (std::size_t i = m + 1; i < PlainGroupEnd(tile.NewGoodTris, m); ++i)
          tile.FinalGoodTris[at++] = tile.NewGoodTris[i];
      }
      run.host.StepProgress();
    }
  }
  if (run.flags.DebugOutput) PlainDebugTable(run, "dbg_finalgoodtris", tile.FinalGoodTris);
}

// Compares every non-marker row with every later non-marker row and with every slot of every edge
// entry. When lon and lat are equal but elevations differ, the later row takes the earlier one's
// elevation. Example: rows 3 (120) and 9 (125) at one point leave row 9 at 120, and row 9 then
// passes 120 further on.
void PlainElevations(Run& run, TileMesh& tile) {
  // The log line comes before the empty check, so it appears even for an empty table.
  run.Log("Resolving Elevations", true);
  PointTable& t = tile.FinalGoodTris;
  if (t.empty()) return;
  // d is the row count divided by 100 and rounded, at least 1. With 1234 rows d = 12, and progress
  // steps at i = 0, 12, ..., 1224, which is 103 steps.
  run.host.SetProgress(0, 99, 1);
  double d = std::nearbyint(static_cast<double>(t.size()) / 100);
  if (d < 1) d = 1;
  // Positions are compared as parsed numbers, so texts such as "33.5" and "33.500000000" count as
  // the same point.
  const auto same = [](const PointRow& a, const PointRow& b) {
    return ParseNum(a[Lon].Text()) == ParseNum(b[Lon].Text()) && ParseNum(a[Lat].Text()) == ParseNum(b[Lat].Text());
  };
  const auto resolve = [&](const char* what, const PointRow& first, PointRow& other) {
    // Elevations equal in value but different in text are left alone, so the later row keeps its
    // own text.
    if (!same(first, other) || ParseNum(first[Elevation].Text()) == ParseNum(other[Elevation].Text())) return;
    // The message is built before the assignment so that the part after "<==" shows the
    // overwritten height.
    const std::string text = std::string("DEBUG:   Resolved ") + what + " ==> " + first[Lon].Text() + " " +
                             first[Lat].Text() + " ==> " + first[Elevation].Text() + " <== " +
                             other[Elevation].Text();
    // The whole MeshText is copied, so the later row gets the first row's exact text.
    other[Elevation] = first[Elevation];
    if (run.flags.DebugOutput) run.Log(text, true);
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i][Lon].Text() != "Image") {
      for (std::size_t j = i + 1; j < t.size(); ++j) {
        if (t[j][Lon].Text() != "Image") resolve("FinalGoodTri", t[i], t[j]);
      }
      for (GoodEdgeEntry& e : tile.GoodEdgeTris) {
        for (PointRow& slot : e) resolve("GoodEdgeTri", t[i], slot);
      }
    }
    // Marker rows count toward the progress interval too, as i runs over every row.
    if (i % static_cast<std::size_t>(d) == 0) run.host.StepProgress();
  }
}

// Maps a vertex to a local metric frame. Axis 0 is the east offset at 111120 per degree scaled by
// cos of y0; axis 1 is the raw elevation; axis 2 is minus latitude times 111120. Only differences
// are used, so axis 2 needs no offset. Example: 0.01° of longitude at latitude 60 gives 0.01 *
// 111120 * 0.5 = 555.6.
double PlainNormalFrame(const PointRow& v, int axis, double x0, double y0) {
  if (axis == 0) return (ParseNum(v[Lon].Text()) - x0) * 111120 * std::cos(y0 * std::numbers::pi / 180);
  if (axis == 1) return ParseNum(v[Elevation].Text());
  return -ParseNum(v[Lat].Text()) * 111120;
}

void PlainUnit(double v[3]) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero-length vector becomes all zeros rather than NaN.
  for (int k = 0; k < 3; ++k) v[k] = l == 0 ? 0 : v[k] / l;
}

// Collects the triangles with any vertex within MatchTolerance of this vertex and averages their
// unit normals. The search covers this image, plus the neighbour across a west/east and a
// south/north border when the vertex lies on one and that neighbour exists. A corner vertex
// therefore searches up to four images. Only the X and Z components are returned.
std::pair<double, double> PlainVertexNormal(Run& run, const PointTable& t, std::size_t row, int c, int r) {
  const RunGeometry& geo = run.geo;
  const double x = ParseNum(t[row][Lon].Text()), y = ParseNum(t[row][Lat].Text());
  const ImageRect rect = ImageRectangle(geo, c, r);
  std::vector<int> cols = {c}, rows = {r};
  // West is tested before east, so a vertex matching both borders takes the western neighbour.
  if (std::fabs(x - rect.west) < MatchTolerance && c >= 1) cols = {c - 1, c};
  else if (std::fabs(x - rect.east) < MatchTolerance && c + 1 <= geo.NumLonImages - 1) cols = {c, c + 1};
  if (std::fabs(y - rect.south) < MatchTolerance && r >= 1) rows = {r - 1, r};
  else if (std::fabs(y - rect.north) < MatchTolerance && r + 1 <= geo.NumLatImages - 1) rows = {r, r + 1};
  std::vector<std::size_t> tris;
  for (int cc : cols) {
    for (int rr : rows) {
      const std::size_t m = PlainMarker(t, cc, rr);
      if (m == t.size()) continue;
      const std::size_t end = PlainGroupEnd(t, m);
      for (std::size_t k = m + 1; k + 2 < end; k += 3) {
        bool near = false;
        for (std::size_t v = k; v < k + 3; ++v) {
          near = near || (std::fabs(ParseNum(t[v][Lon].Text()) - x) < MatchTolerance &&
                          std::fabs(ParseNum(t[v][Lat].Text()) - y) < MatchTolerance);
        }
        if (near) tris.push_back(k);
      }
    }
  }
  // The trace is appended only in debug runs and must equal the fast step's text exactly.
  std::string& trace = run.NormalsDebugText;
  const bool debug = run.flags.DebugOutput;
  const PointRow& p = t[row];
  if (debug) {
    trace += "Vertex = " + p[Lon].Text() + "   " + p[Lat].Text() + "   " + p[Elevation].Text() + "   " +
             p[NormalX].Text() + "   " + p[NormalZ].Text() + "\n";
    trace += "NumTris = " + FmtNum(1, 0, static_cast<double>(tris.size())) + "\n";
    for (std::size_t k : tris) {
      for (std::size_t v = k; v < k + 3; ++v)
        trace += t[v][Lon].Text() + " " + t[v][Lat].Text() + " " + t[v][Elevation].Text() + " " +
                 t[v][NormalX].Text() + " " + t[v][NormalZ].Text() + "\n";
    }
  }
  double sx = 0, sz = 0;
  for (std::size_t k : tris) {
    double a[3], b[3], n[3];
    for (int axis = 0; axis < 3; ++axis) {
      // a runs from the first vertex to the third and b from the first to the second; n = a × b,
      // so this order fixes the sign. Example: a = (1,0,0) and b = (0,0,1) give n = (0,-1,0).
      a[axis] = PlainNormalFrame(t[k + 2], axis, x, y) - PlainNormalFrame(t[k], axis, x, y);
      b[axis] = PlainNormalFrame(t[k + 1], axis, x, y) - PlainNormalFrame(t[k], axis, x, y);
    }
    PlainUnit(a);
    PlainUnit(b);
    n[0] = a[1] * b[2] - a[2] * b[1];
    n[1] = a[2] * b[0] - a[0] * b[2];
    n[2] = a[0] * b[1] - a[1] * b[0];
    PlainUnit(n);
    sx = sx + n[0];
    sz = sz + n[2];
  }
  // The average of unit normals is not renormalised; with no triangles found both components are
  // 0.
  const double nx = tris.empty() ? 0 : sx / static_cast<double>(tris.size());
  const double nz = tris.empty() ? 0 : sz / static_cast<double>(tris.size());
  if (debug) trace += "Norms =    X: " + FmtNum(10, 9, nx) + "    Z:" + FmtNum(10, 9, nz) + "\n";
  return {nx, nz};
}

// For each image, sets S and T of each row in its group to the row's position across the image
// rectangle, clamped to [0, 1]. A lon a quarter of the way from west to east gives S = 0.25. In
// xplane and batch modes it also fills missing normals. Progress runs from 1 to images - 1, unlike
// the other steps.
void PlainTextureNormals(Run& run, TileMesh& tile) {
  PointTable& t = tile.FinalGoodTris;
  if (t.empty()) return;
  const RunGeometry& geo = run.geo;
  run.Log("Setting ST coordinates and vertex normals for DSF " + run.DSFNumber(), true);
  run.host.SetProgress(1, geo.NumLonImages * geo.NumLatImages - 1, 1);
  for (int r = 0; r < geo.NumLatImages; ++r) {
    for (int c = 0; c < geo.NumLonImages; ++c) {
      const ImageRect rect = ImageRectangle(geo, c, r);
      const std::size_t m = PlainMarker(t, c, r);
      // An image without a marker gets end == m, so neither loop runs.
      const std::size_t end = m == t.size() ? m : PlainGroupEnd(t, m);
      for (std::size_t i = m + 1; i < end; ++i) {
        double sv = (ParseNum(t[i][Lon].Text()) - rect.west) / (rect.east - rect.west);
        double tv = (ParseNum(t[i][Lat].Text()) - rect.south) / (rect.north - rect.south);
        // NaN, as from a zero-width rectangle's 0/0, becomes 0.
        sv = std::isnan(sv) || sv < 0 ? 0 : sv > 1 ? 1 : sv;
        tv = std::isnan(tv) || tv < 0 ? 0 : tv > 1 ? 1 : tv;
        t[i][S] = MeshText::Word(FmtNum(10, 9, sv));
        t[i][T] = MeshText::Word(FmtNum(10, 9, tv));
      }
      // In any other mode, such as ac3d, no normals are computed.
      if (run.RunMode == "xplane" || run.RunMode == "batch") {
        for (std::size_t i = m + 1; i < end; ++i) {
          // Rows with both normal components set are skipped. This includes rows filled earlier by
          // the copy below, so each distinct position is searched once.
          if (ParseNum(t[i][NormalX].Text()) != NoValue && ParseNum(t[i][NormalZ].Text()) != NoValue) continue;
          const auto [nx, nz] = PlainVertexNormal(run, t, i, c, r);
          const std::string lon = t[i][Lon].Text(), lat = t[i][Lat].Text();
          // The normal goes to every row in the whole table with the same lon and lat texts,
          // across all images. Matching is by exact text, unlike the numeric match in the
          // elevation step.
          for (PointRow& other : t) {
            if (other[Lon].Text() == lon && other[Lat].Text() == lat) {
              other[NormalX] = MeshText::Word(FmtNum(10, 9, nx));
              other[NormalZ] = MeshText::Word(FmtNum(10, 9, nz));
            }
          }
        }
      }
      run.host.StepProgress();
    }
  }
  if (run.flags.DebugOutput) PlainDebugTable(run, "dbg_finalgoodtriswithSTnorms", t);
}

// A triangulated patch of jittered points over part of the grid, with shared vertices,
// points on image borders, texts that are not in the 9-decimal form, missing heights and
// crossing-edge entries at some of its vertices.
TileMesh GeneratedTile(const RunGeometry& geo, unsigned seed, int nx, int ny) {
  // Builds an (nx + 1) by (ny + 1) grid starting 0.3 image widths west and 0.2 south of the image
  // area. The step makes nx steps span NumLonImages + 0.6 images and is used for latitude as well.
  // Each point is jittered by up to 0.3 steps.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  std::uniform_int_distribution<int> dice(0, 19);
  const double x0 = geo.ImgWest - 0.3 * geo.ImgLonSize, y0 = geo.ImgSouth - 0.2 * geo.ImgLonSize;
  const double step = geo.ImgLonSize * (geo.NumLonImages + 0.6) / nx;
  std::vector<PointRow> points;
  for (int j = 0; j <= ny; ++j) {
    for (int i = 0; i <= nx; ++i) {
      double x = x0 + (i + jitter(rng)) * step, y = y0 + (j + jitter(rng)) * step;
      // dice gives 0 to 19, so each of these variants hits about one point in 20, and missing
      // heights about one in 10.
      const int roll = dice(rng);
      // Snaps x to the west border of the image for column i / 3, clamped to the last image.
      if (roll == 0) x = ImageRectangle(geo, std::min(i / 3, geo.NumLonImages - 1), 0).west;  // on a border
      const double h = 200 + 50 * std::sin(x * 7) + 30 * std::cos(y * 5);
      PointRow p;
      p[Lon] = MeshText::Computed(x);
      p[Lat] = MeshText::Computed(y);
      p[Elevation] = roll == 1 || roll == 2 ? MeshText::Word("-32768")
                     : roll == 3            ? MeshText::Word(FmtNum(1, 0, std::nearbyint(h)))
                                            : MeshText::Computed(h);
      p[NormalX] = roll == 4 ? MeshText::Word("0.25") : MeshText::Computed(0.001 * (i % 7));
      p[NormalZ] = MeshText::Computed(-0.002 * (j % 5));
      points.push_back(p);
    }
  }
  TileMesh tile;
  // Returns a copy of the point, so each triangle owns its rows.
  const auto at = [&](int i, int j) { return points[static_cast<std::size_t>(j * (nx + 1) + i)]; };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      // Alternating the diagonal per cell makes shared vertices appear in differently shaped
      // triangles.
      const PointTable quad = (i + j) % 2 ? PointTable{at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}
                                          : PointTable{at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)};
      tile.BadTris.insert(tile.BadTris.end(), quad.begin(), quad.end());
    }
  }
  // Every third entry has EdgeSlotCount + 6 slots, all used; the others use six slots and leave
  // the rest as UnusedEdgeSlot.
  for (int k = 0; k < 40; ++k) {
    GoodEdgeEntry e;
    // Some entries carry more than twelve slots, as the area-edge step gives a whole outside part.
    if (k % 3 == 0) e.resize(EdgeSlotCount + 6);
    e.fill(UnusedEdgeSlot());
    const int used = k % 3 == 0 ? EdgeSlotCount + 6 : 6;
    for (int s = 0; s < used; ++s) {
      e[static_cast<std::size_t>(s)] = points[static_cast<std::size_t>(rng() % points.size())];
      // Every sixth used slot gets elevation "1", so the elevation step has slot heights to
      // overwrite.
      if (s % 6 == 5) e[static_cast<std::size_t>(s)][Elevation] = MeshText::Word("1");
    }
    tile.GoodEdgeTris.push_back(e);
  }
  return tile;
}

// One test setting: the name shown in failures, mercator geometry, the version text, the run mode
// and whether debug output is on.
struct Scenario {
  const char* name;
  bool mercator;
  const char* version;
  const char* mode;
  bool debug;
};

// Two identical StepRuns, one driving the fast steps and one the plain steps, each on a copy of
// the same generated tile. Outputs are compared after every step, so a difference points to the
// step that made it. The seed advances so each scenario gets a different tile.
TEST(PipelineReference, FastStepsMatchThePlainSteps) {
  const Scenario scenarios[] = {{"linear, X-Plane 10, debug", false, "10", "xplane", true},
                                {"mercator, X-Plane 9, batch", true, "9", "batch", false},
                                {"linear, X-Plane 11, AC3D debug", false, "11", "ac3d", true}};
  unsigned seed = 11;
  for (const Scenario& sc : scenarios) {
    StepRun fast(5, 4, -89.25, 33.5, 0.0625), plain(5, 4, -89.25, 33.5, 0.0625);
    for (StepRun* s : {&fast, &plain}) {
      s->run.params.Version = sc.version;
      s->run.RunMode = sc.mode;
      s->flags.DebugOutput = sc.debug;
      s->run.DSFIndex = 4;
      if (sc.mercator) {
        // Set on both runs before the tile is generated from fast.run.geo, so both see the same
        // geometry.
        s->run.geo.Mercator = true;
        s->run.geo.ImgLatSize = 0.0625 * std::numbers::pi / 180 / std::cos(33.6 * std::numbers::pi / 180);
      }
    }
    TileMesh a = GeneratedTile(fast.run.geo, seed, 22, 15);
    TileMesh b = a;
    ++seed;

    CorrectMultiImageTriangles(fast.run, a);
    PlainMultiImage(plain.run, b);
    ASSERT_EQ(Texts(a.NewGoodTris), Texts(b.NewGoodTris)) << sc.name;
    CreateFinalTriangles(fast.run, a);
    PlainFinal(plain.run, b);
    ASSERT_EQ(Texts(a.FinalGoodTris), Texts(b.FinalGoodTris)) << sc.name;
    // ac3d runs skip the elevation step; the edge entries are still compared and must be unchanged
    // in both.
    if (std::string(sc.mode) != "ac3d") {
      ResolveElevations(fast.run, a);
      PlainElevations(plain.run, b);
    }
    for (std::size_t k = 0; k < a.GoodEdgeTris.size(); ++k) {
      ASSERT_EQ(Texts(PointTable(a.GoodEdgeTris[k].begin(), a.GoodEdgeTris[k].end())),
                Texts(PointTable(b.GoodEdgeTris[k].begin(), b.GoodEdgeTris[k].end())))
          << sc.name;
    }
    SetSTCoordinatesAndNormals(fast.run, a);
    PlainTextureNormals(plain.run, b);
    EXPECT_EQ(Texts(a.FinalGoodTris), Texts(b.FinalGoodTris)) << sc.name;
    // The recorded host calls must agree in number and order, not just the final tables.
    EXPECT_EQ(fast.host.events, plain.host.events) << sc.name;
    EXPECT_EQ(fast.run.NormalsDebugText, plain.run.NormalsDebugText) << sc.name;
    // With DSFIndex 4 the test expects debug file names ending in 5; outside debug runs neither
    // run may write them.
    for (const char* file : {"dbg_newgoodtris5.txt", "dbg_finalgoodtris5.txt", "dbg_finalgoodtriswithSTnorms5.txt"}) {
      EXPECT_EQ(fast.HasDebugFile(file), sc.debug) << file;
      EXPECT_EQ(fast.DebugText(file), plain.DebugText(file)) << sc.name << " " << file;
    }
    // The tile must exercise what the steps are about.
    std::size_t cutPoints = 0;
    // Counts rows without a normal, so the normal search has real work to do.
    for (const PointRow& row : b.NewGoodTris) cutPoints += !IsImageMarker(row) && row[NormalX].Value() == NoValue;
    EXPECT_GT(cutPoints, 200u) << sc.name;
    // In debug runs outside ac3d, the elevation step's "Resolved" lines must push the log past 20
    // lines.
    EXPECT_GT(plain.host.lines.size(), sc.debug && std::string(sc.mode) != "ac3d" ? 20u : 0u) << sc.name;
  }
}

}  // namespace
}  // namespace qvn
