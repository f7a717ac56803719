#pragma once
// ToolProcess on POSIX hosts: posix_spawnp with the standard streams on /dev/null,
// every other descriptor closed and default signal handling, in a process group of its
// own, then a wait that a stop flag can cut short.
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "process/tool_process.h"

namespace qvn {

// How long a stopped tool has to end after SIGTERM before it is killed.
inline constexpr std::chrono::milliseconds ToolStopGrace{2000};

class PosixToolProcess final : public ToolProcess {
 public:
  void SetCommandLine(std::vector<std::string> argv) override;
  void Execute() override;
  void SetStopFlag(const std::atomic<bool>* stop) override { stop_ = stop; }
  int ExitStatus() const override { return exitStatus_; }
  std::string CommandLineText() const override;

 private:
  bool StopRequested() const { return stop_ != nullptr && stop_->load(); }

  std::vector<std::string> argv_;
  const std::atomic<bool>* stop_ = nullptr;
  int exitStatus_ = 0;
};

}  // namespace qvn
