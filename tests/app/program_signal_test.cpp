// The program itself, started as a process the way a user or a service manager does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "params/input_file.h"
#include "params/job_parameters.h"
#include "process/tool_process.h"
#include "support/scoped_env.h"

extern char** environ;

namespace qvn::app {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// True while pid runs; a zombie has ended (a container's first process may never reap it).
bool Running(pid_t pid) {
  if (pid <= 0 || ::kill(pid, 0) != 0) return false;
  const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

// Starts the program with args, the offscreen platform and its output in logFile.
pid_t StartProgram(const std::vector<std::string>& args, const fs::path& logFile) {
  std::vector<std::string> words = {QVN_PROGRAM};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.emplace_back(*e);
  }
  env.emplace_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// A batch file in dir whose one job is an X-Plane 11 run of one image in tile +33-089.
fs::path WriteBatch(const fs::path& dir, const std::string& method, const ToolPaths& paths) {
  JobParameters params;
  params.Scenery = "KSIG";
  params.LonImages = "1";
  params.LatImages = "1";
  params.LonWest = "-88.75";
  params.LonEast = "-88.5";
  params.LatSouth = "33.25";
  params.LatNorth = "33.5";
  params.Version = "11";
  params.Method = method;
  const fs::path input = dir / "job.txt";
  WriteText(input, InputFileText(params, paths));
  const fs::path batch = dir / "batch.txt";
  WriteText(batch, input.string() + "\n");
  return batch;
}

// Kills whatever a failed test leaves running.
struct Leftovers {
  pid_t program = -1;
  pid_t tool = -1;
  ~Leftovers() {
    if (Running(tool)) ::kill(tool, SIGKILL);
    if (program > 0 && ::kill(program, SIGKILL) == 0) ::waitpid(program, nullptr, 0);
  }
};

// A batch whose one job is a method-2 run on an X-Plane 11 tree; its DSFTool writes its
// pid and hangs in the tile's first conversion.
TEST(Program, SigtermWhileAToolRunsEndsToolAndProgramAndLeavesNoWorkText) {
  App();
  TempDir dir;
  const fs::path xplane = dir.path() / "X-Plane 11";
  fs::create_directories(xplane / "Custom Scenery");
  const fs::path pidFile = dir.path() / "tool.pid";
  const fs::path tool = dir.path() / "hanging-dsftool";
  WriteText(tool, "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nexec sleep 60\n");
  fs::permissions(tool, fs::perms::owner_all);
  const fs::path batch = WriteBatch(dir.path(), "(2) Draped Poly", ToolPaths{xplane.string(), tool.string(), tool.string()});
  const fs::path log = dir.path() / "program.log";

  Leftovers running;
  running.program = StartProgram({"-b", batch.string()}, log);
  ASSERT_GT(running.program, 0);
  int status = 0;
  bool endedEarly = false;
  ASSERT_TRUE(WaitUntil(
      [&] {
        endedEarly = ::waitpid(running.program, &status, WNOHANG) == running.program;
        return endedEarly || PidInFile(pidFile) > 0;
      },
      30000))
      << "the tool never started; program output:\n"
      << ReadText(log);
  ASSERT_FALSE(endedEarly) << "status " << status << "; program output:\n" << ReadText(log);
  running.tool = PidInFile(pidFile);
  ASSERT_EQ(::kill(running.program, SIGTERM), 0);
  ASSERT_TRUE(WaitUntil([&] { return ::waitpid(running.program, &status, WNOHANG) == running.program; }))
      << "the program did not end; its output:\n"
      << ReadText(log);
  running.program = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_FALSE(Running(running.tool)) << "the tool outlived the program";
  // Neither the tile's work text nor anything else the stopped step began is left.
  std::vector<std::string> workFiles;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    const bool inNavData = entry.path().string().find("/Earth nav data/") != std::string::npos;
    if (entry.is_regular_file() && (inNavData || name.ends_with(".newdsf.txt")))
      workFiles.push_back(entry.path());
  }
  EXPECT_EQ(workFiles, std::vector<std::string>{});
}

// Every file below folder with its bytes.
std::vector<std::pair<std::string, std::string>> Contents(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
    files.emplace_back(fs::relative(e.path(), folder).string(), e.is_regular_file() ? ReadText(e.path()) : "<folder>");
  std::sort(files.begin(), files.end());
  return files;
}

void Convert(const std::vector<std::string>& argv) {
  auto tool = MakeToolProcess();
  tool->SetCommandLine(argv);
  tool->Execute();
  ASSERT_EQ(tool->ExitStatus(), 0) << tool->CommandLineText();
}

// A method-1 batch job on an X-Plane 11 tree whose default DSF is packed; the converter
// hangs reading it, and the program is killed outright: no handler runs, nothing is
// cleaned up, and still the default scenery is as it was.
TEST(Program, KillWhileReadingAPackedDefaultDSFLeavesTheDefaultSceneryAsItWas) {
  App();
  TempDir dir;
  const fs::path xplane = dir.path() / "X-Plane 11";
  const fs::path scenery = xplane / "Global Scenery";
  const fs::path source = scenery / "X-Plane 11 Global Scenery" / "Earth nav data" / "+30-090";
  fs::create_directories(xplane / "Custom Scenery");
  fs::create_directories(source);
  fs::create_directories(dir.path() / "tmp");
  WriteText(dir.path() / "source.txt",
            "A\n800\nDSF2TEXT\nPROPERTY sim/west -89\nPROPERTY sim/east -88\nPROPERTY sim/north 34\n"
            "PROPERTY sim/south 33\nHEIGHTS 1.0 -32768.0\nTERRAIN_DEF terrain_Water\nTERRAIN_DEF lib/a.ter\n"
            "BEGIN_PATCH 1 0.0 -1.0 1 5\nBEGIN_PRIMITIVE 0\nPATCH_VERTEX -88.7 33.3 10 0 0\n"
            "PATCH_VERTEX -88.6 33.3 10 0 0\nPATCH_VERTEX -88.7 33.4 10 0 0\nEND_PRIMITIVE\nEND_PATCH\n");
  Convert({QVN_DSFTOOL_STANDIN, "-text2dsf", (dir.path() / "source.txt").string(), (dir.path() / "+33-089.dsf").string()});
  Convert({"7za", "a", (dir.path() / "packed.7z").string(), (dir.path() / "+33-089.dsf").string()});
  fs::rename(dir.path() / "packed.7z", source / "+33-089.dsf");
  const auto before = Contents(scenery);

  const fs::path batch =
      WriteBatch(dir.path(), "(1) New mesh", ToolPaths{xplane.string(), QVN_DSFTOOL_STANDIN, "/usr/bin/7za"});
  const fs::path pidFile = dir.path() / "tool.pid";
  test::ScopedEnv hang("QVN_DSFTOOL_FAULT", "hang:-dsf2text");
  test::ScopedEnv pid("QVN_DSFTOOL_PIDFILE", pidFile.string());
  test::ScopedEnv work("TMPDIR", (dir.path() / "tmp").string());
  const fs::path log = dir.path() / "program.log";

  Leftovers running;
  running.program = StartProgram({"-b", batch.string()}, log);
  ASSERT_GT(running.program, 0);
  ASSERT_TRUE(WaitUntil([&] { return PidInFile(pidFile) > 0; }, 30000))
      << "the converter never started; program output:\n"
      << ReadText(log);
  running.tool = PidInFile(pidFile);
  ASSERT_EQ(::kill(running.program, SIGKILL), 0);
  ASSERT_EQ(::waitpid(running.program, nullptr, 0), running.program);
  running.program = -1;

  EXPECT_EQ(Contents(scenery), before);
}

}  // namespace
}  // namespace qvn::app
