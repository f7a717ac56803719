// Whole runs with the converter failing the ways the real one can: nothing the user
// keeps is changed, the run never reports "Done", and no work folder stays behind.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "package_job.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "process/tool_process.h"
#include "run_recorder.h"
#include "support/scoped_env.h"
#include "xplane/xplane_run.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using testing::DrapedPolygonJob;
using testing::FolderContents;
using testing::MakeDefaultSceneryFolder;
using testing::MakeDSF;
using testing::Method1Job;
using testing::RecordedRun;
using testing::SourceTileText;
using testing::TempFolder;
using test::ScopedEnv;

// An X-Plane 11 folder with a packed default DSF of tile +33-089, and the outputs of an
// earlier run: the tile's DSF in the scenery package and its exclusion DSF.
class CrashSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xplane_ = tmp_.path() / "X-Plane 11";
    source_ = MakeDefaultSceneryFolder(xplane_);
    package_ = xplane_ / "Custom Scenery" / "KSTF" / "Earth nav data" / "+30-090";
    exclusion_ = xplane_ / "Custom Scenery" / "0QVNexcludes0" / "Earth nav data" / "+30-090";
    for (const fs::path& p : {package_, exclusion_, tmp_.path() / "made", tmp_.path() / "tmp"})
      fs::create_directories(p);
    const fs::path made = tmp_.path() / "made";
    MakeDSF(made, SourceTileText, source_ / "+33-089.dsf", true);
    for (const char* tile : {"+33-089.dsf", "+33-088.dsf"}) WriteFile(package_ / tile, "an earlier run's DSF");
    MakeDSF(made,
            "A\n800\nDSF2TEXT\nPROPERTY sim/overlay 1\nPROPERTY sim/west -89\nPROPERTY sim/east -88\n"
            "PROPERTY sim/north 34\nPROPERTY sim/south 33\n"
            "PROPERTY sim/exclude_bch -88.900000000/33.100000000/-88.800000000/33.200000000\n",
            exclusion_ / "+33-089.dsf", false);
  }

  // Every DSF the user keeps, with its bytes; with newMeshDone, a tile's new mesh DSF
  // finished before the failing step and is left out.
  std::vector<std::pair<std::string, std::string>> KeptFiles(bool newMeshDone) const {
    auto files = FolderContents(xplane_);
    std::erase_if(files, [&](const auto& f) {
      if (newMeshDone && f.first == "Custom Scenery/KSTF/Earth nav data/+30-090/+33-089.dsf") return true;
      return !f.first.ends_with(".dsf");
    });
    return files;
  }
  // Paths below the test's folder that a run's work left: work folders and texts.
  std::vector<std::string> WorkLeftovers() const {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(tmp_.path())) {
      const std::string name = e.path().filename().string();
      if (name.find(".work-") != std::string::npos || name.ends_with(".txt") || name.ends_with(".raw"))
        if (e.path().parent_path() != tmp_.path() / "made") found.push_back(e.path().string());
    }
    return found;
  }

  // The three-image draped job, or the method-1 job of one image in tile +33-089.
  void Job(RecordedRun& r, int method) const {
    if (method == 1)
      Method1Job(r.host, xplane_);
    else
      DrapedPolygonJob(r.host, xplane_);
  }

  TempFolder tmp_;
  fs::path xplane_, source_, package_, exclusion_;
};

TEST_F(CrashSafetyTest, AConverterFailingMidRunChangesNothingTheUserKeeps) {
  struct Case {
    const char* fault;  // QVN_DSFTOOL_FAULT: kind, then a text the failing call's arguments hold
    int method;
    bool newMeshDone;
  } const cases[] = {
      {"crash:-dsf2text", 1, false},         // reading the default DSF
      {"half:-dsf2text", 1, false},          // its text cut short, exit status 0
      {"empty:-dsf2text", 1, false},         // no text at all
      {"noresult:-dsf2text", 1, false},      // a text without its result line
      {"half:newdsf.txt", 1, false},         // the new mesh DSF cut short, exit status 0
      {"crash:newdsf.txt", 1, false},        // the converter dying while it writes it
      {"empty:newdsf.txt", 1, false},        // exit status 0 and no DSF
      {"noresult:0QVNexcludes0", 1, true},   // reading the earlier exclusion DSF
      {"half:dsfnew.txt", 1, true},          // the extended exclusion DSF cut short
      {"half:-text2dsf", 2, false},          // a draped-polygon DSF cut short
      {"crash:-text2dsf", 2, false},
      {"empty:-text2dsf", 2, false},
  };
  ScopedEnv work("TMPDIR", (tmp_.path() / "tmp").string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const auto before = KeptFiles(c.newMeshDone);
    ScopedEnv fault("QVN_DSFTOOL_FAULT", c.fault);
    RecordedRun r;
    Job(r, c.method);
    r.host.params.CoverWater = c.method == 1;

    EXPECT_THROW(GenerateXPlaneFiles(r.run), RunError);

    EXPECT_EQ(KeptFiles(c.newMeshDone), before);
    EXPECT_EQ(WorkLeftovers(), std::vector<std::string>{});
    for (const std::string& line : r.host.Texts()) EXPECT_NE(line.rfind("Done in", 0), 0u) << line;
    EXPECT_NE(r.host.Texts().back().find("  An error occurred while converting"), std::string::npos)
        << r.host.Texts().back();
  }
}

// A converter that hangs is ended by a cancel: the run stops as a cancel, with its work
// folders removed and every DSF the user keeps as it was.
TEST_F(CrashSafetyTest, AHangingConverterIsEndedByACancelAndChangesNothing) {
  struct Case {
    const char* fault;
    int method;
  } const cases[] = {
      {"hang:-dsf2text", 1},   // reading the packed default DSF, unpacked in the work folder
      {"hang:newdsf.txt", 1},  // making the new mesh DSF
      {"hang:-text2dsf", 2},   // making a draped-polygon DSF
  };
  ScopedEnv work("TMPDIR", (tmp_.path() / "tmp").string());
  const fs::path pidFile = tmp_.path() / "tool.pid";
  ScopedEnv pid("QVN_DSFTOOL_PIDFILE", pidFile.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const auto before = KeptFiles(false);
    ScopedEnv fault("QVN_DSFTOOL_FAULT", c.fault);
    RecordedRun r;
    Job(r, c.method);
    // Cancel once the hanging call has started: it logs itself after writing the pid file.
    const std::string call = std::string(c.fault).substr(std::string(c.fault).find(':') + 1);
    const fs::path logFile = tmp_.path() / "dsftool.log";
    fs::remove(pidFile);
    WriteFile(logFile, "");
    ScopedEnv log("QVN_DSFTOOL_LOG", logFile.string());
    std::thread canceller([&] {
      for (int i = 0; i < 3000 && ReadWholeFile(logFile).find(call) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      r.flags.CancelRequested = true;
    });

    EXPECT_THROW(GenerateXPlaneFiles(r.run), RunCancelled);
    canceller.join();

    ASSERT_NE(ReadWholeFile(logFile).find(call), std::string::npos);
    EXPECT_NE(::kill(std::stoi(ReadWholeFile(pidFile)), 0), 0) << "the converter still runs";
    EXPECT_EQ(KeptFiles(false), before);
    EXPECT_EQ(WorkLeftovers(), std::vector<std::string>{});
    for (const std::string& line : r.host.Texts()) EXPECT_NE(line.rfind("Done in", 0), 0u) << line;
  }
}

}  // namespace
}  // namespace qvn
