#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "params/run_error.h"
#include "process/posix_tool_process.h"
#include "process/tool_commands.h"
#include "process/tool_process.h"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool WaitFor(const std::function<bool()>& pred,
             std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto end = Clock::now() + timeout;
  while (!pred()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The pid a tool wrote to file, once the whole line is there; 0 before.
pid_t ReadPid(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!std::getline(in, line) || in.eof()) return 0;
  return static_cast<pid_t>(std::stol(line));
}

// Members of process group pgid that still run. A zombie has ended; whoever adopted it
// reaps it, and a container's first process may never do so.
int RunningInGroup(pid_t pgid) {
  int running = 0;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    // "pid (name) state ppid pgrp ...", and the name may hold blanks and parentheses.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    char state = 0;
    long ppid = 0, pgrp = 0;
    if (fields >> state >> ppid >> pgrp && pgrp == pgid && state != 'Z') ++running;
  }
  return running;
}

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

// Each script writes its pid to $1 and then hangs, unless it is never stopped.
TEST_F(ToolProcessTest, StopFlagEndsTheToolAndEverythingItStarted) {
  enum class Stop { Never, BeforeStart, OnceStarted };
  struct Case {
    const char* name;
    const char* script;
    Stop stop;
    bool killedAfterGrace;  // ignores SIGTERM, so only SIGKILL after the grace period ends it
  } cases[] = {
      {"sleeper", "echo $$ > \"$1\"\nexec sleep 30\n", Stop::OnceStarted, false},
      {"ignores TERM", "trap '' TERM\necho $$ > \"$1\"\nexec sleep 30\n", Stop::OnceStarted, true},
      // The tool ends on SIGTERM at once; the child it started ignores it and must not outlive it.
      {"child ignores TERM",
       "sh -c 'trap \"\" TERM; echo $$ > \"$0\"; exec sleep 30' \"$1.child\" &\n"
       "while [ ! -s \"$1.child\" ]; do sleep 0.01; done\necho $$ > \"$1\"\nwait\n",
       Stop::OnceStarted, false},
      {"stopped before start", "echo $$ > \"$1\"\n", Stop::BeforeStart, false},
      {"never stopped", "echo $$ > \"$1\"\nexit 7\n", Stop::Never, false},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path script = dir_ / (std::to_string(++index) + ".sh");
    const fs::path pidFile = dir_ / (std::to_string(index) + ".pid");
    std::ofstream(script) << "#!/bin/sh\n" << c.script;
    fs::permissions(script, fs::perms::owner_all);

    std::atomic<bool> stop{c.stop == Stop::BeforeStart};
    auto process = MakeToolProcess();
    process->SetStopFlag(&stop);
    process->SetCommandLine({script.string(), pidFile.string()});
    Clock::time_point stoppedAt{};
    std::thread stopper;
    if (c.stop == Stop::OnceStarted) {
      stopper = std::thread([&] {
        // Stops even when the pid never comes, so a broken case cannot hang the test.
        WaitFor([&] { return ReadPid(pidFile) > 0; });
        stoppedAt = Clock::now();
        stop = true;
      });
    }
    bool cancelled = false;
    try {
      process->Execute();
    } catch (const RunCancelled&) {
      cancelled = true;
    }
    const Clock::time_point returnedAt = Clock::now();
    if (stopper.joinable()) stopper.join();

    const pid_t pid = ReadPid(pidFile);
    if (c.stop == Stop::BeforeStart) {
      EXPECT_TRUE(cancelled);
      EXPECT_FALSE(fs::exists(pidFile)) << "the tool was started";
      continue;
    }
    ASSERT_GT(pid, 0);
    // Reaped: not even a zombie is left of the tool itself.
    EXPECT_NE(::kill(pid, 0), 0);
    EXPECT_TRUE(WaitFor([&] { return RunningInGroup(pid) == 0; }))
        << "a process of the tool's group still runs";
    if (c.stop == Stop::Never) {
      EXPECT_FALSE(cancelled);
      EXPECT_EQ(process->ExitStatus(), 7);
      continue;
    }
    EXPECT_TRUE(cancelled);
    const auto took = returnedAt - stoppedAt;
    if (c.killedAfterGrace) {
      EXPECT_GE(took, ToolStopGrace);
      EXPECT_LT(took, ToolStopGrace + std::chrono::seconds(8));
    } else {
      // SIGTERM ended it; the kill after the grace period was not needed.
      EXPECT_LT(took, ToolStopGrace);
    }
  }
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
