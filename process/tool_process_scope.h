#pragma once
// The run's process object, made for the run and released however the run ends.
#include <memory>
#include <string>
#include <vector>

#include "params/run.h"
#include "params/run_error.h"
#include "process/tool_process.h"

namespace qvn {

class ToolProcessScope {
 public:
  ToolProcessScope(Run& run, std::unique_ptr<ToolProcess> process) : run_(run), process_(std::move(process)) {
    run_.toolProcess = process_.get();
    // A cancel ends a running tool instead of waiting for it.
    if (process_) process_->SetStopFlag(&run_.flags.CancelRequested);
  }
  ~ToolProcessScope() { Release(); }
  ToolProcessScope(const ToolProcessScope&) = delete;
  ToolProcessScope& operator=(const ToolProcessScope&) = delete;
  void Release() {
    run_.toolProcess = nullptr;
    process_.reset();
  }

 private:
  Run& run_;
  std::unique_ptr<ToolProcess> process_;
};

// Runs argv through the run's process object to its end; returns its exit status.
inline int RunTool(Run& run, std::vector<std::string> argv) {
  if (run.toolProcess == nullptr) throw RunError("No external-process object to run " + argv.front());
  run.toolProcess->SetCommandLine(std::move(argv));
  run.toolProcess->Execute();
  return run.toolProcess->ExitStatus();
}

}  // namespace qvn
