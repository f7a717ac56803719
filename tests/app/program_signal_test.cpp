// The program itself, started as a process the way a user or a service manager does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "params/input_file.h"
#include "params/job_parameters.h"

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
  JobParameters params;
  params.Scenery = "KSIG";
  params.LonImages = "1";
  params.LatImages = "1";
  params.LonWest = "-88.75";
  params.LonEast = "-88.5";
  params.LatSouth = "33.25";
  params.LatNorth = "33.5";
  params.Method = "(2) Draped Poly";
  const fs::path input = dir.path() / "job.txt";
  WriteText(input, InputFileText(params, ToolPaths{xplane.string(), tool.string(), tool.string()}));
  const fs::path batch = dir.path() / "batch.txt";
  WriteText(batch, input.string() + "\n");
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

}  // namespace
}  // namespace qvn::app
