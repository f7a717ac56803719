/*
 * Checks WriteNewDSFText and WriteNewDSF, which add the run's terrain definitions and image
 * patches to a tile's DSF text, convert it with the program at DSFToolPath and, for version 11,
 * pack it with 7za into the tile folder. MeshTile builds a Run and TileMesh for tile +33-089 from
 * fixture text, and its RecordedRun records logged lines and progress calls. TextOf writes the
 * text alone, while the WriteNewDSF tests check the files left in the tile folder, the log and the
 * progress. The conversion program's QVN_DSFTOOL_* hooks, set through ScopedEnv, capture its input
 * or make a call fail.
 */
#include "xplane/new_mesh_dsf.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mesh/mesh_tables.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "run_recorder.h"
#include "support/scoped_env.h"
#include "xplane/patch_filter.h"
#include "process/tool_process.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using testing::LoggedLine;
using testing::RecordedRun;
using testing::TempFolder;

const fs::path Fixtures = fs::path(QVN_FIXTURES_DIR) / "xplane";

using EnvVar = qvn::test::ScopedEnv;

// A point row in PATCH_VERTEX order: longitude, latitude, elevation, two zero normal words, then
// the texture coordinates s and t.
PointRow Row(const char* lon, const char* lat, const char* elevation, const char* s, const char* t) {
  return {MeshText::Word(lon),
          MeshText::Word(lat),
          MeshText::Word(elevation),
          MeshText::Word("0.000000000"),
          MeshText::Word("0.000000000"),
          MeshText::Word(s),
          MeshText::Word(t)};
}

// Starts from an unused slot and sets position, elevation and two normal words; every other word
// keeps its unused value.
PointRow EdgeSlot(const char* lon, const char* lat, const char* elevation) {
  PointRow row = UnusedEdgeSlot();
  row[Lon] = MeshText::Word(lon);
  row[Lat] = MeshText::Word(lat);
  row[Elevation] = MeshText::Word(elevation);
  row[NormalX] = MeshText::Word("0.100000000");
  row[NormalZ] = MeshText::Word("0.200000000");
  return row;
}

// Tile +33-089 of the fixture, a grid of 2 x 2 images of 0.125 degrees over the area
// -88.5 to -88.25 and 33.5 to 33.75, of which only image (column 1, row 0) has triangles.
struct MeshTile {
  explicit MeshTile(const fs::path& xplane) {
    Run& run = r.run;
    run.paths.XPlanePath = xplane.string();
    // The program at QVN_DSFTOOL_STANDIN does the conversion, so its environment hooks apply to
    // WriteNewDSF.
    run.paths.DSFToolPath = QVN_DSFTOOL_STANDIN;
    run.paths.SevenZipPath = "7za";
    run.params.Scenery = "K";
    run.params.Version = "11";
    run.geo.AreaWest = -88.5;
    run.geo.AreaEast = -88.25;
    run.geo.AreaSouth = 33.5;
    run.geo.AreaNorth = 33.75;
    // Two images across 0.25 degrees each way makes each image 0.125 degrees on a side, as the
    // comment above says.
    run.geo.NumLonImages = 2;
    run.geo.NumLatImages = 2;
    run.tiles.DSFWest = {-89};
    run.tiles.DSFEast = {-88};
    run.tiles.DSFSouth = {33};
    run.tiles.DSFNorth = {34};
    run.tiles.DSFPaths = {"unused.dsf"};
    run.tiles.DSFFolders = {"+30-090"};
    run.tiles.DSFFiles = {"+33-089"};
    run.DefinitionLines = {"TERRAIN_DEF terrain/K_1_1.ter", "TERRAIN_DEF terrain/K_2_1.ter",
                           "TERRAIN_DEF terrain/K_1_2.ter", "TERRAIN_DEF terrain/K_2_2.ter"};
    tile.Lines = DSFLines(ReadWholeFile(Fixtures / "writer_source_tile.txt"));
    tile.TerrainDefCount = 3;
    tile.TerrainDefEndLine = 15;
    // The strip's second triangle crosses the area's west edge; its pair starts at line 18.
    tile.BadEdgeIndex = {18};
    GoodEdgeEntry entry;
    // The entry starts as all unused slots; the first six slots below hold two triangles of three
    // points each.
    entry.fill(UnusedEdgeSlot());
    entry[0] = EdgeSlot("-88.800000000", "33.700000000", "101.000000000");
    entry[1] = EdgeSlot("-88.500000000", "33.700000000", "101.500000000");
    entry[2] = EdgeSlot("-88.600000000", "33.400000000", "102.000000000");
    entry[3] = EdgeSlot("-88.500000000", "33.700000000", "101.500000000");
    entry[4] = EdgeSlot("-88.500000000", "33.500000000", "102.000000000");
    entry[5] = EdgeSlot("-88.600000000", "33.400000000", "102.000000000");
    tile.GoodEdgeTris = {entry};
    // The marker (1, 0) followed by three rows makes one image patch.
    tile.FinalGoodTris = {
        ImageMarkerRow(1, 0),
        Row("-88.350000000", "33.520000000", "120.000000000", "0.200000000", "0.160000000"),
        Row("-88.300000000", "33.520000000", "121.000000000", "0.600000000", "0.160000000"),
        Row("-88.350000000", "33.600000000", "122.000000000", "0.200000000", "0.800000000"),
        ImageMarkerRow(0, 1),  // a marker without rows gets no patch
    };
    // run holds only a raw pointer, so the MeshTile that owns the process must outlive every use
    // of run.toolProcess.
    process = MakeToolProcess();
    run.toolProcess = process.get();
  }

