#include "mesh/triangle_walker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvn {
namespace {

struct Tri {
  std::size_t a, b, c, indexLine;
  bool operator==(const Tri&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tri& t) {
  return os << "(" << t.a << "," << t.b << "," << t.c << " @" << t.indexLine << ")";
}

struct Recorder {
  std::vector<Tri> triangles;
  std::vector<std::size_t> terrainDefs;
  std::vector<std::size_t> cursors;
  void TerrainDef(std::size_t line) { terrainDefs.push_back(line); }
  void Triangle(std::size_t a, std::size_t b, std::size_t c, std::size_t indexLine) {
    triangles.push_back({a, b, c, indexLine});
  }
  void LineCursor(std::size_t cursor) { cursors.push_back(cursor); }
};

std::string Vertex(int i) {
  return "PATCH_VERTEX " + std::to_string(i) + ".5 2.5 100 0.1 0.2";
}

// A text whose primitive's first vertex line has index `firstVertex`: padding lines,
// a patch header, the primitive header, `vertices` vertex lines, the end lines.
DSFLines PrimitiveText(const std::string& primitiveHeader, int firstVertex, int vertices) {
  std::string text;
  for (int i = 0; i < firstVertex - 2; ++i) text += "PROPERTY sim/west -89\n";
  text += "BEGIN_PATCH 1 0.0 -1.0 1 5\n";
  text += primitiveHeader + "\n";
  for (int i = 0; i < vertices; ++i) text += Vertex(i) + "\n";
  text += "END_PRIMITIVE\nEND_PATCH\n";
  return DSFLines(std::move(text));
}

Recorder Walk(const DSFLines& lines, bool coverWater = false) {
  Recorder r;
  WalkDSFTriangles(lines, coverWater, r);
  return r;
}

TEST(TriangleWalker, CutsListsStripsAndFansWithTheirIndexLines) {
  struct Case {
    const char* header;
    int firstVertex;
    int vertices;
    std::vector<Tri> expected;
  } cases[] = {
      {"BEGIN_PRIMITIVE 0", 10, 6, {{10, 11, 12, 10}, {13, 14, 15, 13}}},
      {"BEGIN_PRIMITIVE 1", 10, 3, {{10, 11, 12, 10}}},
      {"BEGIN_PRIMITIVE 1", 10, 4, {{10, 11, 12, 10}, {11, 13, 12, 10}}},
      {"BEGIN_PRIMITIVE 1", 10, 5, {{10, 11, 12, 10}, {11, 13, 12, 10}, {12, 13, 14, 12}}},
      {"BEGIN_PRIMITIVE 1",
       10,
       6,
       {{10, 11, 12, 10}, {11, 13, 12, 10}, {12, 13, 14, 12}, {13, 15, 14, 12}}},
      {"BEGIN_PRIMITIVE 2", 20, 5, {{20, 21, 22, 20}, {20, 22, 23, 20}, {20, 23, 24, 20}}},
      {"  begin_primitive   2", 20, 3, {}},  // the key needs its single blank: no primitive
      {"begin_primitive 2", 20, 3, {{20, 21, 22, 20}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Walk(PrimitiveText(c.header, c.firstVertex, c.vertices)).triangles, c.expected)
        << c.header << " with " << c.vertices << " vertices";
  }
}

TEST(TriangleWalker, StripCursorRevisitsTheLastVertexLines) {
  // Strip of 4 at lines 2..5, end at 6: the cursor stops on vertex n-2 (line 4) and the
  // walk visits lines 4 to 7 as lines of their own.
  const Recorder even = Walk(PrimitiveText("BEGIN_PRIMITIVE 1", 2, 4));
  EXPECT_EQ(even.cursors, (std::vector<std::size_t>{1, 4, 5, 6, 7, 8}));
  // Strip of 5 at lines 2..6: stops on vertex n-1 (line 6).
  const Recorder odd = Walk(PrimitiveText("BEGIN_PRIMITIVE 1", 2, 5));
  EXPECT_EQ(odd.cursors, (std::vector<std::size_t>{1, 6, 7, 8, 9}));
  // A fan ends on its END_PRIMITIVE line.
  const Recorder fan = Walk(PrimitiveText("BEGIN_PRIMITIVE 2", 2, 5));
  EXPECT_EQ(fan.cursors, (std::vector<std::size_t>{1, 7, 8, 9}));
}

TEST(TriangleWalker, PassesOverOverlayPatchesAndWaterUnlessCoverWater) {
  const DSFLines lines(
      "TERRAIN_DEF terrain_Water\n"                 // 0
      "BEGIN_PATCH 0 0.0 -1.0 1 5\n"                // 1 water
      "BEGIN_PRIMITIVE 0\n" + Vertex(0) + "\n" + Vertex(1) + "\n" + Vertex(2) + "\n"
      "END_PRIMITIVE\n"                             // 6
      "TERRAIN_DEF inside a passed-over patch\n"    // 7
      "END_PATCH\n"                                 // 8
      "BEGIN_PATCH 3 0.0 -1.0 2 5\n"                // 9 overlay
      "BEGIN_PRIMITIVE 0\n" + Vertex(0) + "\n" + Vertex(1) + "\n" + Vertex(2) + "\n"
      "END_PRIMITIVE\n"
      "end_patch\n"                                 // 15
      "terrain_def lower/case.ter\n"                // 16
      "BEGIN_PATCH 00 0.0 -1.0 3 5\n"               // 17 "00" is no water, "3" no overlay
      "BEGIN_PRIMITIVE 0\n" + Vertex(0) + "\n" + Vertex(1) + "\n" + Vertex(2) + "\n"
      "END_PRIMITIVE\n"
      "END_PATCH\n");
  const Recorder dry = Walk(lines, false);
  EXPECT_EQ(dry.triangles, (std::vector<Tri>{{19, 20, 21, 19}}));
  EXPECT_EQ(dry.terrainDefs, (std::vector<std::size_t>{0, 16}));

  const Recorder wet = Walk(lines, true);
  EXPECT_EQ(wet.triangles, (std::vector<Tri>{{3, 4, 5, 3}, {19, 20, 21, 19}}));
  // Read as a line of its own once the water patch is walked.
  EXPECT_EQ(wet.terrainDefs, (std::vector<std::size_t>{0, 7, 16}));
}

TEST(TriangleWalker, PatchHeaderWordsAreFoundThroughRunsOfBlanks) {
  const DSFLines lines("   begin_patch  0   0.0  -1.0   1 5\nBEGIN_PRIMITIVE 0\n" + Vertex(0) + "\n" +
                       Vertex(1) + "\n" + Vertex(2) + "\nEND_PRIMITIVE\nEND_PATCH\n");
  EXPECT_TRUE(Walk(lines, false).triangles.empty());
  EXPECT_EQ(Walk(lines, true).triangles.size(), 1u);
}

TEST(TriangleWalker, MalformedPrimitivesStayWithinTheText) {
  struct Case {
    const char* text;
    std::vector<Tri> expected;
  } cases[] = {
      // Strip and fan of two vertices, empty list: no triangle takes an end line.
      {"BEGIN_PRIMITIVE 1\nV\nV\nEND_PRIMITIVE\nEND_PATCH\nBEGIN_PRIMITIVE 0\nV\nV\nV\nEND_PRIMITIVE\n",
       {{6, 7, 8, 6}}},
      {"BEGIN_PRIMITIVE 2\nV\nV\nEND_PRIMITIVE\n", {}},
      {"BEGIN_PRIMITIVE 0\nEND_PRIMITIVE\nV\nV\nV\n", {}},
      // List of four vertex lines: the fourth starts no triangle.
      {"BEGIN_PRIMITIVE 0\nV\nV\nV\nV\nEND_PRIMITIVE\nEND_PATCH\n", {{1, 2, 3, 1}}},
      // Primitives cut off by the end of the text.
      {"BEGIN_PRIMITIVE 0\nV\nV\nV\nV\nV", {{1, 2, 3, 1}}},
      {"BEGIN_PRIMITIVE 1\nV\nV\nV\nV", {{1, 2, 3, 1}, {2, 4, 3, 1}}},
      {"BEGIN_PRIMITIVE 2\nV\nV\nV\nV", {{1, 2, 3, 1}, {1, 3, 4, 1}}},
      {"BEGIN_PRIMITIVE 2", {}},
      // A passed-over patch without its end line.
      {"BEGIN_PATCH 1 0 0 2 5\nBEGIN_PRIMITIVE 0\nV\nV\nV\n", {}},
  };
  for (const Case& c : cases) {
    const Recorder r = Walk(DSFLines(c.text));
    EXPECT_EQ(r.triangles, c.expected) << c.text;
    for (std::size_t cursor : r.cursors) EXPECT_LE(cursor, DSFLines(c.text).size()) << c.text;
  }
}

TEST(TriangleWalker, EmptyTextGivesNothing) {
  const Recorder r = Walk(DSFLines(""));
  EXPECT_TRUE(r.triangles.empty());
  EXPECT_TRUE(r.cursors.empty());
}

}  // namespace
}  // namespace qvn
