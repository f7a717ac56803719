#pragma once
// The window side of a run: what the worker's callbacks call, always on the window's
// thread while the worker waits.
#include <string>

#include "params/job_parameters.h"

namespace qvn::app {

class TMyThread;

class RunWindow {
 public:
  virtual ~RunWindow() = default;
  virtual void AddLogLine(const std::string& text, bool showAsStatus) = 0;
  virtual void ApplyProgress(int position, int maximum, int step) = 0;
  virtual void StepProgressBar() = 0;
  // Validates the window's parameters and, when they pass, copies them and the tool
  // paths into the run's record. Returns the result.
  virtual bool RunValidation(JobParameters& runParams, ToolPaths& runPaths) = 0;
  virtual void LoadBatchJob(const std::string& jobFileName) = 0;
  // The end handler, after the body has returned.
  virtual void TerminateThread(TMyThread& thread) = 0;
};

}  // namespace qvn::app