  fs::path TileFolder() const {
    // Spells out the scenery name "K" and folder "+30-090" instead of reading them from the run,
    // so changing Scenery or DSFFolders here needs this path changed too.
    return fs::path(r.run.paths.XPlanePath) / "Custom Scenery" / "K" / "Earth nav data" / "+30-090";
  }

  RecordedRun r;
  TileMesh tile;
  std::unique_ptr<ToolProcess> process;
};

std::string TextOf(Run& run, const TileMesh& tile) {
  TempFolder tmp;
  const std::string path = (tmp.path() / "new.txt").string();
  // Close comes before the read so that all the text is in the file.
  DSFTextFile out(path);
  WriteNewDSFText(run, tile, out);
  out.Close();
  return ReadWholeFile(path);
}

std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  // Sorting makes comparisons independent of the order in which the directory lists its files.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs a program and returns its exit status; the tests use it to run 7za directly.
int RunProgram(std::vector<std::string> argv) {
  auto process = MakeToolProcess();
  process->SetCommandLine(std::move(argv));
  process->Execute();
  return process->ExitStatus();
}

TEST(NewMeshDSF, TextKeepsTheTileAndAddsDefinitionsAndImagePatches) {
  MeshTile m("/nowhere");
  EXPECT_EQ(TextOf(m.r.run, m.tile), ReadWholeFile(Fixtures / "writer_new_mesh_tile.txt"));
}

TEST(NewMeshDSF, TileWithEdgeTrianglesOnlyGetsNoImagePatch) {
  MeshTile m("/nowhere");
  m.tile.FinalGoodTris.clear();
  std::string expected = ReadWholeFile(Fixtures / "writer_new_mesh_tile.txt");
  // With no image triangles, the expected text is the fixture minus everything from "BEGIN_PATCH 3
  // " up to the result line.
  const std::size_t from = expected.find("BEGIN_PATCH 3 ");
  expected.erase(from, expected.find("# Result") - from);
  EXPECT_EQ(TextOf(m.r.run, m.tile), expected);
}

