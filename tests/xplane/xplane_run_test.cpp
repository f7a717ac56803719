/*
 * Checks GenerateXPlaneFiles, the driver that prepares a run and then takes one of two methods.
 * Method 1 writes terrain definitions and then runs nine mesh steps per DSF tile; Method 2 writes
 * polygon definitions and then one draped-polygon DSF per tile. Either way the run ends with a
 * framed closing line. DriverTest swaps every step in XPlaneRunSteps for a recorder, to trace call
 * order, cancel checks, error unwinding, the single tool process and its release, and the debug
 * and leftover files. The XPlaneRunPackage tests run whole jobs with the default steps on a
 * temporary X-Plane tree and compare the package and the converter's captured input with fixture
 * files.
 */
#include "xplane/xplane_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/fake_tool_process.h"
#include "support/work_names.h"
#include "mesh/mesh_tables.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "package_job.h"
#include "run_recorder.h"
#include "process/tool_process.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using testing::FakeToolLog;
using testing::FakeToolProcess;
using testing::LoggedLine;
using testing::RecordedRun;
using testing::TempFolder;
using testing::DrapedPolygonJob;
using testing::FilesUnder;
using testing::FolderContents;
using testing::MakeDefaultSceneryFolder;
using testing::MakeDSF;
using testing::Method1Job;
using testing::SourceTileText;

// Frames the method section in the log, once before the method heading and once after the closing
// line.
const std::string Dashes = "-------------------------------------";

TEST(XPlaneRun, ClosingLineSplitsTheElapsedTime) {
  struct Case {
    double start, end;
    const char* time;
  };
  // ElapsedSeconds drops fractions, so 59.9 s gives 59s, and lets hours pass 24, so two days and 1
  // s gives 48h:0m:1s. It gives 0 when the end reading is earlier than the start.
  const Case cases[] = {
      {1000, 1000 + 40 * 60, "0h:40m:0s"},
      {1000, 1000 + 90 * 60 + 5, "1h:30m:5s"},
      {1000, 1059.9, "0h:0m:59s"},
      {86400 - 30, 86400 + 45, "0h:1m:15s"},  // 23:59:30 to 00:00:45
      {5 * 86400, 7 * 86400 + 1, "48h:0m:1s"},
      {1000, 990, "0h:0m:0s"},  // a clock set back during the run
  };
  for (const Case& c : cases) {
    // The folder in the closing line is written with backslashes, as the expected text shows.
    EXPECT_EQ(ClosingLine(ElapsedSeconds(c.start, c.end), "KSTF"),
              std::string("Done in ") + c.time + ". Place your images in \"Custom Scenery\\KSTF\\textures\"");
  }
}

TEST(XPlaneRun, ConverterRasterLeftoversAreRecognisedByName) {
  const std::string text = "+33-089.dsf.txt";
  // A leftover is the tile's text name, then one non-empty word, then .raw at the very end. The
  // rejected names belong to another tile, lack the word, have an empty word or carry a further
  // extension.
  EXPECT_TRUE(IsConverterRasterLeftover("+33-089.dsf.txt.elevation.raw", text));
  EXPECT_TRUE(IsConverterRasterLeftover("+33-089.dsf.txt.sea_level.raw", text));
  EXPECT_FALSE(IsConverterRasterLeftover("+34-089.dsf.txt.sea_level.raw", text));  // another tile's
  EXPECT_FALSE(IsConverterRasterLeftover("photo.raw", text));
  EXPECT_FALSE(IsConverterRasterLeftover("+33-089.dsf.txt.raw", text));
  EXPECT_FALSE(IsConverterRasterLeftover("+33-089.dsf.txt..raw", text));
  EXPECT_FALSE(IsConverterRasterLeftover("+33-089.dsf.txt.elevation.raw.bak", text));
}

