#pragma once
// ToolProcess on POSIX hosts: posix_spawnp with the standard streams on /dev/null,
// every other descriptor closed and default signal handling, then waitpid.
#include <string>
#include <vector>

#include "process/tool_process.h"

namespace qvn {

class PosixToolProcess final : public ToolProcess {
 public:
  void SetCommandLine(std::vector<std::string> argv) override;
  void Execute() override;
  int ExitStatus() const override { return exitStatus_; }
  std::string CommandLineText() const override;

 private:
  std::vector<std::string> argv_;
  int exitStatus_ = 0;
};

}  // namespace qvn
