/*
 * Tests the AC3D driver GenerateAC3DFiles with an AC3DRunSteps whose steps are recording lambdas,
 * so that step order, cancellation, errors and release of the tool process can be checked without
 * real DSF files. Each recorder adds "name N" to calls_ and can set CancelRequested or throw at a
 * chosen call count. FakeToolProcess counts releases in tools_, and made_ counts creations. Each
 * test starts fresh RecordedRuns from the fixture's steps and params.
 */
#include "ac3d/ac3d_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mesh/mesh_tables.h"
#include "params/paths_file.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "support/fake_tool_process.h"
#include "xplane/run_recorder.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using testing::FakeToolLog;
using testing::FakeToolProcess;
using testing::LoggedLine;
using testing::RecordedRun;
using testing::TempFolder;

const std::string Dashes = "-------------------------------------";

// A run over two tiles whose steps are recorders; tile 2 ends without final triangles.
class AC3DDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run().params.Scenery = "KSTF";
    run().params.Version = "11";
    run().dataDir = tmp_.path();
    // prepare reads validation_ and allFound_ into the flags the driver checks after it, then
    // replaces the tile list with two DSF paths. This shows that the driver takes its tiles from
    // this step.
    steps_.prepare = [this](qvn::Run& run) {
      run.Log("prepared");
      run.flags.ValidationOK = validation_;
      run.flags.AllDSFFound = allFound_;
      run.tiles = {};
      for (int i = 0; i < 2; ++i) run.tiles.DSFPaths.push_back("tile" + std::to_string(i) + ".dsf");
    };
    // Counts creations, so a run that stops after prepare can be shown never to make a tool
    // process.
    steps_.makeToolProcess = [this] {
      ++made_;
      return std::make_unique<FakeToolProcess>(tools_);
    };
    // Every step expects a tool process to be present. The "find" step expects empty FinalGoodTris
    // and DefinitionLines and then fills DefinitionLines, so the checks at tile 2 and after the
    // run show whether the driver clears both.
    const auto recorder = [this](const std::string& name, bool fillsFinal) {
      return [this, name, fillsFinal](qvn::Run& run, TileMesh& tile) {
        EXPECT_NE(run.toolProcess, nullptr);
        calls_.push_back(name + " " + run.DSFNumber());
        if (name == "find") {
          EXPECT_TRUE(tile.FinalGoodTris.empty());
          EXPECT_TRUE(run.DefinitionLines.empty());
          run.DefinitionLines = {"left by the step"};
        }
        // Only tile index 0 gets a marker in FinalGoodTris, so tile 2 reaches the end of its steps
        // with no final triangles and gets no model.
        if (fillsFinal && run.DSFIndex == 0) tile.FinalGoodTris.push_back(ImageMarkerRow(0, 0));
        // Both thresholds count calls from 1; -1 never matches, so neither fires.
        if (cancelAt_ == static_cast<int>(calls_.size())) run.flags.CancelRequested = true;
        if (failAt_ == static_cast<int>(calls_.size())) throw RunError("step failed");
      };
    };
    steps_.findTriangles = recorder("find", false);
    steps_.readRasterElevations = recorder("raster", false);
    steps_.pipeline = {recorder("sort", false), recorder("edge", false), recorder("multi", false),
                       recorder("final", true), recorder("st", false)};
    // The model writer expects the run's mode set to "ac3d" and a non-empty tile, and records the
    // path it was given.
    steps_.writeModel = [this](const qvn::Run& run, const TileMesh& tile, const fs::path& path) {
      EXPECT_EQ(run.RunMode, "ac3d");
      EXPECT_FALSE(tile.FinalGoodTris.empty());
      calls_.push_back("model " + path.string());
    };
  }

  qvn::Run& run() { return r_.run; }

  TempFolder tmp_;
  RecordedRun r_;
  AC3DRunSteps steps_;
  FakeToolLog tools_;
  int made_ = 0;
  bool validation_ = true, allFound_ = true;
  int cancelAt_ = -1, failAt_ = -1;
  std::vector<std::string> calls_;
};

