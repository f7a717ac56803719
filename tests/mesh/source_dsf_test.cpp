#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "mesh/mesh_tables.h"
#include "mesh/source_dsf.h"
#include "params/run.h"
#include "params/run_error.h"
#include "process/tool_process.h"
#include "process/work_folder.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;

class LogRecorder : public RunHost {
 public:
  void LogLine(const std::string& text, bool showAsStatus) override {
    // " [status]" marks lines shown as status, so expectations check the flag as well as the text.
    lines.push_back(text + (showAsStatus ? " [status]" : ""));
  }
  void SetProgress(int, int, int) override {}
  void StepProgress() override {}
  // Validation always succeeds and progress is ignored, as these tests look only at log lines.
  bool RunValidation(JobParameters&, ToolPaths&) override { return true; }
  void LoadBatchJob(const std::string&) override {}
  std::vector<std::string> lines;
};

// The run's process object, noting each command line it starts.
class RecordingTool : public ToolProcess {
 public:
  void SetCommandLine(std::vector<std::string> argv) override { real_->SetCommandLine(std::move(argv)); }
  // The command text is recorded before running, so a command that fails to start still appears in
  // started.
  void Execute() override {
    started.push_back(real_->CommandLineText());
    real_->Execute();
  }
  int ExitStatus() const override { return real_->ExitStatus(); }
  std::string CommandLineText() const override { return real_->CommandLineText(); }
  std::vector<std::string> started;

 private:
  std::unique_ptr<ToolProcess> real_ = MakeToolProcess();
};

// A DSF text with tile bounds, two terrain definitions and one patch of three vertices, one of
// them with height -32768.
const std::string kText =
    "A\n800\nDSF2TEXT\n\nPROPERTY sim/west -89\nPROPERTY sim/east -88\nPROPERTY sim/north 34\n"
    "PROPERTY sim/south 33\nHEIGHTS 1.0 -32768.0\nTERRAIN_DEF terrain_Water\nTERRAIN_DEF lib/a.ter\n"
    "BEGIN_PATCH 1 0.0 -1.0 1 5\nBEGIN_PRIMITIVE 1\nPATCH_VERTEX -88.5 33.5 -32768 0 0\n"
    "PATCH_VERTEX -88.4 33.5 100.5 0.1 -0.2\nPATCH_VERTEX -88.5 33.6 12 0 1\nEND_PRIMITIVE\nEND_PATCH\n";

// kText with an elevation raster of 2 x 2 samples read from rasterPath.
std::string TextWithRaster(const std::string& rasterPath) {
  std::string text = kText;
  // The raster lines go just before BEGIN_PATCH.
  text.insert(text.find("BEGIN_PATCH"),
              "RASTER_DEF elevation\nRASTER_DATA version=1 bpp=2 flags=5 width=2 height=2 scale=1.0 offset=0.0 " +
                  rasterPath + "\n");
  return text;
}

using Snapshot = std::map<std::string, std::string>;

class SourceDSFTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and tests apart. remove_all then clears
    // whatever an earlier crashed run of the same name left behind.
    dir_ = fs::temp_directory_path() / ("qvn_sourcedsf_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scenery" / "+30-090");
    fs::create_directories(dir_ / "work");
    fs::create_directories(dir_ / "tmp");
    // The run's work folders go to the temporary folder: this test's own.
    ::setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    source_ = (dir_ / "scenery" / "+30-090" / "+33-089.dsf").string();
    run_.paths.DSFToolPath = QVN_DSFTOOL_STANDIN;
    run_.paths.SevenZipPath = "7za";
    run_.tiles.DSFPaths = {source_};
    // Routes the run's commands through tool_ so Started() can see them.
    run_.toolProcess = &tool_;
  }
  void TearDown() override {
    ::unsetenv("QVN_DSFTOOL_FAIL");
    ::unsetenv("QVN_DSFTOOL_RESULT_CODE");
    ::unsetenv("TMPDIR");
    fs::remove_all(dir_);
  }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const fs::path& p, const std::string& content) { std::ofstream(p, std::ios::binary) << content; }
  // Runs helper commands directly, not through tool_, so they never show in Started(). The ASSERT
  // returns only from Start.
  static void Start(const std::vector<std::string>& argv) {
    auto p = MakeToolProcess();
    p->SetCommandLine(argv);
    p->Execute();
    ASSERT_EQ(p->ExitStatus(), 0) << p->CommandLineText();
  }
  // The stand-in's DSF of text; packed, it is a 7-Zip archive holding it under the tile's name.
  std::string MakeDSF(bool packed, const std::string& text = kText) {
    const fs::path work = dir_ / "work";
    // 7-Zip's "a" adds to an existing archive, so the old one is removed first.
    fs::remove(work / "p.7z");
    Write(work / "in.txt", text);
    Start({QVN_DSFTOOL_STANDIN, "-text2dsf", (work / "in.txt").string(), (work / "+33-089.dsf").string()});
    if (!packed) return Read(work / "+33-089.dsf");
    Start({"7za", "a", (work / "p.7z").string(), (work / "+33-089.dsf").string()});
    return Read(work / "p.7z");
  }
  // The stand-in's text of the DSF, as the step must read it.
  std::string ExpectedText() {
    const fs::path work = dir_ / "work";
    MakeDSF(false);
    Start({QVN_DSFTOOL_STANDIN, "-dsf2text", (work / "+33-089.dsf").string(), (work / "expected.txt").string()});
    return Read(work / "expected.txt");
  }
  Snapshot Folder(const fs::path& folder) const {
    Snapshot s;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      s[fs::relative(e.path(), dir_).string()] = e.is_regular_file() ? Read(e.path()) : "<folder>";
    return s;
  }
  Snapshot Scenery() const { return Folder(dir_ / "scenery"); }
  Snapshot Temporary() const { return Folder(dir_ / "tmp"); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> v;
    for (std::size_t i = 0; i < tile_.Lines.size(); ++i) v.emplace_back(tile_.Lines[i]);
    return v;
  }
  // The commands started, with the run's work folder written "<work>".
  std::vector<std::string> Started() const {
    const std::string prefix = (dir_ / "tmp" / "quorvane-+33-089.dsf.work-").string();
    std::vector<std::string> out;
    for (std::string command : tool_.started) {
      for (std::size_t at = command.find(prefix); at != std::string::npos; at = command.find(prefix, at))
        command.replace(at, prefix.size() + 6, "<work>");
      out.push_back(command);
    }
    return out;
  }
  std::string DSFTool() const { return "\"" + std::string(QVN_DSFTOOL_STANDIN) + "\""; }

  fs::path dir_;
  std::string source_;
  LogRecorder host_;
  RunFlags flags_;
  qvn::Run run_{host_, flags_};
  RecordingTool tool_;
  TileMesh tile_;
};

TEST_F(SourceDSFTest, UnpackedSourceIsConvertedInAWorkFolderOfTheRunsOwn) {
  const std::string expected = ExpectedText();
  Write(source_, MakeDSF(false));
  const Snapshot before = Scenery();
  run_.DSFIndex = 0;
  ReadSourceDSF(run_, tile_);
  EXPECT_EQ(Started(), (std::vector<std::string>{DSFTool() + " -dsf2text \"" + source_ + "\" \"<work>/+33-089.dsf.txt\""}));
  EXPECT_EQ(host_.lines, (std::vector<std::string>{"Converting original DSF 1 [status]", "Reading DSF 1 [status]"}));
  EXPECT_EQ(tile_.Lines.Buffer().substr(tile_.Lines.Offset(6)), expected.substr(expected.find("\n\n# pool") + 2));
  EXPECT_EQ(Lines().back(), "# Result code: 0");
  EXPECT_EQ(Scenery(), before);
  // The work folder and its text stay until ReleaseTileTables, which must remove both.
  EXPECT_EQ(Temporary().size(), 2u);  // the work folder and its text, until the tile is done
  tile_.ReleaseTileTables();
  EXPECT_TRUE(Temporary().empty());
}

