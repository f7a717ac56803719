#include "process/posix_tool_process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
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
    // A group of its own: a terminal's Ctrl-C reaches only us, and a stop reaches
    // whatever the tool itself starts.
    if (rc == 0) rc = posix_spawnattr_setpgroup(&attr_, 0);
    if (rc == 0)
      rc = posix_spawnattr_setflags(&attr_,
                                    POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    return rc;
  }

  posix_spawn_file_actions_t* Actions() { return &actions_; }
  posix_spawnattr_t* Attributes() { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

// True once the child has ended, or when there is nothing left to wait for (the reap
// then says why). The child stays unreaped: until then neither its pid nor its group's
// id can be given to another process.
bool HasEnded(pid_t pid) {
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
      return info.si_pid == pid;
    if (errno != EINTR) return true;
  }
}

// Returns the child's wait status.
int Reap(pid_t pid, const std::string& program) {
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, 0);
    if (r == pid) return status;
    if (r < 0 && errno == EINTR) continue;
    throw RunError("Cannot wait for " + program + ": " + std::strerror(errno));
  }
}

// SIGTERM lets the tool end cleanly; after the grace period SIGKILL takes whatever of
// its group is left, children that outlived it included.
void StopGroup(pid_t pid) {
  ::kill(-pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + ToolStopGrace;
  while (!HasEnded(pid) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::kill(-pid, SIGKILL);
}

}  // namespace

std::unique_ptr<ToolProcess> MakeToolProcess() { return std::make_unique<PosixToolProcess>(); }

void PosixToolProcess::SetCommandLine(std::vector<std::string> argv) { argv_ = std::move(argv); }

std::string PosixToolProcess::CommandLineText() const { return QuotedCommandLine(argv_); }

void PosixToolProcess::Execute() {
  // A run cancelled before this call starts nothing more.
  if (StopRequested()) throw RunCancelled();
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

  // Polled rather than blocked on, so a cancel is seen while the tool runs; the pause
  // grows so a quick tool costs no more than a millisecond or two.
  bool stopped = false;
  std::chrono::milliseconds pause(1);
  while (!HasEnded(pid)) {
    if (StopRequested()) {
      StopGroup(pid);
      stopped = true;
      break;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(16));
  }
  const int status = Reap(pid, program);
  if (stopped) throw RunCancelled();
  if (WIFEXITED(status))
    exitStatus_ = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    exitStatus_ = -WTERMSIG(status);
  else
    exitStatus_ = -1;
}

}  // namespace qvn
