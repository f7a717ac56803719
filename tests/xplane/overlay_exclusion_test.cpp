/*
 * Tests ExclusionLine and WriteOverlayAndExclusionDSFs on a scratch X-Plane folder whose run
 * covers part of tile +33-088, with a real ToolProcess running the configured DSFTool path. Scoped
 * environment hooks steer that converter: one saves numbered copies of the texts it converts in
 * the capture folder, and others force a failing exit status or result code. Each test checks the
 * files left in the Custom Scenery packages, the lines the recorded host logged, and, for
 * failures, the RunError text. The version and CoverWater settings choose the branch: version 9
 * copies the default overlay, CoverWater builds the exclusion DSF, and version 8 without
 * CoverWater does nothing.
 */
#include "xplane/overlay_exclusion.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mesh/mesh_tables.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "run_recorder.h"
#include "support/scoped_env.h"
#include "process/tool_process.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using testing::LoggedLine;
using testing::RecordedRun;
using testing::TempFolder;

using EnvVar = qvn::test::ScopedEnv;

// Clipping the area -88.5..-86.5 to the tile -88..-87 gives west -88 and east -87; south 33.2 and
// north 33.6 already lie inside 33..34. The values run west/south/east/north, each with nine
// decimals.
const char* const FirstExclusion =
    "PROPERTY sim/exclude_bch -88.000000000/33.200000000/-87.000000000/33.600000000";

// Tile +33-088 of an X-Plane folder with "Custom Scenery"; the area -88.5 to -86.5 and
// 33.2 to 33.6; the default overlay DSF of X-Plane 9 in "overlays/+33-088.dsf".
struct ExclusionRun {
  // Only Custom Scenery and the capture folder are made here; the packages and the overlays folder
  // are left for the code under test or for each test to create. Version 11 with CoverWater takes
  // the exclusion-only branch by default.
  explicit ExclusionRun(const fs::path& xplane) : folder(xplane) {
    fs::create_directory(xplane / "Custom Scenery");
    fs::create_directory(xplane / "capture");
    Run& run = r.run;
    run.paths.XPlanePath = xplane.string();
    run.paths.DSFToolPath = QVN_DSFTOOL_STANDIN;
    run.params.Version = "11";
    run.params.CoverWater = true;
    run.geo.AreaWest = -88.5;
    run.geo.AreaEast = -86.5;
    run.geo.AreaSouth = 33.2;
    run.geo.AreaNorth = 33.6;
    run.tiles.DSFWest = {-88};
    run.tiles.DSFEast = {-87};
    run.tiles.DSFSouth = {33};
    run.tiles.DSFNorth = {34};
    run.tiles.DSFFolders = {"+30-090"};
    run.tiles.DSFFiles = {"+33-088"};
    run.tiles.DSFOverlayPaths = {(xplane / "overlays" / "+33-088.dsf").string()};
    process = MakeToolProcess();
    // The run only borrows this pointer, so an ExclusionRun must outlive every call made with its
    // run.
    run.toolProcess = process.get();
  }
  fs::path Package(const char* name) const { return folder / "Custom Scenery" / name; }
  // +30-090 is the ten-degree folder named in DSFFolders, which holds the tile +33-088.
  fs::path TileFolder(const char* name) const { return Package(name) / "Earth nav data" / "+30-090"; }

  fs::path folder;
  RecordedRun r;
  TileMesh tile;
  std::unique_ptr<ToolProcess> process;
};

// Lists only the folder's direct entries, directories included, sorted so comparisons do not
// depend on directory order; the tests use it to show that no work texts stay beside the DSF.
std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(OverlayExclusion, ExclusionLineIsTheAreaClippedToTheTile) {
  TempFolder tmp;
  ExclusionRun e(tmp.path());
  EXPECT_EQ(ExclusionLine(e.r.run), FirstExclusion);
}