// A run over two tiles whose steps are recorders, with a clock that moves 61 s per reading.
class DriverTest : public ::testing::Test {
 protected:
  // Preparation logs a line, copies validation_ and allFound_ into the flags and lists two tiles,
  // +33-089 from source/tile0.dsf and +33-088 from source/tile1.dsf.
  void SetUp() override {
    run().params.Scenery = "KSTF";
    run().params.Version = "11";
    run().debugDir = tmp_.path();
    steps_.prepare = [this](qvn::Run& run) {
      run.Log("prepared");
      run.flags.ValidationOK = validation_;
      run.flags.AllDSFFound = allFound_;
      run.tiles = {};
      for (int i = 0; i < 2; ++i) {
        run.tiles.DSFPaths.push_back(
            (tmp_.path() / "source" / ("tile" + std::to_string(i) + ".dsf")).string());
        run.tiles.DSFFolders.push_back("+30-090");
        run.tiles.DSFFiles.push_back("+33-08" + std::to_string(9 - i));
      }
    };
    // Counts each tool process made; all of them share tools_, which records commands and
    // releases.
    steps_.makeToolProcess = [this] {
      ++made_;
      return std::make_unique<FakeToolProcess>(tools_);
    };
    // Each clock reading adds 61 s, so the closing line reads 0h:1m:1s.
    steps_.clock = [this] { return clock_ += 61; };
    steps_.writeTerrainDefinitions = [this](qvn::Run& run) {
      calls_.push_back("TER");
      // Each definition writer leaves one line behind, so the tests can see that the driver
      // empties DefinitionLines when it ends.
      run.DefinitionLines = {"TERRAIN_DEF terrain/KSTF_1_1.ter"};
    };
    steps_.writePolygonDefinitions = [this](qvn::Run& run) {
      calls_.push_back("POL");
      run.DefinitionLines = {"POLYGON_DEF polygons/KSTF_1_1.pol"};
    };
    steps_.writeDrapedPolygonDSF = [this](qvn::Run& run) {
      // The draped step must see the tool process the driver made before the tile loop.
      EXPECT_NE(run.toolProcess, nullptr);
      calls_.push_back("draped " + run.DSFNumber());
    };
    for (int s = 0; s < 9; ++s) {
      steps_.meshTileSteps.push_back([this, s](qvn::Run& run, TileMesh& tile) {
        calls_.push_back("step " + std::to_string(s + 1) + " tile " + run.DSFNumber());
        // The first step must get an empty tile, so nothing carries over from the previous tile.
        if (s == 0) {
          EXPECT_TRUE(tile.FinalGoodTris.empty());
          EXPECT_TRUE(tile.Lines.empty());
        }
        if (s == 6) run.NormalsDebugText += "normals " + run.DSFNumber() + "\n";
        if (s == 7) tile.FinalGoodTris.push_back(ImageMarkerRow(0, 0));
        // Both triggers compare against calls_ after this step's own entry, so cancelAfter_ = n
        // sets the flag during call n.
        if (cancelAfter_ == static_cast<int>(calls_.size())) run.flags.CancelRequested = true;
        if (failAt_ == static_cast<int>(calls_.size())) throw RunError("step failed");
      });
    }
  }

  qvn::Run& run() { return r_.run; }
  std::vector<std::string> Texts() const { return r_.host.Texts(); }

  TempFolder tmp_;
  RecordedRun r_;
  XPlaneRunSteps steps_;
  FakeToolLog tools_;
  int made_ = 0;
  double clock_ = 0;
  bool validation_ = true, allFound_ = true;
  // A value of -1 never matches a call count, so by default neither cancel nor failure fires.
  int cancelAfter_ = -1, failAt_ = -1;
  std::vector<std::string> calls_;
};

TEST_F(DriverTest, Method2RunsEveryTileAndClosesWithTheElapsedTime) {
  run().params.Method = "(2) Draped Poly";

  GenerateXPlaneFiles(run(), steps_);

  // The POL files are written once, then one draped DSF per tile, numbered from 1.
  const std::vector<std::string> calls = {"POL", "draped 1", "draped 2"};
  EXPECT_EQ(calls_, calls);
  const std::vector<LoggedLine> log = {
      {"prepared", false},
      {Dashes, false},
      {"Generating X-Plane files via Method 2", true},
      {"Done in 0h:1m:1s. Place your images in \"Custom Scenery\\KSTF\\textures\"", true},
      {Dashes, false},
  };
  EXPECT_EQ(r_.host.lines, log);
  // One tool process serves both tiles; it is released once and cleared from the run, and
  // DefinitionLines is emptied too.
  EXPECT_EQ(made_, 1);
  EXPECT_EQ(tools_.released, 1);
  EXPECT_EQ(run().toolProcess, nullptr);
  EXPECT_TRUE(run().DefinitionLines.empty());
}