TEST_F(SourceDSFTest, PackedSourceIsUnpackedWhereItLiesAndLeftAsItWas) {
  const std::string expected = ExpectedText();
  Write(source_, MakeDSF(true));
  // A file of the user's named like the archive must survive untouched.
  Write(source_ + ".7z", "the user's own file");
  const Snapshot before = Scenery();
  // The system's paths may use backslashes; the host path uses "/".
  std::string windowsStyle = source_;
  // Only the last separator becomes a backslash; the commands must still name the source with "/".
  windowsStyle.replace(windowsStyle.rfind('/'), 1, "\\");
  run_.tiles.DSFPaths = {windowsStyle};
  ReadSourceDSF(run_, tile_);
  EXPECT_EQ(Started(), (std::vector<std::string>{
                           "\"7za\" e \"-o<work>\" \"" + source_ + "\"",
                           DSFTool() + " -dsf2text \"<work>/+33-089.dsf\" \"<work>/+33-089.dsf.txt\""}));
  EXPECT_EQ(Lines().back(), "# Result code: 0");
  EXPECT_EQ(Lines().size(), DSFLines(expected).size());
  EXPECT_EQ(Scenery(), before);  // nothing renamed, added or deleted beside the source
  tile_.ReleaseTileTables();
  EXPECT_TRUE(Temporary().empty());
}

// A text beside the source that ends with "# Result code: 0" is read as is. The source is not even
// a DSF, so any conversion would fail. CR LF, lone CR and LF all end lines, and the text file is
// removed after reading.
TEST_F(SourceDSFTest, CompleteTextBesideTheSourceIsReadWithoutStartingATool) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"I\r\nBEGIN_PATCH 1 0 -1 1 5\r\n\r\n# Result code: 0\r\n", {"I", "BEGIN_PATCH 1 0 -1 1 5", "", "# Result code: 0"}},
      {"a\rb\r\n c \n# Result code: 0", {"a", "b", " c ", "# Result code: 0"}},
  };
  Write(source_, "not even a DSF");
  for (const Case& c : cases) {
    Write(source_ + ".txt", c.text);
    host_.lines.clear();
    ReadSourceDSF(run_, tile_);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(host_.lines, std::vector<std::string>{"Reading DSF 1 [status]"});
    EXPECT_FALSE(fs::exists(source_ + ".txt"));
  }
  EXPECT_TRUE(tool_.started.empty());
}

TEST_F(SourceDSFTest, IncompleteTextBesideTheSourceIsLeftAloneAndTheDSFConvertedAgain) {
  // The texts are empty, lack the result line, carry a nonzero code, or have the result line
  // before other text. Each must be rejected.
  const char* texts[] = {"", "I\n800\nBEGIN_PATCH 1 0 -1 1 5\n", "I\n# Result code: 3\n", "# Result code: 0\nmore\n"};
  Write(source_, MakeDSF(true));
  for (bool debug : {false, true}) {
    flags_.DebugOutput = debug;
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(text) + (debug ? " (debug)" : ""));
      Write(source_ + ".txt", text);
      const Snapshot before = Scenery();
      host_.lines.clear();
      ReadSourceDSF(run_, tile_);
      EXPECT_EQ(host_.lines, (std::vector<std::string>{
                                 "Ignoring the incomplete DSF text " + source_ + ".txt: converting the DSF again",
                                 "Converting original DSF 1 [status]", "Reading DSF 1 [status]"}));
      EXPECT_EQ(Lines().back(), "# Result code: 0");
      // The rejected text stays in place, as the snapshot includes it.
      EXPECT_EQ(Scenery(), before);
    }
  }
}