TEST(OverlayExclusion, NewExclusionDSFThenExtendedByEachRun) {
  TempFolder tmp;
  ExclusionRun e(tmp.path());
  // The hook lasts for this scope only; each conversion to a DSF leaves a copy of its input text
  // in capture, named with a number and the text's file name.
  EnvVar capture("QVN_DSFTOOL_CAPTURE_DIR", (tmp.path() / "capture").string());
  const std::string package = e.Package("0QVNexcludes0").string();
  const std::string dsf = (e.TileFolder("0QVNexcludes0") / "+33-088.dsf").string();

  // No exclusion DSF exists yet, so this run builds one from scratch without first reading an old
  // one.
  WriteOverlayAndExclusionDSFs(e.r.run, e.tile);

  const std::string first = std::string(
                                "A\n800\nDSF2TEXT\n\nPROPERTY sim/planet earth\nPROPERTY sim/overlay 1\n"
                                "PROPERTY sim/creation_agent Quorvane\n") +
                            FirstExclusion +
                            "\nPROPERTY sim/west -88\nPROPERTY sim/east -87\nPROPERTY sim/north 34\n"
                            "PROPERTY sim/south 33\n# Result code: 0\n";
  // The bounds properties are the tile's whole degree square, not the area, and the final
  // result-code line is part of the captured text.
  EXPECT_EQ(ReadWholeFile(tmp.path() / "capture" / "1_+33-088.dsfnew.txt"), first);
  EXPECT_EQ(FileNames(e.TileFolder("0QVNexcludes0")), std::vector<std::string>{"+33-088.dsf"});
  EXPECT_EQ(e.r.host.lines, (std::vector<LoggedLine>{{"Converting new exclude DSF 1", true}}));
  // With version 11 no default overlay is copied, so the overlay package is never made.
  EXPECT_FALSE(fs::exists(e.Package("0QVNoverlays0")));

  // A later run over another part of the tile, in debug-output mode.
  e.r.host.lines.clear();
  e.r.run.flags.DebugOutput = true;
  e.r.run.geo.AreaWest = -87.75;
  // The new exclusion clips to -87.75/33.2/-87/34: the north of 34.5 lies beyond the tile and is
  // cut to 34.
  e.r.run.geo.AreaNorth = 34.5;
  WriteOverlayAndExclusionDSFs(e.r.run, e.tile);

  // The text the converter produced by reading the existing DSF is reused: the new exclusion goes
  // straight after sim/overlay 1, and the earlier exclusion stays further down, so each run adds
  // to the DSF instead of replacing it.
  const std::string second =
      "I\n800 written by DSFTool 2.4.0-b1\nDSF2TEXT\n\n# file: " + dsf +
      "\n\n# pool 0: 0 patches\n# ter_pools found: 1\nDIVISIONS 8\n"
      "HEIGHTS 1.000000 0.000000  # max encodeable 65535.000000\n"
      "PROPERTY sim/planet earth\nPROPERTY sim/overlay 1\n"
      "PROPERTY sim/exclude_bch -87.750000000/33.200000000/-87.000000000/34.000000000\n"
      "PROPERTY sim/creation_agent Quorvane\n" +
      FirstExclusion +
      "\nPROPERTY sim/west -88\nPROPERTY sim/east -87\nPROPERTY sim/north 34\nPROPERTY sim/south 33\n"
      "# Result code: 0\n";
  EXPECT_EQ(ReadWholeFile(tmp.path() / "capture" / "2_+33-088.dsfnew.txt"), second);
  // The work texts go in every mode.
  EXPECT_EQ(FileNames(e.TileFolder("0QVNexcludes0")), std::vector<std::string>{"+33-088.dsf"});
  // With an existing DSF the order is convert it to text, read that text, then convert the
  // extended text back; the path line is logged with false here because the run now has
  // DebugOutput set.
  const std::vector<LoggedLine> log = {{"Converting exclude DSF 1", true},
                                       {"QVN exclude path = " + package, false},
                                       {"Reading exclude DSF 1", true},
                                       {"Converting new exclude DSF 1", true}};
  EXPECT_EQ(e.r.host.lines, log);
  // Reading the existing DSF leaves its lines in the tile mesh passed in.
  EXPECT_FALSE(e.tile.Lines.empty());
}