TEST_F(DriverTest, CancelDuringMethod2IsNotSeenAndTheRunCloses) {
  run().params.Method = "(2) Draped Poly";
  run().flags.CancelRequested = true;

  GenerateXPlaneFiles(run(), steps_);

  // The draped loop does not test the flag, so all three calls run and the log still ends with the
  // closing dashes.
  EXPECT_EQ(calls_.size(), 3u);
  EXPECT_EQ(Texts().back(), Dashes);
}

TEST_F(DriverTest, ACancelThatStopsAToolUnwindsTheRunWithoutClosingLines) {
  run().params.Method = "(2) Draped Poly";
  steps_.writeDrapedPolygonDSF = [this](qvn::Run& run) {
    calls_.push_back("draped " + run.DSFNumber());
    run.flags.CancelRequested = true;  // pressed while the tool runs
    run.toolProcess->SetCommandLine({"DSFTool", "-text2dsf", "in.txt", "out.dsf"});
    // The test expects this call to end the run with RunCancelled, before any command is recorded.
    run.toolProcess->Execute();
  };

  EXPECT_THROW(GenerateXPlaneFiles(run(), steps_), RunCancelled);

  EXPECT_EQ(calls_, (std::vector<std::string>{"POL", "draped 1"}));
  // The log stops at the method heading, with no closing line or dashes, yet the tool process is
  // still released.
  EXPECT_EQ(Texts().back(), "Generating X-Plane files via Method 2");
  EXPECT_TRUE(tools_.commands.empty());
  EXPECT_EQ(tools_.released, 1);
  EXPECT_EQ(run().toolProcess, nullptr);
}

TEST_F(DriverTest, FailedValidationOrMissingSourceEndsQuietly) {
  // First validation fails with every tile found, then validation passes with a tile missing. With
  // this fixture's method, either case stops the run right after preparation, before any tool
  // process is made.
  for (const bool validation : {false, true}) {
    RecordedRun r;
    r.run.params = run().params;
    validation_ = validation;
    allFound_ = !validation;
    calls_.clear();
    made_ = 0;

    GenerateXPlaneFiles(r.run, steps_);

    EXPECT_EQ(r.host.Texts(), std::vector<std::string>{"prepared"});
    EXPECT_EQ(made_, 0);
    EXPECT_TRUE(calls_.empty());
  }
}

TEST_F(DriverTest, Method1RunsNineStepsPerTileAfterTheDefinitions) {
  GenerateXPlaneFiles(run(), steps_);

  // One terrain definition call comes first, then nine steps for each of the two tiles, tile 1
  // before tile 2.
  ASSERT_EQ(calls_.size(), 1u + 18u);
  EXPECT_EQ(calls_[0], "TER");
  EXPECT_EQ(calls_[1], "step 1 tile 1");
  EXPECT_EQ(calls_[9], "step 9 tile 1");
  EXPECT_EQ(calls_[10], "step 1 tile 2");
  const std::vector<std::string> log = {
      "prepared", Dashes, "Generating X-Plane files via Method 1",
      "Done in 0h:1m:1s. Place your images in \"Custom Scenery\\KSTF\\textures\"", Dashes};
  EXPECT_EQ(Texts(), log);
  EXPECT_EQ(tools_.released, 1);
  EXPECT_TRUE(run().DefinitionLines.empty());
  // DSFIndex is left on the last tile, index 1.
  EXPECT_EQ(run().DSFIndex, 1);
  // Without DebugOutput, no normals trace file is written.
  EXPECT_FALSE(fs::exists(tmp_.path() / "dbg_triarray1.txt"));
}