// A tile text of one property and the closing line; 1 x 1 images.
void MakeOneImageTile(MeshTile& m, int rows) {
  m.r.run.geo.NumLonImages = 1;
  m.r.run.geo.NumLatImages = 1;
  m.r.run.DefinitionLines = {"TERRAIN_DEF terrain/K_1_1.ter"};
  // With TerrainDefEndLine = 1, the run's definition goes in after the tile's first line, between
  // the property and the result line.
  m.tile.Lines = DSFLines("PROPERTY sim/west -89\n# Result code: 0\n");
  m.tile.TerrainDefCount = 1;
  m.tile.TerrainDefEndLine = 1;
  m.tile.GoodEdgeTris.clear();
  m.tile.FinalGoodTris = {ImageMarkerRow(0, 0)};
  for (int i = 0; i < rows; ++i) m.tile.FinalGoodTris.push_back(Row("-88.4", "33.6", "1", "0.5", "0.5"));
}

TEST(NewMeshDSF, ImagePatchBlocksHoldAtMost252Vertices) {
  const std::string vertex = "PATCH_VERTEX -88.4 33.6 1 0.000000000 0.000000000 0.5 0.5\n";
  auto vertices = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += vertex;
    return s;
  };
  struct Case {
    int rows;
    std::string blocks;
  } const cases[] = {
      {252, "BEGIN_PRIMITIVE 0\n" + vertices(252) + "END_PRIMITIVE\n"},
      {255, "BEGIN_PRIMITIVE 0\n" + vertices(252) + "END_PRIMITIVE\nBEGIN_PRIMITIVE 0\n" + vertices(3) +
                "END_PRIMITIVE\n"},
  };
  for (const Case& c : cases) {
    MeshTile m("/nowhere");
    MakeOneImageTile(m, c.rows);
    m.r.run.flags.UseOverlaysFlag = true;
    // 252 rows fill one block and 255 split into 252 + 3. With overlays on, the patch header's
    // fourth field is 2, where the next test, without overlays, gets 1.
    EXPECT_EQ(TextOf(m.r.run, m.tile),
              "PROPERTY sim/west -89\nTERRAIN_DEF terrain/K_1_1.ter\n"
              "BEGIN_PATCH 0 0.0 -1.0 2 7\n" +
                  c.blocks + "END_PATCH\n# Result code: 0\n")
        << c.rows;
  }
}

TEST(NewMeshDSF, ImagePatchesAreWrittenOnceWhateverTheResultLines) {
  const std::string patch =
      "BEGIN_PATCH 0 1000 20000 1 7\nBEGIN_PRIMITIVE 0\n"
      "PATCH_VERTEX -88.4 33.6 1 0.000000000 0.000000000 0.5 0.5\n"
      "PATCH_VERTEX -88.4 33.6 1 0.000000000 0.000000000 0.5 0.5\n"
      "PATCH_VERTEX -88.4 33.6 1 0.000000000 0.000000000 0.5 0.5\n"
      "END_PRIMITIVE\nEND_PATCH\n";
  struct Case {
    const char* source;
    std::string expected;
  } const cases[] = {
      {"PROPERTY sim/west -89\n# Result code: 0\n# result again\n",
       "PROPERTY sim/west -89\nTERRAIN_DEF terrain/K_1_1.ter\n" + patch +
           "# Result code: 0\n# result again\n"},
      {"PROPERTY sim/west -89\nPROPERTY sim/east -88\n",
       "PROPERTY sim/west -89\nTERRAIN_DEF terrain/K_1_1.ter\nPROPERTY sim/east -88\n" + patch},
      {"TERRAIN_DEF a.ter\n", "TERRAIN_DEF a.ter\nTERRAIN_DEF terrain/K_1_1.ter\n" + patch},
  };
  for (const Case& c : cases) {
    MeshTile m("/nowhere");
    MakeOneImageTile(m, 3);
    // NearLOD and FarLOD become the patch header's two LOD fields, 1000 and 20000.
    m.r.run.params.NearLOD = "1000";
    m.r.run.params.FarLOD = "20000";
    m.tile.Lines = DSFLines(c.source);
    EXPECT_EQ(TextOf(m.r.run, m.tile), c.expected) << c.source;
  }
}

