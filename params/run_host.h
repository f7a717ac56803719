#pragma once
// How a run reaches the window. The worker thread implements it with synchronous
// calls onto the window's thread; tests implement it with a recorder.
#include <string>

#include "params/job_parameters.h"

namespace qvn {

class RunHost {
 public:
  virtual ~RunHost() = default;
  // Appends a line to the message log; also shows it as status when asked.
  virtual void LogLine(const std::string& text, bool showAsStatus) = 0;
  virtual void SetProgress(int position, int maximum, int step) = 0;
  virtual void StepProgress() = 0;
  // Validates the window's parameters (logging the first failing rule) and, when they
  // pass, copies them and the tool paths into the run's own record. Returns the result.
  virtual bool RunValidation(JobParameters& runParams, ToolPaths& runPaths) = 0;
  // Loads a batch job's input file into the window's parameters (no dialog).
  virtual void LoadBatchJob(const std::string& jobFileName) = 0;
};

}  // namespace qvn
