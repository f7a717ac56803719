#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "params/run_error.h"
#include "process/tool_commands.h"
#include "process/tool_process.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;

class ToolProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qvn_toolprocess_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Out() const { return (dir_ / "out.txt").string(); }
  std::string ReadOut() const {
    std::ifstream in(Out(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs a small shell script as the test program; $0 is the output file.
  int RunScript(const std::string& script, std::vector<std::string> args = {}) {
    std::vector<std::string> argv = {"/bin/sh", "-c", script, Out()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto process = MakeToolProcess();
    process->SetCommandLine(argv);
    process->Execute();
    return process->ExitStatus();
  }

  fs::path dir_;
};

TEST_F(ToolProcessTest, ArgumentsWithBlanksQuotesAndDashesArriveIntact) {
  const std::vector<std::string> args = {"a b", "\"q\" 'r'", "-x", "", "$HOME;rm -rf", "c:\\x\\", "*"};
  EXPECT_EQ(RunScript("for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$0\"", args), 0);
  EXPECT_EQ(ReadOut(), "[a b]\n[\"q\" 'r']\n[-x]\n[]\n[$HOME;rm -rf]\n[c:\\x\\]\n[*]\n");
}

TEST_F(ToolProcessTest, ReportsExitStatusAndDeathBySignal) {
  EXPECT_EQ(RunScript("exit 0"), 0);
  EXPECT_EQ(RunScript("exit 7"), 7);
  EXPECT_EQ(RunScript("exit 255"), 255);
  // A signal the worker blocks or ignores still reaches the tool with its default action.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  struct sigaction ignore {}, oldInt {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  const int term = RunScript("kill -TERM $$; exit 0");
  const int intr = RunScript("kill -INT $$; exit 0");
  sigaction(SIGINT, &oldInt, nullptr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  EXPECT_EQ(term, -SIGTERM);
  EXPECT_EQ(intr, -SIGINT);
}

TEST_F(ToolProcessTest, StandardStreamsAreTheNullDeviceAndNoOtherDescriptorIsInherited) {
  const int leaked = ::open("/dev/null", O_RDONLY);  // no O_CLOEXEC on purpose
  ASSERT_GE(leaked, 3);
  // Only builtins and command substitutions, which leave the shell's own descriptors alone.
  EXPECT_EQ(RunScript("if [ -e /proc/$$/fd/$1 ]; then l=inherited; else l=closed; fi; "
                      "r0=$(readlink /proc/$$/fd/0); r1=$(readlink /proc/$$/fd/1); r2=$(readlink /proc/$$/fd/2); "
                      "c=$(cat); printf '%s %s %s %s [%s]' \"$r0\" \"$r1\" \"$r2\" \"$l\" \"$c\" > \"$0\"",
                      {std::to_string(leaked)}),
            0);
  ::close(leaked);
  EXPECT_EQ(ReadOut(), "/dev/null /dev/null /dev/null closed []");
}

TEST_F(ToolProcessTest, ProgramThatCannotStartRaisesRunErrorNamingIt) {
  const std::string notExecutable = (dir_ / "plain.txt").string();
  std::ofstream(notExecutable) << "x";
  for (const std::string& program : {std::string("qvn-no-such-program-7f3a"), (dir_ / "missing").string(),
                                     notExecutable, dir_.string(), std::string()}) {
    auto process = MakeToolProcess();
    process->SetCommandLine({program, "-dsf2text"});
    try {
      process->Execute();
      ADD_FAILURE() << "started " << program;
    } catch (const RunError& e) {
      EXPECT_NE(std::string(e.what()).find(program), std::string::npos) << e.what();
    }
  }
}

TEST_F(ToolProcessTest, ProgramWithoutSlashIsSearchedOnThePath) {
  auto process = MakeToolProcess();
  process->SetCommandLine({"sh", "-c", "exit 3"});
  process->Execute();
  EXPECT_EQ(process->ExitStatus(), 3);
  process->SetCommandLine({"true"});
  process->Execute();
  EXPECT_EQ(process->ExitStatus(), 0);
}

TEST(ToolCommands, CommandLinesQuoteEveryPathAndKeepEachPathOneWord) {
  struct Case {
    std::vector<std::string> argv;
    const char* text;
  } cases[] = {
      {DSFToTextCommand("/opt/x plane/DSFTool", "/s/+30-090/+33-089.dsf", "/s/+30-090/+33-089.dsf.txt"),
       R"("/opt/x plane/DSFTool" -dsf2text "/s/+30-090/+33-089.dsf" "/s/+30-090/+33-089.dsf.txt")"},
      {TextToDSFCommand("DSFTool", "/a/b.newdsf.txt", "/a/b.dsf"),
       R"("DSFTool" -text2dsf "/a/b.newdsf.txt" "/a/b.dsf")"},
      {UnpackArchiveCommand("7za", FolderOfPath("/s/+30-090/+33-089.dsf"), "/s/+30-090/+33-089.dsf.7z"),
       R"("7za" e "-o/s/+30-090" "/s/+30-090/+33-089.dsf.7z")"},
      {PackArchiveCommand("/usr/bin/7za", FolderOfPath("/t/+30-090/+33-089.dsf"), "/t/+30-090/+33-089.dsf.7z",
                          "/t/+30-090/+33-089.dsf"),
       R"("/usr/bin/7za" a "-o/t/+30-090" "/t/+30-090/+33-089.dsf.7z" "/t/+30-090/+33-089.dsf")"},
      // A bare file name unpacks into "." rather than an empty folder word.
      {UnpackArchiveCommand("7za", FolderOfPath("+33-089.dsf"), "+33-089.dsf.7z"),
       R"("7za" e "-o." "+33-089.dsf.7z")"},
      // A relative path with a leading dash or "@" cannot be read as a switch or a list file.
      {DSFToTextCommand("DSFTool", "-", "@x.txt"), R"("DSFTool" -dsf2text "./-" "./@x.txt")"},
      {UnpackArchiveCommand("7za", ".", "-ao.7z"), R"("7za" e "-o." "./-ao.7z")"},
      // Quotes and backslashes inside a word are escaped so the text splits back the same.
      {{"p", "a b", "q\"r", "c:\\x\\", "d\\\"e"}, R"("p" "a b" "q\"r" "c:\x\\" "d\\\"e")"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedCommandLine(c.argv), c.text);
  EXPECT_EQ(UnpackArchiveCommand("7za", "/s/d", "/s/d/x.dsf.7z").size(), 4u);
  EXPECT_EQ(FolderOfPath("/x.dsf"), "/");
  EXPECT_EQ(FolderOfPath("a//b.dsf"), "a");

  auto process = MakeToolProcess();
  process->SetCommandLine(cases[0].argv);
  EXPECT_EQ(process->CommandLineText(), cases[0].text);
}

}  // namespace
}  // namespace qvn
