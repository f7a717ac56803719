#pragma once
// A RunHost for tests: records what a run reports and answers validation as configured.
#include <string>
#include <vector>

#include "params/job_parameters.h"
#include "params/run_host.h"

namespace qvn::test {

struct LoggedLine {
  std::string text;
  bool showAsStatus;
  bool operator==(const LoggedLine&) const = default;
};

struct ProgressCall {
  enum Kind { Set, Step } kind;
  int position = 0, maximum = 0, step = 0;  // only for Set
  bool operator==(const ProgressCall&) const = default;
};

class RecordingHost : public RunHost {
 public:
  // Validation answers validationResult and, when true, copies these into the run.
  bool validationResult = true;
  JobParameters params;
  ToolPaths paths;
  int validationCalls = 0;

  std::vector<LoggedLine> lines;
  std::vector<ProgressCall> progress;
  std::vector<std::string> loadedJobs;

  void LogLine(const std::string& text, bool showAsStatus) override;
  void SetProgress(int position, int maximum, int step) override;
  void StepProgress() override;
  bool RunValidation(JobParameters& runParams, ToolPaths& runPaths) override;
  void LoadBatchJob(const std::string& jobFileName) override;

  // The logged texts alone, in order.
  std::vector<std::string> Texts() const;
};

}  // namespace qvn::test