// Either conversion failing ends the run with the converter's own failure, named in the
// log and in the error, and the earlier exclusion DSF stays as it was.
TEST(OverlayExclusion, ExclusionDSFIsKeptWhenAConversionFails) {
  struct Case {
    const char* hook;
    const char* value;
    const char* logLine;
    const char* error;
  } const cases[] = {
      {"QVN_DSFTOOL_FAIL", "dsfnew.txt", "  An error occurred while converting new exclude DSF 1",
       "exited with status 3"},  // making the extended DSF fails
      {"QVN_DSFTOOL_RESULT_CODE", "3", "  An error occurred while converting exclude DSF 1",
       "result code 3"},  // reading the existing one fails, exit status 0
      {"QVN_DSFTOOL_FAIL", "+33-088.dsf.txt", "  An error occurred while converting exclude DSF 1",
       "exited with status 3"},  // reading it writes no text at all
  };
  for (const Case& c : cases) {
    TempFolder tmp;
    ExclusionRun e(tmp.path());
    // The package folders are made by hand so that the earlier DSF can be written before any run.
    fs::create_directories(e.TileFolder("0QVNexcludes0"));
    const fs::path dsf = e.TileFolder("0QVNexcludes0") / "+33-088.dsf";
    {
      // An exclusion DSF made by an earlier run.
      auto process = MakeToolProcess();
      // This bounds-plus-exclusion text becomes the DSF that every case must leave byte for byte
      // unchanged.
      WriteFile(tmp.path() / "earlier.txt",
                std::string(
                    "A\n800\nDSF2TEXT\nPROPERTY sim/overlay 1\nPROPERTY sim/west -88\nPROPERTY sim/east -87\n"
                    "PROPERTY sim/north 34\nPROPERTY sim/south 33\n") +
                    FirstExclusion + "\n");
      process->SetCommandLine(
          {QVN_DSFTOOL_STANDIN, "-text2dsf", (tmp.path() / "earlier.txt").string(), dsf.string()});
      process->Execute();
      ASSERT_EQ(process->ExitStatus(), 0);
    }
    const std::string before = ReadWholeFile(dsf);
    // The hook is set only after the earlier DSF exists; set before, it could break the setup
    // conversion itself.
    EnvVar hook(c.hook, c.value);

    try {
      WriteOverlayAndExclusionDSFs(e.r.run, e.tile);
      // Reaching this line means the failure was swallowed instead of thrown.
      ADD_FAILURE() << c.value << ": no error";
    } catch (const RunError& error) {
      EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
    }

    // The converter's failure is the last line logged, so nothing runs after it.
    EXPECT_EQ(e.r.host.lines.back(), (LoggedLine{c.logLine, true})) << c.value;
    // Equal bytes show that neither the read nor the failed rewrite touched the DSF in place.
    EXPECT_EQ(ReadWholeFile(dsf), before) << c.hook;
    EXPECT_EQ(FileNames(e.TileFolder("0QVNexcludes0")), std::vector<std::string>{"+33-088.dsf"}) << c.hook;
  }
}

TEST(OverlayExclusion, MissingExcludeFolderEndsThePartSilently) {
  TempFolder tmp;
  ExclusionRun e(tmp.path());
  // Every folder the exclusion part creates lies under this missing path, so each creation fails
  // in turn.
  e.r.run.paths.XPlanePath = (tmp.path() / "no such folder").string();
  WriteOverlayAndExclusionDSFs(e.r.run, e.tile);
  const std::vector<LoggedLine> log = {{"Failed to create excludes directory", true},
                                       {"Failed to create exclude Earth nav data directory", true},
                                       {"Failed to create exclude DSF directory", true}};
  // Three logged failures and no RunError: the part stops without ending the run.
  EXPECT_EQ(e.r.host.lines, log);
}

