#include "process/posix_tool_process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "params/run_error.h"

extern char** environ;

namespace qvn {
namespace {

// Owns the spawn attributes and file actions for one start.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attr_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Returns 0 or the error number of the first setting that failed.
  int Prepare() {
    int rc = posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    if (rc == 0) rc = posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
    if (rc == 0) rc = posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
    if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    // The worker may run with signals blocked or handled (Qt): the tool starts clean.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    if (rc == 0) rc = posix_spawnattr_setsigmask(&attr_, &none);
    if (rc == 0) rc = posix_spawnattr_setsigdefault(&attr_, &all);
    if (rc == 0) rc = posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    return rc;
  }

  posix_spawn_file_actions_t* Actions() { return &actions_; }
  posix_spawnattr_t* Attributes() { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

}  // namespace

std::unique_ptr<ToolProcess> MakeToolProcess() { return std::make_unique<PosixToolProcess>(); }

void PosixToolProcess::SetCommandLine(std::vector<std::string> argv) { argv_ = std::move(argv); }

std::string PosixToolProcess::CommandLineText() const { return QuotedCommandLine(argv_); }

void PosixToolProcess::Execute() {
  if (argv_.empty()) throw RunError("Cannot start a program: the command line is empty");
  const std::string& program = argv_.front();

  std::vector<char*> args;
  args.reserve(argv_.size() + 1);
  for (std::string& a : argv_) args.push_back(a.data());
  args.push_back(nullptr);

  SpawnSetup setup;
  int rc = setup.Prepare();
  pid_t pid = -1;
  // posix_spawnp searches PATH only for a program name without "/".
  if (rc == 0) rc = posix_spawnp(&pid, program.c_str(), setup.Actions(), setup.Attributes(), args.data(), environ);
  if (rc != 0) throw RunError("Cannot start " + program + ": " + std::strerror(rc));

  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, 0);
    if (r == pid) break;
    if (r < 0 && errno == EINTR) continue;
    throw RunError("Cannot wait for " + program + ": " + std::strerror(errno));
  }
  if (WIFEXITED(status))
    exitStatus_ = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    exitStatus_ = -WTERMSIG(status);
  else
    exitStatus_ = -1;
}

}  // namespace qvn
