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
int RunTool(Run& run, std::vector<std::string> argv);

// Has DSFTool make the DSF dsf from the text file text. Empty when it exited 0 and left a
// whole DSF; otherwise why not.
std::string TextToDSFFault(Run& run, const std::string& text, const std::string& dsf);

}  // namespace qvn