TEST(OverlayExclusion, XPlane9CopiesTheDefaultOverlayOnceKeepingItsTimeStamp) {
  TempFolder tmp;
  ExclusionRun e(tmp.path());
  e.r.run.params.Version = "9";
  e.r.run.params.CoverWater = false;
  fs::create_directory(tmp.path() / "overlays");
  const fs::path source = tmp.path() / "overlays" / "+33-088.dsf";
  WriteFile(source, "default overlay");
  // Dating the source 48 hours back makes a fresh copy's own time differ, so an equal time proves
  // the stamp was carried over.
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time(source, stamp);
  const std::string package = e.Package("0QVNoverlays0").string();
  const fs::path copy = e.TileFolder("0QVNoverlays0") / "+33-088.dsf";
  const std::vector<LoggedLine> log = {{"Copying overlay DSF 1", true},
                                       {"QVN overlay path = " + package, false}};

  WriteOverlayAndExclusionDSFs(e.r.run, e.tile);
  EXPECT_EQ(ReadWholeFile(copy), "default overlay");
  EXPECT_EQ(fs::last_write_time(copy), stamp);
  EXPECT_EQ(FileNames(e.TileFolder("0QVNoverlays0")), std::vector<std::string>{"+33-088.dsf"});
  EXPECT_EQ(e.r.host.lines, log);
  // CoverWater is off, so version 9 copies the overlay but makes no exclusion DSF.
  EXPECT_FALSE(fs::exists(e.Package("0QVNexcludes0")));

  // The copy is never replaced.
  WriteFile(copy, "the user's copy");
  e.r.host.lines.clear();
  WriteOverlayAndExclusionDSFs(e.r.run, e.tile);
  EXPECT_EQ(ReadWholeFile(copy), "the user's copy");
  // The same two lines are logged even though nothing is copied this time.
  EXPECT_EQ(e.r.host.lines, log);
}

TEST(OverlayExclusion, MissingDefaultOverlayIsLoggedAndLeavesNoCopy) {
  TempFolder tmp;
  ExclusionRun e(tmp.path());
  // No overlays folder is made, and CoverWater stays true from ExclusionRun, so the exclusion
  // branch runs too.
  e.r.run.params.Version = "9";
  WriteOverlayAndExclusionDSFs(e.r.run, e.tile);
  // The assertion stops the test before indexing a third line that may not exist.
  ASSERT_GE(e.r.host.lines.size(), 3u);
  EXPECT_EQ(
      e.r.host.lines[2],
      (LoggedLine{"The overlay DSF file could not be copied.  It may be missing.  Copy the appropriate file "
                  "manually to include the default X-Plane 9 object overlay (forests, buildings, etc.)",
                  false}));
  // The tile folder is created before the copy is tried, so it remains, but it stays empty.
  EXPECT_TRUE(fs::is_empty(e.TileFolder("0QVNoverlays0")));
  // The run goes on with the exclusion DSF.
  EXPECT_TRUE(fs::exists(e.TileFolder("0QVNexcludes0") / "+33-088.dsf"));
}

TEST(OverlayExclusion, XPlane8WithoutCoverWaterDoesNothing) {
  TempFolder tmp;
  ExclusionRun e(tmp.path());
  // Neither version 9 nor CoverWater applies, so no branch is taken.
  e.r.run.params.Version = "8";
  e.r.run.params.CoverWater = false;
  WriteOverlayAndExclusionDSFs(e.r.run, e.tile);
  EXPECT_TRUE(e.r.host.lines.empty());
  // An empty Custom Scenery shows that no package folder was even created.
  EXPECT_TRUE(fs::is_empty(tmp.path() / "Custom Scenery"));
}

}  // namespace
}  // namespace qvn