TEST_F(DriverTest, PlanePointsAndBadTrisGoOnceTheTablesMadeFromThemExist) {
  // The system's own sorting and cutting steps; the others record what the tile holds.
  const XPlaneRunSteps own = DefaultXPlaneRunSteps();
  run().geo.NumLonImages = 2;
  run().geo.NumLatImages = 1;
  run().geo.ImgWest = -89.0;
  run().geo.ImgSouth = 33.0;
  run().geo.ImgLonSize = 0.5;
  run().geo.ImgLatSize = 0.5;
  std::vector<std::string> held;
  const auto record = [&held](const TileMesh& tile) {
    held.push_back(std::to_string(tile.PlanePoints.size()) + " " + std::to_string(tile.BadTris.size()) + " " +
                   std::to_string(tile.NewGoodTris.size()) + " " + std::to_string(tile.FinalGoodTris.size()));
  };
  // The three points straddle the border at -88.5 between the images -89 to -88.5 and -88.5 to
  // -88. All have elevation 200 and zero normals.
  steps_.meshTileSteps[0] = [](qvn::Run&, TileMesh& tile) {
    // One triangle across the border of the two images.
    for (const auto& [lon, lat] : {std::pair{-88.75, 33.1}, std::pair{-88.25, 33.1}, std::pair{-88.5, 33.4}}) {
      PointRow row;
      row[Lon] = MeshText::Computed(lon);
      row[Lat] = MeshText::Computed(lat);
      row[Elevation] = MeshText::Word("200");
      row[NormalX] = MeshText::Word("0");
      row[NormalZ] = MeshText::Word("0");
      tile.PlanePoints.push_back(row);
    }
  };
  steps_.meshTileSteps[1] = own.meshTileSteps[1];
  // Records the tile right after the sorting step.
  steps_.meshTileSteps[2] = [&](qvn::Run&, TileMesh& tile) { record(tile); };
  steps_.meshTileSteps[3] = own.meshTileSteps[3];
  steps_.meshTileSteps[4] = own.meshTileSteps[4];
  // Records the tile again after the two cutting and merging steps.
  steps_.meshTileSteps[5] = [&](qvn::Run&, TileMesh& tile) { record(tile); };

  GenerateXPlaneFiles(run(), steps_);

  // Sorted: BadTris made, PlanePoints gone; cut and merged: BadTris gone, the pieces
  // (2 markers and a triangle on each side of the border) in FinalGoodTris.
  const std::vector<std::string> expected = {"0 3 0 0", "0 0 0 8", "0 3 0 0", "0 0 0 8"};
  EXPECT_EQ(held, expected);
}

TEST_F(DriverTest, CancelIsTestedBeforeEveryMethod1StepAndEndsTheRunSilently) {
  // Cancel set during call n (0: before the run; call 1 writes the definitions): the run
  // stops before the next tile step; the last step of the last tile has no test after it.
  const struct {
    int cancelAfter;
    std::size_t calls;
    bool closes;
  } cases[] = {{0, 1, false}, {2, 2, false}, {3, 3, false}, {11, 11, false}, {12, 12, false}, {19, 19, true}};
  for (const auto& c : cases) {
    RecordedRun r;
    r.run.params = run().params;
    calls_.clear();
    tools_.released = 0;
    cancelAfter_ = c.cancelAfter;
    // Only case 0 sets the flag before the run; the others set it through the step recorder.
    r.flags.CancelRequested = c.cancelAfter == 0;

    GenerateXPlaneFiles(r.run, steps_);

    EXPECT_EQ(calls_.size(), c.calls) << c.cancelAfter;
    EXPECT_EQ(r.host.Texts().back() == Dashes && r.host.Texts().size() == 5, c.closes) << c.cancelAfter;
    // In every case the single tool process is released and cleared from the run.
    EXPECT_EQ(tools_.released, 1);
    EXPECT_EQ(r.run.toolProcess, nullptr);
  }
}

TEST_F(DriverTest, AStepErrorUnwindsAndReleasesTheToolProcess) {
  // Call 4 is step 3 of tile 1, so the error escapes mid-tile with only the three opening log
  // lines written.
  failAt_ = 4;
  EXPECT_THROW(GenerateXPlaneFiles(run(), steps_), RunError);
  EXPECT_EQ(tools_.released, 1);
  EXPECT_EQ(run().toolProcess, nullptr);
  EXPECT_EQ(Texts().size(), 3u);
}

TEST_F(DriverTest, DebugOutputAppendsTheNormalsTraceOfEveryTileAndEveryRun) {
  run().flags.DebugOutput = true;
  GenerateXPlaneFiles(run(), steps_);
  GenerateXPlaneFiles(run(), steps_);
  // With DebugOutput, each tile's trace is appended to dbg_triarray<tile number>.txt in debugDir,
  // so two runs leave two lines per file. The text is emptied after writing.
  EXPECT_EQ(ReadWholeFile(tmp_.path() / "dbg_triarray1.txt"), "normals 1\nnormals 1\n");
  EXPECT_EQ(ReadWholeFile(tmp_.path() / "dbg_triarray2.txt"), "normals 2\nnormals 2\n");
  EXPECT_TRUE(run().NormalsDebugText.empty());
}