// In debug runs the text is kept beside the source as source.txt, with the raster copied to
// source.txt.elevation.raw. RASTER_DATA is rewritten to name that copy. A later read then uses
// both without starting a tool, and leaves no work folder.
TEST_F(SourceDSFTest, DebugOutputKeepsTheTextWithItsRasterAndTheNextReadConvertsNothing) {
  const std::string samples("\x01\x00\x02\x00\x03\x00\x04\x00", 8);
  Write(dir_ / "work" / "samples.raw", samples);
  Write(source_, MakeDSF(true, TextWithRaster((dir_ / "work" / "samples.raw").string())));
  flags_.DebugOutput = true;
  ReadSourceDSF(run_, tile_);
  ASSERT_EQ(Lines().back(), "# Result code: 0");
  // The kept text names the raster kept beside it, not the work folder's, which goes.
  const std::string kept = Read(source_ + ".txt");
  EXPECT_NE(kept.find("offset=0.0 " + source_ + ".txt.elevation.raw\n"), std::string::npos) << kept;
  EXPECT_EQ(Read(source_ + ".txt.elevation.raw"), samples);
  EXPECT_EQ(Read(tile_.ElevationRasterPath), samples);
  tile_.ReleaseTileTables();

  tool_.started.clear();
  host_.lines.clear();
  TileMesh second;
  ReadSourceDSF(run_, second);
  EXPECT_TRUE(tool_.started.empty());
  EXPECT_EQ(host_.lines, std::vector<std::string>{"Reading DSF 1 [status]"});
  EXPECT_EQ(second.Lines.Buffer(), kept);
  EXPECT_EQ(second.ElevationRasterPath, source_ + ".txt.elevation.raw");
  EXPECT_TRUE(Temporary().empty());
}

// Every failure ends the run, names the DSF in the log, and leaves the source folder as
// it was and no work folder behind.
TEST_F(SourceDSFTest, SourceFolderIsUntouchedWhenAToolFails) {
  struct Case {
    const char* name;
    bool packed;
    std::string dsfTool, sevenZip;
    const char* failEnv;
    const char* resultCodeEnv;
    bool logsConversionError;
  } cases[] = {
      {"DSFTool cannot start", true, "/nonexistent/DSFTool", "7za", nullptr, nullptr, false},
      {"DSFTool cannot start, unpacked", false, "/nonexistent/DSFTool", "7za", nullptr, nullptr, false},
      {"7-Zip cannot start", true, QVN_DSFTOOL_STANDIN, "qvn-no-such-7za", nullptr, nullptr, false},
      {"DSFTool exits 3", true, QVN_DSFTOOL_STANDIN, "7za", "-dsf2text", nullptr, true},
      {"DSFTool exits 3, unpacked", false, QVN_DSFTOOL_STANDIN, "7za", "-dsf2text", nullptr, true},
      {"Result code 1", true, QVN_DSFTOOL_STANDIN, "7za", nullptr, "1", true},
      {"Result code 1, unpacked", false, QVN_DSFTOOL_STANDIN, "7za", nullptr, "1", true},
      {"DSFTool writes no text", true, "/bin/true", "7za", nullptr, nullptr, true},
      {"7-Zip fails", true, QVN_DSFTOOL_STANDIN, "/bin/false", nullptr, nullptr, true},
  };
  const std::string packedBytes = MakeDSF(true);
  const std::string plainBytes = MakeDSF(false);
  for (bool debug : {false, true}) {
    flags_.DebugOutput = debug;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (debug ? " (debug)" : ""));
      Write(source_, c.packed ? packedBytes : plainBytes);
      const Snapshot before = Scenery();
      run_.paths.DSFToolPath = c.dsfTool;
      run_.paths.SevenZipPath = c.sevenZip;
      if (c.failEnv) ::setenv("QVN_DSFTOOL_FAIL", c.failEnv, 1);
      if (c.resultCodeEnv) ::setenv("QVN_DSFTOOL_RESULT_CODE", c.resultCodeEnv, 1);
      host_.lines.clear();
      EXPECT_THROW(ReadSourceDSF(run_, tile_), RunError);
      ::unsetenv("QVN_DSFTOOL_FAIL");
      ::unsetenv("QVN_DSFTOOL_RESULT_CODE");
      EXPECT_EQ(Scenery(), before);
      EXPECT_TRUE(Temporary().empty());
      ASSERT_FALSE(host_.lines.empty());
      EXPECT_EQ(host_.lines.front(), "Converting original DSF 1 [status]");
      // Cases where a tool cannot start end without this final line.
      if (c.logsConversionError) {
        EXPECT_EQ(host_.lines.back(), "  An error occurred while converting original DSF " + source_ + " [status]");
      }
    }
  }
}