TEST_F(AC3DDriverTest, EveryTileRunsItsStepsAndOnlyTilesWithTrianglesGetAModel) {
  for (const char* version : {"11", "10", "9", "8"}) {
    RecordedRun r;
    r.run.params = run().params;
    r.run.params.Version = version;
    r.run.dataDir = SettingsFolderName("/opt/q/bin");
    calls_.clear();
    tools_.released = 0;

    GenerateAC3DFiles(r.run, steps_);

    // Only versions 11 and 10 run the raster step; 9 and 8 skip it and keep all other steps in the
    // same order.
    const bool raster = std::string(version) == "11" || std::string(version) == "10";
    // The folder as the program names it, doubled separator and all.
    const std::string model = "/opt/q/bin//../../../KSTF_DSF1_AC3D.ac";
    std::vector<std::string> calls = {"find 1", "raster 1", "sort 1", "edge 1", "multi 1", "final 1", "st 1",
                                      "model " + model, "find 2", "raster 2", "sort 2", "edge 2", "multi 2",
                                      "final 2", "st 2"};
    // Example: for version 9 this leaves 13 calls, 7 for tile 1 (with its model) and 6 for tile 2.
    if (!raster) std::erase_if(calls, [](const std::string& c) { return c.starts_with("raster"); });
    EXPECT_EQ(calls_, calls) << version;
    const std::vector<LoggedLine> log = {
        {"prepared", false},
        {Dashes, false},
        {"Generating AC3D file(s)", true},
        {"Writing AC3D file 1", true},
        {"AC3D file 1 = " + model, true},
        {"Done! The AC3D file is located in the program directory.", true},
        {Dashes, false},
    };
    EXPECT_EQ(r.host.lines, log) << version;
    // One tool process per run, released once, whatever the number of tiles.
    EXPECT_EQ(tools_.released, 1);
    EXPECT_EQ(r.run.toolProcess, nullptr);
    EXPECT_TRUE(r.run.DefinitionLines.empty());
  }
}

// Pass 1 fails validation, and pass 2 passes it but misses a source DSF. Either one stops the run
// right after prepare, with no log line but "prepared", no tool process and no step.
TEST_F(AC3DDriverTest, FailedValidationOrMissingSourceEndsQuietly) {
  for (const bool validation : {false, true}) {
    RecordedRun r;
    validation_ = validation;
    allFound_ = !validation;
    calls_.clear();
    made_ = 0;

    GenerateAC3DFiles(r.run, steps_);

    EXPECT_EQ(r.host.Texts(), std::vector<std::string>{"prepared"});
    EXPECT_EQ(made_, 0);
    EXPECT_TRUE(calls_.empty());
  }
}

TEST_F(AC3DDriverTest, CancelIsTestedBeforeEveryStepButNotBeforeTheModel) {
  // Cancel set during call n (0: before the run): the run stops before the next step; the
  // model of a tile whose last step has run is still written.
  const struct {
    int cancelAt;
    std::size_t calls;
    bool model;
  } cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 3, false}, {6, 6, false}, {7, 8, true}};
  for (const auto& c : cases) {
    RecordedRun r;
    r.run.params = run().params;
    r.run.dataDir = tmp_.path();
    calls_.clear();
    tools_.released = 0;
    cancelAt_ = c.cancelAt;
    r.flags.CancelRequested = c.cancelAt == 0;

    GenerateAC3DFiles(r.run, steps_);

    EXPECT_EQ(calls_.size(), c.calls) << c.cancelAt;
    EXPECT_EQ(!calls_.empty() && calls_.back().starts_with("model"), c.model) << c.cancelAt;
    const std::vector<std::string> texts = r.host.Texts();
    // The log ends with the model line only in the case where the model was written; otherwise no
    // closing lines follow.
    EXPECT_EQ(texts.back() == "AC3D file 1 = " + (tmp_.path() / "KSTF_DSF1_AC3D.ac").string(), c.model);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), Dashes), texts.begin() + 1) << "no closing lines";
    EXPECT_EQ(tools_.released, 1);
    EXPECT_EQ(r.run.toolProcess, nullptr);
  }
}

TEST_F(AC3DDriverTest, AStepOrModelErrorUnwindsAndReleasesTheToolProcess) {
  // The fourth call is "edge 1". The exception leaves the log at prepared, the separator and
  // "Generating AC3D file(s)", which are the 3 lines checked below.
  failAt_ = 4;
  EXPECT_THROW(GenerateAC3DFiles(run(), steps_), RunError);
  EXPECT_EQ(tools_.released, 1);
  EXPECT_EQ(run().toolProcess, nullptr);
  EXPECT_EQ(r_.host.Texts().size(), 3u);

  RecordedRun r;
  r.run.params = run().params;
  failAt_ = -1;
  steps_.writeModel = [](const qvn::Run&, const TileMesh&, const fs::path&) { throw RunError("cannot create"); };
  EXPECT_THROW(GenerateAC3DFiles(r.run, steps_), RunError);
  // tools_ is not reset, so 2 means the second run also released its process once, this time after
  // the model writer threw.
  EXPECT_EQ(tools_.released, 2);
  EXPECT_EQ(r.run.toolProcess, nullptr);
}

}  // namespace
}  // namespace qvn