TEST_F(DriverTest, StaleNormalsTraceOfACancelledRunIsNotWrittenByTheNext) {
  run().flags.DebugOutput = true;
  // Text left from before the run is discarded when the run starts, not written.
  run().NormalsDebugText = "left by a cancelled run\n";
  GenerateXPlaneFiles(run(), steps_);
  EXPECT_EQ(ReadWholeFile(tmp_.path() / "dbg_triarray1.txt"), "normals 1\n");
}

TEST_F(DriverTest, RastersBesideAKeptTextGoWithItOnlyWhenTheTileReadIt) {
  const fs::path source = tmp_.path() / "source";
  // These rasters belong to tile0.dsf.txt, the kept text beside the first source tile. The other
  // files must survive every case.
  const std::vector<std::string> keptRasters = {"tile0.dsf.txt.elevation.raw", "tile0.dsf.txt.sea_level.raw"};
  const std::vector<std::string> others = {"tile9.dsf.txt.elevation.raw", "photo.raw", "tile0.dsf", "notes.txt"};
  struct Case {
    const char* version;
    bool debug;
    bool readKeptText;
    bool deletes;
  };
  const auto firstStep = steps_.meshTileSteps.front();
  // The rasters are deleted only in versions 10 and 11, without DebugOutput, and when the first
  // step reports that the tile read the kept text. Version 9, debug output or an unread text keeps
  // them.
  for (const Case& c : {Case{"11", false, true, true}, Case{"10", false, true, true}, Case{"9", false, true, false},
                        Case{"11", true, true, false}, Case{"11", false, false, false}}) {
    fs::create_directories(source);
    // The files are made again for each case, since an earlier case may have deleted them.
    for (const auto& name : keptRasters) std::ofstream(source / name) << "x";
    for (const auto& name : others) std::ofstream(source / name) << "x";
    run().params.Version = c.version;
    run().flags.DebugOutput = c.debug;
    steps_.meshTileSteps.front() = [&](qvn::Run& run, TileMesh& tile) {
      firstStep(run, tile);
      // Only the first tile reports reading the kept text.
      tile.ReadKeptText = c.readKeptText && run.DSFIndex == 0;
    };

    GenerateXPlaneFiles(run(), steps_);

    for (const auto& name : keptRasters) EXPECT_EQ(fs::exists(source / name), !c.deletes) << c.version << name;
    for (const auto& name : others) EXPECT_TRUE(fs::exists(source / name)) << c.version << name;
  }
}

// A whole job on an X-Plane folder tree, with the DSFTool stand-in as the converter.
const fs::path Golden = fs::path(QVN_FIXTURES_DIR) / "xplane" / "draped_run";

