/*
 * Tests CorrectAreaEdgeTriangles. For each triangle in TileMesh::BadEdgeTris it writes a
 * GoodEdgeTris entry of triangle pieces covering that triangle's part outside the area rectangle,
 * filling unused slots with the unused word. As a reference, each triangle is clipped to the
 * rectangle one side at a time and the inside area is subtracted, using the shoelace formula.
 * ExpectNoHoles compares that difference with the summed piece areas and checks that no piece lies
 * inside the open area. Fixed cases check exact slot texts, the debug file, log and progress
 * calls; a seeded random grid checks coverage on many tiles.
 */
#include "mesh/area_edge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "mesh/mesh_tables.h"
#include "mesh/triangle_finding.h"
#include "params/num_text.h"
#include "params/run.h"
#include "params/text_file.h"
#include "support/recording_host.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using test::ProgressCall;

struct Vtx {
  double lon, lat, elevation, normalX, normalZ;
};

// Each field becomes a computed MeshText, as a triangle found in a tile would hold.
BadEdgeTriangle Triangle(const Vtx& a, const Vtx& b, const Vtx& c) {
  BadEdgeTriangle t;
  const Vtx* v[3] = {&a, &b, &c};
  for (int k = 0; k < 3; ++k) {
    t[k][Lon] = MeshText::Computed(v[k]->lon);
    t[k][Lat] = MeshText::Computed(v[k]->lat);
    t[k][Elevation] = MeshText::Computed(v[k]->elevation);
    t[k][NormalX] = MeshText::Computed(v[k]->normalX);
    t[k][NormalZ] = MeshText::Computed(v[k]->normalZ);
  }
  return t;
}