TEST(NewMeshDSF, TileWithNothingToWriteCreatesNothing) {
  TempFolder tmp;
  fs::create_directory(tmp.path() / "Custom Scenery");
  MeshTile m(tmp.path());
  m.tile.FinalGoodTris.clear();
  m.tile.GoodEdgeTris.clear();
  // With no triangles at all there is no log line, no progress call and no file, and tile.Lines is
  // kept, unlike a real write, which empties it.
  WriteNewDSF(m.r.run, m.tile);
  EXPECT_TRUE(m.r.host.lines.empty());
  EXPECT_TRUE(m.r.host.progress.empty());
  EXPECT_TRUE(fs::is_empty(tmp.path() / "Custom Scenery"));
  EXPECT_FALSE(m.tile.Lines.empty());
}

TEST(NewMeshDSF, XPlane11DSFIsConvertedAndPackedUnderItsOwnName) {
  TempFolder tmp;
  fs::create_directory(tmp.path() / "Custom Scenery");
  fs::create_directory(tmp.path() / "capture");
  EnvVar capture("QVN_DSFTOOL_CAPTURE_DIR", (tmp.path() / "capture").string());
  MeshTile m(tmp.path());

  WriteNewDSF(m.r.run, m.tile);

  // The capture hook saved the text handed to the conversion program as call 1's input, and it
  // equals the fixture.
  EXPECT_EQ(ReadWholeFile(tmp.path() / "capture" / "1_+33-089.newdsf.txt"),
            ReadWholeFile(Fixtures / "writer_new_mesh_tile.txt"));
  const fs::path dsf = m.TileFolder() / "+33-089.dsf";
  EXPECT_EQ(FileNames(m.TileFolder()), std::vector<std::string>{"+33-089.dsf"});
  // For version 11, the file under the .dsf name is a packed archive; unpacking it gives a single
  // plain DSF with the same name.
  EXPECT_EQ(ReadWholeFile(dsf).substr(0, 6), "7z\xBC\xAF\x27\x1C");
  fs::create_directory(tmp.path() / "unpacked");
  ASSERT_EQ(RunProgram({"7za", "e", "-o" + (tmp.path() / "unpacked").string(), dsf.string()}), 0);
  EXPECT_EQ(FileNames(tmp.path() / "unpacked"), std::vector<std::string>{"+33-089.dsf"});
  EXPECT_EQ(ReadWholeFile(tmp.path() / "unpacked" / "+33-089.dsf").substr(0, 8), "XPLNEDSF");

  const std::vector<LoggedLine> log = {
      {"Writing new DSF 1", true}, {"Converting new DSF 1", true}, {"New DSF 1 = " + dsf.string(), false}};
  EXPECT_EQ(m.r.host.lines, log);
  ASSERT_GE(m.r.host.progress.size(), 3u);
  using P = qvn::test::ProgressCall;
  // Progress starts at 0 of 99, and the last call before the final reset to 0 is at 38.
  EXPECT_EQ(m.r.host.progress.front(), (P{P::Set, 0, 99, 1}));
  EXPECT_EQ(m.r.host.progress[1], (P{P::Set, 1, 99, 1}));
  EXPECT_EQ(m.r.host.progress[m.r.host.progress.size() - 2], (P{P::Set, 38, 99, 1}));
  EXPECT_EQ(m.r.host.progress.back(), (P{P::Set, 0, 99, 1}));
  EXPECT_TRUE(m.tile.Lines.empty());
}