using qvn::test::ScopedEnv;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // is not matched again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(XPlaneRunPackage, Method2JobWritesTheWholePackageThroughTheConverter) {
  // Skips the test when the build names no converter program for the tests.
  if (std::string(QVN_DSFTOOL_STANDIN).empty()) GTEST_SKIP() << "no DSFTool stand-in built";
  TempFolder tmp;
  const fs::path xplane = tmp.path() / "X-Plane 11";
  fs::create_directories(xplane / "Custom Scenery");
  fs::create_directories(xplane / "Global Scenery" / "X-Plane 11 Global Scenery" / "Earth nav data");
  fs::create_directories(tmp.path() / "captured");
  // These variables make the converter program log each command line to dsftool.log and copy each
  // input text into the captured folder.
  ScopedEnv log("QVN_DSFTOOL_LOG", (tmp.path() / "dsftool.log").string());
  ScopedEnv capture("QVN_DSFTOOL_CAPTURE_DIR", (tmp.path() / "captured").string());
  RecordedRun r;
  // The global scenery folder exists but holds no tiles, so preparation reports the missing DSFs
  // and the run goes on with Method 2.
  DrapedPolygonJob(r.host, xplane);
  XPlaneRunSteps steps = DefaultXPlaneRunSteps();
  // A fixed clock makes the closing line read 0h:0m:0s.
  steps.clock = [] { return 0.0; };

  GenerateXPlaneFiles(r.run, steps);

  const std::string x = xplane.string();
  const std::string tiles = x + "/Custom Scenery/KSTF/Earth nav data/+30-090/";
  const std::string source = x + "/Global Scenery/X-Plane 11 Global Scenery/Earth nav data/+30-090/";
  const std::vector<std::string> expectedLog = {
      "Getting the DSF file list",
      "Number of DSF files to process = 2",
      "DSF 1 = " + source + "+33-089.dsf",
      "DSF 2 = " + source + "+33-088.dsf",
      "Got the DSF file list",
      "One or more of the DSF files could not be found.  Continuing with Method 2.",
      "-------------------------------------",
      "Generating X-Plane files via Method 2",
      "Writing POL files",
      "Writing new overlay DSF 1",
      "Converting new overlay DSF 1",
      "New overlay DSF 1 = " + tiles + "+33-089.dsf",
      "Writing new overlay DSF 2",
      "Converting new overlay DSF 2",
      "New overlay DSF 2 = " + tiles + "+33-088.dsf",
      "Done in 0h:0m:0s. Place your images in \"Custom Scenery\\KSTF\\textures\"",
      "-------------------------------------",
  };
  EXPECT_EQ(r.host.Texts(), expectedLog);

  const fs::path package = xplane / "Custom Scenery" / "KSTF";
  const std::vector<std::string> files = {
      "Earth nav data/+30-090/+33-088.dsf",
      "Earth nav data/+30-090/+33-089.dsf",
      "polygons/KSTF_1_1.pol",
      "polygons/KSTF_2_1.pol",
      "polygons/KSTF_3_1.pol",
  };
  // Three images give three POL files; the textures folder is made but left empty.
  EXPECT_EQ(FilesUnder(package), files);
  EXPECT_TRUE(fs::is_directory(package / "textures"));
  for (const char* pol : {"KSTF_1_1.pol", "KSTF_2_1.pol", "KSTF_3_1.pol"})
    EXPECT_EQ(ReadWholeFile(package / "polygons" / pol), ReadWholeFile(Golden / pol)) << pol;

  // Each DSF is made in the tile's work folder and put in place when whole.
  std::string converterLog;
  for (const char* tile : {"+33-089", "+33-088"}) {
    // Each tile is converted inside a <tile>.work-XXXXXX folder in the tile folder. The expected
    // log spells that folder with XXXXXX, the form WorkNamesFixed gives the logged names.
    const std::string work = tiles + tile + ".work-XXXXXX/" + tile;
    converterLog += "-text2dsf\t" + work + ".newdsf.txt\t" + work + ".dsf\n";
  }
  EXPECT_EQ(test::WorkNamesFixed(ReadWholeFile(tmp.path() / "dsftool.log")), converterLog);
  for (const char* tile : {"+33-089", "+33-088"}) {
    const std::string captured =
        ReadWholeFile(tmp.path() / "captured" / ("1_" + std::string(tile) + ".newdsf.txt"));
    const std::string golden = ReadWholeFile(Golden / (std::string(tile) + ".newdsf.txt"));
    // The fixture holds @TILES@ where the tile folder path goes, since that path differs for each
    // temporary folder.
    EXPECT_EQ(captured, ReplaceAll(golden, "@TILES@", tiles)) << tile;
    EXPECT_EQ(
        ReadWholeFile(package / "Earth nav data" / "+30-090" / (std::string(tile) + ".dsf")).substr(0, 8),
        "XPLNEDSF");
  }
  EXPECT_EQ(r.run.toolProcess, nullptr);
}

TEST(XPlaneRunPackage, ConverterFailureEndsTheJobWithTheErrorLine) {
  if (std::string(QVN_DSFTOOL_STANDIN).empty()) GTEST_SKIP() << "no DSFTool stand-in built";
  TempFolder tmp;
  const fs::path xplane = tmp.path() / "X-Plane 11";
  fs::create_directories(xplane / "Custom Scenery");
  // The converter fails only on the second tile's input text.
  ScopedEnv fail("QVN_DSFTOOL_FAIL", "+33-088.newdsf.txt");
  RecordedRun r;
  DrapedPolygonJob(r.host, xplane);

  EXPECT_THROW(GenerateXPlaneFiles(r.run), RunError);

  const std::vector<std::string> texts = r.host.Texts();
  ASSERT_GE(texts.size(), 2u);
  // The second tile's path is logged before its conversion fails, and the error line then ends the
  // log with no closing line.
  EXPECT_EQ(texts[texts.size() - 2], "New overlay DSF 2 = " + xplane.string() +
                                         "/Custom Scenery/KSTF/Earth nav data/+30-090/+33-088.dsf");
  EXPECT_EQ(texts.back(), "  An error occurred while converting new overlay DSF 2");
  const std::vector<std::string> files = {"Earth nav data/+30-090/+33-089.dsf", "polygons/KSTF_1_1.pol",
                                          "polygons/KSTF_2_1.pol", "polygons/KSTF_3_1.pol"};
  // The first tile's DSF and all POL files stay in place, and no file is left for the failed tile.
  EXPECT_EQ(FilesUnder(xplane / "Custom Scenery" / "KSTF"), files);
  EXPECT_EQ(r.run.toolProcess, nullptr);
}