// Only work folders of this tile with a six-character suffix are removed. Another tile's folder
// and one with a longer suffix stay. A WorkFolder still held for this tile also survives the read.
TEST_F(SourceDSFTest, WorkFoldersOfAKilledRunAreRemovedAtTheTilesNextStart) {
  Write(source_, MakeDSF(false));
  const fs::path leftover = dir_ / "tmp" / "quorvane-+33-089.dsf.work-Ab12Cd";
  const fs::path otherTile = dir_ / "tmp" / "quorvane-+34-089.dsf.work-Ab12Cd";
  const fs::path notOurs = dir_ / "tmp" / "quorvane-+33-089.dsf.work-toolong";
  for (const fs::path& p : {leftover, otherTile, notOurs}) {
    fs::create_directories(p);
    Write(p / "+33-089.dsf.txt", "half a text");
  }
  {
    WorkFolder inUse(dir_ / "tmp", "quorvane-+33-089.dsf");  // another run's, still at work
    ReadSourceDSF(run_, tile_);
    EXPECT_TRUE(fs::exists(inUse.Path()));
  }
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(otherTile / "+33-089.dsf.txt"));
  EXPECT_TRUE(fs::exists(notOurs / "+33-089.dsf.txt"));
}

TEST_F(SourceDSFTest, SourceThatCannotBeReadIsAFileError) {
  EXPECT_THROW(ReadSourceDSF(run_, tile_), RunError);  // missing
  Write(source_, "XPL");
  const Snapshot before = Scenery();
  // Neither a missing source nor a three-byte file starts a tool or changes the folder.
  EXPECT_THROW(ReadSourceDSF(run_, tile_), RunError);  // fewer than four bytes
  EXPECT_EQ(Scenery(), before);
  EXPECT_TRUE(tool_.started.empty());
}

TEST_F(SourceDSFTest, BareFileNameIsReadFromTheCurrentFolder) {
  Write(source_, MakeDSF(true));
  const Snapshot before = Scenery();
  const fs::path cwd = fs::current_path();
  fs::current_path(fs::path(source_).parent_path());
  run_.tiles.DSFPaths = {"+33-089.dsf"};
  EXPECT_NO_THROW(ReadSourceDSF(run_, tile_));
  // The working folder is restored before any ASSERT could return early and leave it changed.
  fs::current_path(cwd);
  ASSERT_FALSE(tool_.started.empty());
  EXPECT_EQ(Started().front(), "\"7za\" e \"-o<work>\" \"+33-089.dsf\"");
  EXPECT_EQ(Lines().back(), "# Result code: 0");
  EXPECT_EQ(Scenery(), before);
}

TEST(TerrainDefCount, CountsTheLinesTheWalkVisits) {
  TileMesh tile;
  StartTerrainDefCount(tile);
  for (std::size_t i : {5u, 6u, 7u}) CountTerrainDef(tile, i);
  FinishTerrainDefCount(tile);
  EXPECT_EQ(tile.TerrainDefCount, 4);
  EXPECT_EQ(tile.TerrainDefEndLine, 8);
  StartTerrainDefCount(tile);
  FinishTerrainDefCount(tile);
  EXPECT_EQ(tile.TerrainDefCount, 1);
  EXPECT_EQ(tile.TerrainDefEndLine, 1);
  EXPECT_TRUE(IsTerrainDefLine("  terrain_def lib/a.ter"));
  EXPECT_FALSE(IsTerrainDefLine("TERRAIN DEF"));
  EXPECT_EQ(PatchTerrainIndex("  begin_patch   00  0.0 -1.0   2 5"), "00");
  EXPECT_EQ(PatchFlagsWord("  begin_patch   00  0.0 -1.0   2 5"), "2");
  EXPECT_EQ(PrimitiveTypeOf("begin_primitive 2"), 2);
  EXPECT_EQ(PrimitiveTypeOf("BEGIN_PRIMITIVE  1"), -1);
}

}  // namespace
}  // namespace qvn
