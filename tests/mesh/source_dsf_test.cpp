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

namespace qvn {
namespace {

namespace fs = std::filesystem;

class LogRecorder : public RunHost {
 public:
  void LogLine(const std::string& text, bool showAsStatus) override {
    lines.push_back(text + (showAsStatus ? " [status]" : ""));
  }
  void SetProgress(int, int, int) override {}
  void StepProgress() override {}
  bool RunValidation(JobParameters&, ToolPaths&) override { return true; }
  void LoadBatchJob(const std::string&) override {}
  std::vector<std::string> lines;
};

// The run's process object, noting each command line it starts.
class RecordingTool : public ToolProcess {
 public:
  void SetCommandLine(std::vector<std::string> argv) override { real_->SetCommandLine(std::move(argv)); }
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

const std::string kText =
    "A\n800\nDSF2TEXT\n\nPROPERTY sim/west -89\nPROPERTY sim/east -88\nPROPERTY sim/north 34\n"
    "PROPERTY sim/south 33\nHEIGHTS 1.0 -32768.0\nTERRAIN_DEF terrain_Water\nTERRAIN_DEF lib/a.ter\n"
    "BEGIN_PATCH 1 0.0 -1.0 1 5\nBEGIN_PRIMITIVE 1\nPATCH_VERTEX -88.5 33.5 -32768 0 0\n"
    "PATCH_VERTEX -88.4 33.5 100.5 0.1 -0.2\nPATCH_VERTEX -88.5 33.6 12 0 1\nEND_PRIMITIVE\nEND_PATCH\n";

using Snapshot = std::map<std::string, std::string>;

class SourceDSFTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qvn_sourcedsf_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scenery" / "+30-090");
    fs::create_directories(dir_ / "work");
    source_ = (dir_ / "scenery" / "+30-090" / "+33-089.dsf").string();
    run_.paths.DSFToolPath = QVN_DSFTOOL_STANDIN;
    run_.paths.SevenZipPath = "7za";
    run_.tiles.DSFPaths = {source_};
    run_.toolProcess = &tool_;
  }
  void TearDown() override {
    ::unsetenv("QVN_DSFTOOL_FAIL");
    ::unsetenv("QVN_DSFTOOL_RESULT_CODE");
    fs::remove_all(dir_);
  }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const fs::path& p, const std::string& content) { std::ofstream(p, std::ios::binary) << content; }
  static void Start(const std::vector<std::string>& argv) {
    auto p = MakeToolProcess();
    p->SetCommandLine(argv);
    p->Execute();
    ASSERT_EQ(p->ExitStatus(), 0) << p->CommandLineText();
  }
  // The stand-in's DSF of kText; packed, it is a 7-Zip archive holding it under the tile's name.
  std::string MakeDSF(bool packed) {
    const fs::path work = dir_ / "work";
    Write(work / "in.txt", kText);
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
  Snapshot Folder() const {
    Snapshot s;
    for (const auto& e : fs::recursive_directory_iterator(dir_ / "scenery"))
      s[fs::relative(e.path(), dir_).string()] = e.is_regular_file() ? Read(e.path()) : "<folder>";
    return s;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> v;
    for (std::size_t i = 0; i < tile_.Lines.size(); ++i) v.emplace_back(tile_.Lines[i]);
    return v;
  }

  fs::path dir_;
  std::string source_;
  LogRecorder host_;
  RunFlags flags_;
  qvn::Run run_{host_, flags_};
  RecordingTool tool_;
  TileMesh tile_;
};

TEST_F(SourceDSFTest, UnpackedSourceIsConvertedOnceReadAndItsTextDeleted) {
  const std::string expected = ExpectedText();
  Write(source_, MakeDSF(false));
  const Snapshot before = Folder();
  run_.DSFIndex = 0;
  ReadSourceDSF(run_, tile_);
  EXPECT_EQ(tool_.started, (std::vector<std::string>{"\"" + std::string(QVN_DSFTOOL_STANDIN) + "\" -dsf2text \"" +
                                                     source_ + "\" \"" + source_ + ".txt\""}));
  EXPECT_EQ(host_.lines, (std::vector<std::string>{"Converting original DSF 1 [status]", "Reading DSF 1 [status]"}));
  EXPECT_EQ(tile_.Lines.Buffer().substr(tile_.Lines.Offset(6)), expected.substr(expected.find("\n\n# pool") + 2));
  EXPECT_EQ(Lines().back(), "# Result code: 0");
  EXPECT_EQ(Folder(), before);
}

TEST_F(SourceDSFTest, PackedSourceIsUnpackedConvertedAndLeftAsItWas) {
  const std::string expected = ExpectedText();
  Write(source_, MakeDSF(true));
  const Snapshot before = Folder();
  // The system's paths may use backslashes; the host path uses "/".
  std::string windowsStyle = source_;
  windowsStyle.replace(windowsStyle.rfind('/'), 1, "\\");
  run_.tiles.DSFPaths = {windowsStyle};
  ReadSourceDSF(run_, tile_);
  const std::string folder = (dir_ / "scenery" / "+30-090").string();
  EXPECT_EQ(tool_.started,
            (std::vector<std::string>{"\"7za\" e \"-o" + folder + "\" \"" + source_ + ".7z\"",
                                      "\"" + std::string(QVN_DSFTOOL_STANDIN) + "\" -dsf2text \"" + source_ + "\" \"" +
                                          source_ + ".txt\""}));
  EXPECT_EQ(Lines().back(), "# Result code: 0");
  EXPECT_EQ(Lines().size(), DSFLines(expected).size());
  EXPECT_EQ(Folder(), before);  // the archive under its own name, no ".7z", no copy, no text
}

TEST_F(SourceDSFTest, ExistingTextIsReadWithoutStartingATool) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"I\r\nBEGIN_PATCH 1 0 -1 1 5\r\n\r\n# Result code: 0\r\n", {"I", "BEGIN_PATCH 1 0 -1 1 5", "", "# Result code: 0"}},
      {"a\rb\r\n c \nlast", {"a", "b", " c ", "last"}},
      {"", {}},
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