// The converter writes the source's elevation raster beside its text in the run's work
// folder; the new mesh text names it there, so the folder lives until the new DSF is made.
TEST(XPlaneRunPackage, Method1JobCarriesTheSourceRasterIntoTheNewDSF) {
  if (std::string(QVN_DSFTOOL_STANDIN).empty()) GTEST_SKIP() << "no DSFTool stand-in built";
  TempFolder tmp;
  const fs::path xplane = tmp.path() / "X-Plane 11";
  const fs::path source = MakeDefaultSceneryFolder(xplane);
  fs::create_directories(tmp.path() / "tmp");
  fs::create_directories(tmp.path() / "captured");
  // 2 by 2 samples of 2 bytes each, as the RASTER_DATA line below declares, make 8 bytes.
  WriteFile(tmp.path() / "samples.raw", std::string("\x01\x00\x02\x00\x03\x00\x04\x00", 8));
  std::string text = SourceTileText;
  text.insert(text.find("BEGIN_PATCH"),
              "RASTER_DEF elevation\nRASTER_DATA version=1 bpp=2 flags=5 width=2 height=2 scale=1.0 offset=0.0 " +
                  (tmp.path() / "samples.raw").string() + "\n");
  // Builds the source DSF from the text; false here, and true in the next test, whose name calls
  // its source packed.
  MakeDSF(tmp.path() / "made", text, source / "+33-089.dsf", false);
  const auto sourceBefore = FolderContents(source);
  // TMPDIR puts the run's work folder under tmp, so the check below can see that it was removed.
  ScopedEnv work("TMPDIR", (tmp.path() / "tmp").string());
  ScopedEnv capture("QVN_DSFTOOL_CAPTURE_DIR", (tmp.path() / "captured").string());
  RecordedRun r;
  Method1Job(r.host, xplane);

  GenerateXPlaneFiles(r.run);

  EXPECT_TRUE(r.host.Texts()[r.host.Texts().size() - 2].starts_with("Done in "));
  const std::string captured = ReadWholeFile(tmp.path() / "captured" / "1_+33-089.newdsf.txt");
  // The new mesh names the raster at its copy inside the work folder, not at samples.raw.
  EXPECT_NE(test::WorkNamesFixed(captured).find(
                "RASTER_DATA version=1 bpp=2 flags=5 width=2 height=2 scale=1.0 offset=0.0 " +
                (tmp.path() / "tmp" / "quorvane-+33-089.dsf.work-XXXXXX" / "+33-089.dsf.txt.elevation.raw").string() +
                "\n"),
            std::string::npos)
      << captured;
  // The work folder is gone once the job ends, and the source folder is unchanged.
  EXPECT_TRUE(fs::is_empty(tmp.path() / "tmp"));
  EXPECT_EQ(FolderContents(source), sourceBefore);
}