// The reference: a triangle's part inside a closed rectangle, clipped one side at a time.
struct P {
  double x, y;
};
// Keeps points on the kept side, boundary included. Where an edge crosses the limit, it adds the
// crossing point at t = (limit - ca) / (cb - ca); for example ca = -0.5, cb = 0.5 and limit 0 give
// t = 0.5. The division only runs when exactly one end is inside, so cb differs from ca.
std::vector<P> Clip(const std::vector<P>& in, bool onX, double limit, bool keepBelow) {
  std::vector<P> out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const P a = in[i], b = in[(i + 1) % in.size()];
    const double ca = onX ? a.x : a.y, cb = onX ? b.x : b.y;
    const bool aIn = keepBelow ? ca <= limit : ca >= limit;
    const bool bIn = keepBelow ? cb <= limit : cb >= limit;
    if (aIn) out.push_back(a);
    if (aIn != bIn) {
      const double t = (limit - ca) / (cb - ca);
      out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
    }
  }
  return out;
}
// The shoelace sum, taken absolute so that vertex order does not matter.
double Area(const std::vector<P>& p) {
  double s = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const P a = p[i], b = p[(i + 1) % p.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return std::fabs(s) / 2;
}

class AreaEdge : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a folder named after it, so tests do not share debug files.
    dir_ = fs::temp_directory_path() /
           ("qvn_edge_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    run_.debugDir = dir_;
    run_.params.Version = "9";
    // The unit square is the default area.
    SetArea(0, 1, 0, 1);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void SetArea(double w, double e, double s, double n) {
    run_.geo.AreaWest = w, run_.geo.AreaEast = e, run_.geo.AreaSouth = s, run_.geo.AreaNorth = n;
  }

  // Checks that every entry covers exactly its triangle's part outside the area.
  void ExpectNoHoles(const std::string& what) {
    const RunGeometry& g = run_.geo;
    ASSERT_EQ(tile_.GoodEdgeTris.size(), tile_.BadEdgeTris.size());
    for (std::size_t k = 0; k < tile_.BadEdgeTris.size(); ++k) {
      const BadEdgeTriangle& t = tile_.BadEdgeTris[k];
      std::vector<P> tri;
      for (const PointRow& r : t) tri.push_back({r[Lon].Value(), r[Lat].Value()});
      // Keeps x >= west, x <= east, y >= south and y <= north, in that order.
      std::vector<P> inside = Clip(Clip(Clip(Clip(tri, true, g.AreaWest, false), true, g.AreaEast, true), false,
                                        g.AreaSouth, false),
                                   false, g.AreaNorth, true);
      // If fewer than three points are left, the triangle has no inside area.
      const double expected = Area(tri) - (inside.size() >= 3 ? Area(inside) : 0);
      const GoodEdgeEntry& entry = tile_.GoodEdgeTris[k];
      ASSERT_EQ(entry.size() % 3, 0u);
      // Every entry holds whole triangles and at least EdgeSlotCount slots.
      ASSERT_GE(entry.size(), static_cast<std::size_t>(EdgeSlotCount));
      double pieces = 0;
      for (std::size_t s = 0; s < entry.size(); s += 3) {
        // A slot starting with the unused word marks an empty piece.
        if (entry[s][Lon].SameText(MeshText::UnusedWord())) continue;
        std::vector<P> piece;
        for (std::size_t j = s; j < s + 3; ++j) piece.push_back({entry[j][Lon].Value(), entry[j][Lat].Value()});
        pieces += Area(piece);
        // No piece reaches into the open area.
        const P c{(piece[0].x + piece[1].x + piece[2].x) / 3, (piece[0].y + piece[1].y + piece[2].y) / 3};
        const double eps = 1e-7;
        // A centroid strictly inside the area, shrunk by eps, would mean the piece covers part of
        // the open area.
        EXPECT_FALSE(c.x > g.AreaWest + eps && c.x < g.AreaEast - eps && c.y > g.AreaSouth + eps &&
                     c.y < g.AreaNorth - eps)
            << what << " triangle " << k;
      }
      // Written texts are rounded to 9 decimals, so compare within what that rounding moves.
      EXPECT_NEAR(pieces, expected, 1e-8 + 1e-6 * Area(tri)) << what << " triangle " << k;
    }
  }

  fs::path dir_;
  test::RecordingHost host_;
  RunFlags flags_;
  // run_ binds host_ and flags_, which must therefore be declared above it.
  qvn::Run run_{host_, flags_};
  TileMesh tile_;
};

TEST_F(AreaEdge, OneVertexWestOfTheAreaGivesTheSortedTriangleAndNineUnusedSlots) {
  flags_.DebugOutput = true;
  tile_.BadEdgeTris.push_back(
      Triangle({-0.5, 0.5, 100, 0.1, 0.2}, {0.5, 0.2, 100, 0.3, 0.4}, {0.5, 0.8, 100, 0.5, 0.6}));
  CorrectAreaEdgeTriangles(run_, tile_);

  ASSERT_EQ(tile_.GoodEdgeTris.size(), 1u);
  const GoodEdgeEntry& entry = tile_.GoodEdgeTris[0];
  // Three used slots and nine unused ones.
  EXPECT_EQ(entry.size(), 12u);
  for (std::size_t slot = 3; slot < 12; ++slot) {
    for (int f = 0; f < PointFieldCount; ++f) EXPECT_EQ(entry[slot][f].Text(), "-9999");
  }
  EXPECT_EQ(entry[0][S].Text(), "0.000000000");
  EXPECT_EQ(entry[2][T].Text(), "0.000000000");
  // The crossing points take the elevation and normals of the outside vertex.
  const std::string expected =
      "0.000000000 0.650000000 100.000000000 0.100000000 0.200000000\n"
      "0.000000000 0.350000000 100.000000000 0.100000000 0.200000000\n"
      "-0.500000000 0.500000000 100.000000000 0.100000000 0.200000000\n";
  EXPECT_EQ(ReadWholeFile(dir_ / "dbg_goodedgetris1.txt"), expected);
  EXPECT_EQ(host_.lines, (std::vector<test::LoggedLine>{{"Correcting area-edge triangles within DSF 1", true}}));
  // One triangle gives a Set to 99 and a single Step.
  EXPECT_EQ(host_.progress, (std::vector<ProgressCall>{{ProgressCall::Set, 0, 99, 1}, {ProgressCall::Step}}));
}

TEST_F(AreaEdge, EmptyTileDoesNothing) {
  flags_.DebugOutput = true;
  CorrectAreaEdgeTriangles(run_, tile_);
  EXPECT_TRUE(tile_.GoodEdgeTris.empty());
  EXPECT_TRUE(host_.lines.empty());
  EXPECT_TRUE(host_.progress.empty());
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(AreaEdge, MissingHeightWrittenAsNineDecimalNoElevation) {
  run_.params.Version = "11";
  tile_.BadEdgeTris.push_back(
      Triangle({-89.5, 0.5, -32768, 0, 0}, {0.5, 0.2, -32768, 0, 0}, {0.5, 0.8, 10, 0, 0}));
  SetArea(-1, 1, 0, 1);
  // Vertex -89.5 lies far west: the only outside vertex.
  CorrectAreaEdgeTriangles(run_, tile_);
  const GoodEdgeEntry& entry = tile_.GoodEdgeTris[0];
  EXPECT_EQ(entry[2][Lon].Text(), "-89.500000000");
  // The value is written with nine decimals like any other elevation.
  EXPECT_EQ(entry[2][Elevation].Text(), "-32768.000000000");
  ExpectNoHoles("far west vertex");
}

TEST_F(AreaEdge, TriangleHoldingTwoCornersKeepsItsOutsideAndTheNextEntryItsPlace) {
  flags_.DebugOutput = true;
  // Covers the whole west side of the area and leaves it again through the east side:
  // five pieces (west, south, north, east).
  tile_.BadEdgeTris.push_back(Triangle({-1, -1, 10, 0, 0}, {1.5, 0.5, 20, 0, 0}, {-1, 2, 30, 0, 0}));
  tile_.BadEdgeTris.push_back(
      Triangle({-0.5, 0.5, 100, 0.1, 0.2}, {0.5, 0.2, 100, 0.3, 0.4}, {0.5, 0.8, 100, 0.5, 0.6}));
  CorrectAreaEdgeTriangles(run_, tile_);
  ASSERT_EQ(tile_.GoodEdgeTris.size(), 2u);
  EXPECT_FALSE(tile_.GoodEdgeTris[0][0][Lon].SameText(MeshText::UnusedWord()));
  // The second entry starts with the same (0, 0.65) point as the single-triangle case above, so
  // the first entry did not shift it.
  EXPECT_EQ(tile_.GoodEdgeTris[1][0][Lat].Text(), "0.650000000");
  EXPECT_EQ(tile_.GoodEdgeTris[1][3][Lon].Text(), "-9999");
  ExpectNoHoles("two corners");
  // The debug file holds every used slot, also past the twelfth.
  std::size_t used = 0;
  for (const GoodEdgeEntry& e : tile_.GoodEdgeTris)
    for (const PointRow& slot : e) used += !slot[Lon].SameText(MeshText::UnusedWord());
  EXPECT_GT(tile_.GoodEdgeTris[0].size(), 12u) << "this outside part needs more than four pieces";
  const std::vector<std::string> lines = SplitLines(ReadWholeFile(dir_ / "dbg_goodedgetris1.txt"));
  // The debug file has one line for each used slot across all entries.
  EXPECT_EQ(lines.size(), used);
}

TEST_F(AreaEdge, SixPointsWithoutCornerUseTheTableWhereItCoversTheOutside) {
  // A west-east band through the triangle: the table's two pieces are exact.
  tile_.BadEdgeTris.push_back(Triangle({0.5, 0.9, 1, 0, 0}, {-0.5, 0.3, 1, 0, 0}, {1.5, 0.3, 1, 0, 0}));
  CorrectAreaEdgeTriangles(run_, tile_);
  const GoodEdgeEntry& e = tile_.GoodEdgeTris[0];
  std::string slots;
  // The first seven slots: two pieces and then the first unused slot.
  for (std::size_t s = 0; s < 7; ++s) slots += e[s][Lon].Text() + "," + e[s][Lat].Text() + " ";
  EXPECT_EQ(slots,
            "1.000000000,0.600000000 1.500000000,0.300000000 1.000000000,0.300000000 "
            "0.000000000,0.300000000 -0.500000000,0.300000000 0.000000000,0.600000000 -9999,-9999 ");
}

TEST_F(AreaEdge, OneCornerAndFourPointsFanFromTheCornerInTableOrder) {
  // The vertex south-west of the area, the south crossing east of the west one: with the
  // south side crossed the pieces are (corner, east crossing, vertex), (corner, vertex, west crossing).
  tile_.BadEdgeTris.push_back(Triangle({-1, -1, 1, 0, 0}, {0.5, 0.2, 1, 0, 0}, {0.2, 0.5, 1, 0, 0}));
  CorrectAreaEdgeTriangles(run_, tile_);
  const GoodEdgeEntry& e = tile_.GoodEdgeTris[0];
  std::string slots;
  for (std::size_t s = 0; s < 7; ++s) slots += e[s][Lon].Text() + "," + e[s][Lat].Text() + " ";
  EXPECT_EQ(slots,
            "0.000000000,0.000000000 0.250000000,0.000000000 -1.000000000,-1.000000000 "
            "0.000000000,0.000000000 -1.000000000,-1.000000000 0.000000000,0.250000000 -9999,-9999 ");
}

TEST_F(AreaEdge, SixPointBandRunningNorthSouthLeavesNoHole) {
  // The table would pair the northern vertex with a southern crossing point.
  tile_.BadEdgeTris.push_back(Triangle({0.9, 0.5, 1, 0, 0}, {0.3, -0.5, 1, 0, 0}, {0.3, 1.5, 1, 0, 0}));
  CorrectAreaEdgeTriangles(run_, tile_);
  ExpectNoHoles("north-south band");
}

TEST_F(AreaEdge, ProgressStepIsTheRoundedHundredthOfTheTrianglesLessOne) {
  struct Case {
    int triangles;
    int steps;
  } cases[] = {{150, 150}, {151, 75}, {251, 125}, {351, 87}};  // steps 1, 2, 2, 4
  for (const Case& c : cases) {
    TileMesh tile;
    host_.progress.clear();
    for (int i = 0; i < c.triangles; ++i)
      tile.BadEdgeTris.push_back(
          Triangle({-0.5, 0.5, 100, 0.1, 0.2}, {0.5, 0.2, 100, 0.3, 0.4}, {0.5, 0.8, 100, 0.5, 0.6}));
    CorrectAreaEdgeTriangles(run_, tile);
    // The first progress call is the Set, so it is not counted as a step.
    EXPECT_EQ(host_.progress.size() - 1, static_cast<std::size_t>(c.steps)) << c.triangles;
  }
}

// Builds a jittered grid mesh as DSF text, finds its triangles and corrects them.
std::string GridText(std::mt19937& rng, double from, double to, int cells) {
  // Inner points move at most 0.3 of a cell, so neighbours stay in order and the cells do not
  // fold.
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  const double size = (to - from) / cells;
  std::vector<std::vector<std::pair<double, double>>> v(cells + 1, std::vector<std::pair<double, double>>(cells + 1));
  for (int i = 0; i <= cells; ++i)
    for (int j = 0; j <= cells; ++j) {
      const bool edge = i == 0 || j == 0 || i == cells || j == cells;
      // Border points are not jittered, so the grid exactly fills the square from `from` to `to`.
      v[i][j] = {from + size * (i + (edge ? 0 : jitter(rng))), from + size * (j + (edge ? 0 : jitter(rng)))};
    }
  std::string text = "BEGIN_PATCH 1 0.0 -1.0 1 5\nBEGIN_PRIMITIVE 0\n";
  auto vertex = [&](int i, int j) {
    text += "PATCH_VERTEX " + FmtNum(10, 9, v[i][j].first) + " " + FmtNum(10, 9, v[i][j].second) + " " +
            std::to_string(100 + i * 7 + j) + " 0.1 -0.2\n";
  };
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      // Each cell becomes two triangles split along its diagonal.
      vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1);
      vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1);
    }
  text += "END_PRIMITIVE\nEND_PATCH\n";
  return text;
}