TEST(NewMeshDSF, XPlane9DSFStaysPlainAndDebugOutputKeepsTheText) {
  TempFolder tmp;
  fs::create_directory(tmp.path() / "Custom Scenery");
  MeshTile m(tmp.path());
  m.r.run.params.Version = "9";
  // Version 9 is not packed, so this 7za path is never used.
  m.r.run.paths.SevenZipPath = "/nonexistent/7za";  // never started
  m.r.run.flags.DebugOutput = true;

  WriteNewDSF(m.r.run, m.tile);

  EXPECT_EQ(FileNames(m.TileFolder()), (std::vector<std::string>{"+33-089.dsf", "+33-089.newdsf.txt"}));
  EXPECT_EQ(ReadWholeFile(m.TileFolder() / "+33-089.dsf").substr(0, 8), "XPLNEDSF");
  // DebugOutput leaves the converted text beside the DSF under the name .newdsf.txt.
  EXPECT_EQ(ReadWholeFile(m.TileFolder() / "+33-089.newdsf.txt"),
            ReadWholeFile(Fixtures / "writer_new_mesh_tile.txt"));
}

TEST(NewMeshDSF, EarlierDSFIsKeptWhenConversionOrPackingFails) {
  struct Case {
    const char* failingTool;
    const char* errorLine;
  } const cases[] = {
      {"DSFTool", "  An error occurred while converting new DSF 1"},
      {"7-Zip", "  An error occurred while 7-zipping new DSF 1"},
  };
  for (const Case& c : cases) {
    TempFolder tmp;
    fs::create_directory(tmp.path() / "Custom Scenery");
    MeshTile m(tmp.path());
    fs::create_directories(m.TileFolder());
    WriteFile(m.TileFolder() / "+33-089.dsf", "the earlier DSF");
    const bool dsfToolFails = std::string(c.failingTool) == "DSFTool";
    // "newdsf" matches the text input, so the conversion fails. For the 7-Zip case the value
    // matches nothing, and "false" as the packer exits non-zero.
    EnvVar fail("QVN_DSFTOOL_FAIL", dsfToolFails ? "newdsf" : "no such text");
    if (!dsfToolFails) m.r.run.paths.SevenZipPath = "false";

    // Either failure throws RunError and logs its own error line, indented two spaces. The earlier
    // DSF stays unchanged, with no other file left beside it.
    EXPECT_THROW(WriteNewDSF(m.r.run, m.tile), RunError) << c.failingTool;

    EXPECT_EQ(m.r.host.lines.back(), (LoggedLine{c.errorLine, true})) << c.failingTool;
    EXPECT_EQ(FileNames(m.TileFolder()), std::vector<std::string>{"+33-089.dsf"}) << c.failingTool;
    EXPECT_EQ(ReadWholeFile(m.TileFolder() / "+33-089.dsf"), "the earlier DSF") << c.failingTool;
  }
}

TEST(NewMeshDSF, StaleArchiveIsNotPackedIntoTheNewDSF) {
  TempFolder tmp;
  fs::create_directory(tmp.path() / "Custom Scenery");
  MeshTile m(tmp.path());
  fs::create_directories(m.TileFolder());
  // What an earlier failed packing left under the archive's name.
  WriteFile(tmp.path() / "other.dsf", "an older DSF");
  // 7za a adds to an archive that already exists, so this leaves a stale archive holding other.dsf
  // where packing writes.
  ASSERT_EQ(RunProgram({"7za", "a", (m.TileFolder() / "+33-089.dsf.7z").string(),
                        (tmp.path() / "other.dsf").string()}),
            0);

  WriteNewDSF(m.r.run, m.tile);

  fs::create_directory(tmp.path() / "unpacked");
  ASSERT_EQ(RunProgram({"7za", "e", "-o" + (tmp.path() / "unpacked").string(),
                        (m.TileFolder() / "+33-089.dsf").string()}),
            0);
  // Only +33-089.dsf comes out, so the stale archive's other.dsf did not carry over into the new
  // DSF.
  EXPECT_EQ(FileNames(tmp.path() / "unpacked"), std::vector<std::string>{"+33-089.dsf"});
}

}  // namespace
}  // namespace qvn