TEST(XPlaneRunPackage, Method1JobWritesThePackedNewMeshAndLeavesThePackedSourceAsItWas) {
  if (std::string(QVN_DSFTOOL_STANDIN).empty()) GTEST_SKIP() << "no DSFTool stand-in built";
  TempFolder tmp;
  const fs::path xplane = tmp.path() / "X-Plane 11";
  const fs::path source = MakeDefaultSceneryFolder(xplane);
  fs::create_directories(tmp.path() / "captured");
  MakeDSF(tmp.path() / "made", SourceTileText, source / "+33-089.dsf", true);
  const auto sourceBefore = FolderContents(source);
  ScopedEnv capture("QVN_DSFTOOL_CAPTURE_DIR", (tmp.path() / "captured").string());
  RecordedRun r;
  Method1Job(r.host, xplane);
  // Limits the image to 33.5 to 33.75 N, so it covers only part of the tile.
  r.host.params.LatSouth = "33.5";
  r.host.params.LatNorth = "33.75";

  GenerateXPlaneFiles(r.run);

  // The source as the converter gave it back, the inside triangle dropped, the image's
  // definition and patch added.
  // The packed source was unpacked in the run's work folder, whose name the text's
  // "# file:" comment carries.
  std::string captured = ReadWholeFile(tmp.path() / "captured" / "1_+33-089.newdsf.txt");
  const std::size_t file = captured.find("# file: ") + 8;
  // Replaces the work folder path on the "# file:" line, since that path changes from run to run.
  captured.replace(file, captured.find('\n', file) - file, "<unpacked copy>");
  EXPECT_EQ(captured,
            "I\n800 written by DSFTool 2.4.0-b1\nDSF2TEXT\n\n# file: <unpacked copy>"
                "\n\n# pool 0: 1 patches\n# ter_pools found: 1\nDIVISIONS 8\n"
                "HEIGHTS 1.000000 -32768.000000  # max encodeable 32767.000000\n"
                "PROPERTY sim/west -89\nPROPERTY sim/east -88\nPROPERTY sim/north 34\nPROPERTY sim/south 33\n"
                "PROPERTY sim/creation_agent Quorvane v1.5\n"
                "TERRAIN_DEF terrain_Water\nTERRAIN_DEF lib/g10/a.ter\nTERRAIN_DEF terrain/KSTF_1_1.ter\n"
                "BEGIN_PATCH 1 0.000000 -1.000000 1 5\nBEGIN_PRIMITIVE 0\n"
                "PATCH_VERTEX -88.900000000 33.100000000 50.000000000 0.000000000 0.000000000\n"
                "PATCH_VERTEX -88.800000000 33.100000000 50.000000000 0.000000000 0.000000000\n"
                "PATCH_VERTEX -88.900000000 33.200000000 50.000000000 0.000000000 0.000000000\n"
                "END_PRIMITIVE\nEND_PATCH\n"
                "BEGIN_PATCH 2 0.0 -1.0 1 7\nBEGIN_PRIMITIVE 0\n"
                "PATCH_VERTEX -88.300000000 33.550000000 100.000000000 0.000000000 0.000000000 0.800000000 "
                "0.200000000\n"
                "PATCH_VERTEX -88.450000000 33.550000000 100.000000000 0.000000000 0.000000000 0.200000000 "
                "0.200000000\n"
                "PATCH_VERTEX -88.450000000 33.700000000 100.000000000 0.000000000 0.000000000 0.200000000 "
                "0.800000000\n"
                "END_PRIMITIVE\nEND_PATCH\n# Result code: 0\n");
  EXPECT_EQ(FolderContents(source), sourceBefore);
  const fs::path tileFolder = xplane / "Custom Scenery" / "KSTF" / "Earth nav data" / "+30-090";
  EXPECT_EQ(FilesUnder(tileFolder), std::vector<std::string>{"+33-089.dsf"});
  // The new DSF is packed like its source: it begins with the archive signature rather than the
  // DSF header.
  EXPECT_EQ(ReadWholeFile(tileFolder / "+33-089.dsf").substr(0, 6), "7z\xBC\xAF\x27\x1C");
  // The centre 33.625, -88.375 is the middle of the 0.25-degree image. The size 27729 is its
  // north-south extent in metres, larger than east-west at this latitude.
  EXPECT_EQ(ReadWholeFile(xplane / "Custom Scenery" / "KSTF" / "terrain" / "KSTF_1_1.ter"),
            "A\n800\nTERRAIN\n\nBASE_TEX_NOWRAP ../textures/KSTF_1_1.png\nLIT_TEX_NOWRAP "
            "../textures/LIT_KSTF_1_1.png\n"
            "LOAD_CENTER 33.625000 -88.375000 27729 2048\n");
  const std::vector<std::string> texts = r.host.Texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_TRUE(texts[texts.size() - 2].starts_with("Done in ")) << texts[texts.size() - 2];
  EXPECT_EQ(texts.back(), Dashes);
  EXPECT_EQ(r.run.toolProcess, nullptr);
}

}  // namespace
}  // namespace qvn
