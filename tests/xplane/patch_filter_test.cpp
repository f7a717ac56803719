/*
 * Tests PatchFilter, which reads one patch of tile.Lines from its BEGIN_PATCH line and writes to a
 * DSFTextFile only what should stay outside the image area. Filter fixes that area at the unit
 * square, parses a text into tile.Lines and returns the written text, the index PatchFilter gives
 * back, and the replacement cursor it moves. Strips and fans come out as triangle lists; triangles
 * wholly under the area are dropped, and triangles crossing its edge are replaced by the vertices
 * of a GoodEdgeTris entry when BadEdgeIndex at the cursor names their line. Water patches and
 * UseOverlaysFlag change which triangles survive.
 */
#include "xplane/patch_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mesh/mesh_tables.h"
#include "params/text_file.h"
#include "run_recorder.h"

namespace qvn {
namespace {

using testing::RecordedRun;
using testing::TempFolder;

// The image area is the square from (0, 0) to (1, 1). Vertex lines are named by letter:
// A to E lie west of it, P and Q inside it, X and Y east of it.
std::string V(char name, const char* tail = " 10 0.1 0.2 0.25 0.75") {
  const char* coords = "";
  switch (name) {
    case 'A':
      coords = "-2.000000000 0.000000000";
      break;
    case 'B':
      coords = "-1.500000000 0.500000000";
      break;
    case 'C':
      coords = "-2.000000000 1.000000000";
      break;
    case 'D':
      coords = "-1.000000000 1.500000000";
      break;
    case 'E':
      coords = "-1.500000000 -0.500000000";
      break;
    case 'W':
      coords = "0.000000000 0.500000000";
      break;  // on the west edge
    case 'O':
      coords = "0.000000000 0.000000000";
      break;  // on the south-west corner
    case 'S':
      coords = "0.500000000 0.000000000";
      break;  // on the south edge
    case 'P':
      coords = "0.250000000 0.250000000";
      break;
    case 'Q':
      coords = "0.750000000 0.500000000";
      break;
    case 'R':
      coords = "0.250000000 0.750000000";
      break;
    case 'X':
      coords = "2.000000000 0.250000000";
      break;
    case 'Y':
      coords = "2.000000000 0.750000000";
      break;
  }
  // With the default tail a vertex line has eight words: keyword, longitude, latitude, elevation,
  // two normals and two texture coordinates.
  return std::string("PATCH_VERTEX ") + coords + tail;
}

// Ends every line, the last one included, with a newline, so expected texts match whole-file
// reads.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// text is what PatchFilter wrote, next the line index it returned, and cursor the replacement
// position after the call.
struct Filtered {
  std::string text;
  std::size_t next = 0;
  std::size_t cursor = 0;
};

// Runs the filter over the first patch of source with the replacement cursor at start.
Filtered Filter(RecordedRun& r, TileMesh& tile, const std::string& source, std::size_t start = 0) {
  r.run.geo.AreaWest = 0;
  r.run.geo.AreaEast = 1;
  r.run.geo.AreaSouth = 0;
  r.run.geo.AreaNorth = 1;
  tile.Lines = DSFLines(source);
  std::size_t header = 0;
  while (tile.Lines[header].find("BEGIN_PATCH") == std::string_view::npos) ++header;
  TempFolder tmp;
  const std::string path = (tmp.path() / "out.txt").string();
  Filtered f;
  f.cursor = start;
  DSFTextFile out(path);
  // The cursor is passed by reference and moves once for each BadEdgeIndex entry consumed.
  f.next = PatchFilter(r.run, tile, header, f.cursor, out);
  // Closing first makes sure the whole output is on disk before it is read back.
  out.Close();
  f.text = ReadWholeFile(path);
  return f;
}

PointRow Slot(const char* lon, const char* lat, const char* elevation) {
  // Starting from an unused slot leaves every field not set below at its unused value; the normals
  // are fixed so replacement lines are easy to predict.
  PointRow row = UnusedEdgeSlot();
  row[Lon] = MeshText::Word(lon);
  row[Lat] = MeshText::Word(lat);
  row[Elevation] = MeshText::Word(elevation);
  row[NormalX] = MeshText::Word("0.300000000");
  row[NormalZ] = MeshText::Word("-0.400000000");
  return row;
}

// An entry with one triangle in slots 0 to 2, or in slots 3 to 5 when shifted.
GoodEdgeEntry Entry(const char* id, bool shifted = false) {
  GoodEdgeEntry e;
  // Filling every slot as unused first makes only the three slots set below count as written.
  e.fill(UnusedEdgeSlot());
  const std::size_t at = shifted ? 3 : 0;
  e[at] = Slot("-0.500000000", id, "11");
  e[at + 1] = Slot("0.000000000", id, "12");
  e[at + 2] = Slot("-0.500000000", "0.900000000", "13");
  return e;
}

// The three lines one Entry triangle writes: lon, lat, elevation and the two normals from the
// slots, followed by tail.
std::string Replacement(const char* id, const char* tail) {
  return Lines({std::string("PATCH_VERTEX -0.500000000 ") + id + " 11 0.300000000 -0.400000000" + tail,
                std::string("PATCH_VERTEX 0.000000000 ") + id + " 12 0.300000000 -0.400000000" + tail,
                std::string("PATCH_VERTEX -0.500000000 0.900000000 13 0.300000000 -0.400000000") + tail});
}

TEST(PatchFilter, PatchWhollyUnderTheAreaWritesNothing) {
  RecordedRun r;
  TileMesh tile;
  const Filtered f = Filter(r, tile,
                            Lines({"BEGIN_PATCH 3 0.0 -1.0 1 7", "BEGIN_PRIMITIVE 0", V('P'), V('Q'), V('R'),
                                   "END_PRIMITIVE", "END_PATCH", "# Result code: 0"}));
  // P, Q and R all lie inside the square, so nothing remains and not even the patch header is
  // written.
  EXPECT_EQ(f.text, "");
  EXPECT_EQ(f.next, 7u);
}

TEST(PatchFilter, ListKeepsClearTrianglesWithItsOwnOpeningLine) {
  RecordedRun r;
  TileMesh tile;
  const Filtered f =
      Filter(r, tile,
             Lines({"PROPERTY sim/west -1", "BEGIN_PATCH 3 0.0 -1.0 1 7", "BEGIN_PRIMITIVE 0 ", V('P'),
                    V('Q'), V('R'), V('A'), V('B'), V('C'), "END_PRIMITIVE", "END_PATCH"}));
  // The list's own opening line, trailing space and all, is written back; only the clear triangle
  // A B C survives.
  EXPECT_EQ(f.text, Lines({"BEGIN_PATCH 3 0.0 -1.0 1 7", "BEGIN_PRIMITIVE 0 ", V('A'), V('B'), V('C'),
                           "END_PRIMITIVE", "END_PATCH"}));
  EXPECT_EQ(f.next, 11u);
}

TEST(PatchFilter, StripsAndFansComeOutAsLists) {
  struct Case {
    const char* opening;
    std::vector<char> expected;
  } const cases[] = {
      {"BEGIN_PRIMITIVE 1", {'A', 'B', 'C', 'B', 'D', 'C', 'C', 'D', 'E'}},
      {"begin_primitive 2", {'A', 'B', 'C', 'A', 'C', 'D', 'A', 'D', 'E'}},
  };
  // A strip writes each second triangle with its last two vertices swapped (B C D becomes B D C);
  // a fan pairs the first vertex with each following edge. The lower-case keyword shows the
  // primitive keyword is matched without regard to case.
  for (const Case& c : cases) {
    RecordedRun r;
    TileMesh tile;
    const Filtered f = Filter(r, tile,
                              Lines({"BEGIN_PATCH 3 0.0 -1.0 1 7", c.opening, V('A'), V('B'), V('C'), V('D'),
                                     V('E'), "END_PRIMITIVE", "END_PATCH"}));
    // Whatever the input primitive, the output primitive is always opened as a list of type 0.
    std::vector<std::string> expected = {"BEGIN_PATCH 3 0.0 -1.0 1 7", "BEGIN_PRIMITIVE 0"};
    for (char v : c.expected) expected.push_back(V(v));
    expected.push_back("END_PRIMITIVE");
    expected.push_back("END_PATCH");
    EXPECT_EQ(f.text, Lines(expected)) << c.opening;
  }
}

TEST(PatchFilter, CrossingTriangleIsReplacedByItsEntryWithTheFirstLinesTextureWords) {
  struct Case {
    const char* tail;
    const char* replacementTail;
  } const cases[] = {
      {" 10 0.1 0.2 0.25 0.75", " 0.25 0.75"},  // 8 words
      {" 10 0.1 0.2 0.25", " 0.25"},            // 7 words
      {" 10 0.1 0.2", ""},                      // 6 words
      {" 10 0.1 0.2 0.25 0.75 0.5", ""},        // 9 words
  };
  // Texture words come from the crossing triangle's first vertex line, only when it has seven or
  // eight words; the Q and C tails never show up. Six or nine words give none.
  for (const Case& c : cases) {
    RecordedRun r;
    TileMesh tile;
    tile.BadEdgeIndex = {2};
    tile.GoodEdgeTris = {Entry("0.100000000", true)};
    const Filtered f =
        Filter(r, tile,
               Lines({"BEGIN_PATCH 3 0.0 -1.0 1 7", "BEGIN_PRIMITIVE 0", V('B', c.tail),
                      V('Q', " 0 0 0 0.9 0.9"), V('C', " 0 0 0 0.8 0.8"), "END_PRIMITIVE", "END_PATCH"}));
    EXPECT_EQ(f.text, "BEGIN_PATCH 3 0.0 -1.0 1 7\nBEGIN_PRIMITIVE 0\n" +
                          Replacement("0.100000000", c.replacementTail) + "END_PRIMITIVE\nEND_PATCH\n")
        << c.tail;
    // One entry was consumed, so the cursor moves from 0 to 1.
    EXPECT_EQ(f.cursor, 1u);
  }
}

TEST(PatchFilter, BothCrossingTrianglesOfAStripPairUseTheirEntriesInOrder) {
  RecordedRun r;
  TileMesh tile;
  // Strip B Q C P: triangles (B,Q,C) and (Q,P,C) both cross the west edge, both under line 2.
  tile.BadEdgeIndex = {1, 2, 2, 40};
  tile.GoodEdgeTris = {Entry("0.900000000"), Entry("0.100000000"), Entry("0.200000000"),
                       Entry("0.900000000")};
  const Filtered f = Filter(r, tile,
                            Lines({"BEGIN_PATCH 3 0.0 -1.0 1 7", "BEGIN_PRIMITIVE 1", V('B'), V('Q'), V('C'),
                                   V('P'), "END_PRIMITIVE", "END_PATCH"}),
                            1);
  EXPECT_EQ(f.text, "BEGIN_PATCH 3 0.0 -1.0 1 7\nBEGIN_PRIMITIVE 0\n" +
                        Replacement("0.100000000", " 0.25 0.75") + Replacement("0.200000000", " 0.25 0.75") +
                        "END_PRIMITIVE\nEND_PATCH\n");
  // Two entries were consumed starting from 1, so the cursor ends at 3.
  EXPECT_EQ(f.cursor, 3u);
}

TEST(PatchFilter, CrossingTriangleWithoutEntryIsDroppedUnlessWaterIsKept) {
  struct Case {
    const char* header;
    bool coverWater;
    bool kept;
  } const cases[] = {
      {"BEGIN_PATCH 3 0.0 -1.0 1 7", false, false},
      {"BEGIN_PATCH 0 0.0 -1.0 1 7", false, true},
      {"BEGIN_PATCH 0 0.0 -1.0 1 7", true, false},
      {"BEGIN_PATCH 3 0.0 -1.0 2 7", false, false},  // overlay patches go through the same filter
  };
  for (const Case& c : cases) {
    RecordedRun r;
    r.run.params.CoverWater = c.coverWater;
    TileMesh tile;
    tile.BadEdgeIndex = {7};  // another triangle's entry: not this one's
    tile.GoodEdgeTris = {Entry("0.100000000")};
    const Filtered f = Filter(r, tile,
                              Lines({c.header, "BEGIN_PRIMITIVE 0", V('B'), V('Q'), V('C'), V('A'), V('B'),
                                     V('C'), "END_PRIMITIVE", "END_PATCH"}));
    std::vector<std::string> expected = {c.header, "BEGIN_PRIMITIVE 0"};
    // A patch whose first number is 0 counts as water here; its crossing triangle is kept only
    // without CoverWater. The clear triangle A B C is kept in every case.
    if (c.kept) expected.insert(expected.end(), {V('B'), V('Q'), V('C')});
    expected.insert(expected.end(), {V('A'), V('B'), V('C'), "END_PRIMITIVE", "END_PATCH"});
    EXPECT_EQ(f.text, Lines(expected)) << c.header << c.coverWater;
    EXPECT_EQ(f.cursor, 0u);
  }
}

TEST(PatchFilter, WaterUnderTheAreaIsKeptOnlyWithoutCoverWater) {
  for (bool coverWater : {false, true}) {
    RecordedRun r;
    r.run.params.CoverWater = coverWater;
    TileMesh tile;
    // The finder collects water patches only with Cover Water.
    if (coverWater) {
      tile.BadEdgeIndex = {2};
      tile.GoodEdgeTris = {Entry("0.100000000")};
    }
    const Filtered f = Filter(r, tile,
                              Lines({"BEGIN_PATCH 0 0.0 -1.0 1 7", "BEGIN_PRIMITIVE 0", V('B'), V('Q'),
                                     V('C'), V('P'), V('Q'), V('R'), "END_PRIMITIVE", "END_PATCH"}));
    // With CoverWater the crossing triangle takes its entry and the triangle P Q R under the area
    // is dropped.
    if (coverWater) {
      EXPECT_EQ(f.text, "BEGIN_PATCH 0 0.0 -1.0 1 7\nBEGIN_PRIMITIVE 0\n" +
                            Replacement("0.100000000", " 0.25 0.75") + "END_PRIMITIVE\nEND_PATCH\n");
      EXPECT_EQ(f.cursor, 1u);
    } else {
      // Without CoverWater the whole water patch is copied as written, inside triangle included.
      EXPECT_EQ(f.text, Lines({"BEGIN_PATCH 0 0.0 -1.0 1 7", "BEGIN_PRIMITIVE 0", V('B'), V('Q'), V('C'),
                               V('P'), V('Q'), V('R'), "END_PRIMITIVE", "END_PATCH"}));
      EXPECT_EQ(f.cursor, 0u);
    }
  }
}

TEST(PatchFilter, UseOverlaysKeepsEveryTriangleAndNeverMovesTheCursor) {
  RecordedRun r;
  r.run.flags.UseOverlaysFlag = true;
  TileMesh tile;
  tile.BadEdgeIndex = {2};
  tile.GoodEdgeTris = {Entry("0.100000000")};
  const Filtered f = Filter(r, tile,
                            Lines({"BEGIN_PATCH 3 0.0 -1.0 1 7", "BEGIN_PRIMITIVE 2", V('B'), V('Q'), V('P'),
                                   V('R'), "END_PRIMITIVE", "END_PATCH"}));
  EXPECT_EQ(f.text, Lines({"BEGIN_PATCH 3 0.0 -1.0 1 7", "BEGIN_PRIMITIVE 0", V('B'), V('Q'), V('P'), V('B'),
                           V('P'), V('R'), "END_PRIMITIVE", "END_PATCH"}));
  // No entry is consumed in this mode, so the cursor stays at 0.
  EXPECT_EQ(f.cursor, 0u);
}

TEST(PatchFilter, TriangleTouchingTheWestEdgeFromOutsideIsKept) {
  RecordedRun r;
  TileMesh tile;
  const Filtered f = Filter(r, tile,
                            Lines({"BEGIN_PATCH 3 0.0 -1.0 1 7", "BEGIN_PRIMITIVE 0", V('W'), V('A'), V('C'),
                                   "END_PRIMITIVE", "END_PATCH"}));
  // W only touches the west edge, so the triangle counts as clear of the area, not as crossing it.
  EXPECT_EQ(f.text, Lines({"BEGIN_PATCH 3 0.0 -1.0 1 7", "BEGIN_PRIMITIVE 0", V('W'), V('A'), V('C'),
                           "END_PRIMITIVE", "END_PATCH"}));
}

// Such a triangle, e.g. at a tile corner that is also the area's corner, belongs to the
// image mesh; writing it as well covered that ground twice.
TEST(PatchFilter, TriangleWithEveryVertexOnTheAreaEdgesIsDroppedUnlessWaterIsKept) {
  struct Case {
    const char* header;
    bool coverWater;
    bool kept;
  };
  const Case cases[] = {
      {"BEGIN_PATCH 3 0.0 -1.0 1 7", false, false},
      {"BEGIN_PATCH 0 0.0 -1.0 1 7", true, false},
      {"BEGIN_PATCH 0 0.0 -1.0 1 7", false, true},
  };
  for (const Case& c : cases) {
    RecordedRun r;
    r.run.params.CoverWater = c.coverWater;
    TileMesh tile;
    // The same text serves as input and, when kept, as the expected output; O, S and W all lie on
    // the square's border.
    const std::string kept =
        Lines({c.header, "BEGIN_PRIMITIVE 0", V('O'), V('S'), V('W'), "END_PRIMITIVE", "END_PATCH"});
    const Filtered f = Filter(r, tile, kept);
    EXPECT_EQ(f.text, c.kept ? kept : "") << c.header << " cover water " << c.coverWater;
  }
}

TEST(PatchFilter, PrimitiveWithNothingLeftIsLeftOutWholeAndSegmentsStay) {
  RecordedRun r;
  TileMesh tile;
  const Filtered f = Filter(
      r, tile,
      Lines({"BEGIN_PATCH 3 0.0 -1.0 1 7", "BEGIN_PRIMITIVE 0", V('P'), V('Q'), V('R'), "END_PRIMITIVE",
             "BEGIN_SEGMENT 0 0 1", "SHAPE_POINT 1 2", "END_SEGMENT", "# a comment", "BEGIN_PRIMITIVE 1",
             V('A'), V('B'), V('C'), "END_PRIMITIVE", "END_PATCH", "BEGIN_PATCH 4 0.0 -1.0 1 7"}));
  // Segment lines pass through as soon as they are read, before the header, which is written only
  // with the first surviving triangle; the comment line is dropped.
  EXPECT_EQ(f.text,
            Lines({"BEGIN_SEGMENT 0 0 1", "SHAPE_POINT 1 2", "END_SEGMENT", "BEGIN_PATCH 3 0.0 -1.0 1 7",
                   "BEGIN_PRIMITIVE 0", V('A'), V('B'), V('C'), "END_PRIMITIVE", "END_PATCH"}));
  EXPECT_EQ(f.next, 16u);
}

TEST(PatchFilter, EntryWritesOnlyItsUsedSlots) {
  RecordedRun r;
  TileMesh tile;
  GoodEdgeEntry e = Entry("0.100000000");
  e[9] = Slot("-0.600000000", "0.600000000", "21");
  e[10] = Slot("-0.700000000", "0.600000000", "22");
  e[11] = Slot("-0.600000000", "0.700000000", "23");
  e.resize(18);  // a fifth piece past the twelfth slot, then an unused one
  e[12] = Slot("-0.800000000", "0.600000000", "31");
  e[13] = Slot("-0.900000000", "0.600000000", "32");
  e[14] = Slot("-0.800000000", "0.700000000", "33");
  // An entry with every slot unused still matches its line and consumes the cursor, but writes
  // nothing.
  GoodEdgeEntry empty;
  empty.fill(UnusedEdgeSlot());
  tile.BadEdgeIndex = {2, 5};
  tile.GoodEdgeTris = {e, empty};
  const Filtered f = Filter(r, tile,
                            Lines({"BEGIN_PATCH 3 0.0 -1.0 1 7", "BEGIN_PRIMITIVE 0", V('B', " 1 0 0"),
                                   V('Q'), V('C'), V('B'), V('Q'), V('C'), "END_PRIMITIVE", "END_PATCH"}));
  // B's tail gives six words, so no texture words are added; the second triangle is dropped
  // outright because its entry writes nothing.
  EXPECT_EQ(f.text, "BEGIN_PATCH 3 0.0 -1.0 1 7\nBEGIN_PRIMITIVE 0\n" + Replacement("0.100000000", "") +
                        Lines({"PATCH_VERTEX -0.600000000 0.600000000 21 0.300000000 -0.400000000",
                               "PATCH_VERTEX -0.700000000 0.600000000 22 0.300000000 -0.400000000",
                               "PATCH_VERTEX -0.600000000 0.700000000 23 0.300000000 -0.400000000",
                               "PATCH_VERTEX -0.800000000 0.600000000 31 0.300000000 -0.400000000",
                               "PATCH_VERTEX -0.900000000 0.600000000 32 0.300000000 -0.400000000",
                               "PATCH_VERTEX -0.800000000 0.700000000 33 0.300000000 -0.400000000",
                               "END_PRIMITIVE", "END_PATCH"}));
  // Both entries were consumed even though the second wrote nothing.
  EXPECT_EQ(f.cursor, 2u);
}

}  // namespace
}  // namespace qvn