TEST_F(AreaEdge, PiecesCoverExactlyTheOutsidePartOnGeneratedTiles) {
  // A fixed seed makes every round repeatable.
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> unit(0, 1);
  bool sawExtraSlots = false;
  for (int round = 0; round < 200; ++round) {
    // West and south lie in 0.1 to 0.6 and sizes in 0.05 to 0.35, so the area always ends by 0.95,
    // inside the grid's -0.2 to 1.2.
    const double w = 0.1 + 0.5 * unit(rng), s = 0.1 + 0.5 * unit(rng);
    SetArea(w, w + 0.05 + 0.3 * unit(rng), s, s + 0.05 + 0.3 * unit(rng));
    run_.params.Version = round % 2 ? "11" : "8";
    const int cells = 1 + round % 12;  // coarse grids give triangles that hold whole corners
    tile_ = TileMesh();
    // The same path as a real tile: parse the lines, find the triangles, then correct them.
    tile_.Lines = DSFLines(GridText(rng, -0.2, 1.2, cells));
    FindTrianglesInLines(run_, tile_);
    CorrectAreaEdgeTriangles(run_, tile_);
    ExpectNoHoles("round " + std::to_string(round));
    for (const GoodEdgeEntry& e : tile_.GoodEdgeTris) sawExtraSlots |= e.size() > 12;
  }
  // At least one round must produce an entry longer than twelve slots, so the case with extra
  // slots is covered.
  EXPECT_TRUE(sawExtraSlots);
}

}  // namespace
}  // namespace qvn