TEST_F(SourceDSFTest, DebugOutputKeepsTheTextAndTheNextReadConvertsNothing) {
  flags_.DebugOutput = true;
  Write(source_, MakeDSF(true));
  ReadSourceDSF(run_, tile_);
  const std::vector<std::string> first = Lines();
  ASSERT_TRUE(fs::exists(source_ + ".txt"));
  tool_.started.clear();
  host_.lines.clear();
  TileMesh second;
  ReadSourceDSF(run_, second);
  EXPECT_TRUE(tool_.started.empty());
  EXPECT_EQ(host_.lines, std::vector<std::string>{"Reading DSF 1 [status]"});
  EXPECT_EQ(second.Lines.Buffer(), tile_.Lines.Buffer());
}

// Every failure ends the run, names the DSF in the log, and leaves the folder as it was.
TEST_F(SourceDSFTest, PackedSourceIsRestoredWhenAToolFails) {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(source_, c.packed ? packedBytes : plainBytes);
    const Snapshot before = Folder();
    run_.paths.DSFToolPath = c.dsfTool;
    run_.paths.SevenZipPath = c.sevenZip;
    if (c.failEnv) ::setenv("QVN_DSFTOOL_FAIL", c.failEnv, 1);
    if (c.resultCodeEnv) ::setenv("QVN_DSFTOOL_RESULT_CODE", c.resultCodeEnv, 1);
    host_.lines.clear();
    EXPECT_THROW(ReadSourceDSF(run_, tile_), RunError);
    ::unsetenv("QVN_DSFTOOL_FAIL");
    ::unsetenv("QVN_DSFTOOL_RESULT_CODE");
    EXPECT_EQ(Folder(), before);
    ASSERT_FALSE(host_.lines.empty());
    EXPECT_EQ(host_.lines.front(), "Converting original DSF 1 [status]");
    if (c.logsConversionError) {
      EXPECT_EQ(host_.lines.back(), "  An error occurred while converting original DSF " + source_ + " [status]");
    }
  }
}

TEST_F(SourceDSFTest, FileAtTheArchiveNameIsNeverOverwritten) {
  Write(source_, MakeDSF(true));
  Write(source_ + ".7z", "the user's own file");
  const Snapshot before = Folder();
  // DSFTool is handed the archive itself; the stand-in cannot read it, so the run fails.
  EXPECT_THROW(ReadSourceDSF(run_, tile_), RunError);
  EXPECT_EQ(Folder(), before);
  ASSERT_EQ(tool_.started.size(), 1u);
  EXPECT_EQ(tool_.started.front().find("7za"), std::string::npos);
  EXPECT_EQ(host_.lines.back(), "  An error occurred while converting original DSF " + source_ + " [status]");
}

TEST_F(SourceDSFTest, SourceThatCannotBeReadIsAFileError) {
  EXPECT_THROW(ReadSourceDSF(run_, tile_), RunError);  // missing
  Write(source_, "XPL");
  const Snapshot before = Folder();
  EXPECT_THROW(ReadSourceDSF(run_, tile_), RunError);  // fewer than four bytes
  EXPECT_EQ(Folder(), before);
  EXPECT_TRUE(tool_.started.empty());
}

TEST_F(SourceDSFTest, BareFileNameUnpacksIntoTheCurrentFolder) {
  Write(source_, MakeDSF(true));
  const Snapshot before = Folder();
  const fs::path cwd = fs::current_path();
  fs::current_path(fs::path(source_).parent_path());
  run_.tiles.DSFPaths = {"+33-089.dsf"};
  EXPECT_NO_THROW(ReadSourceDSF(run_, tile_));
  fs::current_path(cwd);
  ASSERT_FALSE(tool_.started.empty());
  EXPECT_EQ(tool_.started.front(), "\"7za\" e \"-o.\" \"+33-089.dsf.7z\"");
  EXPECT_EQ(Lines().back(), "# Result code: 0");
  EXPECT_EQ(Folder(), before);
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
